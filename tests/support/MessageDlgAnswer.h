#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;

// What one message dialog showed, read from its widgets just before it was answered.
struct TMessageDlgSeen {
    QString Caption;
    QString Text; // the "Message" label
    Qt::TextFormat TextFormat = Qt::AutoText;
    QRect TextGeometry;      // in the dialog's client area
    QStringList ButtonNames; // component names, left to right
    QStringList ButtonTexts; // texts with their '&', left to right
    QString DefaultButton;   // component name; empty when none is default
    bool HasIcon = false;    // an "Image" label
    QRect IconGeometry;      // in the dialog's client area
    QPoint Position;         // outer top-left corner
    QSize OuterSize;
    Qt::LayoutDirection Direction = Qt::LeftToRight;
};

// Answers every message dialog while it exists, records what each showed, and restores normal
// showing when it goes. The default answer presses the "OK" button.
class TMessageDlgAnswerer {
public:
    using TAnswer = std::function<void(QDialog& dialog)>;

    explicit TMessageDlgAnswerer(TAnswer answer = PressButton(QStringLiteral("OK")));
    ~TMessageDlgAnswerer();
    TMessageDlgAnswerer(const TMessageDlgAnswerer&) = delete;
    TMessageDlgAnswerer& operator=(const TMessageDlgAnswerer&) = delete;

    void SetAnswer(TAnswer answer) { m_answer = std::move(answer); }
    const QList<TMessageDlgSeen>& Seen() const { return m_seen; }
    // The dialog shown last; fails the test when there was none.
    TMessageDlgSeen Last() const;

    // Clicks the button with this component name ("Yes", "NoToAll", ...); fails the test when
    // the dialog has no such button.
    static TAnswer PressButton(const QString& name);
    // Shows the dialog and presses Escape in it.
    static TAnswer PressEscape();
    // Shows the dialog and closes its window as the close box does.
    static TAnswer CloseWindow();

private:
    TAnswer m_answer;
    QList<TMessageDlgSeen> m_seen;
};
