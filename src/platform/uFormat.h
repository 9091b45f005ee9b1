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

// Most characters a directive's width or precision asks for. Format texts come from language
// files, so a number in them must not decide how much is allocated or how long a loop runs; no
// window shows a piece this long, and a larger number counts as this one.
inline constexpr int MaxFormatWidth = 1000;

// printf-like formatting with the directives %s, %d, %u, %x, %f, %e, %g, %n, %m (as %n) and %%,
// each with an optional argument index ("%1:s"), '-' (left justify), width and precision (also
// '*'). %f, %n and %e use the format's decimal separator, %n also its thousands separator; %d
// with a precision pads with zeros; %e writes three exponent digits ("1.23E+003"). Width and
// precision are at most MaxFormatWidth. A directive whose argument is missing or of another kind
// raises std::invalid_argument.
QString FormatText(const QString& format, const QVariantList& args,
                   const TFormatSettings& fs = UserFormatSettings());
