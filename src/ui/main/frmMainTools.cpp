// The main window's commands that open the editors and tools: the add-items window with the
// insertion of the items chosen there, the item editor for a new or the focused item, the sort
// dialog on the active view, the backstage view's search box and quick-search gallery, and the
// options window's return.

#include "frmMain.h"

#include "ModalResults.h"
#include "TActionList.h"
#include "TCommandProgress.h"
#include "TGrid.h"
#include "TGridView.h"
#include "TLWAction.h"
#include "TRibbon.h"
#include "TRibbonGallery.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "frmAbout.h"
#include "frmDuplicates.h"
#include "frmEdit.h"
#include "frmMints.h"
#include "frmMultiEdit.h"
#include "frmOptions.h"
#include "frmSorting.h"
#include "frmSplitMergeCopyMove.h"
#include "uAddItems.h"
#include "uApplication.h"
#include "uCollectionFile.h"
#include "uDefaults.h"
#include "uDialogs.h"
#include "uLWDataSetUtils.h"
#include "uQuickSearchPresets.h"
#include "uZTStrings.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPushButton>
#include <span>

namespace {

// One picture of the add page's gallery: the preset's tag, its caption and, where it has one, a
// description (the mint), shown as its hint.
struct TBackstageAddItem {
    int Tag;
    const char* Caption;
    const char* Description;
};

constexpr TBackstageAddItem GoldCoinItems[] = {
    {19, "American Eagles", "US Mint"},
    {20, "Buffalos", "US Mint"},
    {22, "US Pre 1933", "US Mint"},
    {23, "US First spouses", "US Mint"},
    {1, "Maple leafs", "Royal Canadian mint"},
    {2, "Call of the Wild series", nullptr},
    {3, "Canadian .99999", nullptr},
    {5, "Canada's flowers", "Royal Canadian Mint"},
    {6, "Kangaroos", nullptr},
    {7, "Lunar series", nullptr},
    {8, "Swans", nullptr},
    {9, "Bird of Paradise", "Perth Mint"},
    {11, "Britannias", nullptr},
    {12, "Queen's beasts", nullptr},
    {14, "Lunar UK series", nullptr},
    {13, "UK Sovereigns", "The Royal Mint"},
    {16, "Libertads", nullptr},
    {17, "Pesos", "Casa de Moneda de Mexico"},
    {25, "Philharmonics", "Austrian mint"},
    {24, "Kruggerands", "South Afican mint"},
    {26, "Pandas", "Chinese mint"},
    {27, "Somalia Elephants", "Bavarian State Mint"},
};

constexpr TBackstageAddItem SilverCoinItems[] = {
    {1, "American Eagles", nullptr},
    {2, "American The Beautiful", nullptr},
    {3, "US Silver dollars", "US Mint"},
    {4, "Maple Leafs", nullptr},
    {5, "Predator series", nullptr},
    {6, "Birds of prey series", "Royal Canadian Mint"},
    {7, "Kangaroos", nullptr},
    {8, "Lunar series", nullptr},
    {10, "Kookaburras", nullptr},
    {11, "Koalas", nullptr},
    {9, "Swans series", "Perth Mint"},
    {12, "Britannias", nullptr},
    {13, "Queen's beasts", nullptr},
    {14, "Lunar UK series", "The Royal Mint"},
    {15, "Libertads", nullptr},
    {16, "Aztecs", "Casa de Moneda de Mexico"},
    {17, "Philharmonics", "Austrian Mint"},
    {20, "Kruggerands", "South African mint"},
    {21, "Somalia Elephants", "Bavarian State Mint"},
    {18, "Dutch lions", "Royal Dutch Mint"},
    {19, "Czech lions", "Czech Mint"},
};

constexpr TBackstageAddItem GoldBarItems[] = {
    {3, "Austrian mint", nullptr},
    {4, "APMEX", nullptr},
    {5, "Credit Suisse", nullptr},
    {6, "Engelhard", nullptr},
    {7, "Geiger", nullptr},
    {1, "Argor Heraeus", nullptr},
    {2, "Johnson Matthey", nullptr},
    {8, "PAMP Suisse", nullptr},
    {9, "Perth Mint", nullptr},
    {10, "Rand refinery", nullptr},
    {11, "Royal Canadian Mint", nullptr},
    {12, "Scottsdale mint", nullptr},
    {13, "Sunshine minting", nullptr},
    {14, "Valcambi", nullptr},
};

constexpr TBackstageAddItem SilverBarItems[] = {
    {1, "9Fine", nullptr},
    {2, "APMEX", nullptr},
    {3, "Argor Heraeus", nullptr},
    {4, "Asahi", nullptr},
    {5, "Engelhard", nullptr},
    {6, "Geiger", nullptr},
    {7, "Johnson Matthey", nullptr},
    {8, "PAMP Suisse", nullptr},
    {9, "Perth Mint", nullptr},
    {10, "Royal Canadian Mint", nullptr},
    {11, "Scottsdale mint", nullptr},
    {12, "Southern cross", nullptr},
    {13, "Sunshine minting", nullptr},
    {14, "Valcambi", nullptr},
};

struct TBackstageAddGroup {
    const char* Name;
    TSearchMode Mode;
    std::span<const TBackstageAddItem> Items;
};

const TBackstageAddGroup BackstageAddGroups[] = {
    {"gGoldCoins", TSearchMode::GoldCoins, GoldCoinItems},
    {"gSilverCoins", TSearchMode::SilverCoins, SilverCoinItems},
    {"gGoldBars", TSearchMode::GoldBars, GoldBarItems},
    {"gSilverBars", TSearchMode::SilverBars, SilverBarItems},
};

TLGWMainForm::TAddWindowRunner& addWindowRunner() {
    static TLGWMainForm::TAddWindowRunner runner;
    return runner;
}

TLGWMainForm::TOptionsWindowRunner& optionsWindowRunner() {
    static TLGWMainForm::TOptionsWindowRunner runner;
    return runner;
}

} // namespace

