#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// An open or save dialog for one file, set up as the program's commands describe it: a filter of
// caption and pattern pairs separated by "|" ("Database File (*.db)|*.db|All files (*.*)|*.*"), a
// default extension, an initial folder and file name. The dialog itself never asks before a file
// is replaced: the caller asks about the name it finally writes. User-interface thread only.
class TFileDialog {
public:
    enum TKind { Open, Save };

    TKind Kind = Save;
    QString Title;
    QString Filter;
    // Without dot ("db"). A save dialog adds it to a name without an extension; an open dialog
    // when only the name with it leads to a file.
    QString DefaultExt;
    QString InitialDir;
    // The name to start with; after Execute, the full name chosen.
    QString FileName;

    // Runs the dialog modally; true with FileName set when the user chose a file. An open dialog
    // accepts the name of a file that does not exist (the command says what then happens).
    bool Execute(QWidget* parent);

    // The filter in Qt's form, one entry a pair: the caption, with its patterns in parentheses
    // when the caption does not already end with them ("PDF Document (*.pdf)|*.pdf;" gives
    // "PDF Document (*.pdf)").
    static QStringList QtFilters(const QString& filter);
    // name with ".ext" added when it has no extension; name itself when ext is empty.
    static QString WithDefaultExt(const QString& name, const QString& ext);

    // Tests answer the dialogs: the hook gets the dialog's settings and sets FileName; it returns
    // whether the user confirmed. An empty hook restores the dialog.
    using THook = std::function<bool(TFileDialog& dialog)>;
    static void SetHook(THook hook);

private:
    // The default extension added to the name chosen.
    void Complete();
};
