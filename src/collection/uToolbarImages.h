#pragma once

// The action icons of the two toolbar image lists (ilToolbarSmall 16 x 16, ilToolbarLarge
// 32 x 32), by index. Both lists hold the same 71 pictures in this order. Each entry names the
// freedesktop icon that a desktop theme may supply in its place; without one (or when the theme
// lacks it) the program's own picture is shown, so the program looks the same on a bare desktop.
// The pictures are drawn by tools/artwork at build time from this table.

enum TToolbarImage : int {
    tiDBNew = 0,             // new collection file: a database drum with a plus
    tiDBOpen = 1,            // open a collection file: an open folder
    tiDBSaveAs = 2,          // save the collection file as: a disk with a pencil
    tiDBProperties = 3,      // collection file properties: a database drum with a gear
    tiDelete = 4,            // delete (lists, pop-up menus): a red cross
    tiExportText = 5,        // export as text
    tiExportXML = 6,         // export as XML
    tiExportPDF = 7,         // export as PDF
    tiExportExcel = 8,       // export as a spreadsheet
    tiExportHTML = 9,        // export as HTML
    tiExportCSV = 10,        // export as CSV
    tiAddItem = 11,          // add items from the online catalogue: a coin with a plus
    tiAddManually = 12,      // add an item by hand: a coin with a pencil
    tiEditItem = 13,         // edit the focused item: a card with a pencil
    tiMultiEdit = 14,        // edit the selected items at once: stacked cards with a pencil
    tiMints = 15,            // the mints list: a mint building
    tiStatistics = 16,       // collection statistics: a bar chart
    tiAdd = 17,              // add a row (mints list): a green plus
    tiRemove = 18,           // remove the selected rows (mints list): a red minus
    tiEdit = 19,             // edit (mints list): a pencil
    tiNew = 20,              // new record (record editors): a page with a plus
    tiDeleteRecord = 21,     // delete the record (record editors): a page with a cross
    tiCancel = 22,           // cancel the changes (record editors): an arrow turning back
    tiOptions = 23,          // the options: a gear
    tiRefresh = 24,          // refresh: two turning arrows
    tiExit = 25,             // quit the application: a door with an arrow
    tiFirst = 26,            // first record
    tiPrior = 27,            // prior record
    tiNext = 28,             // next record
    tiLast = 29,             // last record
    tiPrint = 30,            // print with the printer dialog
    tiQuickPrint = 31,       // print at once: a printer with a flash
    tiPrintPreview = 32,     // print preview: a page with a magnifier
    tiViewThumbs = 33,       // thumbnails view
    tiViewCards = 34,        // cards view
    tiViewTable = 35,        // table view
    tiViewShelf = 36,        // shelf view
    tiSaveAndClose = 37,     // save and close (record editors): a disk
    tiViewQuickStats = 38,   // quick statistics view: a table with a sum sign
    tiSortData = 39,         // sort data: A to Z with an arrow
    tiCustomizeColumns = 40, // customise columns: columns with a gear
    tiQuickSearch = 41,      // quick search (find panel): a magnifier
    tiAdvancedSearch = 42,   // advanced search (filter): a funnel
    tiSelectAll = 43,        // select all
    tiClearSelection = 44,   // clear the selection
    tiFieldList = 45,        // list of fields or categories
    tiExpandAll = 46,        // expand every group
    tiCollapseAll = 47,      // collapse every group
    tiSortAscending = 48,    // sort ascending
    tiSortDescending = 49,   // sort descending
    tiBestFit = 50,          // fit the columns to their content
    tiColumnsAutoWidth = 51, // columns fitted to the view's width
    tiCopy = 52,             // copy to the clipboard
    tiThumbSize = 53,        // thumbnail size
    tiRegenerateThumbs = 54, // make every thumbnail again: a picture with a turning arrow
    tiFindDuplicates = 55,   // find duplicates: two cards with a magnifier
    tiCopyMove = 56,         // copy or move items between collection files
    tiPriceDown = 57,        // a spot price that fell: a red triangle down
    tiPriceUp = 58,          // a spot price that rose or stayed: a green triangle up
    tiAbout = 59,            // about the program
    tiFlipCoin = 60,         // flip a coin: obverse and reverse swapped
    tiSearch = 61,           // search the online catalogue
    tiStop = 62,             // stop the downloads
    tiClearResults = 63,     // clear the search results
    tiChartColumn = 64,      // the column chart: upright columns on two axes
    tiPivotGrid = 65,        // pivot grid
    tiEditPickList = 66,     // edit a pick-list
    tiChartPie = 67,         // the pie chart: a circle cut into slices
    tiChartLine = 68,        // the line chart: a line through points on two axes
    tiChartBar = 69,         // the bar chart: bars lying along two axes
    tiChartArea = 70,        // the area chart: a filled profile on two axes
};

