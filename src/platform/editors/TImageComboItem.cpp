/*
 * Translates a value into the description and picture of the matching entry in a fixed list. All
 * lookups go through IndexOfValue, which compares with SameEntryValue, so the views and the open
 * editor agree on which entry a value names.
 */
#include "TImageComboItem.h"

#include "TImageComboEdit.h"
#include "TImageList.h"

namespace {

// Decides by the stored type alone: a text such as "3" is not a number here. Bool counts as one,
// so true equals an entry value of 1.
bool isNumber(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

// Null equals nothing, not even another Null, so an entry with a Null value is never found. An
// integer 3 and a double 3.0 are equal, while two texts "3" and "3.0" differ because they are
// compared as written.
bool SameEntryValue(const QVariant& a, const QVariant& b) {
    if (IsNullValue(a) || IsNullValue(b))
        return false;
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    if (isNumber(a) != isNumber(b)) {
        // A number stored as text ("3") still names the entry of that number.
        bool ok = false;
        // Whichever side is not the number is parsed; a text that does not parse, such as "abc",
        // leaves ok false and matches no number.
        const double n = (isNumber(a) ? b : a).toString().toDouble(&ok);
        return ok && n == (isNumber(a) ? a : b).toDouble();
    }
    return a.toString() == b.toString();
}

TImageComboItem::TImageComboItem(QString name) : TEditRepositoryItem(std::move(name)) {
    Buttons().append(TEditButton{TEditButtonKind::DropDown});
}

// Searches from the top, so of two entries with equal values the first gives the description and
// picture.
int TImageComboItem::IndexOfValue(const QVariant& value) const {
    for (int i = 0; i < m_items.size(); ++i)
        if (SameEntryValue(m_items[i].Value, value))
            return i;
    return -1;
}

// Null finds no entry and so ends at the default description; unlike in the base class, NullText
// is not used.
QString TImageComboItem::DisplayText(const QVariant& value) const {
    const int index = IndexOfValue(value);
    return index >= 0 ? m_items[index].Description : m_defaultDescription;
}

QIcon TImageComboItem::DisplayImage(const QVariant& value) const {
    if (!m_images)
        return {};
    const int index = IndexOfValue(value);
    // The list holds every picture already drawn: nothing is loaded here.
    return index >= 0 ? m_images->Icon(m_items[index].ImageIndex) : QIcon();
}

TCustomEdit* TImageComboItem::CreateEditor(QWidget* parent) const {
    return new TImageComboEdit(*this, parent);
}
