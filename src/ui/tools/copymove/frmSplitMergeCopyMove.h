#pragma once

#include "frmAbstractLayoutForm.h"
#include "uCopyMove.h"
#include "uLWDataSet.h"
#include "uLWDataSetModel.h"

#include <QStringList>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TActionList;
class TGridTableView;
class TLWAction;

// Copies or moves items between two collection files shown side by side, each in a list of its
// items. Each side opens an existing file on a connection of the window's own (shared when both
// sides name the same file), independent of the file the main window has open. Copy and Move run
// through the copy engine behind the progress window; Cancel there changes nothing.
//
// The opener fills Table, Fields, DefaultExt and Filter before showing the window; the lists are
// set up when it shows. User-interface thread only.
class TSplitMergeCopyMoveForm : public TAbstractLayoutForm {
    Q_OBJECT

public:
    enum TSide { Left = 0, Right = 1 };

    TSplitMergeCopyMoveForm(TCreateKey key, QWidget* owner);
    ~TSplitMergeCopyMoveForm() override;

    void Localize() override;
    // Runs the enabling rules of every command now (also done whenever the application is idle).
    void ActionListUpdate();

    // A side is ready when its file is connected and its list open.
    bool SideReady(TSide side) const;
    const TSMCMSide& Connection(TSide side) const {
        return side == Left ? ADConnectionLeft : ADConnectionRight;
    }
    TLWDataSet& Query(TSide side) { return side == Left ? ADQueryLeft : ADQueryRight; }
    TGridTableView* List(TSide side) const { return side == Left ? TLLeft : TLRight; }
    QLineEdit* FileBox(TSide side) const { return side == Left ? edtDBLeft : edtDBRight; }
    QGroupBox* Group(TSide side) const { return side == Left ? lgLeft : lgRight; }
    // The keys of the rows selected in a side's list.
    std::vector<qint64> SelectedKeys(TSide side) const;
    // The full names of the files that a copy or move of this window changed, each once.
    const QStringList& ChangedFiles() const { return m_changedFiles; }

    // The file box's picture button: the open dialog, starting at the box's text; a chosen file
    // that exists replaces the text.
    void edtDBPropertiesButtonClick(TSide side);

    // Columns of both lists, in display order.
    std::vector<TSMCVField> Fields;
    QString DefaultExt;
    QString Filter;
    // The table to copy and move; the opener's.
    const TSMCVTable* Table = nullptr;

    // Components, by the names the program gives them.
    QGroupBox* lgLeft = nullptr;
    QGroupBox* lgRight = nullptr;
    QLabel* liDBLeft = nullptr;
    QLabel* liDBRight = nullptr;
    QLineEdit* edtDBLeft = nullptr;
    QLineEdit* edtDBRight = nullptr;
    QToolButton* btnConnectLeft = nullptr;
    QToolButton* btnConnectRight = nullptr;
    TGridTableView* TLLeft = nullptr;
    TGridTableView* TLRight = nullptr;
    QWidget* gbButtons = nullptr;
    QToolButton* btnCopyRight = nullptr;
    QToolButton* btnCopyLeft = nullptr;
    QToolButton* btnMoveRight = nullptr;
    QToolButton* btnMoveLeft = nullptr;
    TActionList* ActionList = nullptr;
    TLWAction* actConnectLeft = nullptr;
    TLWAction* actConnectRight = nullptr;
    TLWAction* actCopyRight = nullptr;
    TLWAction* actCopyLeft = nullptr;
    TLWAction* actMoveRight = nullptr;
    TLWAction* actMoveLeft = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Binds each list to the fields and its query to the key and the fields' columns.
    void FormShow();
    void SetupList(TSide side);
    QString ChooseDatabaseFile(const QString& current);
    void actConnectExecute(TSide side);
    // Copies the selection of the list on side `from` into the other side's file; a move then
    // deletes the copied items from `from`.
    void CopyOrMove(TSide from, bool move);
    // Reads a side's list again; the rows selected before stay selected where they still are.
    void RefreshList(TSide side);
    void Disconnect(TSide side) noexcept;
    void AddChangedFile(const QString& fileName);
    TLWAction* ConnectAction(TSide side) const { return side == Left ? actConnectLeft : actConnectRight; }
    static TSide Other(TSide side) { return side == Left ? Right : Left; }

    TSMCMSide ADConnectionLeft;
    TSMCMSide ADConnectionRight;
    TLWDataSet ADQueryLeft;
    TLWDataSet ADQueryRight;
    TLWDataSetModel DSLeft{&ADQueryLeft};
    TLWDataSetModel DSRight{&ADQueryRight};
    QStringList m_changedFiles;
    bool m_listsSet = false;
};

// The main window's "Copy / move data between databases" command: the window over owner with the
// items table and the columns metal, name, year and weight. Returns the files it changed.
QStringList ShowSplitMergeCopyMove(QWidget* owner);
