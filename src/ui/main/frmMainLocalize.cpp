// The main window's texts from the loaded language.

#include "frmMain.h"

#include "TActionList.h"
#include "TGrid.h"
#include "TGridCardView.h"
#include "TLWAction.h"
#include "TRibbon.h"
#include "TRibbonBackstageNavButton.h"
#include "TRibbonBackstageView.h"
#include "TRibbonButton.h"
#include "TRibbonGallery.h"
#include "TRibbonGroup.h"
#include "TRibbonTab.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "uFormat.h"
#include "uMessages.h"
#include "uPackTranslations.h"
#include "uSplashStatus.h"
#include "uUpdatesPaused.h"
#include "uZTStrings.h"

#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The ids are plain ASCII literals, so the Latin-1 conversion is exact. The text is looked up at
// the moment of the call and nothing is kept here, so a new language reaches the window only when
// LocalizeUI runs again after the language is loaded.
QString text(const char* id) {
    return LangText(QString::fromLatin1(id));
}

} // namespace

// Overwrites the texts of widgets and actions that already exist, so the ribbon, the galleries,
// the menus and the status bar have to be built first: most pointers are used unchecked, and only
// the data modules and the grid's views may still be null. AfterOptionsWindow runs it again
// whether the options were accepted or not, once the language is settled. The last step is only
// posted, so the customisation button is placed after this method has returned and the new
// captions are in.
void TLGWMainForm::LocalizeUI() {
    SplashStatus(text("cSSplashLoadingTexts"));
    // Repaints once, when the whole window has its new texts (also when a step fails).
    TUpdatesPaused bars(Ribbon);
    // Both guards need a name: an unnamed one would be destroyed at the end of its own statement
    // and hold nothing back. They live until the method returns, so the totals counted at the end
    // still fall under them.
    TUpdatesPaused grid(Grid);

    // The texts Qt and the grid show by themselves.
    ApplyPackLanguage(LanguageLocaleId());
    // Reading order, for the whole application: menus, popups and dialogs are windows of their
    // own. Set explicitly, so that no catalogue can change it.
    QApplication::setLayoutDirection(LanguageRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);

    // Editor texts first: the field labels and the views' captions are made from them.
    if (DataModuleImages)
        DataModuleImages->Localize();
    if (DM_InternalData) {
        DM_InternalData->LocalizeFieldLabels();
        DM_InternalData->LocalizeItemCaptions();
    }
    // Passes over a table view that does not exist yet, as the loop below does for the card views.
    // Both use the id cSNoDataToDisplay, so an empty view reads the same whichever one is active.
    LocalizeTableViews();
    for (TGridCardView* view : {GridThumbsView, GridCardsView, GridShelveView})
        if (view)
            view->SetNoDataText(text("cSNoDataToDisplay"));

    // Status bar: the totals read 0.0 until they are computed (at the end, when a file is open).
    const auto total = [](const char* id) { return FormatText(text(id), {0.0}); };
    // The catalogue text is a format with a place for one number. Filling in 0.0 at once keeps the
    // bare placeholder out of the status bar when no file is open.
    btnTotalOzGold->setText(total("cSMainStatusBarTotalGoldFmt"));
    btnTotalOzSilver->setText(total("cSMainStatusBarTotalSilverFmt"));
    btnTotalOzPlatinum->setText(total("cSMainStatusBarTotalPlatinumFmt"));
    // One hint serves all three, since each total opens the same statistics window and differs
    // only in the metal selected there (0, 1 or 2, see ConnectStatsOpeners).
    for (QAction* button : {btnTotalOzGold, btnTotalOzSilver, btnTotalOzPlatinum}) {
        button->setToolTip(text("cSMainStatusBarStatsHint"));
    }
    lSpotPrices->setText(text("cSMainlSpotPrices"));

    // Ribbon tabs and groups.
    rtGeneral->SetCaption(text("cSMainTSGeneral"));
    rtView->SetCaption(text("cSMainTSView"));
    rtDBMgmt->SetCaption(text("cSMainTSDBMGMT"));
    rtPrint->SetCaption(text("cSMainTSExport"));
    BarActions->SetCaption(text("cSMainBarActions"));
    BarCurrentView->SetCaption(text("cSMainBarCurrentView"));
    BarFilterBy->SetCaption(text("cSMainBarFilter"));
    BarView->SetCaption(text("cSMainBarView"));
    BarDictionary->SetCaption(text("cSMainBarDictionaries"));
    BarPrint->SetCaption(text("cSMainBarPrint"));
    BarExport->SetCaption(text("cSMainBarExport"));
    BarSorting->SetCaption(text("cSAddDlgBarSorting"));
    // The same id names the ribbon tab above, and the backstage tab and the gallery group below,
    // so one catalogue entry changes four captions.
    BarDBMgmt->SetCaption(text("cSMainTSDBMGMT"));

    // Backstage tabs and gallery groups.
    RibbonBackstageView->SetTabCaption(QStringLiteral("tsDatabaseManagement"), text("cSMainTSDBMGMT"));
    RibbonBackstageView->SetTabCaption(QStringLiteral("tsExportAndPrinting"), text("cSMainTSExport"));
    RibbonBackstageView->SetTabCaption(QStringLiteral("tsAdd"), text("cSMainactAdd"));
    // Groups are found by their internal name, not by their caption, because the caption is what
    // changes with each language. Renaming a group where it is created means renaming it here too.
    BackstageGalleryExport->SetGroupCaption(BackstageGalleryExport->FindGroup(QStringLiteral("rgExport")),
                                            text("cSMainBarExport"));
    BackstageGalleryExport->SetGroupCaption(BackstageGalleryExport->FindGroup(QStringLiteral("rgPrint")),
                                            text("cSMainBarPrint"));
    BackstageGalleryDBMgmt->SetGroupCaption(BackstageGalleryDBMgmt->FindGroup(QStringLiteral("rgDBMgmt")),
                                            text("cSMainTSDBMGMT"));

    // Actions whose language id is "cSMain" and their own name.
    for (TLWAction* action : {actThumbSize,
                              actCopyToClipboard,
                              actEdit,
                              actCustomizeColumns,
                              actFilterCoins,
                              actFilterBars,
                              actViewThumbs,
                              actViewROI,
                              actViewTable,
                              actViewShelve,
                              actViewCards,
                              actMultiEdit,
                              actQuickSearch,
                              actOptions,
                              actAdvSearch,
                              actRemoveSelected,
                              actAddManually,
                              actAdd,
                              actStats,
                              actPrintPreview,
                              actPrint,
                              actExit,
                              actRegenerateThumbs,
                              actApplyBestFit,
                              actExpandAll,
                              actCollapseAll,
                              actPrintQuick,
                              actExportHTML,
                              actExportExcel,
                              actExportPDF,
                              actExportTxt,
                              actExportXML,
                              actExportCSV,
                              actRefresh,
                              actEditMints,
                              actDBNew,
                              actDBOpen,
                              actDBSaveAs,
                              actDBProperties,
                              actFlipACoin})
        action->setText(LangText(QStringLiteral("cSMain") + action->objectName()));
    // The others.
    actTableViewShowHorScroll->setText(text("cSMainactColumnsAutoWidth"));
    // These stay out of the list above because their ids do not follow its rule. There the id is
    // made from the object name: an action named actEdit asks for cSMainactEdit, so renaming the
    // object also changes the text it looks up. The metals use the shared ids cS_AU, cS_AG and so
    // on instead.
    actFilterGold->setText(text("cS_AU"));
    actFilterSilver->setText(text("cS_AG"));
    actFilterPlatinum->setText(text("cS_PT"));
    actFilterPalladium->setText(text("cS_PD"));
    actFilterRhodium->setText(text("cS_RH"));
    actFilterCopper->setText(text("cS_CU"));
    actSortAsc->setText(text("cSSortDlgAsc"));
    actSortDesc->setText(text("cSSortDlgDesc"));
    actSortData->setText(text("cSAddDlgSortData"));
    actClearSelection->setText(text("cSAddDlgClearSelection"));
    actSelectAll->setText(text("cSAddDlgSelectAll"));
    // Takes the id of the general refresh command, so both commands read alike.
    actRefreshSpot->setText(text("cSMainactRefresh"));
    actFindDuplicates->setText(text("cSDuplicatesDlgCaption"));
    actSplitMerge->setText(text("cSSMCMDlgCaption"));

    // Bar items.
    const QList<QAction*> sizes = grpThumbSize->actions();
    // The texts go by position: a QActionGroup returns its actions in the order they were added.
    // The group must hold at least three, added as small, medium, large; another order would put
    // the captions on the wrong sizes, and at() does not allow an index past the end.
    sizes.at(0)->setText(text("cSMainactThumbSizeSmall"));
    sizes.at(1)->setText(text("cSMainactThumbSizeMedium"));
    sizes.at(2)->setText(text("cSMainactThumbSizeLarge"));
    sepEdit->setText(text("cSMainactEdit"));
    // btnEditDropDown shows actEdit, whose caption is set above from the same id.
    sepMultiEdit->setText(text("cSMainactMultiEdit"));
    // The text goes to the button's default action and not to the button itself, so that action
    // has to be set before this runs. The same holds for btnTableViewCustomize below.
    btnFilterQuick->defaultAction()->setText(text("cSMainQuickFilter"));
    sepFilterByMetal->setText(text("cSMainsepFilterByMetal"));
    sepFilterByType->setText(text("cSMainsepFilterByType"));
    // The three command buttons are looked up by name and used without a check, so the names must
    // match those given at creation. Their ids are the ones the list above forms for actStats,
    // actOptions and actExit, which keeps button and command worded alike.
    RibbonBackstageView->CommandButton(QStringLiteral("btnBackstageStats"))->setText(text("cSMainactStats"));
    RibbonBackstageView->CommandButton(QStringLiteral("btnBackstageOptions"))
        ->setText(text("cSMainactOptions"));
    RibbonBackstageView->CommandButton(QStringLiteral("btnBackstageQuit"))->setText(text("cSMainactExit"));

    // Table-view customisation.
    btnTableViewCustomize->defaultAction()->setText(text("cSMainbtnCustomize"));
    sepCreateYourOwnConf->setText(text("cSMainsepCreateYourOwnConf"));
    sepCreateYourOwnConfROI->setText(text("cSMainsepCreateYourOwnConf"));
    // This separator and the four entries after it are created with English captions by
    // CreateTableViewPresets, which must have run by now. Only their captions are replaced here,
    // not their hints.
    sepConfiguration->setText(text("cSMainsepConfiguration"));
    btnTableViewCustomizationGeneral->setText(text("cSEditCoinDlgTSGeneral"));
    btnTableViewCustomizationPurchaseData->setText(text("cSEditCoinDlgTSPurchase"));
    btnTableViewCustomizationSpecification->setText(text("cSEditCoinDlgTSSpec"));
    btnTableViewCustomizationAllFields->setText(text("cSEditCoinDlgAllFields"));

    // The backstage add page.
    lBackstageSearchTop->setText(text("cSAddDlgactSearch"));
    lBackstageSearchBottom->setText(text("cSMainBackstageBottomLabel"));
    // A placeholder shows only while the box is empty, so a search already typed is left alone by
    // a change of language.
    edtBackstageSearch->setPlaceholderText(text("cSAddDlgedtSearchNULL"));
    btnBackstageSearch->setText(text("cSAddDlgactSearch"));
    // FillBackstageGalleryAdd creates these four groups with an empty caption, so this is where
    // they get one. The names must match its table, which BackstageGalleryAddClick also uses to
    // turn a group into a search mode.
    BackstageGalleryAdd->SetGroupCaption(BackstageGalleryAdd->FindGroup(QStringLiteral("gGoldCoins")),
                                         text("cSAddDlgQSGoldCoins"));
    BackstageGalleryAdd->SetGroupCaption(BackstageGalleryAdd->FindGroup(QStringLiteral("gSilverCoins")),
                                         text("cSAddDlgQSSilverCoins"));
    BackstageGalleryAdd->SetGroupCaption(BackstageGalleryAdd->FindGroup(QStringLiteral("gGoldBars")),
                                         text("cSAddDlgQSGoldBars"));
    BackstageGalleryAdd->SetGroupCaption(BackstageGalleryAdd->FindGroup(QStringLiteral("gSilverBars")),
                                         text("cSAddDlgQSSilverBars"));

    // Backstage gallery items.
    const auto item = [](TRibbonGallery* gallery, const char* name, const char* id) {
        // The item's name alone gives both its group and its index, so callers need not know the
        // group, and items can be reordered without a change here.
        const auto [group, index] = gallery->FindItem(QString::fromLatin1(name));
        gallery->SetItemCaption(group, index, text(id));
    };
    item(BackstageGalleryDBMgmt, "rgDBMgmtItemNewDB", "cSMainactDBNew");
    item(BackstageGalleryDBMgmt, "rgDBMgmtItemOpenDB", "cSMainactDBOpen");
    item(BackstageGalleryDBMgmt, "rgDBMgmtItemSaveAs", "cSMainactDBSaveAs");
    item(BackstageGalleryDBMgmt, "rgDBMgmtItemDBProperties", "cSMainactDBProperties");
    // Same id as actFindDuplicates above, so the gallery item and the command cannot drift apart
    // in wording; the split and merge item below shares its id with actSplitMerge in the same way.
    item(BackstageGalleryDBMgmt, "rgDBMgmtItemFindDuplicates", "cSDuplicatesDlgCaption");
    item(BackstageGalleryDBMgmt, "rgDBMgmtItemSplitMerge", "cSSMCMDlgCaption");
    item(BackstageGalleryExport, "rgExportItemPDF", "cSMainactExportPDF");
    item(BackstageGalleryExport, "rgExportItemXLS", "cSMainactExportExcel");
    item(BackstageGalleryExport, "rgExportItemHTML", "cSMainactExportHTML");
    item(BackstageGalleryExport, "rgExportItemCSV", "cSMainactExportCSV");
    item(BackstageGalleryExport, "rgExportItemTXT", "cSMainactExportTxt");
    item(BackstageGalleryExport, "rgExportItemXML", "cSMainactExportXML");
    // The print items sit in the export gallery as well, in its rgPrint group, hence the same
    // gallery pointer.
    item(BackstageGalleryExport, "rgPrintItemPreview", "cSMainactPrintPreview");
    item(BackstageGalleryExport, "rgPrintItemPrint", "cSMainactPrint");
    item(BackstageGalleryExport, "rgPrintItemQuickPrint", "cSMainactPrintQuick");

    LocalizeDetailsPane();
    // With a file open the totals are counted again at once, in the new texts: the 0.0 set above
    // never stays.
    UpdateTotals();
    // The customisation button goes to where the column headers end in this reading order.
    QCoreApplication::postEvent(this, new QEvent(WM_USER_PLACE_CUSTOMIZE_BUTTON));
}