inline constexpr int ToolbarImageCount = 71;

// The freedesktop icon name that stands for each picture; empty where the program's own picture
// is always shown (its meaning has no standard icon).
inline constexpr const char* ToolbarImageThemeNames[ToolbarImageCount] = {
    "",                       // tiDBNew
    "document-open",          // tiDBOpen
    "document-save-as",       // tiDBSaveAs
    "",                       // tiDBProperties
    "edit-delete",            // tiDelete
    "text-x-generic",         // tiExportText
    "",                       // tiExportXML
    "",                       // tiExportPDF
    "x-office-spreadsheet",   // tiExportExcel
    "text-html",              // tiExportHTML
    "",                       // tiExportCSV
    "",                       // tiAddItem
    "",                       // tiAddManually
    "",                       // tiEditItem
    "",                       // tiMultiEdit
    "",                       // tiMints
    "",                       // tiStatistics
    "list-add",               // tiAdd
    "list-remove",            // tiRemove
    "",                       // tiEdit
    "document-new",           // tiNew
    "",                       // tiDeleteRecord
    "document-revert",        // tiCancel
    "preferences-system",     // tiOptions
    "view-refresh",           // tiRefresh
    "application-exit",       // tiExit
    "go-first",               // tiFirst
    "go-previous",            // tiPrior
    "go-next",                // tiNext
    "go-last",                // tiLast
    "document-print",         // tiPrint
    "",                       // tiQuickPrint
    "document-print-preview", // tiPrintPreview
    "",                       // tiViewThumbs
    "",                       // tiViewCards
    "",                       // tiViewTable
    "",                       // tiViewShelf
    "document-save",          // tiSaveAndClose
    "",                       // tiViewQuickStats
    "",                       // tiSortData
    "",                       // tiCustomizeColumns
    "edit-find",              // tiQuickSearch
    "",                       // tiAdvancedSearch
    "edit-select-all",        // tiSelectAll
    "edit-clear",             // tiClearSelection
    "",                       // tiFieldList
    "",                       // tiExpandAll
    "",                       // tiCollapseAll
    "view-sort-ascending",    // tiSortAscending
    "view-sort-descending",   // tiSortDescending
    "",                       // tiBestFit
    "",                       // tiColumnsAutoWidth
    "edit-copy",              // tiCopy
    "",                       // tiThumbSize
    "",                       // tiRegenerateThumbs
    "",                       // tiFindDuplicates
    "",                       // tiCopyMove
    "",                       // tiPriceDown
    "",                       // tiPriceUp
    "help-about",             // tiAbout
    "",                       // tiFlipCoin
    "system-search",          // tiSearch
    "process-stop",           // tiStop
    "",                       // tiClearResults
    "",                       // tiChartColumn
    "",                       // tiPivotGrid
    "",                       // tiEditPickList
    "",                       // tiChartPie
    "",                       // tiChartLine
    "",                       // tiChartBar
    "",                       // tiChartArea
};
