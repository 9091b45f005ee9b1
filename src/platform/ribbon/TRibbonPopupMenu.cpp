#include "TRibbonPopupMenu.h"

#include "uRibbonPaint.h"

#include <QLabel>
#include <QPainter>
#include <QWidgetAction>

namespace {

// The band of a captioned separator: a label on a shade of the menu's own colours, drawn from
// the palette it has when it paints, so that it follows the menu into another theme.
class TCaptionBand : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        const QPalette& pal = palette();
        painter.fillRect(rect(), RibbonMix(pal.color(QPalette::WindowText), pal.color(QPalette::Window), 8));
        painter.end();
        QLabel::paintEvent(event);
    }
};

// The band of a captioned separator: follows the text of its action.
class TCaptionBandAction : public QWidgetAction {
public:
    using QWidgetAction::QWidgetAction;

protected:
    QWidget* createWidget(QWidget* parent) override {
        auto* label = new TCaptionBand(text(), parent);
        label->setObjectName(objectName() + QStringLiteral("_band"));
        label->setContentsMargins(8, 3, 8, 3);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        connect(this, &QAction::changed, label, [this, label] { label->setText(text()); });
        return label;
    }
};

} // namespace

TRibbonPopupMenu::TRibbonPopupMenu(const QString& name, QWidget* parent) : QMenu(parent) {
    setObjectName(name);
}

QAction* TRibbonPopupMenu::AddCaptionSeparator(const QString& name, const QString& caption) {
    auto* action = new TCaptionBandAction(this);
    action->setObjectName(name);
    action->setText(caption);
    addAction(action);
    return action;
}
