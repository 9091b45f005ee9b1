#include "TGridSummaryItem.h"

#include <QLocale>

QString TGridSummaryItem::TextOf(const QVariant& value) const {
    if (!value.isValid() || value.isNull())
        return QString();
    const double number = value.toDouble();
    // Without Text, an English locale writes 3 as 3.00, or 3 for Count.
    return Text ? Text(number) : QLocale().toString(number, 'f', Kind == Count ? 0 : 2);
}
