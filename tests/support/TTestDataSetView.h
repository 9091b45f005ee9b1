#pragma once

#include "TTestGridView.h"

#include <QList>

class TLWDataSet;

// A grid view over a data set for tests, as the real views are: its records are the rows the data
// set shows, its focused record the data set's current row, and posting, cancelling, appending
// and deleting go to the data set. Its rows are the records in record order, or in an order of
// keys the test sets (what the view's sorting and filtering leave).
class TTestDataSetView : public TTestGridView {
public:
    TTestDataSetView(TLWDataSet& dataSet, const QStringList& fieldNames);

    // Shows the records with these keys in this order, and a record being inserted after them; an
    // empty list shows every record in record order.
    void SetKeyOrder(const QList<qint64>& keys);

    int RecordCount() const override;
    int FocusedRecordIndex() const override;
    void SetFocusedRecordIndex(int record) override;
    qint64 RecordKey(int record) const override;
    QString DisplayText(int record, int item) const override;
    QVariant Value(int record, int item) const override;

    int RowCount() const override { return int(Rows().size()); }
    TGridRow Row(int row) const override { return Rows().at(row); }
    int FocusedRowIndex() const override;
    void SetFocusedRowIndex(int row) override;
    QList<TGridRow> AllRows() const override { return Rows(); }

    bool IsEditing() const override;
    void PostEditing() override;
    void CancelEditing() override;
    void AppendRecord() override;
    void DeleteFocusedRecord() override;

private:
    QList<TGridRow> Rows() const;

    TLWDataSet& m_dataSet;
    QList<qint64> m_keys;
};
