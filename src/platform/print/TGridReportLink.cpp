/*
 * Sends a report to a printer, a preview dialog or a PDF file. The overloads that take a view wrap
 * it in a render function, and those that take such a function set up the device and call it, so
 * both share one path. Settings are applied to the device before it is painted on. Two
 * process-wide hooks can stand in for running the print and preview dialogs. Printing answers only
 * true or false, while the PDF export tells a cancel from a failure.
 */
#include "TGridReportLink.h"

#include "TFileAside.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// The static inside the function is made on first use and shared by all links. An empty hook means
// that the real dialog is shown.
TGridReportLink::TPrintDialogHook& printDialogHook() {
    static TGridReportLink::TPrintDialogHook hook;
    return hook;
}

TGridReportLink::TPreviewHook& previewHook() {
    static TGridReportLink::TPreviewHook hook;
    return hook;
}

} // namespace

void TGridReportLink::SetPrintDialogHook(TPrintDialogHook hook) {
    printDialogHook() = std::move(hook);
}

void TGridReportLink::SetPreviewHook(TPreviewHook hook) {
    previewHook() = std::move(hook);
}

bool TGridReportLink::HasDefaultPrinter() {
    return !QPrinterInfo::defaultPrinter().isNull();
}

TGridReportLink::TRender TGridReportLink::RenderOf(const TGridView& view,
                                                   const TGridReportSettings& settings) {
    // The view is captured by reference and must outlive the returned function; the settings are
    // copied, so later changes to them do not reach it. Each call reads the view anew.
    return [&view, settings](QPagedPaintDevice& device, const TGridProgress& progress) {
        const TGridReportData data(view);
        TGridReportRenderer renderer(data, settings);
        return renderer.Render(device, progress);
    };
}

bool TGridReportLink::PrintOn(QPrinter& printer, const TRender& render, const TGridProgress& progress) {
    if (render(printer, progress))
        return true;
    // Aborting drops the job where the print system allows it, rather than ending it normally with
    // the pages painted so far.
    printer.abort();
    return false;
}

bool TGridReportLink::Print(const TGridView& view, QWidget* parent, const TGridProgress& progress) {
    return Print(RenderOf(view, Settings), parent, progress);
}

bool TGridReportLink::Print(const TRender& render, QWidget* parent, const TGridProgress& progress) {
    QPrinter printer(QPrinter::HighResolution);
    // Applied before the dialog opens, so that the dialog starts from these settings and the
    // user's choices there come last.
    Settings.ApplyTo(printer);
    printer.setFullPage(true);
    printer.setDocName(Settings.Title);
    // The hook receives the prepared printer in place of the dialog, and its false counts as the
    // user's cancel.
    if (printDialogHook()) {
        if (!printDialogHook()(printer))
            return false;
    } else {
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    return PrintOn(printer, render, progress);
}

bool TGridReportLink::PrintQuick(const TGridView& view, const TGridProgress& progress) {
    return PrintQuick(RenderOf(view, Settings), progress);
}

bool TGridReportLink::PrintQuick(const TRender& render, const TGridProgress& progress) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Without a default printer nothing is painted, and the result is the same false as for a
    // stopped job.
    if (info.isNull())
        return false;
    QPrinter printer(info, QPrinter::HighResolution);
    Settings.ApplyTo(printer);
    printer.setFullPage(true);
    printer.setDocName(Settings.Title);
    return PrintOn(printer, render, progress);
}

void TGridReportLink::FitPreviewToWidth(QPrintPreviewDialog& dialog) {
    // A whole A4 page in the window reads at well under half size: the preview opens with the
    // page's width fitted to the window, through the dialog's own command so that its tool bar
    // shows the choice.
    for (QAction* action : dialog.findChildren<QAction*>()) {
        // The action is found by the object name Qt gives it inside the dialog. Should no such
        // action exist, the preview widget is fitted directly below, without the tool bar's help.
        if (action->objectName() == QLatin1String("fitWidthAction") && action->isCheckable()) {
            action->trigger();
            return;
        }
    }
    if (auto* preview = dialog.findChild<QPrintPreviewWidget*>())
        preview->fitToWidth();
}

void TGridReportLink::Preview(const TGridView& view, QWidget* parent) {
    // The view is read once for every painting of the preview.
    const TGridReportData data(view);
    // The function passed on refers to the local data, which is sound because the other overload
    // returns only after the dialog is done.
    Preview(
        [&data, this](QPagedPaintDevice& device, const TGridProgress& progress) {
            TGridReportRenderer renderer(data, Settings);
            return renderer.Render(device, progress);
        },
        parent);
}

void TGridReportLink::Preview(const TRender& render, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    Settings.ApplyTo(printer);
    printer.setFullPage(true);
    printer.setDocName(Settings.Title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(
        QCoreApplication::translate("TGridReportLink", "Print preview", "cSMainactPrintPreview"));
    // The dialog asks for painting again whenever its page setup changes, so render must be
    // repeatable. It gets an empty progress function, and its result is ignored.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&render](QPrinter* target) { render(*target, {}); });
    FitPreviewToWidth(dialog);
    if (previewHook())
        previewHook()(dialog);
    else
        dialog.exec();
}

TGridExportResult TGridReportLink::ExportPDF(const TGridView& view, const QString& fileName,
                                             const QString& title, const TGridProgress& progress) {
    TFileAside aside(fileName);
    if (!aside.IsValid())
        return {TGridExportResult::Failed, aside.ErrorString()};
    {
        // The inner block destroys the writer, and with it its hold on the file, before the size
        // is checked and the file committed.
        QPdfWriter writer(aside.Path());
        writer.setTitle(title);
        writer.setCreator(QCoreApplication::applicationName());
        writer.setResolution(600);
        Settings.ApplyTo(writer);
        const TGridReportData data(view);
        TGridReportRenderer renderer(data, Settings);
        bool stopped = false;
        // Render returns the same false for a cancel and for a failure, so this wrapper notes
        // whether the caller's progress function asked to stop. Without a progress function it
        // always lets the work go on.
        const TGridProgress watched = [&progress, &stopped](qint64 done, qint64 total) {
            stopped = progress && !progress(done, total);
            return !stopped;
        };
        if (!renderer.Render(writer, watched)) {
            if (stopped)
                return {TGridExportResult::Cancelled, {}};
            return {TGridExportResult::Failed, QStringLiteral("The PDF file cannot be written.")};
        }
    }
    // QPdfWriter reports no write error: a file that is not all there is caught by its size.
    if (QFileInfo(aside.Path()).size() == 0)
        return {TGridExportResult::Failed, QStringLiteral("The PDF file cannot be written.")};
    if (!aside.Commit())
        return {TGridExportResult::Failed, aside.ErrorString()};
    return {};
}
