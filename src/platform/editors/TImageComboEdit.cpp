/*
 * Shows the entries of a TImageComboItem in a combo box and keeps the chosen entry's value, not
 * its position, as the edit value. ApplyItem adds one row per entry in the item's order, so a row
 * number of the combo box is also an index into Items; both the choice handler and SetEditValue
 * depend on that. Values set from outside go through IndexOfValue to find their row.
 */
#include "TImageComboEdit.h"

#include "TImageComboItem.h"
#include "TImageList.h"

#include <QComboBox>
#include <QPixmap>
#include <QSignalBlocker>

TImageComboEdit::TImageComboEdit(const TEditRepositoryItem& item, QWidget* parent)
    : TCustomEdit(item, parent), m_combo(new QComboBox(this)) {
    m_combo->setMaxVisibleItems(20);
    SetControl(m_combo);
    ApplyItem();
    // The activated signal comes only from a choice by the user, so setting the row in code does
    // not report a change. The index is checked against the item's present list, since that list
    // can be altered after the rows were made.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        const QList<TImageComboItem::TEntry>& items = ComboItem().Items();
        if (index < 0 || index >= items.size() || ComboItem().ReadOnly())
            return;
        m_value = items[index].Value;
        Changed();
    });
}

const TImageComboItem& TImageComboEdit::ComboItem() const {
    return static_cast<const TImageComboItem&>(*Item());
}

void TImageComboEdit::ApplyItem() {
    const QSignalBlocker blocker(m_combo);
    const TImageComboItem& item = ComboItem();
    m_combo->clear();
    const TImageList* images = item.Images();
    // An entry without a picture keeps its text in line with the others.
    QPixmap blank;
    // The blank picture has the size of the list's icons, so its row reserves the same width. It
    // is used for any ImageIndex outside 0 to Count - 1, which includes the default of -1.
    if (images) {
        m_combo->setIconSize(images->Size());
        blank = QPixmap(images->Size());
        blank.fill(Qt::transparent);
    }
    for (const TImageComboItem::TEntry& entry : item.Items()) {
        if (!images)
            m_combo->addItem(entry.Description);
        else if (entry.ImageIndex >= 0 && entry.ImageIndex < images->Count())
            m_combo->addItem(images->Icon(entry.ImageIndex), entry.Description);
        else
            m_combo->addItem(QIcon(blank), entry.Description);
    }
    m_combo->setEnabled(!item.ReadOnly());
    // Clearing the rows lost the selection, so the kept value is looked up again among the new
    // ones.
    SetEditValue(m_value);
}

// A value that no entry has is still kept and returned by EditValue; only the selection becomes
// empty. The placeholder text is what the combo box shows at row -1, and it is emptied once an
// entry is found.
void TImageComboEdit::SetEditValue(const QVariant& value) {
    const QSignalBlocker blocker(m_combo);
    m_value = IsNullValue(value) ? QVariant() : value;
    const int index = ComboItem().IndexOfValue(m_value);
    m_combo->setCurrentIndex(index);
    if (index < 0 && !IsNullValue(m_value)) {
        // A value not in the list shows the item's text for it.
        m_combo->setPlaceholderText(ComboItem().DefaultDescription());
    } else {
        m_combo->setPlaceholderText(IsNullValue(m_value) ? ComboItem().DisplayText(QVariant()) : QString());
    }
}