void TLGWMainForm::SetAddWindowRunner(TAddWindowRunner runner) {
    addWindowRunner() = std::move(runner);
}

void TLGWMainForm::SetOptionsWindowRunner(TOptionsWindowRunner runner) {
    optionsWindowRunner() = std::move(runner);
}

void TLGWMainForm::FillBackstageGalleryAdd() {
    for (const TBackstageAddGroup& group : BackstageAddGroups) {
        const int g = BackstageGalleryAdd->AddGroup(QString::fromLatin1(group.Name), QString());
        for (const TBackstageAddItem& entry : group.Items) {
            TRibbonGalleryItem item;
            item.Name = QStringLiteral("%1Item%2").arg(QLatin1String(group.Name)).arg(entry.Tag);
            item.Caption = QString::fromLatin1(entry.Caption);
            if (entry.Description)
                item.Hint = QString::fromLatin1(entry.Description);
            item.Tag = entry.Tag;
            const TQuickSearchPreset* preset = FindQuickSearchPreset(group.Mode, entry.Tag);
            if (preset && preset->ImageIndex() >= 0 && DataModuleImages)
                item.Picture = DataModuleImages->ilCoins.Icon(preset->ImageIndex());
            BackstageGalleryAdd->AddItem(g, item);
        }
    }
}

void TLGWMainForm::ConnectToolHandlers() {
    actAdd->SetOnExecute([this] { OpenAddWindow(TSearchMode::Keywords, -1, QString(), false); });
    actAddManually->SetOnExecute([this] { actAddManuallyExecute(); });
    actEdit->SetOnExecute([this] { actEditExecute(); });
    actMultiEdit->SetOnExecute([this] { actMultiEditExecute(); });
    actEditMints->SetOnExecute([this] { ShowMintsList(this); });
    actOptions->SetOnExecute([this] { actOptionsExecute(); });
    actAbout->SetOnExecute([this] { ShowAbout(this); });
    // Every view of the grid can be sorted by the dialog; it touches items, not rows, so it needs
    // no wait for a load.
    actSortData->SetOnExecute([this] {
        TGridView* view = Grid->ActiveView();
        ShowSortDialog(this, view, {view});
    });
    actSplitMerge->SetOnExecute([this] {
        try {
            const bool fileOpen = DM_InternalData && DM_InternalData->Connected();
            // The window may write the open collection on connections of its own: every item is
            // in and every edit in the file first.
            if (fileOpen) {
                WaitForAllItems();
                PostPendingEdits({&DM_InternalData->tblMints, &DM_InternalData->qDS_Items});
            }
            const QStringList changed = ShowSplitMergeCopyMove(this);
            if (!fileOpen || !DM_InternalData->Connected())
                return;
            // The views show what the window copied into the open collection or moved out of it.
            for (const QString& fileName : changed)
                if (IsSameFile(fileName, DM_InternalData->DBFileName())) {
                    PostAndRefresh(DM_InternalData->qDS_Items);
                    return;
                }
        } catch (const std::exception& e) {
            // The command ends where the error arose.
            ShowErrorMessage(QString::fromUtf8(e.what()));
        }
    });
    actFindDuplicates->SetOnExecute([this] {
        // An error ends the command where it arose (the deletion changes nothing then) and is
        // shown as the application shows errors.
        try {
            actFindDuplicatesExecute();
        } catch (const std::exception& e) {
            ShowErrorMessage(QString::fromUtf8(e.what()));
        }
    });
    // The backstage view is asked to close (by the handlers connected before these) before the
    // add window opens; the add window's own message loop closes it behind the window.
    connect(btnBackstageSearch, &QPushButton::clicked, this,
            [this] { OpenAddWindow(TSearchMode::CallerKeyword, -1, edtBackstageSearch->text(), true); });
    connect(BackstageGalleryAdd, &TRibbonGallery::ItemClicked, this, &TLGWMainForm::BackstageGalleryAddClick);
}

