#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;

// The PDF export's options, asked before the file name: the document's title and whether the file
// is opened once written.
class TPdfOptionsDialog : public QDialog {
    Q_OBJECT

public:
    explicit TPdfOptionsDialog(QWidget* parent = nullptr);

    QString Title() const;
    void SetTitle(const QString& title);
    bool OpenAfterExport() const;
    void SetOpenAfterExport(bool open);

    // Runs the dialog (or the test hook in its place); true when the user confirmed.
    bool Execute();

    QLineEdit* edtTitle = nullptr;
    QCheckBox* chkOpenAfterExport = nullptr;

    // Tests answer the dialog: the hook gets it set up and returns whether the user confirmed.
    using THook = std::function<bool(TPdfOptionsDialog& dialog)>;
    static void SetHook(THook hook);
};
