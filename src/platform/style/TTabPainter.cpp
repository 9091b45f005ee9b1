/*
 * Lets tab controls draw with exchangeable painters kept in a process-wide list. ApplyTabPainter
 * gives a control a proxy style that remembers just a style id; at paint time the style looks the
 * painter up, asks it for colours and draws the tab shapes and frame itself. When the lookup finds
 * nothing, drawing falls through to the base style. The list holds bare pointers, so a painter
 * must be unregistered before it is destroyed.
 */
#include "TTabPainter.h"

#include <QList>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>

namespace {

// A function-local static is built on first use, so painters can register during static
// initialisation of other source files.
QList<TTabPainter*>& painters() {
    static QList<TTabPainter*> list;
    return list;
}

// Draws the tabs of one control with a registered painter, found by id at each paint so that a
// painter unregistered meanwhile is never called.
class TTabPainterStyle : public QProxyStyle {
public:
    TTabPainterStyle(int styleId, QStyle* base) : QProxyStyle(base), m_styleId(styleId) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const TTabPainter* painter_ = FindTabPainter(m_styleId);
        if (painter_ && element == CE_TabBarTabShape) {
            const bool selected = option->state & State_Selected;
            painter->fillRect(option->rect,
                              selected ? painter_->TabColor(widget) : painter_->TabColor(widget).darker(108));
            painter->setPen(painter_->FrameColor(widget).darker(125));
            // drawRect outlines one pixel beyond the width and height, hence the -1. The selected
            // tab keeps its full height, which puts its bottom line just below the tab's rect.
            painter->drawRect(option->rect.adjusted(0, 0, -1, selected ? 0 : -1));
            return;
        }
        if (painter_ && element == CE_TabBarTabLabel) {
            if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
                // The option is const and belongs to the caller, so the colours go into a copy.
                // Both text roles are set, whichever of them the base style reads.
                QStyleOptionTab copy(*tab);
                copy.palette.setColor(QPalette::WindowText, painter_->TabTextColor(widget));
                copy.palette.setColor(QPalette::ButtonText, painter_->TabTextColor(widget));
                copy.state &= ~State_HasFocus;
                QProxyStyle::drawControl(element, &copy, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        const TTabPainter* painter_ = FindTabPainter(m_styleId);
        if (painter_ && element == PE_FrameTabWidget) {
            painter->fillRect(option->rect, painter_->FrameColor(widget));
            return;
        }
        if (painter_ && element == PE_FrameFocusRect && qobject_cast<const QTabBar*>(widget)) {
            painter_->DrawFocusRect(*painter, option->rect, widget);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    int m_styleId;
};

} // namespace

TTabPainter::~TTabPainter() = default;

void TTabPainter::DrawFocusRect(QPainter& painter, const QRect& rect, const QWidget* control) const {
    QStyleOptionFocusRect option;
    option.rect = rect;
    if (control)
        option.palette = control->palette();
    if (control && control->style())
        control->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, control);
}

QColor TTabPainter::TabColor(const QWidget* control) const {
    return control ? control->palette().color(QPalette::Button) : QColor(Qt::lightGray);
}

QColor TTabPainter::TabTextColor(const QWidget* control) const {
    return control ? control->palette().color(QPalette::ButtonText) : QColor(Qt::black);
}

QColor TTabPainter::FrameColor(const QWidget* control) const {
    return control ? control->palette().color(QPalette::Window) : QColor(Qt::lightGray);
}

void RegisterTabPainter(TTabPainter* painter) {
    // Registering a painter again leaves it at its old place in the list, so it does not regain
    // precedence over later ones with the same id.
    if (painter && !painters().contains(painter))
        painters().append(painter);
}

void UnregisterTabPainter(TTabPainter* painter) {
    painters().removeAll(painter);
}

TTabPainter* FindTabPainter(int styleId) {
    // The painter registered last wins, as a later registration replaces an earlier one.
    for (auto it = painters().crbegin(); it != painters().crend(); ++it) {
        if ((*it)->StyleID() == styleId)
            return *it;
    }
    return nullptr;
}

bool ApplyTabPainter(QWidget* tabControl, int styleId) {
    if (!tabControl || !FindTabPainter(styleId))
        return false;
    // A null base makes the proxy use the application's default style.
    auto* style = new TTabPainterStyle(styleId, nullptr);
    // setStyle does not take ownership; as a child, the style is deleted with the control.
    style->setParent(tabControl);
    tabControl->setStyle(style);
    if (auto* tabs = qobject_cast<QTabWidget*>(tabControl))
        tabs->tabBar()->setStyle(style);
    return true;
}
