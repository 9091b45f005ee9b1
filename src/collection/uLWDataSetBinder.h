#pragma once

#include "TGridDataLink.h"

#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <functional>

class QItemSelectionModel;
class TLWDataSetModel;

// Keeps a data set's current row and the current index of every view over its model in step,
// both ways: a view that focuses a row moves the data set there, and a data set that moves (by
// code, by another view) has every view focus and select that row. So every view shows the same
// focused record. Also gives the views the data set's edit state (TGridDataLink).
//
// A move of the data set can fail (posting the row it leaves); the error goes to the error handler
// and the view returns to the data set's row. While the model tells of a change (rows inserted,
// removed, a reset), what the views do meanwhile moves nothing; the views follow the data set
// once the change is told. User-interface thread only.
class TLWDataSetBinder : public QObject, public TGridDataLink {
    Q_OBJECT

public:
    // The binder of the model, made on first use; it lives as long as the model.
    static TLWDataSetBinder& Of(TLWDataSetModel& model);
    // Where errors of a move go (the program's error message); without one they are logged.
    static void SetErrorHandler(std::function<void(const QString& message)> handler);

    explicit TLWDataSetBinder(TLWDataSetModel& model);
    ~TLWDataSetBinder() override;

    TLWDataSetModel& Model() const noexcept { return m_model; }

    // The view follows the data set at once. Without a current index of its own, a view focuses
    // the column defaultColumn gives (a column of the data set's model), else column 0.
    void Attach(QItemSelectionModel* selection) override { Attach(selection, {}); }
    void Attach(QItemSelectionModel* selection, std::function<int()> defaultColumn);
    void Detach(QItemSelectionModel* selection) override;
    int AttachedCount() const { return int(m_views.size()); }

    bool IsEditing() const override;
    void PostEditing() override;
    void CancelEditing() override;
    void AppendRecord() override;
    void DeleteRecords(const QList<int>& records) override;

    // Every attached view focuses the data set's current row.
    void SyncViews();

private:
    struct TView {
        QPointer<QItemSelectionModel> Selection;
        std::function<int()> DefaultColumn;
    };
    void SyncView(TView& view);
    void ViewCurrentChanged(QItemSelectionModel* selection, const QModelIndex& current);
    void ScheduleSync(QItemSelectionModel* selection);
    TView* Find(const QItemSelectionModel* selection);

    TLWDataSetModel& m_model;
    QList<TView> m_views;
    int m_syncing = 0;
};
