#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

// The filter bar under a view's rows while a built filter is set: a button that clears the
// filter, one that switches it off and on, the filter's text and a button that edits it.
class TGridFilterBar : public QFrame {
    Q_OBJECT

public:
    explicit TGridFilterBar(QWidget* parent = nullptr);

    // The filter's text; an empty text hides the bar. A new filter is switched on.
    void SetFilterText(const QString& text);
    QString FilterText() const;
    bool FilterOn() const;
    void SetFilterOn(bool on);

Q_SIGNALS:
    void ClearRequested();
    void FilterOnToggled(bool on);
    void EditRequested();

protected:
    // A language switch gives the bar its texts again.
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    QLabel* m_label = nullptr;
    QToolButton* m_on = nullptr;
    QToolButton* m_clear = nullptr;
    QToolButton* m_edit = nullptr;
};
