/*
 * Builds a navigation column beside a stack of pages and shows both over a window as an overlay
 * child. Adding a tab creates a button and a page container together, and a click on the button
 * brings its container to the front of the stack. The stack's current widget is the record of
 * which tab is active, so no second copy has to be kept in step. Opening remembers the focused
 * widget and closing gives the focus back, while an event filter keeps the overlay as large as the
 * window. Colours come from the ribbon's scheme once a ribbon is set, and from a default scheme
 * before that.
 */
#include "TRibbonBackstageView.h"

#include "TRibbon.h"
#include "TRibbonBackstageNavButton.h"
#include "uRibbonPaint.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

TRibbonBackstageView::TRibbonBackstageView(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("RibbonBackstageView"));
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_nav = new QWidget(this);
    m_nav->setObjectName(QStringLiteral("BackstageNavigation"));
    m_nav->setAutoFillBackground(true);
    m_nav->setFixedWidth(200);
    m_navLayout = new QVBoxLayout(m_nav);
    m_navLayout->setContentsMargins(0, 8, 0, 12);
    m_navLayout->setSpacing(0);
    m_back = new TRibbonBackstageNavButton(TRibbonBackstageNavButton::Back, QString(), m_nav);
    m_back->setObjectName(QStringLiteral("BackstageBack"));
    m_navLayout->addWidget(m_back, 0, Qt::AlignLeading);
    m_navLayout->addSpacing(8);
    // New entries go in at this index, above the stretch that holds them at the top. It starts at
    // 2, after the back button and the spacing, and grows by one with each item inserted.
    m_navInsert = m_navLayout->count();
    m_navLayout->addStretch(1);
    layout->addWidget(m_nav);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("BackstagePages"));
    layout->addWidget(m_pages, 1);

    connect(m_back, &QAbstractButton::clicked, this, &TRibbonBackstageView::CloseView);
    // The window must not be null. The filter is how the view learns of its resizes.
    window->installEventFilter(this);
    // Needs the navigation widget to exist already, since it sets that widget's palette.
    ApplyColors();
    hide();
}

void TRibbonBackstageView::SetRibbon(TRibbon* ribbon) {
    // Dropping the old connections first keeps a replaced ribbon from recolouring the view, and
    // keeps a ribbon set twice from being connected twice.
    if (m_ribbon)
        disconnect(m_ribbon, nullptr, this, nullptr);
    m_ribbon = ribbon;
    if (ribbon) {
        ribbon->SetApplicationMenu(this);
        connect(ribbon, &TRibbon::LooksChanged, this, &TRibbonBackstageView::ApplyColors);
    }
    ApplyColors();
}

void TRibbonBackstageView::ApplyColors() {
    // Without a ribbon, or after it is destroyed, the last scheme stays in use; the guarded
    // pointer turns null by itself.
    if (m_ribbon)
        m_scheme = m_ribbon->ColorScheme();
    const QPalette base = QApplication::palette();
    setPalette(m_scheme.PanelPalette(base));
    QPalette nav = m_scheme.PanelPalette(base);
    // Both roles get the same colour: Window fills the column, and Highlight is what the
    // navigation buttons read as the ground they mix their shades from. Different values would
    // make the buttons stand out as patches.
    nav.setColor(QPalette::Window, RibbonReadableAccent(m_scheme.Accent));
    nav.setColor(QPalette::Highlight, RibbonReadableAccent(m_scheme.Accent));
    nav.setColor(QPalette::WindowText, m_scheme.AccentText);
    m_nav->setPalette(nav);
    update();
}

// The page must not be null. Names are not checked for duplicates, and a lookup finds the first
// tab with the name. Tabs and commands share one insert position, so entries stand in the order
// they were added, whichever kind they are.
void TRibbonBackstageView::AddTab(const QString& name, const QString& caption, QWidget* page) {
    TTab tab;
    tab.Name = name;
    tab.Button = new TRibbonBackstageNavButton(TRibbonBackstageNavButton::Tab, caption, m_nav);
    tab.Button->setObjectName(name);
    m_navLayout->insertWidget(m_navInsert++, tab.Button);
    tab.Container = new QWidget(m_pages);
    tab.Container->setObjectName(name + QStringLiteral("_page"));
    auto* layout = new QVBoxLayout(tab.Container);
    layout->setContentsMargins(40, 24, 40, 24);
    layout->setSpacing(16);
    tab.Title = new QLabel(caption, tab.Container);
    tab.Title->setObjectName(name + QStringLiteral("_title"));
    QFont titleFont = tab.Title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 2.0);
    titleFont.setWeight(QFont::Light);
    tab.Title->setFont(titleFont);
    layout->addWidget(tab.Title);
    tab.Page = page;
    // The container owns the page from here on, and goes itself with the stack.
    page->setParent(tab.Container);
    layout->addWidget(page, 1);
    m_pages->addWidget(tab.Container);
    m_tabs.append(tab);
    // The handler keeps a copy because a reference into the list could dangle when a later tab
    // makes the list reallocate. The copy holds widget pointers, so it does not go stale when a
    // caption or enabled state changes.
    const TTab copy = tab;
    connect(tab.Button, &QAbstractButton::clicked, this, [this, copy] { ShowTab(copy); });
    if (m_tabs.size() == 1)
        ShowTab(copy);
}

