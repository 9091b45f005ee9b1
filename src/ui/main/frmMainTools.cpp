// The main window's commands that open the editors and tools.

#include "frmMain.h"

#include "TActionList.h"
#include "TGrid.h"
#include "TGridView.h"
#include "TLWAction.h"
#include "frmEdit.h"

void TLGWMainForm::ConnectToolHandlers() {
    actAddManually->SetOnExecute([this] { actAddManuallyExecute(); });
    actEdit->SetOnExecute([this] { actEditExecute(); });
}

void TLGWMainForm::actAddManuallyExecute() {
    TGridView* view = Grid->ActiveView();
    // A row being edited in the view is posted before the new one is appended.
    if (view && view->IsEditing())
        view->PostEditing();
    auto form = TAbstractRibbonDBEditForm::Create<TLGWEditForm>(this);
    form->SetDataController(view);
    form->NewRecord();
    form->ShowModal();
}

void TLGWMainForm::actEditExecute() {
    auto form = TAbstractRibbonDBEditForm::Create<TLGWEditForm>(this);
    // The editor works on the view's focused record.
    form->SetDataController(Grid->ActiveView());
    form->ShowModal();
}
