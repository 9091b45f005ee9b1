/*
 * Keeps the ticks in the rows of a model and nowhere else: reading the value collects the check
 * states and lets the item turn them into text, setting it runs the other way. ShowText then
 * renews the closed editor's text, so a change of check states has to end with it. Toggle, which a
 * click in the list reaches through the event filter, reports a change; ApplyItem and SetEditValue
 * do not.
 */
#include "TCheckComboEdit.h"

#include "TCheckComboItem.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStylePainter>

namespace {

// Paints the joined text of the ticks in place of a current entry.
class TTextComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Setting it does not repaint; ShowText calls update() afterwards.
    QString Text;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentText = Text;
        option.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

} // namespace

TCheckComboEdit::TCheckComboEdit(const TEditRepositoryItem& item, QWidget* parent)
    : TCustomEdit(item, parent), m_combo(new TTextComboBox(this)), m_model(new QStandardItemModel(this)) {
    m_combo->setModel(m_model);
    m_combo->view()->viewport()->installEventFilter(this);
    SetControl(m_combo);
    ApplyItem();
}

const TCheckComboItem& TCheckComboEdit::CheckItem() const {
    // The cast is not checked, so this editor may be bound to a TCheckComboItem only.
    return static_cast<const TCheckComboItem&>(*Item());
}

void TCheckComboEdit::ApplyItem() {
    // Clearing the model loses the ticks, so they are saved first and put back by position; an
    // empty model, as in the constructor, leaves the entries unticked.
    const QVector<bool> states = m_model->rowCount() ? States() : QVector<bool>();
    m_model->clear();
    for (const TCheckComboItem::TEntry& entry : CheckItem().Items()) {
        auto* row = new QStandardItem(entry.Description);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // The list draws a tick box only for a row that has data in this role.
        row->setData(Qt::Unchecked, Qt::CheckStateRole);
        m_model->appendRow(row);
    }
    SetEditValue(CheckItem().ValueOfStates(states));
    m_combo->setEnabled(!CheckItem().ReadOnly());
}

QVector<bool> TCheckComboEdit::States() const {
    QVector<bool> states(m_model->rowCount());
    for (int i = 0; i < states.size(); ++i)
        states[i] = m_model->item(i)->checkState() == Qt::Checked;
    return states;
}

QVariant TCheckComboEdit::EditValue() const {
    // Not Null even without a tick: three unticked entries give "000".
    return CheckItem().ValueOfStates(States());
}

void TCheckComboEdit::SetEditValue(const QVariant& value) {
    const QVector<bool> states = CheckItem().StatesOfValue(value);
    for (int i = 0; i < states.size() && i < m_model->rowCount(); ++i)
        m_model->item(i)->setCheckState(states[i] ? Qt::Checked : Qt::Unchecked);
    ShowText();
}

void TCheckComboEdit::Toggle(int index) {
    if (index < 0 || index >= m_model->rowCount() || CheckItem().ReadOnly())
        return;
    QStandardItem* row = m_model->item(index);
    row->setCheckState(row->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    ShowText();
    Changed();
}

void TCheckComboEdit::ShowText() {
    static_cast<TTextComboBox*>(m_combo)->Text = CheckItem().DisplayText(EditValue());
    m_combo->setToolTip(static_cast<TTextComboBox*>(m_combo)->Text);
    m_combo->update();
}

bool TCheckComboEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_combo->view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // A click ticks the entry and keeps the list open for the next one.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A click beside the entries gives row -1, which Toggle ignores. The release is consumed,
        // because the combo box would close the list on it.
        Toggle(m_combo->view()->indexAt(mouse->position().toPoint()).row());
        return true;
    }
    return TCustomEdit::eventFilter(watched, event);
}
