#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

class TLWDataSet;
class TLWField;

// Presents the rows a data set shows (its filter applied) to Qt views: one column per visible
// field, headed by its display label. Follows the data set's changes; while the data set's
// controls are disabled it shows the state of before and takes the changes in one reset.
class TLWDataSetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum TRole {
        KeyRole = Qt::UserRole + 1, // the row's key
        FieldNameRole               // header: the field name of the column
    };

    explicit TLWDataSetModel(TLWDataSet* dataSet, QObject* parent = nullptr);

    TLWDataSet* DataSet() const { return m_dataSet; }
    TLWField* FieldOfColumn(int column) const;
    // The column that shows the field, or -1.
    int ColumnOfField(int fieldIndex) const;
    int ColumnOfField(const QString& fieldName) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: the value (pictures give nothing here). Edit: the value, pictures included.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Makes the row current, puts the data set in edit state and assigns the field; the row is
    // posted when the cursor leaves it or by the owner.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void TakeLayout();
    void OnAboutToReset();
    void OnResetDone();
    void OnRowsInserted(int first, int last);
    void OnRowsRemoved(int first, int last);
    void OnRowChanged(int row);
    void OnCellChanged(int row, int field);
    void OnCalculatedChanged();
    void OnFieldsChanged();
    std::vector<int> VisibleFields() const;

    QPointer<TLWDataSet> m_dataSet;
    std::vector<int> m_columns;       // field index of each column
    std::vector<int> m_columnOfField; // column of each field, -1 when hidden
    int m_rowCount = 0;
    bool m_resetting = false;
};
