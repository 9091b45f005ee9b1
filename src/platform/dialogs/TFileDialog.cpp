/*
 * Runs a file dialog whose FileName is both the suggestion going in and the choice coming out.
 * Execute gets the name from the installed hook or else from a QFileDialog, and either way passes
 * it through Complete, which settles the default extension.
 */
#include "TFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

TFileDialog::THook& hook() {
    static TFileDialog::THook h;
    return h;
}

} // namespace

void TFileDialog::SetHook(THook h) {
    hook() = std::move(h);
}

// Turns caption|patterns pairs into Qt's form: "Text|*.txt;*.log" gives "Text (*.txt *.log)". A
// caption already ending in that same list is kept, and a last part without a partner is dropped.
QStringList TFileDialog::QtFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString caption = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        patterns.removeAll(QString());
        const QString list = patterns.join(QLatin1Char(' '));
        if (list.isEmpty() || caption.endsWith(QLatin1Char('(') + list + QLatin1Char(')')))
            filters << caption;
        else
            filters << QStringLiteral("%1 (%2)").arg(caption, list);
    }
    return filters;
}

// ext comes without its dot. "report" with "txt" becomes "report.txt", while "report.old" stays.
// Only the file name is searched, so a dot in a folder name does not count.
QString TFileDialog::WithDefaultExt(const QString& name, const QString& ext) {
    if (ext.isEmpty() || name.isEmpty())
        return name;
    const QString fileName = QFileInfo(name).fileName();
    // A name that only starts with a dot has no extension.
    if (fileName.lastIndexOf(QLatin1Char('.')) > 0)
        return name;
    return name + QLatin1Char('.') + ext;
}

bool TFileDialog::Execute(QWidget* parent) {
    // With a hook set no dialog appears; a false result or an empty FileName counts as cancelled.
    if (hook()) {
        if (!hook()(*this) || FileName.isEmpty())
            return false;
        Complete();
        return true;
    }
    QFileDialog dialog(parent, Title);
    dialog.setAcceptMode(Kind == Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // An open dialog takes a typed name that leads nowhere too: the command reports it.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Complete may still change the name after the dialog closes, so an existing file is returned
    // without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilters(QtFilters(Filter));
    if (!InitialDir.isEmpty())
        dialog.setDirectory(InitialDir);
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
    Complete();
    return true;
}

// When opening "notes" with "txt", "notes.txt" is taken only if "notes" is missing and "notes.txt"
// exists; if neither exists, "notes" stays.
void TFileDialog::Complete() {
    const QString withExt = WithDefaultExt(FileName, DefaultExt);
    // An open dialog takes the name with the extension only when that is the file that exists.
    if (Kind == Save || (!QFileInfo::exists(FileName) && QFileInfo::exists(withExt)))
        FileName = withExt;
}
