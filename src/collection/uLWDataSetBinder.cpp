/*
 * Keeps the data set's cursor and the current index of several item views in step, in both
 * directions. A focus change in one view moves the cursor with MoveTo; the cursor's own signal, or
 * the model's notice that a change is over, then brings the attached views to that row. The data
 * set decides: a view whose move fails goes back to its row. While the model or a proxy is
 * changing no index is set, and the views catch up afterwards. The editing calls act on the data
 * set alone, and the views follow through the same signals.
 */
#include "uLWDataSetBinder.h"

#include "TGridChangeState.h"
#include "uGridModelChain.h"
#include "uLWDataSet.h"
#include "uLWDataSetModel.h"

#include <QItemSelectionModel>
#include <QTimer>
#include <exception>

namespace {

// One handler serves the binders of all models. It is empty until set, and errors then go to
// qWarning.
std::function<void(const QString&)>& errorHandler() {
    static std::function<void(const QString&)> handler;
    return handler;
}

} // namespace

TLWDataSetBinder& TLWDataSetBinder::Of(TLWDataSetModel& model) {
    if (auto* binder = model.findChild<TLWDataSetBinder*>(QString(), Qt::FindDirectChildrenOnly))
        return *binder;
    auto* binder = new TLWDataSetBinder(model);
    // As a child of the model, the binder is found by the next call and deleted with the model.
    binder->setParent(&model);
    return *binder;
}

void TLWDataSetBinder::SetErrorHandler(std::function<void(const QString& message)> handler) {
    errorHandler() = std::move(handler);
}

TLWDataSetBinder::TLWDataSetBinder(TLWDataSetModel& model) : m_model(model) {
    if (TLWDataSet* dataSet = model.DataSet())
        connect(dataSet, &TLWDataSet::CurrentChanged, this, &TLWDataSetBinder::SyncViews);
    // After a change the views may have moved their current index on their own (off a removed
    // row, or lost it with a reset): they follow the data set again.
    connect(&model, &TLWDataSetModel::ChangeTold, this, &TLWDataSetBinder::SyncViews);
}

TLWDataSetBinder::~TLWDataSetBinder() = default;

TLWDataSetBinder::TView* TLWDataSetBinder::Find(const QItemSelectionModel* selection) {
    for (TView& view : m_views)
        if (view.Selection == selection)
            return &view;
    return nullptr;
}

// Attaching a selection a second time changes nothing, so its first defaultColumn stays in force.
void TLWDataSetBinder::Attach(QItemSelectionModel* selection, std::function<int()> defaultColumn) {
    if (!selection || Find(selection))
        return;
    m_views.append({selection, std::move(defaultColumn)});
    connect(selection, &QItemSelectionModel::currentChanged, this,
            [this, selection](const QModelIndex& current) { ViewCurrentChanged(selection, current); });
    connect(selection, &QObject::destroyed, this, [this, selection] {
        m_views.removeIf([selection](const TView& v) { return v.Selection == selection || !v.Selection; });
    });
    SyncView(m_views.back());
}

void TLWDataSetBinder::Detach(QItemSelectionModel* selection) {
    if (!selection)
        return;
    disconnect(selection, nullptr, this, nullptr);
    m_views.removeIf([selection](const TView& v) { return v.Selection == selection || !v.Selection; });
}

void TLWDataSetBinder::SyncViews() {
    if (m_model.Changing())
        return;
    // Setting a current index runs connected slots that may attach or detach views, so the size is
    // read anew each round.
    for (qsizetype i = 0; i < m_views.size(); ++i)
        SyncView(m_views[i]);
}

