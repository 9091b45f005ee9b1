/*
 * Gives the default text and picture of an item; both the default text and the derived kinds rely
 * on IsNullValue, so an invalid variant and a null variant count as the same Null.
 */
#include "TEditRepositoryItem.h"

TEditRepositoryItem::TEditRepositoryItem(QString name) : m_name(std::move(name)) {}

TEditRepositoryItem::~TEditRepositoryItem() = default;

QString TEditRepositoryItem::DisplayText(const QVariant& value) const {
    return IsNullValue(value) ? m_nullText : value.toString();
}

QIcon TEditRepositoryItem::DisplayImage(const QVariant&) const {
    return {};
}

bool IsNullValue(const QVariant& value) {
    return !value.isValid() || value.isNull();
}
