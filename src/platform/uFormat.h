#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

// Number formats of the program: the separators that a formatted number uses. The user's own
// format follows the system locale; the English (C) format is used wherever a number goes into
// SQL text or a request to the server.
struct TFormatSettings {
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');

    static TFormatSettings FromLocale(const QLocale& locale);
};

// The user's regional number format (the default locale).
TFormatSettings UserFormatSettings();
// English, United States (locale 1033): "." as decimal separator and "," between thousands.
TFormatSettings EnglishUSFormatSettings();

// Formats Value with a picture such as "0.##", "0.0", ",0.00" or ",0.00%;-,0.00%":
// '0' is a digit that is always shown, '#' a digit shown only when significant, the first '.'
// the decimal separator, any ',' before it turns on thousands grouping, text in quotes and every
// other character is copied. Up to three sections separated by ';' apply to positive, negative
// and zero values; a negative value formatted with the first section gets a leading '-'.
// Rounding is half away from zero on the value's shortest exact decimal form, so 2.675 with
// "0.00" gives 2.68 as a user would expect.
QString FormatFloat(const QString& picture, double value, const TFormatSettings& fs = UserFormatSettings());

// printf-like formatting with the original's directives: %s, %d, %u, %x, %f, %e, %g, %n, %m
// (as %n), %% with optional '-' (left justify), width and precision (also '*'). %f, %n and %e
// use the format's decimal separator, %n also its thousands separator; %d with a precision pads
// with zeros. A directive whose argument is missing or of another kind raises EConvertError.
QString FormatText(const QString& format, const QVariantList& args,
                   const TFormatSettings& fs = UserFormatSettings());
