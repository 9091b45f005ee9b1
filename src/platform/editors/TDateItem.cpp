/*
 * Holds the date formats shared by the item's text and its editor, so that what is shown can be
 * typed back. They are read from the default locale on each call, not stored.
 */
#include "TDateItem.h"

#include "TDateEdit.h"

#include <QLocale>
#include <QRegularExpression>

QString TDateItem::DateFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // A two-digit year reads two ways; the editor shows and takes it in full.
    static const QRegularExpression shortYear(QStringLiteral("(?<!y)yy(?!y)"));
    // "dd.MM.yy" becomes "dd.MM.yyyy"; the lookarounds leave a format that already has "yyyy"
    // alone.
    format.replace(shortYear, QStringLiteral("yyyy"));
    return format;
}

QDate TDateItem::DateFromText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QLocale locale;
    // The first format that fits wins, so the one the editor shows goes before the others.
    for (const QString& format : {DateFormat(), locale.dateFormat(QLocale::ShortFormat),
                                  locale.dateFormat(QLocale::LongFormat), QStringLiteral("yyyy-MM-dd")}) {
        const QDate date = locale.toDate(trimmed, format);
        if (date.isValid())
            return date;
    }
    return {};
}

QString TDateItem::DisplayText(const QVariant& value) const {
    if (IsNullValue(value))
        return NullText();
    const QDate date = value.toDate();
    // A value that holds no date is shown as its own text instead of a blank.
    return date.isValid() ? QLocale().toString(date, DateFormat()) : value.toString();
}

TCustomEdit* TDateItem::CreateEditor(QWidget* parent) const {
    return new TDateEdit(*this, parent);
}
