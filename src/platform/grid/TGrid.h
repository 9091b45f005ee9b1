#pragma once

#include <QList>
#include <QPointer>
#include <QStackedWidget>
#include <QString>

class TGridView;

// A grid of several levels, each showing one view; one level is shown at a time (the active
// level), and its view is the grid's active view. A level may wait for its view: it then shows an
// empty page.
class TGrid : public QStackedWidget {
    Q_OBJECT

public:
    explicit TGrid(QWidget* parent = nullptr);
    ~TGrid() override;

    // Adds a level and returns its index.
    int AddLevel(const QString& name);
    int LevelCount() const { return int(m_levels.size()); }
    QString LevelName(int level) const;
    // Puts a view on a level (nullptr takes it off); the grid does not own the view, only shows
    // its widget while it is there. A view freed while on its level leaves the level empty.
    void SetLevelView(int level, TGridView* view);
    TGridView* LevelView(int level) const;
    // The level a view is on, -1 when it is on none.
    int LevelOf(const TGridView* view) const;
    // The views of the levels, in level order, levels without a view left out.
    QList<TGridView*> Views() const;

    int ActiveLevel() const { return currentIndex(); }
    void SetActiveLevel(int level);
    // The active level's view; nullptr when it has none.
    TGridView* ActiveView() const;

Q_SIGNALS:
    // Another level is shown; its view (maybe none) is now the active one.
    void ActiveViewChanged();

private:
    struct TLevel {
        QString Name;
        QWidget* Page = nullptr;
        TGridView* View = nullptr;
        // The view's widget, watched: a view freed while on its level must not be touched later.
        QPointer<QWidget> ViewWidget;
    };
    QList<TLevel> m_levels;
};
