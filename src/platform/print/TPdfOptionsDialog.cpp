/*
 * Builds a small form, a title field and a check box over OK and Cancel, and hands its values over
 * through plain accessors. The caller presets the values, calls Execute and reads them back when
 * it returns true. Execute asks a hook shared by the whole program first, so a test can fill in
 * the fields and answer in place of exec.
 */
#include "TPdfOptionsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// One hook for all dialogs, empty at first. It stays in force until SetHook replaces it, and
// setting an empty one brings exec back.
TPdfOptionsDialog::THook& hook() {
    static TPdfOptionsDialog::THook h;
    return h;
}

} // namespace

void TPdfOptionsDialog::SetHook(THook h) {
    hook() = std::move(h);
}

TPdfOptionsDialog::TPdfOptionsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PdfOptionsDialog"));
    setWindowTitle(QStringLiteral("PDF export options"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edtTitle = new QLineEdit(this);
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    edtTitle->setMinimumWidth(300);
    form->addRow(QStringLiteral("&Title:"), edtTitle);
    layout->addLayout(form);
    chkOpenAfterExport = new QCheckBox(QStringLiteral("&Open the file after export"), this);
    chkOpenAfterExport->setObjectName(QStringLiteral("chkOpenAfterExport"));
    chkOpenAfterExport->setChecked(true);
    layout->addWidget(chkOpenAfterExport);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString TPdfOptionsDialog::Title() const {
    return edtTitle->text();
}

void TPdfOptionsDialog::SetTitle(const QString& title) {
    edtTitle->setText(title);
}

bool TPdfOptionsDialog::OpenAfterExport() const {
    return chkOpenAfterExport->isChecked();
}

void TPdfOptionsDialog::SetOpenAfterExport(bool open) {
    chkOpenAfterExport->setChecked(open);
}

bool TPdfOptionsDialog::Execute() {
    if (hook())
        return hook()(*this);
    return exec() == QDialog::Accepted;
}
