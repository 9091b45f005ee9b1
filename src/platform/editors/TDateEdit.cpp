/*
 * Keeps the date in m_value and treats the text line as a draft of it: typing only sets m_editing,
 * and ValidateEdit later turns the draft into a date or drops it. Typed and picked dates both go
 * through TakeDate, which reports a change only when the date differs; SetEditValue bypasses it
 * and stays silent. ShowValue writes the line from m_value and ends the draft. The calendar is a
 * popup made for each use, and m_popup is set for as long as it exists.
 */
#include "TDateEdit.h"

#include "TDateItem.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

TDateEdit::TDateEdit(const TEditRepositoryItem& item, QWidget* parent)
    : TCustomEdit(item, parent), m_box(new QWidget(this)), m_edit(new QLineEdit(m_box)),
      m_button(new QToolButton(m_box)) {
    auto* layout = new QHBoxLayout(m_box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_edit, 1);
    m_button->setObjectName(QStringLiteral("DropDownButton"));
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setFixedWidth(m_edit->sizeHint().height());
    layout->addWidget(m_button);
    m_box->setFocusProxy(m_edit);
    // SetControl puts the event filter on the parts that exist at that moment, so m_edit must
    // already be in m_box; without the filter, leaving the line and Alt+Down would go unnoticed.
    SetControl(m_box);
    ApplyItem();
    // textEdited comes from the user's typing only, so the setText in ShowValue does not start a
    // draft.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { m_editing = true; });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { ValidateEdit(); });
    connect(m_button, &QToolButton::clicked, this, &TDateEdit::ShowCalendar);
}

TDateEdit::~TDateEdit() {
    // A calendar closed but not yet freed goes while this editor is whole: its end clears
    // m_popup here.
    delete m_popup;
}

void TDateEdit::ApplyItem() {
    m_edit->setReadOnly(Item()->ReadOnly());
    m_button->setEnabled(!Item()->ReadOnly());
    m_edit->setAlignment(Item()->Alignment());
    m_edit->setPlaceholderText(Item()->NullText());
    ShowValue();
}

QVariant TDateEdit::EditValue() const {
    return m_value.isValid() ? QVariant(m_value) : QVariant();
}

void TDateEdit::SetEditValue(const QVariant& value) {
    // A date and time keeps its date only.
    m_value = IsNullValue(value) ? QDate() : value.toDate();
    m_refused.clear();
    ShowValue();
}

void TDateEdit::ShowValue() {
    m_edit->setText(m_value.isValid() ? QLocale().toString(m_value, TDateItem::DateFormat()) : QString());
    m_editing = false;
}

bool TDateEdit::ValidateEdit() {
    // Without a draft there is nothing to judge. This also holds right after a refusal, so a
    // second call returns true while RefusedText still has the text.
    if (!m_editing)
        return true;
    const QString text = m_edit->text().trimmed();
    const QDate date = TDateItem::DateFromText(text);
    // An empty text passes with an invalid date, which TakeDate stores as Null.
    if (!text.isEmpty() && !date.isValid()) {
        m_refused = text;
        // Puts the last value back in the line, so the refused text has to be saved before this.
        ShowValue();
        return false;
    }
    TakeDate(date);
    return true;
}

void TDateEdit::TakeDate(const QDate& date) {
    m_refused.clear();
    const bool changed = date != m_value;
    m_value = date;
    // Also rewrites the line when the date is the same, so a date typed in another accepted format
    // appears in the usual one. It runs before Changed, so that handlers find the new value in
    // place.
    ShowValue();
    if (changed)
        Changed();
}

QCalendarWidget* TDateEdit::Calendar() const {
    return m_popup ? m_popup->findChild<QCalendarWidget*>() : nullptr;
}

void TDateEdit::ShowCalendar() {
    if (Item()->ReadOnly() || m_popup)
        return;
    // Takes a typed date first, so that the calendar opens on it; after a refused text it opens on
    // the old value.
    if (m_editing)
        ValidateEdit();
    m_popup = new QWidget(this, Qt::Popup);
    // Closing frees the popup a little later; until the destroyed signal clears m_popup,
    // ShowCalendar does nothing.
    m_popup->setAttribute(Qt::WA_DeleteOnClose);
    m_popup->setObjectName(QStringLiteral("CalendarPopup"));
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    auto* calendar = new QCalendarWidget(m_popup);
    calendar->setGridVisible(false);
    calendar->setSelectedDate(m_value.isValid() ? m_value : QDate::currentDate());
    layout->addWidget(calendar);
    // activated covers choosing with Enter, clicked the plain mouse click.
    connect(calendar, &QCalendarWidget::activated, this, [this](const QDate& date) {
        TakeDate(date);
        m_popup->close();
    });
    connect(calendar, &QCalendarWidget::clicked, this, [this](const QDate& date) {
        TakeDate(date);
        m_popup->close();
    });
    connect(m_popup, &QObject::destroyed, this, [this] { m_popup = nullptr; });
    m_popup->adjustSize();
    // Below the editor, or above it where the screen ends.
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        if (at.y() + m_popup->height() > room.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        // Keeps the popup within the screen's width: with room from 0 to 1919 and a popup 250
        // wide, an editor at 1800 gives 1669. The inner max keeps the upper bound from falling
        // below the lower one, which std::clamp does not allow, when the popup is wider than the
        // screen.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - m_popup->width())));
    }
    m_popup->move(at);
    m_popup->show();
    calendar->setFocus();
}

bool TDateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit) {
        // The focus that goes to the calendar does not count as leaving the editor. The event is
        // passed on, as the line needs it too.
        if (event->type() == QEvent::FocusOut && !m_popup)
            ValidateEdit();
        else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Alt+Down drops the calendar down, as a drop-down list does.
            if (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier) {
                ShowCalendar();
                return true;
            }
        }
    }
    return TCustomEdit::eventFilter(watched, event);
}
