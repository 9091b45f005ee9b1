/*
 * Finds the picture of a command in two steps: its name gives an image index through a fixed
 * table, and the index gives an icon, drawn from the image module's lists or, while there is no
 * module, from the desktop theme. An unknown name travels through both steps as -1 and ends as an
 * empty icon.
 */
#include "uMainActionImages.h"

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "dmImages.h"
#include "uToolbarImages.h"

#include <QHash>
#include <array>

namespace {

struct TActionImage {
    const char* Action;
    TToolbarImage Image;
};

// Keep the count equal to the rows: a smaller one does not compile, a larger one adds rows with a
// null name and image 0, which an empty action name would then find. Actions may share a picture,
// as actRefresh and actRefreshSpot do.
const std::array<TActionImage, 50> kImages = {{
    {"actAdd", tiAddItem},
    {"actAddManually", tiAddManually},
    {"actEdit", tiEditItem},
    {"actMultiEdit", tiMultiEdit},
    {"actRemoveSelected", tiDelete},
    {"actRefresh", tiRefresh},
    {"actSortData", tiSortData},
    {"actCustomizeColumns", tiCustomizeColumns},
    {"actQuickSearch", tiQuickSearch},
    {"actAdvSearch", tiAdvancedSearch},
    {"actSelectAll", tiSelectAll},
    {"actPrintPreview", tiPrintPreview},
    {"actPrint", tiPrint},
    {"actExit", tiExit},
    {"actExpandAll", tiExpandAll},
    {"actCollapseAll", tiCollapseAll},
    {"actThumbSize", tiThumbSize},
    {"actViewThumbs", tiViewThumbs},
    {"actViewCards", tiViewCards},
    {"actViewTable", tiViewTable},
    {"actViewShelve", tiViewShelf},
    {"actViewROI", tiViewQuickStats},
    {"actSortAsc", tiSortAscending},
    {"actSortDesc", tiSortDescending},
    {"actClearSelection", tiClearSelection},
    {"actApplyBestFit", tiBestFit},
    {"actTableViewShowHorScroll", tiColumnsAutoWidth},
    {"actCopyToClipboard", tiCopy},
    {"actFlipACoin", tiFlipCoin},
    {"actRefreshSpot", tiRefresh},
    {"actDBNew", tiDBNew},
    {"actDBOpen", tiDBOpen},
    {"actDBSaveAs", tiDBSaveAs},
    {"actRegenerateThumbs", tiRegenerateThumbs},
    {"actPrintQuick", tiQuickPrint},
    {"actExportHTML", tiExportHTML},
    {"actExportExcel", tiExportExcel},
    {"actExportPDF", tiExportPDF},
    {"actExportTxt", tiExportText},
    {"actExportXML", tiExportXML},
    {"actExportCSV", tiExportCSV},
    {"actOptions", tiOptions},
    {"actStats", tiStatistics},
    {"actEditMints", tiMints},
    {"actDBProperties", tiDBProperties},
    {"actAbout", tiAbout},
    {"actFindDuplicates", tiFindDuplicates},
    {"actSplitMerge", tiCopyMove},
    // The quick filter menu and the thumb size list.
    {"btnFilterQuick", tiAdvancedSearch},
    {"btnThumbSize", tiThumbSize},
}};

} // namespace

int MainActionImageIndex(const QString& actionName) {
    // Built on the first call and kept. Names match by exact case, and of two rows with the same
    // name the later one wins.
    static const QHash<QString, int> byName = [] {
        QHash<QString, int> names;
        for (const TActionImage& image : kImages)
            names.insert(QString::fromLatin1(image.Action), int(image.Image));
        return names;
    }();
    return byName.value(actionName, -1);
}

QIcon MainActionImage(int imageIndex) {
    // Also keeps the index within ToolbarImageThemeNames, which is read without a further check.
    if (imageIndex < 0 || imageIndex >= ToolbarImageCount)
        return {};
    if (!DataModuleImages)
        return QIcon::fromTheme(QString::fromLatin1(ToolbarImageThemeNames[imageIndex]));
    // Both sizes in one icon, each also for screens of double density: small buttons and menus
    // take the small list's picture, large buttons the large one's.
    QIcon icon;
    for (const TImageList* list : {&DataModuleImages->ilToolbarSmall, &DataModuleImages->ilToolbarLarge}) {
        const QIcon picture = list->Icon(imageIndex);
        // The size is in device-independent pixels: a 16 x 16 list asks for up to 32 x 32 real
        // pixels at 2.0.
        for (qreal dpr : {1.0, 2.0})
            icon.addPixmap(picture.pixmap(list->Size(), dpr));
    }
    return icon;
}

QIcon MainActionImageOf(const QString& actionName) {
    return MainActionImage(MainActionImageIndex(actionName));
}
