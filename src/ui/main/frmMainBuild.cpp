// Building the main window's components: actions, ribbon, backstage view, client area, status bar.

#include "frmMain.h"

#include "TActionList.h"
#include "TCollapsibleSplitter.h"
#include "TGrid.h"
#include "TLWAction.h"
#include "TRibbon.h"
#include "TRibbonBackstageNavButton.h"
#include "TRibbonBackstageView.h"
#include "TRibbonButton.h"
#include "TRibbonGallery.h"
#include "TRibbonGroup.h"
#include "TRibbonPopupMenu.h"
#include "TRibbonQuickAccessToolbar.h"
#include "TRibbonStatusBar.h"
#include "TRibbonStatusBarToolbar.h"
#include "TRibbonTab.h"
#include "TVerticalGrid.h"
#include "uMainActionImages.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Makes one command, caption and picture included, and hands it back for the caller to keep in a
// member. ActionList becomes the action's owner, so CreateActions has to build the list before the
// first call. The name does double duty: the picture index is looked up under the action's object
// name, so renaming an action also means looking after its picture.
TLWAction* TLGWMainForm::NewAction(const char* name, const QString& caption, const QKeySequence& shortcut) {
    auto* action = new TLWAction(QString::fromLatin1(name), ActionList);
    action->setText(caption);
    // Callers that leave the third argument out arrive here with an empty sequence, and their
    // action stays without a shortcut.
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    action->SetImageIndex(MainActionImageIndex(action->objectName()));
    // Shortcuts work wherever the keyboard is in the window.
    addAction(action);
    return action;
}

