#pragma once

#include "frmAbstractLayoutForm.h"

class QGroupBox;
class QLabel;

// Shows the full name and the size of the open collection file and compacts the file on request.
// OK only; the opener ignores the result.
class TDBPropertiesForm : public TAbstractLayoutForm {
    Q_OBJECT

public:
    TDBPropertiesForm(TCreateKey key, QWidget* owner);

    void Localize() override;
    // The file's name and its size now.
    void ShowFileInfo();

    // The texts as shown; a long name may break after a folder separator.
    QString FileText() const;
    QString FileSizeText() const;

    QGroupBox* lgContainerGroup = nullptr;
    QLabel* liGlyph = nullptr;
    QLabel* lDBFile = nullptr;
    QLabel* lDBFileSize = nullptr;
    QPushButton* btnVacuum = nullptr;

protected:
    void FormCreate() override;

private:
    void btnVacuumClick();
};

// The main window's "Database properties" command: the dialog over owner, its result ignored.
void ShowDBProperties(QWidget* owner);
