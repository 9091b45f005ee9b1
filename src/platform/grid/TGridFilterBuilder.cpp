/*
 * Lets the user edit a filter as rows of widgets and hands the result back as a TGridFilter. The
 * widgets in m_rows are the only store of the conditions: SetFilter fills them, Filter reads them
 * out again, and AddCondition and RemoveCondition keep m_rows and the grid layout in step through
 * Rebuild. Run ties this to a caller, passing on the filter at Apply and at OK.
 */
#include "TGridFilterBuilder.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// A static inside a function is created at its first use, so setting the hook does not depend on
// the order in which files are initialised.
std::function<void(TGridFilterBuilder&)>& testHook() {
    static std::function<void(TGridFilterBuilder&)> hook;
    return hook;
}
} // namespace

void TGridFilterBuilder::SetTestHook(std::function<void(TGridFilterBuilder&)> hook) {
    testHook() = std::move(hook);
}

TGridFilterBuilder::TGridFilterBuilder(const QList<QPair<int, QString>>& columns, const TGridFilter& filter,
                                       QWidget* parent)
    : QDialog(parent), m_columns(columns) {
    setObjectName(QStringLiteral("TGridFilterBuilder"));
    setWindowTitle(tr("Filter builder", "cSGridFilterBuilder"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Show the rows that meet", "cSGridFilterShowRows"), this));
    m_all = new QComboBox(this);
    m_all->addItem(tr("all of the conditions", "cSGridFilterAll"), true);
    m_all->addItem(tr("any of the conditions", "cSGridFilterAny"), false);
    top->addWidget(m_all);
    top->addStretch();
    layout->addLayout(top);

    auto* area = new QScrollArea(this);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::StyledPanel);
    auto* conditions = new QWidget(area);
    m_grid = new QGridLayout(conditions);
    m_grid->setColumnStretch(2, 1);
    // Condition rows take grid rows 0 to 63, so row 65 stays empty and its stretch takes the spare
    // height, keeping the conditions together at the top.
    m_grid->setRowStretch(TGridFilter::MaxConditions + 1, 1);
    area->setWidget(conditions);
    layout->addWidget(area, 1);

    auto* add = new QPushButton(tr("Add condition", "cSGridFilterAddCondition"), this);
    add->setObjectName(QStringLiteral("btnAddCondition"));
    connect(add, &QPushButton::clicked, this, [this] { AddCondition(); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                             QDialogButtonBox::Apply | QDialogButtonBox::Reset,
                                         this);
    buttons->button(QDialogButtonBox::Reset)->setText(tr("Clear", "cSGridFilterClear"));
    buttons->addButton(add, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Apply and Reset raise neither accepted nor rejected, so they need connections of their own,
    // and the dialog stays open after them.
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &TGridFilterBuilder::Applied);
    // Clears only the dialog. The caller hears of the empty filter at the next Apply or OK.
    connect(buttons->button(QDialogButtonBox::Reset), &QPushButton::clicked, this,
            [this] { SetFilter(TGridFilter{}); });
    layout->addWidget(buttons);
    resize(640, 320);
    // Comes last because it uses m_all and m_grid, which must exist by then.
    SetFilter(filter);
}

void TGridFilterBuilder::Run(const QList<QPair<int, QString>>& columns, const TGridFilter& filter,
                             QWidget* parent, const std::function<void(const TGridFilter&)>& apply) {
    TGridFilterBuilder builder(columns, filter, parent);
    // The references captured here stay valid because the connection ends with builder, which
    // lives on this stack frame. Pressing Apply and then OK calls apply twice.
    connect(&builder, &TGridFilterBuilder::Applied, &builder, [&] { apply(builder.Filter()); });
    if (builder.exec() == QDialog::Accepted)
        apply(builder.Filter());
}

// With a hook set, the modal loop is not entered. The hook drives the dialog directly, and the
// result is what its accept or reject left behind.
int TGridFilterBuilder::exec() {
    if (testHook()) {
        testHook()(*this);
        return result();
    }
    return QDialog::exec();
}

// Also refuses when no columns are offered, since a condition would have nothing to refer to.
bool TGridFilterBuilder::AddCondition(const TGridFilter::TCondition& condition) {
    if (m_rows.size() >= TGridFilter::MaxConditions || m_columns.isEmpty())
        return false;
    QWidget* owner = m_grid->parentWidget();
    TRow row;
    row.Column = new QComboBox(owner);
    for (const auto& [column, caption] : std::as_const(m_columns))
        row.Column->addItem(caption, column);
    // The item data holds the model's column number, which may differ from the position in the
    // list. A default condition has column -1, which is not found, so a new row starts on the
    // first column offered.
    const int found = row.Column->findData(condition.Column);
    row.Column->setCurrentIndex(found >= 0 ? found : 0);
    row.Operator = new QComboBox(owner);
    // Walks the enumeration by number, so Equal must stay its first value and NotBlank its last
    // for the list to offer every operator.
    for (int op = TGridFilter::Equal; op <= TGridFilter::NotBlank; ++op)
        row.Operator->addItem(TGridFilter::OperatorText(TGridFilter::TOperator(op)), op);
    row.Operator->setCurrentIndex(row.Operator->findData(int(condition.Operator)));
    row.Value = new QComboBox(owner);
    row.Value->setEditable(true);
    row.Value->setEditText(condition.Value);
    row.Remove = new QPushButton(QStringLiteral("\u2715"), owner);
    row.Remove->setToolTip(tr("Remove the condition", "cSGridFilterRemoveCondition"));
    row.Remove->setFixedWidth(row.Remove->sizeHint().height());
    QPushButton* remove = row.Remove;
    // The row is looked up by its button at the time of the click, because a stored row number
    // would be out of date once an earlier row was removed.
    connect(remove, &QPushButton::clicked, this, [this, remove] {
        for (int r = 0; r < m_rows.size(); ++r)
            if (m_rows[r].Remove == remove) {
                RemoveCondition(r);
                return;
            }
    });
    QComboBox* op = row.Operator;
    QComboBox* value = row.Value;
    // Disabling keeps the typed text, so it is there again when the user returns to an operator
    // that takes a value. Filter still copies it, and TGridFilter::Text leaves it out for the
    // blank tests.
    const auto enableValue = [op, value] {
        const int o = op->currentData().toInt();
        value->setEnabled(o != TGridFilter::Blank && o != TGridFilter::NotBlank);
    };
    connect(op, &QComboBox::currentIndexChanged, this, enableValue);
    // The change signal was connected after the operator was set, so the first state has to be set
    // by hand.
    enableValue();
    m_rows.append(row);
    Rebuild();
    return true;
}

void TGridFilterBuilder::RemoveCondition(int row) {
    if (row < 0 || row >= m_rows.size())
        return;
    const TRow gone = m_rows.takeAt(row);
    // The call may come from the clicked signal of this row's own Remove button, so the widgets
    // must outlive the handler. They are deleted once control is back in the event loop.
    for (QWidget* w : {static_cast<QWidget*>(gone.Column), static_cast<QWidget*>(gone.Operator),
                       static_cast<QWidget*>(gone.Value), static_cast<QWidget*>(gone.Remove)})
        w->deleteLater();
    Rebuild();
}

// Adding a widget that is already in the layout moves it, so after row 1 of three is removed, the
// former row 2 moves up to grid row 1.
void TGridFilterBuilder::Rebuild() {
    for (int r = 0; r < m_rows.size(); ++r) {
        m_grid->addWidget(m_rows[r].Column, r, 0);
        m_grid->addWidget(m_rows[r].Operator, r, 1);
        m_grid->addWidget(m_rows[r].Value, r, 2);
        m_grid->addWidget(m_rows[r].Remove, r, 3);
    }
}

TGridFilter TGridFilterBuilder::Filter() const {
    TGridFilter filter;
    filter.All = m_all->currentData().toBool();
    for (const TRow& row : m_rows) {
        TGridFilter::TCondition condition;
        condition.Column = row.Column->currentData().toInt();
        condition.Operator = TGridFilter::TOperator(row.Operator->currentData().toInt());
        condition.Value = row.Value->currentText();
        filter.Conditions.append(condition);
    }
    return filter;
}

void TGridFilterBuilder::SetFilter(const TGridFilter& filter) {
    // Removes from the end, so no remaining row has to move up.
    while (!m_rows.isEmpty())
        RemoveCondition(int(m_rows.size()) - 1);
    // The positions follow the order in which the constructor added the two entries: "all" is 0
    // and "any" is 1.
    m_all->setCurrentIndex(filter.All ? 0 : 1);
    for (const TGridFilter::TCondition& condition : filter.Conditions)
        AddCondition(condition);
}