// Runs before CreateMenus, CreateRibbon, CreateBackstage and CreateClientArea, which all use the
// action members set here. Inside, the list comes first, then the actions, and last the check
// states, which need the finished actions.
void TLGWMainForm::CreateActions() {
    ActionList = new TActionList(this);
    ActionList->setObjectName(QStringLiteral("ActionList"));
    // The image list is attached before the first action is made, because NewAction gives each
    // action a picture index straight away.
    ActionList->SetImages(MainActionImage);

    // These shortcuts hold for the whole window, so a combination may belong to one action alone.
    // When two enabled actions share a sequence, Qt reports it as ambiguous and triggers neither.
    actAdd = NewAction("actAdd", QStringLiteral("Add"), QKeySequence(Qt::Key_Insert));
    // Modifiers and key are joined with | into a single combination pressed together. Passed as
    // separate arguments they would be a sequence of keys pressed one after the other.
    actAddManually = NewAction("actAddManually", QStringLiteral("Add manually"),
                               QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Insert));
    actEdit = NewAction("actEdit", QStringLiteral("Edit focused item"), QKeySequence(Qt::Key_F2));
    actMultiEdit = NewAction("actMultiEdit", QStringLiteral("Multi-edit selected items"),
                             QKeySequence(Qt::CTRL | Qt::Key_F2));
    actRemoveSelected = NewAction("actRemoveSelected", QStringLiteral("Remove selected"),
                                  QKeySequence(Qt::CTRL | Qt::Key_Delete));
    actRefresh = NewAction("actRefresh", QStringLiteral("Refresh"), QKeySequence(Qt::Key_F5));
    actSortData = NewAction("actSortData", QStringLiteral("Sort data"), QKeySequence(Qt::Key_F8));
    actCustomizeColumns =
        NewAction("actCustomizeColumns", QStringLiteral("Customize columns"), QKeySequence(Qt::Key_F9));
    actQuickSearch =
        NewAction("actQuickSearch", QStringLiteral("Quick search"), QKeySequence(Qt::CTRL | Qt::Key_F));
    actAdvSearch = NewAction("actAdvSearch", QStringLiteral("Advanced search"),
                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
    // A focused Qt line edit claims Ctrl+A for its own text before window shortcuts are tried, so
    // typing in a search box does not select items in the grid.
    actSelectAll =
        NewAction("actSelectAll", QStringLiteral("Select all"), QKeySequence(Qt::CTRL | Qt::Key_A));
    actPrintPreview =
        NewAction("actPrintPreview", QStringLiteral("Print preview"), QKeySequence(Qt::CTRL | Qt::Key_P));
    actPrint = NewAction("actPrint", QStringLiteral("Print"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
    actExit = NewAction("actExit", QStringLiteral("Quit application"),
                        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X));
    // Expand and collapse form a pair on the right and left arrow keys with the same modifiers.
    // Both stand in the grid's context menu and in the customisation menus of the two table views.
    actExpandAll = NewAction("actExpandAll", QStringLiteral("Expand all"),
                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Right));
    actCollapseAll = NewAction("actCollapseAll", QStringLiteral("Collapse all"),
                               QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Left));

    // From here to the end of the list the actions have no shortcut of their own and are reached
    // through the ribbon, the menus, the backstage view or the status bar.
    actThumbSize = NewAction("actThumbSize", QStringLiteral("Thumb size"));
    actFilterGold = NewAction("actFilterGold", QStringLiteral("Gold"));
    actFilterSilver = NewAction("actFilterSilver", QStringLiteral("Silver"));
    actFilterPlatinum = NewAction("actFilterPlatinum", QStringLiteral("Platinum"));
    actFilterPalladium = NewAction("actFilterPalladium", QStringLiteral("Palladium"));
    actFilterRhodium = NewAction("actFilterRhodium", QStringLiteral("Rhodium"));
    actFilterCopper = NewAction("actFilterCopper", QStringLiteral("Copper"));
    actFilterCoins = NewAction("actFilterCoins", QStringLiteral("Coins"));
    actFilterBars = NewAction("actFilterBars", QStringLiteral("Bars"));
    actViewThumbs = NewAction("actViewThumbs", QStringLiteral("Thumbs view"));
    actViewCards = NewAction("actViewCards", QStringLiteral("Cards view"));
    actViewTable = NewAction("actViewTable", QStringLiteral("Table view"));
    actViewShelve = NewAction("actViewShelve", QStringLiteral("Shelve view"));
    actViewROI = NewAction("actViewROI", QStringLiteral("Quick stats view"));
    actSortAsc = NewAction("actSortAsc", QStringLiteral("Sort ascending"));
    actSortDesc = NewAction("actSortDesc", QStringLiteral("Sort descending"));
    actClearSelection = NewAction("actClearSelection", QStringLiteral("Clear selection"));
    actApplyBestFit = NewAction("actApplyBestFit", QStringLiteral("Apply best fit"));
    // Made checkable below. The same action stands in both customisation menus, so the two menus
    // show one common check state.
    actTableViewShowHorScroll = NewAction("actTableViewShowHorScroll", QStringLiteral("Columns auto-width"));
    actCopyToClipboard = NewAction("actCopyToClipboard", QStringLiteral("Copy to clipboard"));
    actFlipACoin = NewAction("actFlipACoin", QStringLiteral("Flip a coin"));
    // Carries the same caption as actRefresh, and only the object name tells the two apart. This
    // one goes into the spot price panel of the status bar, actRefresh into the Actions group of
    // the ribbon.
    actRefreshSpot = NewAction("actRefreshSpot", QStringLiteral("Refresh"));
    actDBNew = NewAction("actDBNew", QStringLiteral("New database"));
    actDBOpen = NewAction("actDBOpen", QStringLiteral("Open database"));
    actDBSaveAs = NewAction("actDBSaveAs", QStringLiteral("Save as..."));
    actRegenerateThumbs = NewAction("actRegenerateThumbs", QStringLiteral("Regenerate thumbs"));
    actPrintQuick = NewAction("actPrintQuick", QStringLiteral("Quick print"));
    // The captions of the export actions are bare format names, since the ribbon and the backstage
    // gallery both show them under an Export heading. Used elsewhere, they would need some context
    // around them.
    actExportHTML = NewAction("actExportHTML", QStringLiteral("HTML"));
    actExportExcel = NewAction("actExportExcel", QStringLiteral("Excel"));
    actExportPDF = NewAction("actExportPDF", QStringLiteral("PDF"));
    actExportTxt = NewAction("actExportTxt", QStringLiteral("Text"));
    actExportXML = NewAction("actExportXML", QStringLiteral("XML"));
    actExportCSV = NewAction("actExportCSV", QStringLiteral("CSV"));
    actOptions = NewAction("actOptions", QStringLiteral("Options"));
    actStats = NewAction("actStats", QStringLiteral("Statistics"));
    actEditMints = NewAction("actEditMints", QStringLiteral("Edit Mints"));
    actDBProperties = NewAction("actDBProperties", QStringLiteral("Database properties"));
    actAbout = NewAction("actAbout", QStringLiteral("About"));
    actFindDuplicates = NewAction("actFindDuplicates", QStringLiteral("Find duplicates"));
    actSplitMerge = NewAction("actSplitMerge", QStringLiteral("Copy / move data between databases"));

    // The eight filters are check actions, all checked at start.
    for (TLWAction* filter : {actFilterGold, actFilterSilver, actFilterPlatinum, actFilterPalladium,
                              actFilterRhodium, actFilterCopper, actFilterCoins, actFilterBars}) {
        // The check state has a meaning only on a checkable action, so this comes before
        // setChecked. The filters belong to no action group: each one switches by itself, and any
        // mix of metals and types can be on.
        filter->setCheckable(true);
        filter->setChecked(true);
    }
    // The five views: one of them checked at a time.
    auto* views = new QActionGroup(this);
    // In an exclusive group, checking one view unchecks the one before, and clicking the checked
    // view leaves it checked. After the first choice there is thus always a current view.
    views->setExclusive(true);
    for (TLWAction* view : {actViewThumbs, actViewCards, actViewTable, actViewShelve, actViewROI}) {
        view->setCheckable(true);
        views->addAction(view);
    }
    // The group starts with nothing checked, so the first view is chosen by hand, after all five
    // have joined. setChecked sends toggled but not triggered, so code that waits for a click does
    // not run.
    actViewThumbs->setChecked(true);
    // This action and the quick search are independent on/off switches that start unchecked.
    // Neither is part of the view group.
    actTableViewShowHorScroll->setCheckable(true);
    actQuickSearch->setCheckable(true);
}

