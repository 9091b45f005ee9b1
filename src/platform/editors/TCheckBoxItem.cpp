/*
 * Decides by one rule whether a value counts as ticked, for the text shown and for the editor
 * alike.
 */
#include "TCheckBoxItem.h"

#include "TCheckBoxEdit.h"

bool TCheckBoxItem::IsChecked(const QVariant& value) {
    if (IsNullValue(value))
        return false;
    // QVariant's own conversion would take texts such as "0.0" or "abc" as true; here both are
    // unchecked.
    if (value.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const double n = value.toString().toDouble(&ok);
        return ok ? n != 0 : value.toString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    }
    return value.toBool();
}

QString TCheckBoxItem::DisplayText(const QVariant& value) const {
    return IsChecked(value) ? m_checked : m_unchecked;
}

TCustomEdit* TCheckBoxItem::CreateEditor(QWidget* parent) const {
    return new TCheckBoxEdit(*this, parent);
}
