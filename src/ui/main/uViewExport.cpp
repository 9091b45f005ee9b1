/*
 * Asks the user for a file name, writes a grid view to it under a progress window, and makes the
 * check that comes before quick printing. An export runs from dialog to finished file inside one
 * call, and a refusal by the dialog or by confirm returns before the progress window exists.
 */
#include "uViewExport.h"

#include "TCommandProgress.h"
#include "TFileDialog.h"
#include "TGridReportLink.h"
#include "uDialogs.h"
#include "uFormat.h"
#include "uZTStrings.h"

#include <QFileInfo>
#include <QProgressDialog>

TGridExportResult ExportViewToFile(QWidget* parent, const TGridView& view, TGridExportFormat format,
                                   const QString& caption, const QString& title,
                                   const std::function<bool(const QString& fileName)>& confirm,
                                   QString& fileName) {
    TFileDialog dialog;
    dialog.Kind = TFileDialog::Save;
    dialog.Filter = TGridExporter::FileFilter(format);
    dialog.DefaultExt = TGridExporter::Extension(format);
    if (!dialog.Execute(parent))
        return {TGridExportResult::Cancelled, {}};
    // Whatever extension was typed, the file gets the format's; a question is about that name.
    fileName = TGridExporter::FileNameFor(dialog.FileName, format);
    // fileName has already changed when confirm refuses, so a caller must go by the result and not
    // by the name.
    if (confirm && !confirm(fileName))
        return {TGridExportResult::Cancelled, {}};
    TCommandProgress progress(parent, caption, ExportProgressText(fileName));
    // The value of Step goes back to the exporter, which is how a stop by the user reaches the
    // writing.
    const TGridExportResult result =
        TGridExporter::Export(view, format, fileName, {title},
                              [&progress](qint64 done, qint64 total) { return progress.Step(done, total); });
    progress.Close();
    return result;
}

QString ExportProgressText(const QString& fileName) {
    // The folder is left out: /data/lists/coins.csv is shown as coins.csv.
    return FormatText(LangText(QStringLiteral("cSMainExportProgressFmt")), {QFileInfo(fileName).fileName()});
}

bool DefaultPrinterReady() {
    if (TGridReportLink::HasDefaultPrinter())
        return true;
    MessageDlgZT(LangText(QStringLiteral("cSMainNoPrinter")), mtWarning, {mbOK}, mbOK);
    return false;
}