// Fills the popup menus from the actions of CreateActions and must come before CreateRibbon and
// CreateClientArea, which hang these menus on their buttons. The menus share the action objects
// with the ribbon, so an action disabled or checked in one place looks the same in the others.
void TLGWMainForm::CreateMenus() {
    pmAdd = new TRibbonPopupMenu(QStringLiteral("pmAdd"), this);
    pmAdd->addAction(actAdd);
    pmAdd->addAction(actAddManually);

    pmEditSelected = new TRibbonPopupMenu(QStringLiteral("pmEditSelected"), this);
    // The heading takes the action's text as it stands at this moment. When the text of actEdit
    // changes later, for instance with the language, the separator kept in sepEdit has to be given
    // the new text as well. The same goes for sepMultiEdit.
    sepEdit = pmEditSelected->AddCaptionSeparator(QStringLiteral("sepEdit"), actEdit->text());
    pmEditSelected->addAction(actEdit);
    sepMultiEdit = pmEditSelected->AddCaptionSeparator(QStringLiteral("sepMultiEdit"), actMultiEdit->text());
    pmEditSelected->addAction(actMultiEdit);

    // Six metals under one heading and two item types under another, the same eight check actions
    // that CreateActions switched on. A new filter has to be added in both places.
    pmFilterQuick = new TRibbonPopupMenu(QStringLiteral("pmFilterQuick"), this);
    sepFilterByMetal = pmFilterQuick->AddCaptionSeparator(QStringLiteral("sepFilterByMetal"),
                                                          QStringLiteral("Filter by metal"));
    for (TLWAction* metal : {actFilterGold, actFilterSilver, actFilterPlatinum, actFilterPalladium,
                             actFilterRhodium, actFilterCopper})
        pmFilterQuick->addAction(metal);
    sepFilterByType = pmFilterQuick->AddCaptionSeparator(QStringLiteral("sepFilterByType"),
                                                         QStringLiteral("Filter by type"));
    pmFilterQuick->addAction(actFilterCoins);
    pmFilterQuick->addAction(actFilterBars);

    // The thumb size list: Small, Medium, Large; Medium is chosen as the window opens.
    pmThumbSize = new TRibbonPopupMenu(QStringLiteral("pmThumbSize"), this);
    // The group makes the three sizes exclude each other and is kept in a member, because
    // ApplyThumbSize asks it for the checked entry.
    grpThumbSize = new QActionGroup(this);
    grpThumbSize->setExclusive(true);
    // The order matters: the position in this list becomes the number of the size, and
    // ApplyThumbSize uses that number as an index into its table of line counts.
    const QStringList sizes{QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")};
    for (int i = 0; i < sizes.size(); ++i) {
        QAction* entry = pmThumbSize->addAction(sizes[i]);
        // The entries are named btnThumbSize0, btnThumbSize1 and btnThumbSize2. The ribbon button
        // that opens the menu is called btnThumbSize without a number.
        entry->setObjectName(QStringLiteral("btnThumbSize%1").arg(i));
        entry->setCheckable(true);
        // The size number travels with the entry. Choosing Large stores 2 here, ApplyThumbSize
        // reads 2 back, and the picture row becomes 14 lines high. The text of the entry plays no
        // part, so it can be translated freely.
        entry->setData(i);
        grpThumbSize->addAction(entry);
    }
    // Position 1 is Medium. Checking it from code does not send the group's triggered signal, so
    // actThumbSize is not executed while the window is still being built.
    grpThumbSize->actions().at(1)->setChecked(true);
    // Choosing a size runs the thumb size command with it.
    connect(grpThumbSize, &QActionGroup::triggered, this, [this] { actThumbSize->Execute(); });

    // Reuses the ordinary actions, so their shortcuts appear beside the entries and their enabled
    // state applies here too.
    pmGrid = new TRibbonPopupMenu(QStringLiteral("pmGrid"), this);
    pmGrid->addAction(actCopyToClipboard);
    pmGrid->addSeparator();
    pmGrid->addAction(actAdd);
    pmGrid->addAction(actEdit);
    pmGrid->addAction(actRemoveSelected);
    pmGrid->addSeparator();
    pmGrid->addAction(actSelectAll);
    pmGrid->addAction(actClearSelection);
    pmGrid->addSeparator();
    pmGrid->addAction(actExpandAll);
    pmGrid->addAction(actCollapseAll);
    pmGrid->addSeparator();
    pmGrid->addAction(actSortData);
    pmGrid->addAction(actCustomizeColumns);

    // The customisation menus of the two table views. The ready-made column configurations of the
    // table view join the first one with their own commands.
    pmTableViewCustomize = new TRibbonPopupMenu(QStringLiteral("pmTableViewCustomize"), this);
    // Menu entries stand in the order in which they are added. The commands common to both table
    // views come first, in the same order as in pmQuickStatsCustomize below.
    pmTableViewCustomize->addAction(actApplyBestFit);
    pmTableViewCustomize->addSeparator();
    pmTableViewCustomize->addAction(actExpandAll);
    pmTableViewCustomize->addAction(actCollapseAll);
    pmTableViewCustomize->addSeparator();
    pmTableViewCustomize->addAction(actTableViewShowHorScroll);
    // Called at exactly this point so that the ready-made configurations land between the
    // auto-width switch and the heading for the user's own configuration. It needs
    // pmTableViewCustomize to exist already.
    CreateTableViewPresets();
    // Closes off the ready-made configurations: what follows this heading opens the column
    // customisation instead of applying a fixed set.
    sepCreateYourOwnConf = pmTableViewCustomize->AddCaptionSeparator(
        QStringLiteral("sepCreateYourOwnConf"), QStringLiteral("Create your own configuration"));
    pmTableViewCustomize->addAction(actCustomizeColumns);

    // The second menu repeats the common commands without the ready-made configurations, and it
    // has a heading of its own because each menu keeps its separator in a separate member.
    pmQuickStatsCustomize = new TRibbonPopupMenu(QStringLiteral("pmQuickStatsCustomize"), this);
    pmQuickStatsCustomize->addAction(actApplyBestFit);
    pmQuickStatsCustomize->addSeparator();
    pmQuickStatsCustomize->addAction(actExpandAll);
    pmQuickStatsCustomize->addAction(actCollapseAll);
    pmQuickStatsCustomize->addSeparator();
    pmQuickStatsCustomize->addAction(actTableViewShowHorScroll);
    sepCreateYourOwnConfROI = pmQuickStatsCustomize->AddCaptionSeparator(
        QStringLiteral("sepCreateYourOwnConfROI"), QStringLiteral("Create your own configuration"));
    pmQuickStatsCustomize->addAction(actCustomizeColumns);
}

// Lays out the ribbon tab by tab from the finished actions and menus, so CreateActions and
// CreateMenus must have run. CreateBackstage and CreateStatusBar in turn are given the Ribbon
// member set here. Groups and buttons appear in the order of the calls.
void TLGWMainForm::CreateRibbon() {
    Ribbon = new TRibbon(this);
    // QMainWindow puts this widget in the place of its menu bar, above the central widget, so the
    // ribbon needs no room in the client area's layout.
    setMenuWidget(Ribbon);

    Ribbon->QuickAccessToolbar()->AddAction(actOptions);
    Ribbon->QuickAccessToolbar()->AddAction(actStats);
    Ribbon->QuickAccessToolbar()->AddAction(actAbout);

    rtGeneral = Ribbon->AddTab(QStringLiteral("rtGeneral"), QStringLiteral("General"));
    BarActions = rtGeneral->AddGroup(QStringLiteral("BarActions"), QStringLiteral("Actions"));
    btnAddDropDown = BarActions->AddLargeButton(actAdd);
    // The true keeps a main part on the button that runs actAdd itself, next to the part that
    // opens pmAdd. The Edit button and the customisation button of the table views are set up the
    // same way.
    btnAddDropDown->SetDropDown(pmAdd, true);
    BarActions->AddLargeButton(actRemoveSelected);
    btnEditDropDown = BarActions->AddLargeButton(actEdit);
    // The button gets a name of its own, different from that of the action it shows, so that the
    // two can be told apart by name.
    btnEditDropDown->setObjectName(QStringLiteral("btnEditDropDown"));
    btnEditDropDown->SetDropDown(pmEditSelected, true);
    BarActions->AddSmallButton(actRefresh);
    BarActions->AddSmallButton(actStats);

    BarCurrentView = rtGeneral->AddGroup(QStringLiteral("BarCurrentView"), QStringLiteral("Current view"));
    // Cards come before thumbnails here, unlike in the action group and in the grid's levels. This
    // order concerns the buttons alone; the status bar repeats it, so change both together.
    for (TLWAction* view : {actViewCards, actViewThumbs, actViewTable, actViewShelve, actViewROI})
        BarCurrentView->AddLargeButton(view);

    BarFilterBy = rtGeneral->AddGroup(QStringLiteral("BarFilterBy"), QStringLiteral("Filter"));
    // A plain QAction that only gives the button its caption and picture. It is not in ActionList,
    // and no command is connected to it in this method, because the work is done by the entries of
    // pmFilterQuick.
    auto* filterQuick = new QAction(QStringLiteral("Quick filter"), this);
    filterQuick->setObjectName(QStringLiteral("btnFilterQuickAction"));
    // The picture is filed under btnFilterQuick, the name of the button, not under the action's
    // name with its Action suffix.
    filterQuick->setIcon(MainActionImageOf(QStringLiteral("btnFilterQuick")));
    btnFilterQuick = BarFilterBy->AddLargeButton(filterQuick);
    btnFilterQuick->setObjectName(QStringLiteral("btnFilterQuick"));
    btnFilterQuick->SetDropDown(pmFilterQuick, false);
    BarFilterBy->AddLargeButton(actQuickSearch);
    BarFilterBy->AddSmallButton(actAdvSearch);
    BarFilterBy->AddSmallButton(actCustomizeColumns);
    // Advanced search is reachable twice in this group, as a small button and through the group's
    // caption. Both go to the same action, so they are enabled and disabled together.
    BarFilterBy->SetCaptionButton(actAdvSearch);

    BarSorting = rtGeneral->AddGroup(QStringLiteral("BarSorting"), QStringLiteral("Sorting"));
    BarSorting->AddSmallButton(actSortAsc);
    BarSorting->AddSmallButton(actSortDesc);
    BarSorting->AddLargeButton(actSortData);
    BarSorting->SetCaptionButton(actSortData);

    rtView = Ribbon->AddTab(QStringLiteral("rtView"), QStringLiteral("View"));
    BarView = rtView->AddGroup(QStringLiteral("BarView"), QStringLiteral("View"));
    BarView->AddLargeButton(actFlipACoin);
    // The button shows actThumbSize, and its menu entries end in the same action: an entry
    // triggers the group, the group executes actThumbSize, and the handler set in ConnectCardViews
    // applies the size.
    btnThumbSize = BarView->AddLargeButton(actThumbSize);
    btnThumbSize->setObjectName(QStringLiteral("btnThumbSize"));
    btnThumbSize->SetDropDown(pmThumbSize, false);
    BarDictionary = rtView->AddGroup(QStringLiteral("BarDictionary"), QStringLiteral("Dictionaries"));
    BarDictionary->AddLargeButton(actEditMints);

    rtDBMgmt = Ribbon->AddTab(QStringLiteral("rtDBMgmt"), QStringLiteral("Database management"));
    BarDBMgmt = rtDBMgmt->AddGroup(QStringLiteral("BarDBMgmt"), QStringLiteral("Database management"));
    BarDBMgmt->AddLargeButton(actDBNew);
    BarDBMgmt->AddLargeButton(actDBOpen);
    BarDBMgmt->AddLargeButton(actDBSaveAs);
    // Separators divide the group into creating and opening databases, thumbnails, work on the
    // data, and properties.
    BarDBMgmt->AddSeparator();
    BarDBMgmt->AddLargeButton(actRegenerateThumbs);
    BarDBMgmt->AddSeparator();
    BarDBMgmt->AddLargeButton(actSplitMerge);
    BarDBMgmt->AddLargeButton(actFindDuplicates);
    BarDBMgmt->AddSeparator();
    BarDBMgmt->AddLargeButton(actDBProperties);

    rtPrint = Ribbon->AddTab(QStringLiteral("rtPrint"), QStringLiteral("Export and printing"));
    BarPrint = rtPrint->AddGroup(QStringLiteral("BarPrint"), QStringLiteral("Print"));
    BarPrint->AddLargeButton(actPrintPreview);
    BarPrint->AddSmallButton(actPrint);
    BarPrint->AddSmallButton(actPrintQuick);
    BarExport = rtPrint->AddGroup(QStringLiteral("BarExport"), QStringLiteral("Export"));
    // The ribbon has its own order of formats, HTML first; the backstage gallery begins with PDF.
    // A new format has to be entered in both lists.
    for (TLWAction* format :
         {actExportHTML, actExportCSV, actExportExcel, actExportPDF, actExportTxt, actExportXML})
        BarExport->AddLargeButton(format);
}

// Builds the page from top to bottom: heading, search row, a second label and the gallery. The
// page is returned without a parent, and CreateBackstage passes it on to the backstage view. The
// controls are kept in members for use outside this method.
QWidget* TLGWMainForm::CreateBackstageAddPage() {
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    lBackstageSearchTop = new QLabel(QStringLiteral("Search"), page);
    lBackstageSearchTop->setObjectName(QStringLiteral("lBackstageSearchTop"));
    // The heading starts from the label's own font and is scaled, so it follows the application's
    // font size: 10 points become 13.
    QFont heading = lBackstageSearchTop->font();
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    lBackstageSearchTop->setFont(heading);
    layout->addWidget(lBackstageSearchTop);
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    edtBackstageSearch = new QLineEdit(page);
    edtBackstageSearch->setObjectName(QStringLiteral("edtBackstageSearch"));
    edtBackstageSearch->setClearButtonEnabled(true);
    // The search box stays between 320 and 560 pixels. It shares the spare width of the row
    // equally with the stretch at the end, and once it has reached 560 the rest goes to the
    // stretch, which keeps the button beside the box.
    edtBackstageSearch->setMaximumWidth(560);
    edtBackstageSearch->setMinimumWidth(320);
    row->addWidget(edtBackstageSearch, 1);
    btnBackstageSearch = new QPushButton(QStringLiteral("Search"), page);
    btnBackstageSearch->setObjectName(QStringLiteral("btnBackstageSearch"));
    row->addWidget(btnBackstageSearch);
    row->addStretch(1);
    layout->addLayout(row);
    // Starts without text and takes its place between the search row and the gallery.
    lBackstageSearchBottom = new QLabel(page);
    lBackstageSearchBottom->setObjectName(QStringLiteral("lBackstageSearchBottom"));
    layout->addWidget(lBackstageSearchBottom);
    BackstageGalleryAdd = new TRibbonGallery(page);
    BackstageGalleryAdd->setObjectName(QStringLiteral("BackstageGalleryAdd"));
    BackstageGalleryAdd->SetPictureSize(QSize(64, 64));
    BackstageGalleryAdd->SetMinimumItemWidth(120);
    // The call passes no argument, so the gallery member must be set by now. Picture size and item
    // width are also settled before the items come in.
    FillBackstageGalleryAdd();
    // The gallery is the one entry of the page layout with a stretch factor, so it receives all
    // the height the heading, the search row and the label leave over.
    layout->addWidget(BackstageGalleryAdd, 1);
    return page;
}

// Needs the ribbon and the actions. Three tabs are built first, then the plain buttons for
// statistics, options and quitting. The pages are created without a parent and handed over with
// AddTab.
void TLGWMainForm::CreateBackstage() {
    RibbonBackstageView = new TRibbonBackstageView(this);
    RibbonBackstageView->SetRibbon(Ribbon);

    tsAdd = CreateBackstageAddPage();
    RibbonBackstageView->AddTab(QStringLiteral("tsAdd"), QStringLiteral("Add new"), tsAdd);

    // The database commands: each runs its action (its enabled state applies).
    tsDatabaseManagement = new QWidget();
    auto* dbLayout = new QVBoxLayout(tsDatabaseManagement);
    dbLayout->setContentsMargins(0, 0, 0, 0);
    BackstageGalleryDBMgmt = new TRibbonGallery(tsDatabaseManagement);
    BackstageGalleryDBMgmt->setObjectName(QStringLiteral("rgDBMgmt"));
    BackstageGalleryDBMgmt->SetPictureSize(QSize(32, 32));
    BackstageGalleryDBMgmt->SetCaptionPosition(TRibbonGallery::CaptionBeside);
    BackstageGalleryDBMgmt->SetMinimumItemWidth(360);
    // The number of the group is kept because each item names the group it goes into. The export
    // page below does this for two groups in one gallery.
    const int db =
        BackstageGalleryDBMgmt->AddGroup(QStringLiteral("rgDBMgmt"), QStringLiteral("Database management"));
    // Turns an action into a gallery item. Caption and picture are read once, at this moment, so
    // the action must have them already, and a later change of the action's text does not alter
    // the item's stored caption here. The action itself goes along as the command to run.
    const auto addItem = [](TRibbonGallery* gallery, int group, const char* name, TLWAction* action) {
        TRibbonGalleryItem item;
        item.Name = QString::fromLatin1(name);
        item.Caption = action->text();
        item.Picture = action->icon();
        item.Action = action;
        gallery->AddItem(group, item);
    };
    addItem(BackstageGalleryDBMgmt, db, "rgDBMgmtItemNewDB", actDBNew);
    addItem(BackstageGalleryDBMgmt, db, "rgDBMgmtItemOpenDB", actDBOpen);
    addItem(BackstageGalleryDBMgmt, db, "rgDBMgmtItemSaveAs", actDBSaveAs);
    addItem(BackstageGalleryDBMgmt, db, "rgDBMgmtItemDBProperties", actDBProperties);
    addItem(BackstageGalleryDBMgmt, db, "rgDBMgmtItemSplitMerge", actSplitMerge);
    addItem(BackstageGalleryDBMgmt, db, "rgDBMgmtItemFindDuplicates", actFindDuplicates);
    // Commands read best in a few columns, not spread over a wide screen.
    BackstageGalleryDBMgmt->setMaximumWidth(1000);
    // AlignLeading holds the gallery at the side where reading starts. Without an alignment, Qt
    // would centre a widget whose maximum width is smaller than the page.
    dbLayout->addWidget(BackstageGalleryDBMgmt, 0, Qt::AlignLeading);
    RibbonBackstageView->AddTab(QStringLiteral("tsDatabaseManagement"), QStringLiteral("Database management"),
                                tsDatabaseManagement);

    tsExportAndPrinting = new QWidget();
    auto* exportLayout = new QVBoxLayout(tsExportAndPrinting);
    exportLayout->setContentsMargins(0, 0, 0, 0);
    BackstageGalleryExport = new TRibbonGallery(tsExportAndPrinting);
    BackstageGalleryExport->setObjectName(QStringLiteral("rgExportAndPrinting"));
    BackstageGalleryExport->SetPictureSize(QSize(32, 32));
    BackstageGalleryExport->SetCaptionPosition(TRibbonGallery::CaptionBeside);
    BackstageGalleryExport->SetMinimumItemWidth(240);
    const int ex = BackstageGalleryExport->AddGroup(QStringLiteral("rgExport"), QStringLiteral("Export"));
    addItem(BackstageGalleryExport, ex, "rgExportItemPDF", actExportPDF);
    addItem(BackstageGalleryExport, ex, "rgExportItemXLS", actExportExcel);
    addItem(BackstageGalleryExport, ex, "rgExportItemHTML", actExportHTML);
    addItem(BackstageGalleryExport, ex, "rgExportItemCSV", actExportCSV);
    addItem(BackstageGalleryExport, ex, "rgExportItemTXT", actExportTxt);
    addItem(BackstageGalleryExport, ex, "rgExportItemXML", actExportXML);
    // A second group in the same gallery: the printing commands follow the export formats under
    // their own heading.
    const int pr = BackstageGalleryExport->AddGroup(QStringLiteral("rgPrint"), QStringLiteral("Print"));
    addItem(BackstageGalleryExport, pr, "rgPrintItemPreview", actPrintPreview);
    addItem(BackstageGalleryExport, pr, "rgPrintItemPrint", actPrint);
    addItem(BackstageGalleryExport, pr, "rgPrintItemQuickPrint", actPrintQuick);
    BackstageGalleryExport->setMaximumWidth(1000);
    exportLayout->addWidget(BackstageGalleryExport, 0, Qt::AlignLeading);
    RibbonBackstageView->AddTab(QStringLiteral("tsExportAndPrinting"), QStringLiteral("Export and printing"),
                                tsExportAndPrinting);

    // The longer text is set on the button that AddButton returns, not on actStats, so the ribbon
    // and the quick access toolbar go on showing the action's short caption.
    RibbonBackstageView->AddButton(QStringLiteral("btnBackstageStats"), actStats)
        ->setText(QStringLiteral("Collection Statistics"));
    RibbonBackstageView->AddButton(QStringLiteral("btnBackstageOptions"), actOptions);
    RibbonBackstageView->AddButton(QStringLiteral("btnBackstageQuit"), actExit);
}

// Builds the nesting of the window: the grid and the extra pane side by side in splDetails, within
// that pane the pictures above the details grid in splThumbs, and the status bar below everything.
// It needs the menus for the customisation button and the ribbon for the status bar.
// CreateCardViews relies on the grid, labels and details grid made here.
void TLGWMainForm::CreateClientArea() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    splDetails = new TCollapsibleSplitter(Qt::Horizontal, 1, central);
    splDetails->setObjectName(QStringLiteral("splDetails"));
    Grid = new TGrid(splDetails);
    // Filling with the palette's Base role instead of a fixed colour lets the background follow a
    // change of the palette.
    Grid->setAutoFillBackground(true);
    Grid->setBackgroundRole(QPalette::Base);
    // With this policy Qt does not open a menu by itself but sends customContextMenuRequested, so
    // the menu appears only through a handler of that signal.
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Levels in the order "CurrentView" counts them; the views take their places on them.
    Grid->AddLevel(QStringLiteral("GridLevelThumbs"));
    // A level is known by its position, so new levels belong at the end: one inserted in between
    // would shift the number of those after it. CreateCardViews later puts its three views on the
    // thumbnail, card and shelf levels.
    Grid->AddLevel(QStringLiteral("GridLevelCards"));
    Grid->AddLevel(QStringLiteral("GridLevelTableView"));
    Grid->AddLevel(QStringLiteral("GridLevelShelves"));
    Grid->AddLevel(QStringLiteral("GridLevelTableViewROI"));
    splDetails->addWidget(Grid);

    pnlExtraInfo = new QWidget(splDetails);
    pnlExtraInfo->setObjectName(QStringLiteral("pnlExtraInfo"));
    // Sets the starting width of the pane to 370 pixels. Its height is left alone, since the
    // horizontal splitter decides that.
    pnlExtraInfo->resize(370, pnlExtraInfo->height());
    auto* extra = new QVBoxLayout(pnlExtraInfo);
    extra->setContentsMargins(0, 0, 0, 0);
    extra->setSpacing(0);
    splThumbs = new TCollapsibleSplitter(Qt::Vertical, 0, pnlExtraInfo);
    splThumbs->setObjectName(QStringLiteral("splThumbs"));
    pnlThumbs = new QWidget(splThumbs);
    pnlThumbs->setObjectName(QStringLiteral("pnlThumbs"));
    pnlThumbs->setAutoFillBackground(true);
    pnlThumbs->setBackgroundRole(QPalette::Base);
    // The mirror case of the pane's width: in the vertical splitter the starting height of 200
    // counts, and the width is decided by the splitter.
    pnlThumbs->resize(pnlThumbs->width(), 200);
    auto* thumbs = new QHBoxLayout(pnlThumbs);
    thumbs->setContentsMargins(0, 0, 0, 0);
    thumbs->setSpacing(0);
    imgFront = new QLabel(pnlThumbs);
    imgFront->setObjectName(QStringLiteral("imgFront"));
    imgBack = new QLabel(pnlThumbs);
    imgBack->setObjectName(QStringLiteral("imgBack"));
    // Both labels are set up alike and get the same stretch, so that front and back share the
    // panel's width equally.
    for (QLabel* picture : {imgFront, imgBack}) {
        picture->setAlignment(Qt::AlignCenter);
        picture->setCursor(Qt::PointingHandCursor);
        picture->setMinimumSize(1, 1);
        // With the Ignored policy a pixmap has no say in the size of its label. Otherwise a new
        // picture could enlarge the label, the resize would make UpdateDetailsPictures fetch a
        // larger picture, and the two would drive each other on.
        picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        thumbs->addWidget(picture, 1);
    }
    splThumbs->addWidget(pnlThumbs);
    // The details grid fills the rest of the pane.
    vgDetails = new TVerticalGrid(splThumbs);
    vgDetails->setObjectName(QStringLiteral("vgDetails"));
    splThumbs->addWidget(vgDetails);
    // The indexes follow the order of the addWidget calls: 0 is the picture panel, which keeps its
    // height, and 1 is the details grid, which takes the extra height.
    splThumbs->setStretchFactor(0, 0);
    splThumbs->setStretchFactor(1, 1);
    extra->addWidget(splThumbs);
    splDetails->addWidget(pnlExtraInfo);
    // Here index 0 is the grid and takes any extra width when the window grows, while the pane at
    // index 1 keeps the width the user gave it.
    splDetails->setStretchFactor(0, 1);
    splDetails->setStretchFactor(1, 0);
    layout->addWidget(splDetails, 1);

    // The customisation button sits over the right end of a table view's column headers.
    auto* customize = new QAction(QStringLiteral("Customize"), this);
    customize->setObjectName(QStringLiteral("btnTableViewCustomizeAction"));
    customize->setIcon(MainActionImageOf(QStringLiteral("actCustomizeColumns")));
    // A child of the client area that is put into no layout, so it can float over the grid. Qt
    // stacks later siblings on top, which is why it is created after the splitter. Its position
    // has to be set by hand, and it stays hidden until it is shown explicitly.
    btnTableViewCustomize = new TRibbonButton(customize, TRibbonButton::Small, central);
    btnTableViewCustomize->setObjectName(QStringLiteral("btnTableViewCustomize"));
    btnTableViewCustomize->SetDropDown(pmTableViewCustomize, true);
    btnTableViewCustomize->setAutoFillBackground(true);
    btnTableViewCustomize->hide();
    // Its main part fits the columns to their content.
    connect(customize, &QAction::triggered, this, [this] { actApplyBestFit->Execute(); });

    // Sets the StatusBar member, so the call must stand before the next line adds that member to
    // the layout.
    CreateStatusBar();
    layout->addWidget(StatusBar);
    // Comes last, when the area is complete. QMainWindow takes ownership of the widget, and with
    // it of the splitters, the grid and the status bar inside.
    setCentralWidget(central);
}

