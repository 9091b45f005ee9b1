// The main window's commands on the collection file, and the export and printing of its active view.

#include "frmMain.h"

#include "TActionList.h"
#include "TCommandProgress.h"
#include "TFileDialog.h"
#include "TGrid.h"
#include "TGridExporter.h"
#include "TGridReportLink.h"
#include "TGridView.h"
#include "TLWAction.h"
#include "TPdfOptionsDialog.h"
#include "dmInternalData.h"
#include "frmDBProperties.h"
#include "uApplication.h"
#include "uCollectionFile.h"
#include "uCompactCollection.h"
#include "uDefaults.h"
#include "uDialogs.h"
#include "uErrors.h"
#include "uFileUtils.h"
#include "uFormat.h"
#include "uViewExport.h"
#include "uZTStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

namespace {

// Ties the main window's actions to handlers that create, open, copy and thin out a collection,
// and that export or print the active view. ConnectFileCommands wraps each handler so that a
// std::exception ends in an error message, and has those that need complete data wait for loading
// first. Handlers that switch collections get a file name, settle whether an existing file may be
// replaced, call PrepareItemsLoad and then OpenDatabase, in that order, because the load takes its
// settings from the preparation. View handlers fetch the active view from Grid on each run and
// return quietly when there is none; printing and PDF export share one printer link.
const QString DatabaseFilter = QStringLiteral("Database File (*.db)|*.db|All files (*.*)|*.*");

// For display in messages only; file operations here receive the name as the dialog gave it.
QString nativeName(const QString& fileName) {
    return QDir::toNativeSeparators(fileName);
}

// The export commands' captions.
const char* exportCaption(TGridExportFormat format) {
    // The caller converts the result with fromLatin1, so captions have to stay within Latin-1.
    switch (format) {
    case TGridExportFormat::CSV:
        return "CSV";
    case TGridExportFormat::Excel:
        return "Excel";
    case TGridExportFormat::HTML:
        return "HTML";
    case TGridExportFormat::Text:
        return "Text";
    case TGridExportFormat::XML:
        return "XML";
    }
    // Reached for a value that no case names; the caption is then empty.
    return "";
}

void showWriteError(const QString& fileName, const QString& reason) {
    MessageDlgZT(CannotCreateFileText(nativeName(fileName), reason), mtError, {mbOK}, mbOK);
}

} // namespace

void TLGWMainForm::ConnectFileCommands() {
    // An error ends the command where it arose and is shown as the application shows errors; it
    // never passes through the action's signal.
    const auto on = [](TLWAction* action, std::function<void()> command) {
        // The command is moved into the closure because the parameter is gone by the time the
        // action fires.
        action->SetOnExecute([command = std::move(command)] {
            try {
                command();
            } catch (const std::exception& e) {
                // The exception's text is read as UTF-8, so code that throws with file names or
                // translated text must encode it that way.
                ShowErrorMessage(QString::fromUtf8(e.what()));
            }
        });
    };
    on(actDBNew, [this] { DBNew(); });
    on(actDBOpen, [this] { DBOpen(); });
    on(actDBSaveAs, [this] { DBSaveAs(); });
    // These commands work on every item: they wait until all have arrived.
    const auto onAllItems = [this, &on](TLWAction* action, std::function<void()> command) {
        // The wait is part of the wrapped command, so an exception thrown while waiting is shown
        // like one from the command itself. Only this and command are captured here: the local
        // helper on is used during registration and must not be kept by the closure.
        on(action, [this, command = std::move(command)] {
            WaitForAllItems();
            command();
        });
    };
    onAllItems(actRemoveSelected, [this] { RemoveSelected(); });
    // Its compaction needs the file free of the items' reading.
    onAllItems(actDBProperties, [this] { ShowDBProperties(this); });
    on(actRegenerateThumbs, [this] { RegenerateThumbs(); });
    onAllItems(actExportCSV, [this] { ExportView(TGridExportFormat::CSV); });
    onAllItems(actExportExcel, [this] { ExportView(TGridExportFormat::Excel); });
    onAllItems(actExportHTML, [this] { ExportView(TGridExportFormat::HTML); });
    onAllItems(actExportTxt, [this] { ExportView(TGridExportFormat::Text); });
    onAllItems(actExportXML, [this] { ExportView(TGridExportFormat::XML); });
    onAllItems(actExportPDF, [this] { ExportPDF(); });
    onAllItems(actPrint, [this] { PrintView(); });
    onAllItems(actPrintQuick, [this] { PrintQuickView(); });
    onAllItems(actPrintPreview, [this] { PrintPreviewView(); });
}

// Returns false on cancel and leaves fileName untouched. It checks neither existence nor
// replacement; callers do that, since each has its own rule.
bool TLGWMainForm::AskCollectionFile(bool save, const QString& title, QString& fileName) {
    TFileDialog dialog;
    dialog.Kind = save ? TFileDialog::Save : TFileDialog::Open;
    dialog.Title = title;
    dialog.Filter = DatabaseFilter;
    dialog.DefaultExt = QStringLiteral("db");
    dialog.InitialDir = GetDefaultDBFolder();
    if (!dialog.Execute(this))
        return false;
    fileName = dialog.FileName;
    return true;
}

