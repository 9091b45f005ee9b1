/*
 * Fills a checkable list with the values of one field and turns the boxes left unchecked into the
 * engine's exclusion list. Row 0 is the "(Show All)" box and row i stands for m_values[i - 1], so
 * the rows must keep the order they were added in. Clicks pass through ItemChanged, which keeps
 * row 0 and the value rows in step; the engine's filter stays as it is until OK runs Apply.
 */
#include "TPivotFilterPopup.h"

#include "TPivotEngine.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TPivotFilterPopup::TPivotFilterPopup(TPivotEngine& engine, int field, QWidget* parent)
    : QFrame(parent, Qt::Popup), m_engine(engine), m_field(field) {
    setObjectName(QStringLiteral("PivotFilterPopup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("PivotFilterValues"));
    m_list->setUniformItemSizes(true);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("OK", "cSbtnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel", "cSbtnCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Closing leads to deletion through WA_DeleteOnClose, so the boxes are read beforehand.
        Apply();
        close();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);

    m_values = engine.DistinctValues(field);
    const QList<QVariant> excluded = engine.ExcludedValues(field);
    auto* all = new QListWidgetItem(tr("(Show All)", "cSPivotShowAll"), m_list);
    all->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    int width = fontMetrics().horizontalAdvance(all->text());
    for (const QVariant& value : m_values) {
        QString text = engine.ValueText(field, value);
        if (text.isEmpty())
            text = tr("(Blank)", "cSPivotBlank");
        auto* item = new QListWidgetItem(text, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        bool shown = true;
        for (const QVariant& out : excluded)
            if (out == value || (!out.isValid() && !value.isValid()))
                shown = false;
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
        width = std::max(width, fontMetrics().horizontalAdvance(text));
    }
    all->setCheckState(excluded.isEmpty() ? Qt::Checked : Qt::PartiallyChecked);
    // Connected after the boxes are filled, as the setCheckState calls above would otherwise run
    // ItemChanged on a half-built list.
    connect(m_list, &QListWidget::itemChanged, this, &TPivotFilterPopup::ItemChanged);
    // At most 16 rows set the height, "(Show All)" included: 5 values give 6 rows, 40 values give
    // 16 and the list scrolls.
    const int rows = std::min<int>(int(m_values.size()) + 1, 16);
    resize(std::clamp(width + 70, 180, 420), rows * (fontMetrics().height() + 6) + 60);
}

void TPivotFilterPopup::ItemChanged(QListWidgetItem* item) {
    if (m_updating)
        return;
    // The setCheckState calls below emit itemChanged again; the flag makes those nested calls
    // return at once.
    m_updating = true;
    if (m_list->row(item) == 0) {
        const Qt::CheckState state = item->checkState() == Qt::Unchecked ? Qt::Unchecked : Qt::Checked;
        item->setCheckState(state);
        for (int i = 1; i < m_list->count(); ++i)
            m_list->item(i)->setCheckState(state);
    } else {
        // With 3 values, 3 checked boxes make row 0 checked, none makes it unchecked, and 1 or 2
        // make it partially checked.
        int checked = 0;
        for (int i = 1; i < m_list->count(); ++i)
            checked += m_list->item(i)->checkState() == Qt::Checked;
        m_list->item(0)->setCheckState(checked == m_list->count() - 1 ? Qt::Checked
                                       : checked == 0                 ? Qt::Unchecked
                                                                      : Qt::PartiallyChecked);
    }
    m_updating = false;
}

QList<QVariant> TPivotFilterPopup::Unchecked() const {
    QList<QVariant> values;
    for (int i = 1; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() != Qt::Checked)
            values << m_values[i - 1];
    return values;
}

void TPivotFilterPopup::Apply() {
    // With every box checked the list is empty, which leaves no value excluded.
    m_engine.SetExcludedValues(m_field, Unchecked());
}
