#include "frmMain.h"

#include "TActionList.h"
#include "TLWAction.h"
#include "dmInternalData.h"
#include "frmStats.h"
#include "uApplication.h"
#include "uStatsGuard.h"

void TLGWMainForm::ConnectStatsOpeners() {
    // An error ends the command where it arose and is shown as the application shows errors.
    const auto open = [this](int metal) {
        try {
            OpenStats(metal);
        } catch (const EStatsCancelled&) {
            // Cancel, or the session's end, stopped the reading: the window does not open, and
            // nothing went wrong to be shown.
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