// A name not yet in use passes without a question. Otherwise only an explicit Yes counts, and No
// is the default button, so a stray Enter does not give a file away.
bool TLGWMainForm::ConfirmReplace(const QString& fileName) {
    if (!QFileInfo::exists(fileName))
        return true;
    return MessageDlgZT(FormatText(LangText(QStringLiteral("cSMainFileReplaceFmt")), {nativeName(fileName)}),
                        mtConfirmation, {mbYes, mbNo}, mbNo) == mrYes;
}

void TLGWMainForm::DBNew() {
    QString fileName;
    if (!AskCollectionFile(true, LangText(QStringLiteral("cSMainactDBNew")), fileName))
        return;
    // Decides which single question is asked: picking the open collection brings its own warning,
    // any other existing file the ordinary one from ConfirmReplace.
    const bool openNow = DM_InternalData->Connected() && IsSameFile(DM_InternalData->DBFileName(), fileName);
    if (openNow) {
        // The open collection is closed before the new file takes its name: never replaced under a
        // live connection.
        if (MessageDlgZT(
                FormatText(LangText(QStringLiteral("cSMainFileReplaceOpenFmt")), {nativeName(fileName)}),
                mtConfirmation, {mbYes, mbNo}, mbNo) != mrYes)
            return;
    } else if (!ConfirmReplace(fileName)) {
        return;
    }
    DM_InternalData->CreateBlankDatabase(fileName);
    // Has to come before OpenDatabase, as it sets background loading, the rows to read first and
    // the progress connection for the coming load.
    PrepareItemsLoad();
    DM_InternalData->OpenDatabase(fileName);
    SetDocumentName(QFileInfo(DBPath).fileName());
    ExpandTableViewGroups();
}

void TLGWMainForm::DBOpen() {
    QString fileName;
    if (!AskCollectionFile(false, LangText(QStringLiteral("cSMainactDBOpen")), fileName))
        return;
    // Tested before anything is changed, so a wrong name leaves the current collection open as it
    // was.
    if (!QFileInfo::exists(fileName)) {
        MessageDlgZT(FormatText(LangText(QStringLiteral("cSMainFileNotExistFmt")), {nativeName(fileName)}),
                     mtWarning, {mbOK}, mbOK);
        return;
    }
    PrepareItemsLoad();
    // The document name and the groups change only after a successful open.
    if (DM_InternalData->OpenDatabase(fileName)) {
        SetDocumentName(QFileInfo(DM_InternalData->DBFileName()).fileName());
        ExpandTableViewGroups();
    }
}

void TLGWMainForm::DBSaveAs() {
    QString fileName;
    if (!AskCollectionFile(true, LangText(QStringLiteral("cSMainactDBSaveAs")), fileName))
        return;
    // Saving onto the open file itself copies nothing and opens it again, and with no file open
    // there is nothing to copy (the name chosen is opened only when it exists): nothing to ask.
    const bool copies = DM_InternalData->Connected() && !IsSameFile(DM_InternalData->DBFileName(), fileName);
    if (copies && !ConfirmReplace(fileName))
        return;
    // The copy is taken first, from the collection open until now. Opening fileName afterwards
    // moves the window to the copy, so later work goes there and not to the old file.
    DM_InternalData->SaveDatabaseAs(fileName);
    PrepareItemsLoad();
    if (DM_InternalData->OpenDatabase(fileName)) {
        SetDocumentName(QFileInfo(DBPath).fileName());
        ExpandTableViewGroups();
    }
}

void TLGWMainForm::RemoveSelected() {
    TGridView* view = Grid->ActiveView();
    if (!view || view->SelectedRecordCount() == 0 || !DM_InternalData)
        return;
    if (MessageDlgZT(LangText(QStringLiteral("cSConfirmDelete")), mtConfirmation, {mbYes, mbNo}, mbNo) !=
        mrYes)
        return;
    // Keys are gathered before anything is deleted: record indexes are positions in the view,
    // which shift once rows disappear, while keys keep naming the same items.
    QList<qint64> keys;
    for (int record : view->SelectedRecordIndexes())
        keys.append(view->RecordKey(record));
    DM_InternalData->DeleteItems(keys);
    // Follows the deletion as a separate step; a failed compaction brings a warning but does not
    // bring the items back.
    CompactAfterRemove();
}

void TLGWMainForm::CompactAfterRemove() {
    if (!DM_InternalData->Connected())
        return;
    const QString fileName = DM_InternalData->DBFileName();
    // Compacting a large file takes minutes: on a thread of its own, with a window that can stop it.
    const TCompactionOutcome compaction =
        CompactCollectionFile(this, LangText(QStringLiteral("cSMainactRemoveSelected")), fileName);
    // Only a failure is reported; other outcomes end without a message.
    if (compaction.Result == TCollectionCompaction::Failed) {
        MessageDlgZT(FormatText(LangText(QStringLiteral("cSMainCompactFailedFmt")),
                                {nativeName(fileName), compaction.Error}),
                     mtWarning, {mbOK}, mbOK);
    }
}

