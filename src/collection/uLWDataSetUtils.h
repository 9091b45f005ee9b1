#pragma once

#include <QList>

class TLWDataSet;

// Keeps a data set's bound controls from following its changes for as long as it lives; they
// catch up once at the end, also when an error ends the scope early.
class TLWControlsDisabled {
public:
    explicit TLWControlsDisabled(TLWDataSet& dataSet);
    ~TLWControlsDisabled();
    TLWControlsDisabled(const TLWControlsDisabled&) = delete;
    TLWControlsDisabled& operator=(const TLWControlsDisabled&) = delete;

private:
    TLWDataSet& m_dataSet;
};

// Posts a pending edit or insert of the data set, then reads its rows again from the file, with
// its controls disabled meanwhile. A data set in browse state is only read again.
void PostAndRefresh(TLWDataSet& dataSet);

// Posts each listed data set that is in edit or insert state, in the order given; null entries
// and data sets in any other state are passed over. The first error ends the run.
void PostPendingEdits(const QList<TLWDataSet*>& dataSets);