TRibbonBackstageNavButton* TRibbonBackstageView::AddButton(const QString& name, QAction* action) {
    // A line sets the commands apart from the tabs.
    if (m_commands.isEmpty()) {
        auto* line = new QFrame(m_nav);
        line->setObjectName(QStringLiteral("BackstageCommandsLine"));
        line->setFixedHeight(1);
        line->setAutoFillBackground(true);
        QPalette pal = line->palette();
        pal.setColor(QPalette::Window, RibbonMix(Qt::white, RibbonReadableAccent(m_scheme.Accent), 35));
        line->setPalette(pal);
        // The gap, the line and the second gap are three layout items, so the insert position
        // moves on by three before the button takes its place.
        m_navLayout->insertSpacing(m_navInsert++, 10);
        m_navLayout->insertWidget(m_navInsert++, line);
        m_navLayout->insertSpacing(m_navInsert++, 10);
    }
    auto* button = new TRibbonBackstageNavButton(TRibbonBackstageNavButton::Command, action->text(), m_nav);
    button->setObjectName(name);
    m_navLayout->insertWidget(m_navInsert++, button);
    m_commands.append(button);
    // Triggering a disabled action does nothing, so the action's own state decides whether a click
    // has an effect.
    connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    return button;
}

// Returns the first match, or null for an unknown name, which callers turn into an empty result or
// no change. The pointer leads into the list, so use it at once and do not keep it across AddTab.
const TRibbonBackstageView::TTab* TRibbonBackstageView::FindTab(const QString& name) const {
    for (const TTab& tab : m_tabs) {
        if (tab.Name == name)
            return &tab;
    }
    return nullptr;
}

QStringList TRibbonBackstageView::TabNames() const {
    QStringList names;
    for (const TTab& tab : m_tabs)
        names << tab.Name;
    return names;
}

QString TRibbonBackstageView::TabCaption(const QString& name) const {
    const TTab* tab = FindTab(name);
    return tab ? tab->Button->text() : QString();
}

void TRibbonBackstageView::SetTabCaption(const QString& name, const QString& caption) {
    if (const TTab* tab = FindTab(name)) {
        // The caption is shown twice, on the navigation button and as the heading over the page,
        // and both must change together.
        tab->Button->setText(caption);
        tab->Title->setText(caption);
        tab->Button->updateGeometry();
    }
}

bool TRibbonBackstageView::TabEnabled(const QString& name) const {
    const TTab* tab = FindTab(name);
    // An unknown name gives false, the same as a disabled tab.
    return tab && tab->Button->isEnabled();
}

void TRibbonBackstageView::SetTabEnabled(const QString& name, bool enabled) {
    if (const TTab* tab = FindTab(name)) {
        // The stack is left alone, so disabling the active tab does not switch to another.
        // SetActiveTab can still bring up a disabled tab.
        tab->Button->setEnabled(enabled);
        tab->Page->setEnabled(enabled);
    }
}

TRibbonBackstageNavButton* TRibbonBackstageView::TabButton(const QString& name) const {
    const TTab* tab = FindTab(name);
    return tab ? tab->Button : nullptr;
}

TRibbonBackstageNavButton* TRibbonBackstageView::CommandButton(const QString& name) const {
    for (TRibbonBackstageNavButton* button : m_commands) {
        // Commands have no record of their own; the object name given in AddButton is the key.
        if (button->objectName() == name)
            return button;
    }
    return nullptr;
}

QWidget* TRibbonBackstageView::Page(const QString& name) const {
    const TTab* tab = FindTab(name);
    return tab ? tab->Page : nullptr;
}

QString TRibbonBackstageView::ActiveTab() const {
    for (const TTab& tab : m_tabs) {
        // The stack holds the containers, not the callers' pages, so the comparison is with the
        // container. With no tabs the result is empty.
        if (m_pages->currentWidget() == tab.Container)
            return tab.Name;
    }
    return {};
}

void TRibbonBackstageView::SetActiveTab(const QString& name) {
    if (const TTab* tab = FindTab(name))
        ShowTab(*tab);
}

void TRibbonBackstageView::ShowTab(const TTab& tab) {
    // Checking the button from code emits no clicked signal, so the page has to be switched here
    // as well. The other tabs are unchecked by auto-exclusion.
    tab.Button->setChecked(true);
    m_pages->setCurrentWidget(tab.Container);
}

void TRibbonBackstageView::Popup() {
    Q_EMIT AboutToPopup();
    // Taken before the view claims the focus below, otherwise the widget to return to would be
    // lost.
    m_previousFocus = QApplication::focusWidget();
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    raise();
    show();
    // The keyboard starts on the active tab (or the back button when that tab is disabled).
    const TTab* active = FindTab(ActiveTab());
    if (active && active->Button->isEnabled())
        active->Button->setFocus(Qt::PopupFocusReason);
    else
        m_back->setFocus(Qt::PopupFocusReason);
}

void TRibbonBackstageView::CloseView() {
    // Closing a hidden view does nothing, so Closed is not emitted again and the focus is not
    // moved.
    if (!isVisible())
        return;
    hide();
    // The view is hidden first, because hiding a focused widget makes Qt move the focus, which
    // would undo an earlier restore. The guarded pointer is null if that widget was deleted in the
    // meantime.
    if (m_previousFocus)
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    Q_EMIT Closed();
}

bool TRibbonBackstageView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        setGeometry(parentWidget()->rect());
    // The event is only observed; the base class result lets the window handle its resize as
    // usual.
    return QWidget::eventFilter(watched, event);
}

void TRibbonBackstageView::keyPressEvent(QKeyEvent* event) {
    // Keys that a focused child ignores travel up to its parents, so Escape also arrives here from
    // the navigation buttons.
    if (event->key() == Qt::Key_Escape) {
        CloseView();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TRibbonBackstageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
}