void TLGWMainForm::RegenerateThumbs() {
    if (!DM_InternalData || !DM_InternalData->Connected())
        return;
    TCommandProgress progress(this, LangText(QStringLiteral("cSMainactRegenerateThumbs")),
                              QStringLiteral("Making the thumbnails again..."));
    // The callback holds progress by reference, so progress has to live until the regeneration
    // returns. Step's answer goes back to the regenerating code after each report.
    DM_InternalData->RegenerateThumbnails(
        [&progress](int done, int total) { return progress.Step(done, total); });
}

// A window title "Coins" with the document "my.db" gives "Coins - my.db"; with no document name it
// is just "Coins".
QString TLGWMainForm::ReportTitle() const {
    return m_documentName.isEmpty() ? windowTitle() : windowTitle() + QStringLiteral(" - ") + m_documentName;
}

// The link keeps its settings between commands, so this runs before each PDF, print or preview;
// otherwise a report could carry the previous collection's title or an old date.
void TLGWMainForm::PrepareReport() {
    dxComponentPrinterLinkGrid->Settings.Title = ReportTitle();
    dxComponentPrinterLinkGrid->Settings.Date =
        QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
}

void TLGWMainForm::ExportView(TGridExportFormat format) {
    TGridView* view = Grid->ActiveView();
    if (!view)
        return;
    QString fileName;
    // fileName is filled in by the call and names the file in the error message or when opening
    // the result. ConfirmReplace is passed along so the same replacement question applies here.
    const TGridExportResult result = ExportViewToFile(
        this, *view, format, QString::fromLatin1(exportCaption(format)), ReportTitle(),
        [this](const QString& name) { return ConfirmReplace(name); }, fileName);
    if (result.Status == TGridExportResult::Failed)
        showWriteError(fileName, result.Error);
    else if (result.Status == TGridExportResult::Written)
        ShellOpen(fileName);
}

void TLGWMainForm::ExportPDF() {
    TGridView* view = Grid->ActiveView();
    if (!view)
        return;
    // Options come before the file name, and cancelling either dialog ends the command before the
    // link or any file is touched.
    TPdfOptionsDialog options(this);
    options.SetTitle(ReportTitle());
    if (!options.Execute())
        return;
    TFileDialog dialog;
    dialog.Kind = TFileDialog::Save;
    dialog.Filter = QStringLiteral("PDF Document (*.pdf)|*.pdf;");
    dialog.DefaultExt = QStringLiteral("pdf");
    // The replacement question is asked only once the dialog has been accepted, because the ||
    // stops at a cancel.
    if (!dialog.Execute(this) || !ConfirmReplace(dialog.FileName))
        return;
    const QString fileName = dialog.FileName;
    PrepareReport();
    TCommandProgress progress(this, LangText(QStringLiteral("cSMainactExportPDF")),
                              ExportProgressText(fileName));
    // The title passed is the one from the options dialog, which starts as ReportTitle but can
    // differ from the one PrepareReport set on the link.
    const TGridExportResult result = dxComponentPrinterLinkGrid->ExportPDF(
        *view, fileName, options.Title(),
        [&progress](qint64 done, qint64 total) { return progress.Step(done, total); });
    // Closed explicitly so the progress window is gone before an error message or the finished
    // document appears.
    progress.Close();
    if (result.Status == TGridExportResult::Failed)
        showWriteError(fileName, result.Error);
    else if (result.Status == TGridExportResult::Written && options.OpenAfterExport())
        ShellOpen(fileName);
}

void TLGWMainForm::PrintView() {
    TGridView* view = Grid->ActiveView();
    if (!view)
        return;
    PrepareReport();
    TCommandProgress progress(this, LangText(QStringLiteral("cSMainactPrint")),
                              QStringLiteral("Printing..."));
    dxComponentPrinterLinkGrid->Print(
        *view, this, [&progress](qint64 done, qint64 total) { return progress.Step(done, total); });
}

void TLGWMainForm::PrintQuickView() {
    TGridView* view = Grid->ActiveView();
    if (!view)
        return;
    // Tested before the report and the progress window are set up, so nothing is started without a
    // ready default printer.
    if (!DefaultPrinterReady())
        return;
    PrepareReport();
    TCommandProgress progress(this, LangText(QStringLiteral("cSMainactPrintQuick")),
                              QStringLiteral("Printing..."));
    dxComponentPrinterLinkGrid->PrintQuick(
        *view, [&progress](qint64 done, qint64 total) { return progress.Step(done, total); });
}

void TLGWMainForm::PrintPreviewView() {
    TGridView* view = Grid->ActiveView();
    if (!view)
        return;
    // Title and date are set before the preview opens, since the preview draws on the same link
    // settings as printing.
    PrepareReport();
    dxComponentPrinterLinkGrid->Preview(*view, this);
}
