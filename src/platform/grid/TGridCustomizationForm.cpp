/*
 * Builds a list of checkable rows from a view's items and writes the checks back to the view on
 * acceptance. The constructor reads captions and visibility once, and the boxes then hold the
 * pending state without touching the view. Run ties the steps together: it creates the form,
 * obtains a result from the user or the hook, and calls Apply only for an accepted one. The view
 * is held by reference and must outlive the form.
 */
#include "TGridCustomizationForm.h"

#include "TGridView.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

std::function<void(QWidget&)>& testHook() {
    static std::function<void(QWidget&)> hook;
    return hook;
}

} // namespace

TGridCustomizationForm::TGridCustomizationForm(TGridView& view, const QList<int>& offered,
                                               const QString& heading, QWidget* parent)
    : QDialog(parent), m_view(view) {
    setObjectName(QStringLiteral("Customization"));
    setWindowTitle(tr("Customization", "cSGridCustomization"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(heading, this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("Columns"));
    QList<int> items = offered;
    // Sorts a copy, so the caller's list keeps its order.
    std::sort(items.begin(), items.end(), [&view](int a, int b) {
        return view.ItemCaption(a).localeAwareCompare(view.ItemCaption(b)) < 0;
    });
    for (int item : items) {
        auto* row = new QListWidgetItem(view.ItemCaption(item), m_list);
        // Sorting separates row numbers from item numbers, so each row carries its own item: with
        // item 1 "Sales" and item 2 "Cost", row 0 holds 2. Apply relies on this.
        row->setData(Qt::UserRole, item);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        row->setCheckState(view.ItemVisible(item) ? Qt::Checked : Qt::Unchecked);
    }
    layout->addWidget(m_list, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(300, 420);
}

void TGridCustomizationForm::Run(TGridView& view, const QList<int>& offered, const QString& heading,
                                 QWidget* parent) {
    TGridCustomizationForm form(view, offered, heading, parent);
    int result = QDialog::Rejected;
    if (testHook()) {
        testHook()(form);
        // The hook must call accept() or done() on the form; otherwise the result stays Rejected
        // and nothing is applied.
        result = form.result();
    } else {
        result = form.exec();
    }
    if (result == QDialog::Accepted)
        form.Apply();
}

void TGridCustomizationForm::SetTestHook(std::function<void(QWidget& dialog)> hook) {
    testHook() = std::move(hook);
}

void TGridCustomizationForm::Apply() {
    // The bracket groups the changes of all rows into one update of the view.
    m_view.BeginUpdate();
    for (int r = 0; r < m_list->count(); ++r)
        m_view.SetItemVisible(m_list->item(r)->data(Qt::UserRole).toInt(),
                              m_list->item(r)->checkState() == Qt::Checked);
    m_view.EndUpdate();
}
