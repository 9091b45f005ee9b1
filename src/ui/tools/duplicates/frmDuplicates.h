#pragma once

#include "frmAbstractLayoutForm.h"
#include "uDuplicates.h"

#include <QString>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class TDuplicateRowsModel;
class TGrid;
class TGridButtonDelegate;
class TGridTableView;
class TSQLiteConnection;

// Finds the items of a table that share the values of a chosen set of fields, shows them grouped
// by those values and keeps the keys the user marks for deletion. It knows nothing of the
// collection beyond what its opener hands it, and deletes nothing itself: after OK the opener
// deletes MarkedIDs. The marks survive a search with another set.
class TDuplicatesForm : public TAbstractLayoutForm {
    Q_OBJECT

public:
    TDuplicatesForm(TCreateKey key, QWidget* owner);
    ~TDuplicatesForm() override;

    void Localize() override;
    // Fills the list of sets and the grid's columns, then shows the window modally.
    int ShowModal();

    // Set by the opener before ShowModal.
    // The sets the user chooses from, in the list's order.
    std::vector<TDuplicateFieldSet> FieldSets;
    // The grid's columns, in display order.
    std::vector<TDuplicateField> Columns;
    // The keys marked for deletion, in the order of marking.
    TDuplicateMarks MarkedIDs;
    QString TableName;
    QString KeyFieldNames;
    // The connection the search runs on; not owned.
    const TSQLiteConnection* Connection = nullptr;

    // The search with the chosen set (btnFindDuplicates).
    void btnFindDuplicatesClick();
    // Marks the focused row, or unmarks it when it is marked (the row's button and miDelete).
    void ToggleFocusedMark();
    // The caption of the focused row's button: "Delete", or "Undo" when it is marked; empty on a
    // group row.
    QString FocusedButtonText() const;

    // Components, by the names the program gives them.
    QLabel* liSelectFields = nullptr;
    QComboBox* cbFields = nullptr;
    QPushButton* btnFindDuplicates = nullptr;
    TGrid* Grid = nullptr;
    TGridTableView* GridDBTableView = nullptr;
    TDuplicateRowsModel* DS = nullptr;
    // Draws the mark column's buttons.
    TGridButtonDelegate* MarkButtons = nullptr;
    QMenu* pm = nullptr;
    QAction* miDelete = nullptr;
    // The grid item of the mark column.
    int MarkItem() const { return m_markItem; }

protected:
    void btnOKClick() override;
    // Cell hints: a cell whose text its column cuts shows the whole text as its hint.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void ToggleMark(qint64 key);
    // The text of liSelectFields with its picture.
    void SetSelectFieldsText(const QString& text);

    QLabel* m_selectFieldsText = nullptr;
    int m_markItem = -1;
    bool m_shown = false;
};

// The main window's "Find duplicates" command for the collection file open in DM_InternalData:
// the finder over owner, then, after OK with marks, their deletion on the module's connection
// and refresh, which runs the main window's refresh command. Raises what the deletion raises;
// the refresh is then not run.
void FindDuplicates(QWidget* owner, const std::function<void()>& refresh);