// Called from CreateClientArea, which places the bar in its own layout instead of in the window's
// status bar area. Panels are added from left to right: spot prices, loading text, view buttons,
// total weights.
void TLGWMainForm::CreateStatusBar() {
    StatusBar = new TRibbonStatusBar(this);
    StatusBar->SetRibbon(Ribbon);
    BarSpot = StatusBar->AddToolbarPanel(QStringLiteral("BarSpot"));
    BarSpot->AddAction(actRefreshSpot, true);
    lSpotPrices = BarSpot->AddLabel(QStringLiteral("lSpotPrices"), QStringLiteral("Spot prices"));
    // Makes a plain action owned by the window, not a command of ActionList. It serves the price
    // buttons as well as the weight buttons further down, and connects nothing.
    const auto spot = [this](const char* name, const QString& caption) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    // The dash stands in until a price arrives. UpdateSpotButton then writes metal name and price
    // in the same pattern, and it leaves the text alone for a metal without a price.
    btnSpotGold = spot("btnSpotGold", QStringLiteral("Gold: -"));
    btnSpotSilver = spot("btnSpotSilver", QStringLiteral("Silver: -"));
    btnSpotPlatinum = spot("btnSpotPlatinum", QStringLiteral("Platinum: -"));
    btnSpotPalladium = spot("btnSpotPalladium", QStringLiteral("Palladium: -"));
    btnSpotRhodium = spot("btnSpotRhodium", QStringLiteral("Rhodium: -"));
    btnSpotCopper = spot("btnSpotCopper", QStringLiteral("Copper: -"));
    // The spot actions are created in the order SpotPricesChanged expects of its array, but only
    // these three are visible on the bar; the others still receive their prices.
    for (QAction* button : {btnSpotGold, btnSpotSilver, btnSpotPlatinum})
        BarSpot->AddAction(button, true);
    // Palladium, rhodium and copper are linked into the bar but not shown.
    for (QAction* button : {btnSpotPalladium, btnSpotRhodium, btnSpotCopper})
        BarSpot->AddAction(button, true)->hide();

    // This panel takes the spare width and so separates the prices from the view buttons and the
    // weights after it.
    QWidget* space = StatusBar->AddStretchPanel(QStringLiteral("StatusBarSpace"));
    auto* spaceLayout = new QHBoxLayout(space);
    spaceLayout->setContentsMargins(0, 0, 0, 0);
    lItemsLoading = new QLabel(space);
    lItemsLoading->setObjectName(QStringLiteral("lItemsLoading"));
    lItemsLoading->setIndent(8);
    // The text takes the room the panel has; it never widens the window.
    lItemsLoading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Hidden until there is something to report. The stretch added after it keeps the panel's
    // layout filled meanwhile.
    lItemsLoading->hide();
    spaceLayout->addWidget(lItemsLoading);
    spaceLayout->addStretch();

    BarCurrentViewStatusBar = StatusBar->AddToolbarPanel(QStringLiteral("BarCurrentViewStatusBar"));
    // The same action objects as in the ribbon's Current view group, so a view chosen in either
    // place is shown as checked in both.
    for (TLWAction* view : {actViewCards, actViewThumbs, actViewTable, actViewShelve, actViewROI})
        BarCurrentViewStatusBar->AddAction(view, false);

    BarTotalOz = StatusBar->AddToolbarPanel(QStringLiteral("BarTotalOz"), 355);
    // The weight buttons begin without text. UpdateTotals hides all three first and then fills and
    // shows those whose metal has a total.
    btnTotalOzGold = spot("btnTotalOzGold", QString());
    btnTotalOzSilver = spot("btnTotalOzSilver", QString());
    btnTotalOzPlatinum = spot("btnTotalOzPlatinum", QString());
    for (QAction* button : {btnTotalOzGold, btnTotalOzSilver, btnTotalOzPlatinum})
        BarTotalOz->AddAction(button, true);
}
