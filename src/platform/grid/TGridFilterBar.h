#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QToolButton;

// The filter bar under a view's rows while a built filter is set: a button that clears the
// filter, one that switches it off and on, the filter's text and a button that edits it.
class TGridFilterBar : public QFrame {
    Q_OBJECT

public:
    explicit TGridFilterBar(QWidget* parent = nullptr);

    // Where the bar takes the filter's text from: asked again on UpdateText and after a language
    // switch, so the operators and captions follow the language. An empty text hides the bar.
    void SetTextSource(std::function<QString()> source);
    void UpdateText();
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
    std::function<QString()> m_source;
};