void TLGWMainForm::BackstageGalleryAddClick(int group, int item) {
    if (group < 0 || group >= BackstageGalleryAdd->GroupCount() || item < 0 ||
        item >= BackstageGalleryAdd->ItemCount(group))
        return;
    const int tag = BackstageGalleryAdd->Item(group, item).Tag;
    if (tag <= 0)
        return;
    const QString name = BackstageGalleryAdd->GroupName(group);
    TSearchMode mode = TSearchMode::GoldCoins;
    for (const TBackstageAddGroup& g : BackstageAddGroups) {
        if (name == QLatin1String(g.Name))
            mode = g.Mode;
    }
    OpenAddWindow(mode, tag, QString(), true);
}

void TLGWMainForm::OpenAddWindow(TSearchMode mode, int tag, const QString& keyword, bool autoSearch) {
    const TAddWindowRunner& runner = addWindowRunner();
    if (!runner)
        return;
    // The chosen items are the opener's once the window has closed; they go with this list.
    QList<std::shared_ptr<TMetalAsset>> items = runner(this, mode, tag, keyword, autoSearch);
    if (items.isEmpty() || !DM_InternalData || !DM_InternalData->Connected())
        return;
    const TAddItemsResult result = InsertChosenItems(*DM_InternalData, items);
    items.clear();
    if (result.Failed)
        ShowErrorMessage(AddItemsFailureText(result));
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

void TLGWMainForm::actFindDuplicatesExecute() {
    if (!DM_InternalData || !DM_InternalData->Connected())
        return;
    // The search reads the file: every item has arrived and every edit is in it first.
    WaitForAllItems();
    PostPendingEdits({&DM_InternalData->tblMints, &DM_InternalData->qDS_Items});
    FindDuplicates(this, [this] { actRefresh->Execute(); });
}

void TLGWMainForm::actMultiEditExecute() {
    TGridView* view = Grid->ActiveView();
    if (!view || view->SelectedRecordCount() == 0 || !DM_InternalData || !DM_InternalData->Connected())
        return;
    // Every item in first: a batch failing while the items are written would be read again on the
    // data set's connection, inside the write's transaction.
    WaitForAllItems();
    auto form = TAbstractLayoutForm::Create<TMultiEditForm>(this);
    form->LoadFields(*view, DM_InternalData->qDS_Items);
    if (form->ShowModal() != mrOk || form->GetChanges().isEmpty())
        return;
    TCommandProgress progress(this, LangText(QStringLiteral("cSMultiEditDlgCaption")),
                              QStringLiteral("Changing the selected items..."));
    TMultiEditOutcome outcome;
    try {
        outcome = form->ApplyChanges(*view,
                                     [&progress](int done, int total) { return progress.Tick(done, total); });
    } catch (const EMultiEditRefused& e) {
        progress.Close();
        MessageDlgZT(e.message(), mtWarning, {mbOK}, mbOK);
        return;
    }
    progress.Close();
    // A stop is told as a failure is: some items have their new values, the rest not.
    if (outcome.Failed || outcome.Cancelled)
        ShowErrorMessage(MultiEditStoppedText(outcome));
}

void TLGWMainForm::actOptionsExecute() {
    const TOptionsWindowRunner& runner = optionsWindowRunner();
    if (!runner)
        return;
    const QString language = CurrentLanguageName();
    const int result = runner(this);
    AfterOptionsWindow(result == mrOk, language);
}

void TLGWMainForm::AfterOptionsWindow(bool accepted, const QString& previousLanguage) {
    // A language switched to in the window is undone when the window was cancelled.
    if (!accepted && CurrentLanguageName() != previousLanguage)
        LoadLanguageOrBuiltIn(previousLanguage);
    LocalizeUI();
    Ribbon->SetSupportNonClientDrawing(ThemeNonClientDrawing);
    if (TGridView* view = Grid->ActiveView(); view && view->Widget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(view->Widget());
        (area ? area->viewport() : view->Widget())->update();
    }
    // The stored theme comes back after a preview the window did not keep.
    ApplyTheme(ThemeIndex, ColorSchemeAccentIndex);
    ApplyCustomFields();
}
