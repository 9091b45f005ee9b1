#include "TDBVerticalGrid.h"

#include "uLWDataSet.h"

#include "TCustomEdit.h"
#include "TTextItem.h"
#include "uLWFieldBinding.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TDBVerticalGrid::TRow::TRow(TDBVerticalGrid* grid, QString name, QString fieldName)
    : m_grid(grid), m_name(std::move(name)), m_fieldName(std::move(fieldName)) {
    m_line = new QWidget(grid->m_body);
    m_line->setObjectName(m_name);
    m_line->setAutoFillBackground(true);
    m_line->setBackgroundRole(QPalette::Base);
    auto* layout = new QHBoxLayout(m_line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_caption = new QLabel(m_fieldName, m_line);
    m_caption->setObjectName(m_name + QStringLiteral("Caption"));
    m_caption->setAutoFillBackground(true);
    m_caption->setBackgroundRole(QPalette::Window);
    m_caption->setContentsMargins(6, 3, 6, 3);
    m_caption->setFixedWidth(grid->m_headerWidth);
    m_caption->setTextFormat(Qt::PlainText);
    layout->addWidget(m_caption);
    MakeEditor();
}

QString TDBVerticalGrid::TRow::Caption() const {
    return m_caption->text();
}

void TDBVerticalGrid::TRow::SetCaption(const QString& caption) {
    m_caption->setText(caption);
}

void TDBVerticalGrid::TRow::SetVisible(bool visible) {
    m_visible = visible;
    m_line->setVisible(visible);
}

void TDBVerticalGrid::TRow::SetRepositoryItem(const TEditRepositoryItem* item) {
    if (item == m_item && m_editor)
        return;
    m_item = item;
    MakeEditor();
}

void TDBVerticalGrid::TRow::MakeEditor() {
    delete m_editor;
    const TEditRepositoryItem& item = m_item ? *m_item : *m_grid->m_defaultItem;
    m_editor = item.CreateEditor(m_line);
    m_editor->setObjectName(m_name + QStringLiteral("Editor"));
    static_cast<QHBoxLayout*>(m_line->layout())->addWidget(m_editor, 1);
    auto* binding = new TLWFieldBinding(m_editor, m_grid->m_dataSet, m_fieldName);
    binding->SetOnError([grid = m_grid](const QString& message) {
        if (grid->m_onError)
            grid->m_onError(message);
    });
}

TDBVerticalGrid::TDBVerticalGrid(TLWDataSet* dataSet, QWidget* parent)
    : QScrollArea(parent), m_dataSet(dataSet), m_body(new QWidget()),
      m_defaultItem(std::make_unique<TTextItem>(QStringLiteral("DefaultTextEdit"))) {
    setWidgetResizable(true);
    setFrameShape(QFrame::StyledPanel);
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("Page"));
    page->setAutoFillBackground(true);
    page->setBackgroundRole(QPalette::Base);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    // The rows lie on a darker ground that shows as lines between them.
    m_body->setObjectName(QStringLiteral("Rows"));
    m_body->setAutoFillBackground(true);
    m_body->setBackgroundRole(QPalette::Mid);
    m_layout = new QVBoxLayout(m_body);
    m_layout->setContentsMargins(0, 0, 0, 1);
    m_layout->setSpacing(1);
    pageLayout->addWidget(m_body);
    pageLayout->addStretch(1);
    setWidget(page);
}

TDBVerticalGrid::~TDBVerticalGrid() = default;

TDBVerticalGrid::TRow* TDBVerticalGrid::AddRow(const QString& name, const QString& fieldName) {
    m_rows.push_back(std::unique_ptr<TRow>(new TRow(this, name, fieldName)));
    TRow* row = m_rows.back().get();
    m_layout->addWidget(row->m_line);
    m_rowList.append(row);
    return row;
}

TDBVerticalGrid::TRow* TDBVerticalGrid::FindRow(const QString& name) const {
    for (TRow* row : m_rowList) {
        if (row->Name().compare(name, Qt::CaseInsensitive) == 0)
            return row;
    }
    return nullptr;
}

int TDBVerticalGrid::VisibleRowCount() const {
    int count = 0;
    for (const TRow* row : m_rowList)
        count += row->Visible() ? 1 : 0;
    return count;
}

void TDBVerticalGrid::SetHeaderWidth(int width) {
    m_headerWidth = width;
    for (TRow* row : m_rowList)
        row->m_caption->setFixedWidth(width);
}
