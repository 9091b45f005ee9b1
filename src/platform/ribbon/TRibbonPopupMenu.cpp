#include "TRibbonPopupMenu.h"

#include "uRibbonPaint.h"

#include <QLabel>
#include <QWidgetAction>

namespace {

// The band of a captioned separator: follows the text of its action.
class TCaptionBandAction : public QWidgetAction {
public:
    using QWidgetAction::QWidgetAction;

protected:
    QWidget* createWidget(QWidget* parent) override {
        auto* label = new QLabel(text(), parent);
        label->setObjectName(objectName() + QStringLiteral("_band"));
        label->setContentsMargins(8, 3, 8, 3);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setAutoFillBackground(true);
        QPalette pal = label->palette();
        pal.setColor(QPalette::Window,
                     RibbonMix(pal.color(QPalette::WindowText), pal.color(QPalette::Window), 8));
        label->setPalette(pal);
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
