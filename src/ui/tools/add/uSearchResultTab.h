#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QWidget;
class TCatalogueCardModel;
class TGridView;

// One result tab of the add-items window: a grid level with its card view over the tab's own
// cards. The tab's id is never given to another tab of the window; the search answers meant for
// the tab name it as their target, and its thumbnails name it by id, so a result that arrives
// after the tab was closed finds nothing. Freeing the tab frees its view and its cards (and with
// them the items they still own).
class TSearchResultTab : public QObject {
    Q_OBJECT

public:
    // A tab with an empty card view named name, shown in parent. The template is the hidden tab
    // of level 0 whose view every new tab copies; it never gets results.
    TSearchResultTab(quint64 id, const QString& name, bool isTemplate, QWidget* parent);
    ~TSearchResultTab() override;

    quint64 Id() const { return m_id; }
    bool IsTemplate() const { return m_template; }
    TCatalogueCardModel* Model() const { return m_model; }
    TGridView* View() const { return m_view.get(); }
    // The records of the selected cards in the order they were selected (cards selected together
    // in the order the view shows them).
    QList<int> SelectedRecordsInOrder() const;
    QString Caption;

private:
    void SelectionChanged();

    quint64 m_id;
    bool m_template;
    TCatalogueCardModel* m_model;
    std::unique_ptr<TGridView> m_view;
    // Ids of the selected cards, in the order they were selected.
    QList<quint64> m_selectionOrder;
};
