#pragma once

#include "TCustomEdit.h"

#include <QDate>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

// Edits a date of a TDateItem: the date as text, and a button that drops down a calendar. The
// text typed becomes the value when the editor is left or Enter is pressed; an empty text is
// Null, and a text that holds no date leaves the value as it was (the editor shows it again).
class TDateEdit : public TCustomEdit {
    Q_OBJECT

public:
    TDateEdit(const TEditRepositoryItem& item, QWidget* parent);
    ~TDateEdit() override;

    // A QDate, or Null.
    QVariant EditValue() const override;
    void SetEditValue(const QVariant& value) override;
    bool ValidateEdit() override;
    QString RefusedText() const override { return m_refused; }

    QLineEdit* LineEdit() const noexcept { return m_edit; }
    QToolButton* DropDownButton() const noexcept { return m_button; }
    // Drops the calendar down, on the value's month (today's while Null).
    void ShowCalendar();
    // The calendar while it is down; nullptr otherwise.
    QCalendarWidget* Calendar() const;

protected:
    void ApplyItem() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowValue();
    void TakeDate(const QDate& date);

    QWidget* m_box;
    QLineEdit* m_edit;
    QToolButton* m_button;
    QWidget* m_popup = nullptr;
    QDate m_value;
    bool m_editing = false;
    QString m_refused;
};
