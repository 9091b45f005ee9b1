/*
 * Keeps panels in one horizontal layout that ends with the size grip, and paints the lines between
 * them itself. The public Add methods create a panel and pass it to AddPanel, which places it in
 * the layout and lists it in m_panels for painting. Colours come from the ribbon given to
 * SetRibbon and are taken again at each LooksChanged; without a ribbon a blue scheme stands in.
 */
#include "TRibbonStatusBar.h"

#include "TKeyboardStatePanel.h"
#include "TRibbon.h"
#include "TRibbonStatusBarToolbar.h"
#include "uRibbonPaint.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QSizeGrip>

TRibbonStatusBar::TRibbonStatusBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StatusBar"));
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 0, 1);
    m_layout->setSpacing(0);
    m_grip = new QSizeGrip(this);
    m_layout->addWidget(m_grip, 0, Qt::AlignBottom | Qt::AlignTrailing);
    ApplyColors();
}

void TRibbonStatusBar::SetRibbon(TRibbon* ribbon) {
    // Drops the old ribbon's connection, so that only the current one recolours the bar. Null is
    // allowed and brings back the default scheme.
    if (m_ribbon)
        disconnect(m_ribbon, nullptr, this, nullptr);
    m_ribbon = ribbon;
    if (ribbon)
        connect(ribbon, &TRibbon::LooksChanged, this, &TRibbonStatusBar::ApplyColors);
    ApplyColors();
}

void TRibbonStatusBar::ApplyColors() {
    const TRibbonColorScheme scheme =
        m_ribbon ? m_ribbon->ColorScheme() : TRibbonColorScheme::Make(QString(), rcsaBlue);
    // Built from the application's palette rather than the bar's own, so repeated calls don't pile
    // up on earlier colours.
    setPalette(scheme.BackgroundPalette(QApplication::palette()));
}

void TRibbonStatusBar::AddPanel(QWidget* panel, int stretch) {
    // The grip is the last layout item: with two panels and the grip, count() is 3 and the new
    // panel goes in at index 2, before it.
    m_layout->insertWidget(m_layout->count() - 1, panel, stretch);
    m_panels.append(panel);
}

TRibbonStatusBarToolbar* TRibbonStatusBar::AddToolbarPanel(const QString& name, int width) {
    auto* toolbar = new TRibbonStatusBarToolbar(name, this);
    // The width given is the least: a larger font than the bar was laid out for, or longer
    // captions, still fit.
    if (width > 0)
        toolbar->SetLeastWidth(width);
    AddPanel(toolbar, 0);
    return toolbar;
}

QWidget* TRibbonStatusBar::AddStretchPanel(const QString& name) {
    auto* panel = new QWidget(this);
    panel->setObjectName(name);
    AddPanel(panel, 1);
    return panel;
}

TKeyboardStatePanel* TRibbonStatusBar::AddKeyboardStatePanel(const QString& name) {
    auto* panel = new TKeyboardStatePanel(name, this);
    AddPanel(panel, 0);
    return panel;
}

QSize TRibbonStatusBar::sizeHint() const {
    QSize hint = QWidget::sizeHint();
    hint.setHeight(std::max(hint.height(), fontMetrics().height() + 12));
    return hint;
}

void TRibbonStatusBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor line =
        RibbonMix(palette().color(QPalette::WindowText), palette().color(QPalette::Window), 18);
    p.setPen(line);
    p.drawLine(0, 0, width(), 0);
    // A line after each panel but the last, and none around the stretching space.
    for (int i = 0; i + 1 < m_panels.size(); ++i) {
        const QWidget* panel = m_panels[i];
        if (!panel->isVisible())
            continue;
        // The line lies just outside the panel, on the side of the next one, which is the left in
        // a right-to-left layout. A panel covering x 0 to 99 gets its line at 100.
        const int x = layoutDirection() == Qt::RightToLeft ? panel->geometry().left() - 1
                                                           : panel->geometry().right() + 1;
        p.drawLine(x, 5, x, height() - 5);
    }
}

bool TRibbonStatusBar::event(QEvent* event) {
    // No grip while the window is maximised: there is nothing to drag.
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
        m_grip->setVisible(window() &&
                           !(window()->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)));
    return QWidget::event(event);
}
