#include "frmMain.h"

#include "TActionList.h"
#include "TLWAction.h"
#include "dmInternalData.h"
#include "frmStats.h"
#include "uApplication.h"

void TLGWMainForm::ConnectStatsOpeners() {
    // An error ends the command where it arose and is shown as the application shows errors.
    const auto open = [this](int metal) {
        try {
            OpenStats(metal);
        } catch (const std::exception& e) {
            ShowErrorMessage(QString::fromUtf8(e.what()));
        }
    };
    actStats->SetOnExecute([open] { open(-1); });
    connect(btnTotalOzGold, &QAction::triggered, this, [open] { open(0); });
    connect(btnTotalOzSilver, &QAction::triggered, this, [open] { open(1); });
    connect(btnTotalOzPlatinum, &QAction::triggered, this, [open] { open(2); });
}

void TLGWMainForm::OpenStats(int metal) {
    if (!DM_InternalData || !DM_InternalData->Connected())
        return;
    // The window sums every item of the file.
    WaitForAllItems();
    TStatsForm form(this);
    form.SelectMetal(metal);
    form.ShowModal();
}
