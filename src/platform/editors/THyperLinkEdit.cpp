/*
 * Draws the text of a line edit as a link and turns a Ctrl+click on it into a call of OpenLink.
 * The path runs from eventFilter through Url, which builds the address, and IsWebPage, which
 * decides whether it may open, to either the handler set for the program or the desktop. The
 * handler is one static object shared by all the editors, so setting it affects those already
 * open.
 */
#include "THyperLinkEdit.h"

#include "THyperLinkItem.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// The static lives inside the function, so it is built on first use. The reference lets
// SetOpenHandler replace the same object that OpenLink calls.
THyperLinkEdit::TOpenHandler& openHandler() {
    static THyperLinkEdit::TOpenHandler handler;
    return handler;
}

} // namespace

THyperLinkEdit::THyperLinkEdit(const TEditRepositoryItem& item, QWidget* parent) : TTextEdit(item, parent) {
    QFont font = LineEdit()->font();
    font.setUnderline(true);
    LineEdit()->setFont(font);
    QPalette palette = LineEdit()->palette();
    palette.setColor(QPalette::Text, palette.color(QPalette::Link));
    LineEdit()->setPalette(palette);
    Retranslate();
}

void THyperLinkEdit::Retranslate() {
    LineEdit()->setToolTip(tr("Ctrl+click to open the link", "cSHyperLinkHint"));
}

void THyperLinkEdit::changeEvent(QEvent* event) {
    TTextEdit::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
}

QUrl THyperLinkEdit::Url() const {
    const QString text = LineEdit()->text().trimmed();
    if (text.isEmpty())
        return QUrl();
    // An item of another kind is allowed here and simply has no prefix. The prefix is put before
    // the text only when the text lacks "://", so a full address typed by the user is not prefixed
    // twice.
    const auto* item = dynamic_cast<const THyperLinkItem*>(Item());
    const QString prefix = item ? item->Prefix() : QString();
    return QUrl::fromUserInput(!prefix.isEmpty() && !text.contains(QStringLiteral("://")) ? prefix + text
                                                                                          : text);
}

bool THyperLinkEdit::IsWebPage(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool THyperLinkEdit::OpenLink() const {
    const QUrl url = Url();
    if (!IsWebPage(url))
        return false;
    if (const TOpenHandler& handler = openHandler())
        handler(url);
    else
        QDesktopServices::openUrl(url);
    return true;
}

void THyperLinkEdit::SetOpenHandler(TOpenHandler handler) {
    openHandler() = std::move(handler);
}

bool THyperLinkEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LineEdit() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The modifiers must be Ctrl alone, so Ctrl+Shift+click stays an ordinary click. The
        // release is swallowed only when a page was opened; otherwise the base class still gets
        // it.
        if (mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::ControlModifier && OpenLink())
            return true;
    }
    return TTextEdit::eventFilter(watched, event);
}
