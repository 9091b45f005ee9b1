/*
 * Shows one of several pages, each a level that can hold the widget of a view owned elsewhere.
 * Level indexes and stack page indexes are the same numbers, because AddLevel appends to both and
 * nothing here removes either. Lookups go through LevelView, which trusts a view pointer only
 * while the watched widget is alive.
 */
#include "TGrid.h"

#include "TGridView.h"

#include <QVBoxLayout>

TGrid::TGrid(QWidget* parent) : QStackedWidget(parent) {
    setObjectName(QStringLiteral("Grid"));
    connect(this, &QStackedWidget::currentChanged, this, [this] { Q_EMIT ActiveViewChanged(); });
}

TGrid::~TGrid() {
    // The views' widgets belong to their views: hand them back before the pages go.
    for (TLevel& level : m_levels) {
        if (level.ViewWidget)
            level.ViewWidget->setParent(nullptr);
    }
}

int TGrid::AddLevel(const QString& name) {
    TLevel level;
    level.Name = name;
    level.Page = new QWidget(this);
    level.Page->setObjectName(name);
    auto* layout = new QVBoxLayout(level.Page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The level is recorded before its page is added: the first page becomes current at once, and
    // a receiver of ActiveViewChanged may already ask for that level.
    m_levels.append(level);
    addWidget(level.Page);
    return int(m_levels.size()) - 1;
}

QString TGrid::LevelName(int level) const {
    return level >= 0 && level < m_levels.size() ? m_levels[level].Name : QString();
}

void TGrid::SetLevelView(int level, TGridView* view) {
    if (level < 0 || level >= m_levels.size())
        return;
    TLevel& l = m_levels[level];
    if (l.View == view)
        return;
    // The old widget is handed back without a parent, so the page no longer deletes it.
    if (l.ViewWidget) {
        l.Page->layout()->removeWidget(l.ViewWidget);
        l.ViewWidget->setParent(nullptr);
    }
    l.View = view;
    l.ViewWidget = view ? view->Widget() : nullptr;
    if (l.ViewWidget) {
        l.ViewWidget->setParent(l.Page);
        l.Page->layout()->addWidget(l.ViewWidget);
        // setParent hides a widget, so it has to be shown again.
        l.ViewWidget->show();
    }
    // The stack signals only a change of page; a view exchanged on the current page has to be
    // announced here.
    if (level == currentIndex())
        Q_EMIT ActiveViewChanged();
}

TGridView* TGrid::LevelView(int level) const {
    if (level < 0 || level >= m_levels.size())
        return nullptr;
    const TLevel& l = m_levels[level];
    // A view whose widget is gone has been freed.
    return l.ViewWidget ? l.View : nullptr;
}

// Compares through LevelView, so a level whose view has been freed does not match, even if its old
// pointer equals view.
int TGrid::LevelOf(const TGridView* view) const {
    if (!view)
        return -1;
    for (int i = 0; i < m_levels.size(); ++i) {
        if (LevelView(i) == view)
            return i;
    }
    return -1;
}

QList<TGridView*> TGrid::Views() const {
    QList<TGridView*> views;
    for (int i = 0; i < m_levels.size(); ++i) {
        if (TGridView* view = LevelView(i))
            views.append(view);
    }
    return views;
}

void TGrid::SetActiveLevel(int level) {
    if (level >= 0 && level < m_levels.size())
        setCurrentIndex(level);
}

TGridView* TGrid::ActiveView() const {
    // Without levels currentIndex is -1, which LevelView answers with nullptr.
    return LevelView(currentIndex());
}
