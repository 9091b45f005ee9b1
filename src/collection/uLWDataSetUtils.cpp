/*
 * Both helpers post only rows in Edit or Insert state, and PostAndRefresh keeps its guard object
 * until the function ends, so EnableControls runs after the rows are read again, or when Post or
 * Refresh throws.
 */
#include "uLWDataSetUtils.h"

#include "uLWDataSet.h"

TLWControlsDisabled::TLWControlsDisabled(TLWDataSet& dataSet) : m_dataSet(dataSet) {
    m_dataSet.DisableControls();
}

TLWControlsDisabled::~TLWControlsDisabled() {
    m_dataSet.EnableControls();
}

namespace {

bool IsEditing(const TLWDataSet& dataSet) {
    return dataSet.State() == TLWDataSetState::Edit || dataSet.State() == TLWDataSetState::Insert;
}

} // namespace

void PostAndRefresh(TLWDataSet& dataSet) {
    TLWControlsDisabled disabled(dataSet);
    if (IsEditing(dataSet))
        dataSet.Post();
    dataSet.Refresh();
}

void PostPendingEdits(const QList<TLWDataSet*>& dataSets) {
    for (TLWDataSet* dataSet : dataSets)
        if (dataSet && IsEditing(*dataSet))
            dataSet->Post();
}
