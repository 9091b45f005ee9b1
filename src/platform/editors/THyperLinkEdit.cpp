#include "THyperLinkEdit.h"

#include "THyperLinkItem.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QMouseEvent>

THyperLinkEdit::THyperLinkEdit(const TEditRepositoryItem& item, QWidget* parent) : TTextEdit(item, parent) {
    QFont font = LineEdit()->font();
    font.setUnderline(true);
    LineEdit()->setFont(font);
    QPalette palette = LineEdit()->palette();
    palette.setColor(QPalette::Text, palette.color(QPalette::Link));
    LineEdit()->setPalette(palette);
    LineEdit()->setToolTip(tr("Ctrl+click to open the link"));
}

QUrl THyperLinkEdit::Url() const {
    const QString text = LineEdit()->text().trimmed();
    if (text.isEmpty())
        return QUrl();
    const auto* item = dynamic_cast<const THyperLinkItem*>(Item());
    const QString prefix = item ? item->Prefix() : QString();
    return QUrl::fromUserInput(!prefix.isEmpty() && !text.contains(QStringLiteral("://")) ? prefix + text
                                                                                          : text);
}

bool THyperLinkEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LineEdit() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::ControlModifier &&
            Url().isValid()) {
            QDesktopServices::openUrl(Url());
            return true;
        }
    }
    return TTextEdit::eventFilter(watched, event);
}
