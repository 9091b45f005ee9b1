#include "TCurrencyItem.h"

#include <QLocale>

QString TCurrencyItem::FormatNumber(double number, bool editing) const {
    // While edited the number is typed back plainly, without the sign of the currency.
    if (editing)
        return GeneralFloatText(number);
    const QLocale locale;
    return m_symbol.isEmpty() ? locale.toCurrencyString(number) : locale.toCurrencyString(number, m_symbol);
}
