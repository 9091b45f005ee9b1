#pragma once

#include "TGridExporter.h"
#include "TGridReportRenderer.h"

#include <functional>

class QPagedPaintDevice;
class QPrintPreviewDialog;
class QPrinter;
class QWidget;

// The printing of a grid's view: print preview, printing after the printer dialog, printing at
// once on the default printer, and PDF export, all through one renderer and one set of report
// settings. User-interface thread only.
class TGridReportLink {
public:
    TGridReportSettings Settings;

    // Whether the system has a default printer to print on.
    static bool HasDefaultPrinter();

    // The printer dialog, then the pages; false when the dialog was cancelled or progress stopped
    // the printing (the job is then aborted).
    bool Print(const TGridView& view, QWidget* parent, const TGridProgress& progress = {});
    // The pages at once on the default printer; false when there is none or progress stopped it.
    bool PrintQuick(const TGridView& view, const TGridProgress& progress = {});
    // The print preview, modal.
    void Preview(const TGridView& view, QWidget* parent);
    // The same for a report of another kind, painted by render on the device with its page layout
    // set (false when progress stopped it).
    using TRender = std::function<bool(QPagedPaintDevice& device, const TGridProgress& progress)>;
    bool Print(const TRender& render, QWidget* parent, const TGridProgress& progress = {});
    bool PrintQuick(const TRender& render, const TGridProgress& progress = {});
    void Preview(const TRender& render, QWidget* parent);
    // Writes the pages to a PDF file titled title, aside and renamed onto fileName once complete.
    TGridExportResult ExportPDF(const TGridView& view, const QString& fileName, const QString& title,
                                const TGridProgress& progress = {});

    // Tests stand in for the modal dialogs: the printer dialog's hook says whether the user
    // printed; the preview's hook gets the dialog, ready to show. Empty hooks restore the dialogs.
    using TPrintDialogHook = std::function<bool(QPrinter& printer)>;
    using TPreviewHook = std::function<void(QPrintPreviewDialog& dialog)>;
    static void SetPrintDialogHook(TPrintDialogHook hook);
    static void SetPreviewHook(TPreviewHook hook);
    // Sets a preview dialog to show its pages fitted to the window's width.
    static void FitPreviewToWidth(QPrintPreviewDialog& dialog);

private:
    bool PrintOn(QPrinter& printer, const TRender& render, const TGridProgress& progress);
    static TRender RenderOf(const TGridView& view, const TGridReportSettings& settings);
};
