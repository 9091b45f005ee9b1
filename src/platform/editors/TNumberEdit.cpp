/*
 * Edits a number as free text in a spin box, while the value itself stays in TNumberEdit. Typing
 * only sets m_editing; ValidateEdit later parses the text through the item and either takes the
 * value or marks an error and keeps the old one. Step and SetEditValue change the value directly,
 * and ShowValue writes it back to the line. The line shows the item's edit text while focused and
 * its display text otherwise.
 */
#include "TNumberEdit.h"

#include "TNumberItem.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// A spin box whose value lives in the editor: it only steps and shows the editor's texts.
class TSpinBox : public QAbstractSpinBox {
public:
    explicit TSpinBox(TNumberEdit* owner) : QAbstractSpinBox(owner), m_owner(owner) {}

    QLineEdit* Line() const { return lineEdit(); }
    // The base class shows its own (empty) text when shown; the editor's text goes back.
    void showEvent(QShowEvent* event) override {
        QAbstractSpinBox::showEvent(event);
        m_owner->RefreshText();
    }
    void stepBy(int steps) override { m_owner->Step(steps); }
    // Accepts any text while typing, so the spin box corrects nothing on its own; ValidateEdit
    // does the checking.
    QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }

protected:
    StepEnabled stepEnabled() const override {
        // Also governs the page keys below: without buttons, or when read-only, no step is
        // offered.
        return buttonSymbols() == NoButtons || isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // The base class would turn a page key into ten ordinary steps; here it is one step of
        // LargeIncrement. The key is accepted even when no step is possible, so it does not travel
        // on to the parent.
        if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
            if (stepEnabled() != StepNone)
                m_owner->Step(event->key() == Qt::Key_PageUp ? 1 : -1, true);
            event->accept();
            return;
        }
        QAbstractSpinBox::keyPressEvent(event);
    }

private:
    TNumberEdit* m_owner;
};

} // namespace

TNumberEdit::TNumberEdit(const TEditRepositoryItem& item, QWidget* parent)
    : TCustomEdit(item, parent), m_spin(new TSpinBox(this)) {
    m_spin->setKeyboardTracking(false);
    m_spin->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    SetControl(m_spin);
    ApplyItem();
    connect(m_spin, &QAbstractSpinBox::editingFinished, this, [this] { ValidateEdit(); });
    // The textEdited signal comes from the user's edits and not from setText, so showing a value
    // does not mark the text as being edited.
    connect(LineEdit(), &QLineEdit::textEdited, this, [this] { m_editing = true; });
}

TNumberEdit::~TNumberEdit() {
    // Leaving focus while the editor goes must not take the text as a value.
    disconnect(m_spin, nullptr, this, nullptr);
    disconnect(LineEdit(), nullptr, this, nullptr);
}

// Text still being typed is left alone, since ShowValue would overwrite it with the old value.
void TNumberEdit::RefreshText() {
    if (!m_editing)
        ShowValue();
}

const TNumberItem& TNumberEdit::NumberItem() const {
    return static_cast<const TNumberItem&>(*Item());
}

QLineEdit* TNumberEdit::LineEdit() const {
    // The cast holds because the constructor creates m_spin as a TSpinBox; Line opens up the base
    // class's protected lineEdit.
    return static_cast<TSpinBox*>(m_spin)->Line();
}

void TNumberEdit::ApplyItem() {
    m_spin->setButtonSymbols(NumberItem().SpinButtons() ? QAbstractSpinBox::UpDownArrows
                                                        : QAbstractSpinBox::NoButtons);
    m_spin->setReadOnly(Item()->ReadOnly());
    m_spin->setAlignment(Item()->Alignment());
    ShowValue();
}

void TNumberEdit::ShowValue() {
    const TNumberItem& item = NumberItem();
    const bool focused = m_spin->hasFocus();
    LineEdit()->setText(focused ? item.EditText(m_value) : item.DisplayText(m_value));
    m_editing = false;
}

// Drops any text being typed and any earlier error without reporting a change. A value that cannot
// be read as a number counts as 0 before Bounded is applied.
void TNumberEdit::SetEditValue(const QVariant& value) {
    m_value = IsNullValue(value) ? QVariant() : NumberItem().Bounded(value.toDouble());
    m_error = false;
    ShowValue();
}

bool TNumberEdit::ValidateEdit() {
    // With nothing typed since the last check, the earlier result is given again. Finishing an
    // edit and losing focus can both lead here, and the second call then neither parses nor
    // reports twice.
    if (!m_editing)
        return !m_error;
    QVariant value;
    if (!NumberItem().ValueFromText(LineEdit()->text(), value)) {
        // The value stays as it was and the refused text is kept in m_refused. Clearing m_editing
        // lets the focus handling replace the text, while m_error still makes later calls return
        // false.
        m_error = true;
        m_refused = LineEdit()->text();
        m_editing = false;
        return false;
    }
    m_error = false;
    const bool changed = value != m_value;
    m_value = value;
    ShowValue();
    // Reported last, so that a receiver asking the editor already finds the new value and text.
    if (changed)
        Changed();
    return true;
}

void TNumberEdit::Step(int steps, bool large) {
    const TNumberItem& item = NumberItem();
    if (item.ReadOnly())
        return;
    // Typed text is taken before stepping: with value 5, "8" typed and an increment of 1, a step
    // up gives 9, and both 8 and 9 are reported. Text that is refused stops the step.
    if (m_editing && !ValidateEdit())
        return;
    // A step starts from the value, past any text refused before.
    m_error = false;
    const double step = large ? item.LargeIncrement() : item.Increment();
    // Null steps as if it were 0, so one step up with an increment of 1 asks Bounded for 1.
    const double current = IsNullValue(m_value) ? 0.0 : m_value.toDouble();
    const QVariant value = item.Bounded(current + steps * step);
    // When Bounded gives back the present value, nothing changed and nothing is reported.
    if (value == m_value)
        return;
    m_value = value;
    ShowValue();
    Changed();
}

bool TNumberEdit::eventFilter(QObject* watched, QEvent* event) {
    // The spin box hands focus changes to its line on its own, past any filter of the line.
    if (watched == m_spin) {
        if (event->type() == QEvent::FocusIn && !m_editing)
            LineEdit()->setText(NumberItem().EditText(m_value));
        else if (event->type() == QEvent::FocusOut) {
            // The typed text is checked before the display text goes in, as otherwise it would be
            // lost. After a refusal the line returns to the text of the kept value.
            ValidateEdit();
            if (!m_editing)
                LineEdit()->setText(NumberItem().DisplayText(m_value));
        }
    }
    return TCustomEdit::eventFilter(watched, event);
}
