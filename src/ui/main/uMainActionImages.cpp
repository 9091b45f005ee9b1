#include "uMainActionImages.h"

#include <QApplication>
#include <QHash>
#include <QStyle>
#include <array>

namespace {

struct TActionImage {
    const char* Action;
    // The freedesktop icon name, and what stands in for it when the theme has none.
    const char* ThemeName;
    QStyle::StandardPixmap Fallback;
};

// Image index = position in this table.
const std::array<TActionImage, 50> kImages = {{
    {"actAdd", "list-add", QStyle::SP_FileDialogNewFolder},
    {"actAddManually", "document-new", QStyle::SP_FileIcon},
    {"actEdit", "document-edit", QStyle::SP_FileDialogDetailedView},
    {"actMultiEdit", "edit-select-all", QStyle::SP_FileDialogListView},
    {"actRemoveSelected", "edit-delete", QStyle::SP_TrashIcon},
    {"actRefresh", "view-refresh", QStyle::SP_BrowserReload},
    {"actSortData", "view-sort-ascending", QStyle::SP_FileDialogDetailedView},
    {"actCustomizeColumns", "preferences-system", QStyle::SP_FileDialogDetailedView},
    {"actQuickSearch", "edit-find", QStyle::SP_FileDialogContentsView},
    {"actAdvSearch", "edit-find-replace", QStyle::SP_FileDialogInfoView},
    {"actSelectAll", "edit-select-all", QStyle::SP_DialogApplyButton},
    {"actPrintPreview", "document-print-preview", QStyle::SP_FileDialogContentsView},
    {"actPrint", "document-print", QStyle::SP_ComputerIcon},
    {"actExit", "application-exit", QStyle::SP_DialogCloseButton},
    {"actExpandAll", "list-add", QStyle::SP_ArrowDown},
    {"actCollapseAll", "list-remove", QStyle::SP_ArrowUp},
    {"actThumbSize", "zoom-in", QStyle::SP_FileDialogContentsView},
    {"actViewThumbs", "view-grid", QStyle::SP_FileDialogContentsView},
    {"actViewCards", "view-list-icons", QStyle::SP_FileDialogListView},
    {"actViewTable", "view-list-details", QStyle::SP_FileDialogDetailedView},
    {"actViewShelve", "folder-pictures", QStyle::SP_DirIcon},
    {"actViewROI", "office-chart-bar", QStyle::SP_MessageBoxInformation},
    {"actSortAsc", "view-sort-ascending", QStyle::SP_ArrowUp},
    {"actSortDesc", "view-sort-descending", QStyle::SP_ArrowDown},
    {"actClearSelection", "edit-clear", QStyle::SP_DialogResetButton},
    {"actApplyBestFit", "zoom-fit-best", QStyle::SP_ToolBarHorizontalExtensionButton},
    {"actTableViewShowHorScroll", "view-fullscreen", QStyle::SP_TitleBarMaxButton},
    {"actCopyToClipboard", "edit-copy", QStyle::SP_FileLinkIcon},
    {"actFlipACoin", "object-flip-horizontal", QStyle::SP_BrowserReload},
    {"actRefreshSpot", "view-refresh", QStyle::SP_BrowserReload},
    {"actDBNew", "document-new", QStyle::SP_FileIcon},
    {"actDBOpen", "document-open", QStyle::SP_DialogOpenButton},
    {"actDBSaveAs", "document-save-as", QStyle::SP_DialogSaveButton},
    {"actRegenerateThumbs", "image-x-generic", QStyle::SP_BrowserReload},
    {"actPrintQuick", "document-print", QStyle::SP_MediaPlay},
    {"actExportHTML", "text-html", QStyle::SP_FileIcon},
    {"actExportExcel", "x-office-spreadsheet", QStyle::SP_FileDialogDetailedView},
    {"actExportPDF", "application-pdf", QStyle::SP_FileIcon},
    {"actExportTxt", "text-x-generic", QStyle::SP_FileIcon},
    {"actExportXML", "text-xml", QStyle::SP_FileIcon},
    {"actExportCSV", "text-csv", QStyle::SP_FileDialogListView},
    {"actOptions", "preferences-system", QStyle::SP_ComputerIcon},
    {"actStats", "office-chart-pie", QStyle::SP_MessageBoxInformation},
    {"actEditMints", "accessories-dictionary", QStyle::SP_DirHomeIcon},
    {"actDBProperties", "document-properties", QStyle::SP_FileDialogInfoView},
    {"actAbout", "help-about", QStyle::SP_MessageBoxQuestion},
    {"actFindDuplicates", "edit-find", QStyle::SP_FileDialogContentsView},
    {"actSplitMerge", "edit-copy", QStyle::SP_DriveHDIcon},
    // The quick filter menu and the thumb size list.
    {"btnFilterQuick", "view-filter", QStyle::SP_FileDialogListView},
    {"btnThumbSize", "zoom-in", QStyle::SP_FileDialogContentsView},
}};

} // namespace

int MainActionImageIndex(const QString& actionName) {
    static const QHash<QString, int> byName = [] {
        QHash<QString, int> names;
        for (size_t i = 0; i < kImages.size(); ++i)
            names.insert(QString::fromLatin1(kImages[i].Action), int(i));
        return names;
    }();
    return byName.value(actionName, -1);
}

QIcon MainActionImage(int imageIndex) {
    if (imageIndex < 0 || imageIndex >= int(kImages.size()))
        return {};
    const TActionImage& image = kImages[size_t(imageIndex)];
    const QString name = QString::fromLatin1(image.ThemeName);
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app->style()->standardIcon(image.Fallback);
    return {};
}

QIcon MainActionImageOf(const QString& actionName) {
    return MainActionImage(MainActionImageIndex(actionName));
}
