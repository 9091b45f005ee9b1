#pragma once

#include <QFrame>

class QLineEdit;
class QToolButton;

// The find panel of a view: a close button and the text to search for. Escape in the text, or the
// close button, asks the view to close the panel; the view clears and hides it.
class TGridFindPanel : public QFrame {
    Q_OBJECT

public:
    explicit TGridFindPanel(QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);
    // Shows the panel with the text selected and focused.
    void Open();
    QLineEdit* Edit() const { return m_edit; }

Q_SIGNALS:
    void TextChanged();
    void CloseRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A language switch gives the panel its texts again.
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    QLineEdit* m_edit = nullptr;
    QToolButton* m_close = nullptr;
};