void TLWDataSetBinder::SyncView(TView& view) {
    QItemSelectionModel* selection = view.Selection;
    const TLWDataSet* dataSet = m_model.DataSet();
    if (!selection || !selection->model() || !dataSet || m_model.Changing())
        return;
    if (GridChainChanging(selection->model())) {
        ScheduleSync(selection);
        return;
    }
    const int row = dataSet->Active() ? dataSet->CurrentRow() : -1;
    if (row < 0 || row >= m_model.rowCount())
        return;
    // A view already on the row is left alone, which keeps its column and selection.
    const QModelIndex current = selection->currentIndex();
    const QModelIndex currentBase = GridBaseIndex(current);
    if (currentBase.isValid() && currentBase.model() == &m_model && currentBase.row() == row)
        return;
    // The view keeps its column where it has one: with the focus at row 5, column 3 and the cursor
    // now on row 8, the target is row 8, column 3.
    int column = currentBase.isValid() && currentBase.model() == &m_model ? currentBase.column() : -1;
    if (column < 0)
        column = view.DefaultColumn ? view.DefaultColumn() : 0;
    if (column < 0 || column >= m_model.columnCount())
        column = 0;
    const QModelIndex target = GridTopIndex(selection->model(), m_model.index(row, column));
    // A view that does not show the row (its own filter hides it) keeps its focus.
    if (!target.isValid())
        return;
    // setCurrentIndex emits currentChanged before it returns; the count makes ViewCurrentChanged
    // pass over that echo.
    const TGridChangeCount syncing(m_syncing);
    selection->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TLWDataSetBinder::ViewCurrentChanged(QItemSelectionModel* selection, const QModelIndex& current) {
    if (m_syncing > 0)
        return;
    if (m_model.Changing() || GridChainChanging(selection->model())) {
        // A proxy of the view moved the focus off a row it took away: the view returns to the data
        // set's row once the change is over.
        ScheduleSync(selection);
        return;
    }
    TLWDataSet* dataSet = m_model.DataSet();
    const QModelIndex base = GridBaseIndex(current);
    // A group row, or nothing: the focused record stays.
    if (!dataSet || !dataSet->Active() || !base.isValid() || base.model() != &m_model)
        return;
    if (base.row() == dataSet->CurrentRow()) {
        SyncViews();
        return;
    }
    // MoveTo posts a modified row first, which can raise; the exception must not leave a slot
    // called by Qt.
    try {
        dataSet->MoveTo(base.row());
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        if (errorHandler())
            errorHandler()(message);
        else
            qWarning("%s", qPrintable(message));
        // The view returns to the data set's row once its own handling of the click is over.
        ScheduleSync(selection);
        return;
    }
    SyncViews();
}

// Runs once control is back in the event loop. By then the selection may be destroyed or detached,
// so it is looked up again; if its proxies are still changing, SyncView schedules another round.
void TLWDataSetBinder::ScheduleSync(QItemSelectionModel* selection) {
    QPointer<QItemSelectionModel> guard(selection);
    QTimer::singleShot(0, this, [this, guard] {
        if (TView* view = guard ? Find(guard) : nullptr)
            SyncView(*view);
    });
}

bool TLWDataSetBinder::IsEditing() const {
    const TLWDataSet* dataSet = m_model.DataSet();
    return dataSet &&
           (dataSet->State() == TLWDataSetState::Edit || dataSet->State() == TLWDataSetState::Insert);
}

// An exception from Post reaches the caller here, unlike one raised by a focus change.
void TLWDataSetBinder::PostEditing() {
    if (IsEditing())
        m_model.DataSet()->Post();
}

void TLWDataSetBinder::CancelEditing() {
    if (IsEditing())
        m_model.DataSet()->Cancel();
}

void TLWDataSetBinder::AppendRecord() {
    TLWDataSet* dataSet = m_model.DataSet();
    if (dataSet && dataSet->Active())
        dataSet->Append();
}

void TLWDataSetBinder::DeleteRecords(const QList<int>& records) {
    TLWDataSet* dataSet = m_model.DataSet();
    if (!dataSet || !dataSet->Active())
        return;
    // Keys are taken before anything is deleted, because each deletion renumbers the rows after
    // it: deleting rows 2 and 3 by number would remove 2 and the former 4.
    QList<qint64> keys;
    for (int record : records)
        if (record >= 0 && record < dataSet->RecordCount())
            keys.append(dataSet->KeyOf(record));
    for (qint64 key : keys) {
        // A record listed twice gives its key twice; the second Locate returns false and the key
        // is skipped.
        if (dataSet->Locate(key))
            dataSet->Delete();
    }
}
