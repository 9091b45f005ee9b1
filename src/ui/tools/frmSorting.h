#pragma once

#include "frmAbstractLayoutForm.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTableWidget>

class QToolButton;
class TActionList;
class TGridView;
class TLWAction;

// The list of sort levels: one row a level, its column caption and its order, each edited in a
// drop-down in the cell.
class TSortLevelList : public QTableWidget {
    Q_OBJECT

public:
    explicit TSortLevelList(QWidget* parent);
    // Hands the text of the cell editor that is open (if any) to its cell and closes the editor.
    void CommitEditing();
    // The editor open on a cell; nullptr when none is.
    QWidget* OpenEditor() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void AlignHeader();
};

// The dialog in which the user sorts a view by several columns: an ordered list of levels, each a
// column (by its caption) and a direction; the first level sorts first. Openers load it from a
// view, show it, and on OK apply it to that view (or to several views alike). OK refuses levels
// that name one column twice.
class TSortForm : public TAbstractLayoutForm {
    Q_OBJECT

public:
    // The columns of the level list.
    enum : int { TLSortColumn = 0, TLSortOrder = 1 };

    TSortForm(TCreateKey key, QWidget* owner);
    ~TSortForm() override;

    // The column drop-down from the view's items offered for customisation (shown or hidden),
    // pictures left out; the levels from the view's sorted items in sort order.
    void LoadFromView(const TGridView& view);
    // Sorts the view by the levels in one update of the view, its grouping kept. A level whose
    // column caption no item of the view has is passed over.
    void ApplyToView(TGridView& view) const;

    void Localize() override;
    // Runs the enabling rules of the commands now (also done whenever the application is idle).
    void ActionListUpdate();

    // The levels, first level first, as the cells hold them.
    int LevelCount() const;
    QString LevelColumn(int level) const;
    QString LevelOrder(int level) const;
    // What the two drop-downs offer.
    const QStringList& ColumnEntries() const { return m_columnEntries; }
    const QStringList& OrderEntries() const { return m_orderEntries; }

    // Components, by the names the program gives them.
    TSortLevelList* TLSort = nullptr;
    QToolButton* btnAddLevel = nullptr;
    QToolButton* btnRemoveLevel = nullptr;
    QToolButton* btnUp = nullptr;
    QToolButton* btnDown = nullptr;
    TActionList* ActionList = nullptr;
    TLWAction* actAddLevel = nullptr;
    TLWAction* actDeleteLevel = nullptr;
    TLWAction* actUp = nullptr;
    TLWAction* actDown = nullptr;

protected:
    void FormCreate() override;
    // Refuses levels that name one column twice; otherwise closes with OK.
    void btnOKClick() override;

private:
    void CreateActions();
    void actAddLevelExecute();
    void actDeleteLevelExecute();
    // Swaps the focused level with its neighbour by offset (-1 above, +1 below).
    void MoveFocusedLevel(int offset);
    void AppendLevel(const QString& column, const QString& order);

    QStringList m_columnEntries;
    QStringList m_orderEntries;
};

// The sort dialog's road for its openers: made over owner and loaded from source, shown, and on OK
// applied to each of views; true for OK. Without a source the dialog is made and freed unseen.
bool ShowSortDialog(QWidget* owner, const TGridView* source, const QList<TGridView*>& views);
// Makes the add-items window open the sort dialog for its result views.
void InitializeSortForm();
void FinalizeSortForm();
