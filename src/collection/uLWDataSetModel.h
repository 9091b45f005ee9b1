#pragma once

#include "TGridChangeState.h"
#include "TGridRoles.h"
#include "uLWDataSet.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QPointer>
#include <functional>
#include <vector>

class TLWField;

// The text a field's value shows in every view, export and statistic.
using TLWDisplayText = std::function<QString(const QVariant& value)>;
// Gives the display text of a field (empty function: the value itself is shown).
using TLWDisplayTextResolver = std::function<TLWDisplayText(const TLWField& field)>;
// The picture a field's value shows before its text (a country's flag).
using TLWDisplayImage = std::function<QIcon(const QVariant& value)>;
// Gives the picture of a field (empty function: its values show none).
using TLWDisplayImageResolver = std::function<TLWDisplayImage(const TLWField& field)>;

// Presents the rows a data set shows (its filter applied) to Qt views: column c is field c, for
// every field, headed by its display label; a column never changes its field while the data set
// stays open, so views hide the columns they do not show themselves (and a stored layout keeps
// meaning the same columns). Follows the data set's changes row by row (a filter change arrives
// as the rows removed and inserted); while the data set's controls are disabled it shows the
// state of before and takes the changes in one reset. A reset comes only with opening, closing,
// reading anew or the end of such a pause.
//
// Roles (TGridRole): the display role gives the text of the field's editor (the resolver the
// editor repository registers), the image role the picture that editor shows before it, the sort
// role the raw value; pictures are painted through CellPicture, decoded in the background into the
// data set's picture cache.
class TLWDataSetModel : public QAbstractTableModel, public TGridPictureSource, public TGridChangeState {
    Q_OBJECT

public:
    enum TRole {
        KeyRole = TGridRole::Key,             // the row's key
        FieldNameRole = TGridRole::FieldName, // header: the field name of the column
        SortRole = TGridRole::SortValue,      // the raw value, pictures excepted
        PictureRole = TGridRole::Picture      // in dataChanged: a picture can be painted
    };

    // The display texts of every model, set by the editor repository while it lives; every model
    // takes a new resolver at once (and reports all its cells changed).
    static void SetDisplayTextResolver(TLWDisplayTextResolver resolver);
    // The same for the pictures before the texts.
    static void SetDisplayImageResolver(TLWDisplayImageResolver resolver);

    explicit TLWDataSetModel(TLWDataSet* dataSet, QObject* parent = nullptr);
    ~TLWDataSetModel() override;

    TLWDataSet* DataSet() const { return m_dataSet; }
    // The model is telling its views of rows inserted, removed or moved, or of a reset, now: what
    // views do meanwhile (a selection model moving its current index off a removed row) follows
    // from the change and asks nothing of the data.
    bool Changing() const noexcept override { return m_changing > 0; }

Q_SIGNALS:
    // A change that Changing covered has been told to every view.
    void ChangeTold();

public:
    // Every row's display of the field may have changed although no value did (the list a lookup
    // field shows its values from changed): the views show, sort and group its column anew.
    void FieldDisplayChanged(const QString& fieldName);

    TLWField* FieldOfColumn(int column) const;
    // The column of the field (its index), or -1 when there is no such field.
    int ColumnOfField(int fieldIndex) const;
    int ColumnOfField(const QString& fieldName) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: the field's display text (the value while no resolver is set; pictures give
    // nothing). Image: the picture before that text (a QIcon), or nothing. Edit: the value,
    // pictures included. Sort: the value, pictures excepted.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QImage CellPicture(const QModelIndex& index, const QSize& size) const override;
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
    void OnRowsChanged(int first, int last, const QList<int>& fields);
    void OnCellChanged(int row, int field);
    void OnCalculatedChanged();
    void OnFieldsChanged();
    int FieldCount() const;
    // The display texts and pictures of every field, from the resolvers set now.
    void ResolveDisplayTexts();
    // Every model takes the resolvers again and reports roles of all its cells changed.
    static void ResolveAll(const QList<int>& roles);
    void OnPictureReady(qint64 key, int field);
    void BeginChange() { ++m_changing; }
    void EndChange();

    QPointer<TLWDataSet> m_dataSet;
    int m_columnCount = 0;
    int m_rowCount = 0;
    bool m_resetting = false;
    int m_changing = 0;
    std::vector<TLWDisplayText> m_displayTexts;   // by field index
    std::vector<TLWDisplayImage> m_displayImages; // by field index
};
