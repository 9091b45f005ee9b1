/*
 * Stacks caption-and-editor lines for the current record of one data set, with optional bands that
 * fold the lines below them. Rows and categories go into one vertical layout as they are added, so
 * the order of the calls is the order on screen and also decides which band a row falls under. A
 * row makes its editor from a repository item, or from the grid's own text item, and gives it a
 * binding to its field. Whether a line shows depends on the row's own flag and on its category
 * being open, and is worked out again when either changes.
 */
#include "TDBVerticalGrid.h"

#include "uLWDataSet.h"

#include "TCustomEdit.h"
#include "TLWStyle.h"
#include "TTextItem.h"
#include "uLWFieldBinding.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

// Reads the body, header width, default item and fit flag of the grid, so these must be set up
// before the first row is made.
TDBVerticalGrid::TRow::TRow(TDBVerticalGrid* grid, QString name, QString fieldName,
                            const TEditRepositoryItem* item)
    : m_grid(grid), m_name(std::move(name)), m_fieldName(std::move(fieldName)), m_item(item) {
    m_line = new QWidget(grid->m_body);
    m_line->setObjectName(m_name);
    m_line->setAutoFillBackground(true);
    m_line->setBackgroundRole(QPalette::Base);
    auto* layout = new QHBoxLayout(m_line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // The field name stands as the caption until SetCaption replaces it.
    m_caption = new QLabel(m_fieldName, m_line);
    m_caption->setObjectName(m_name + QStringLiteral("Caption"));
    m_caption->setAutoFillBackground(true);
    m_caption->setBackgroundRole(QPalette::Window);
    m_caption->setContentsMargins(6, 3, 6, 3);
    m_caption->setFixedWidth(grid->m_headerWidth);
    // Captions can be free text, so characters such as angle brackets must show as typed and not
    // be read as markup.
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
    ApplyShown();
}

// Ignored lets the layout squeeze the editor below its size hint, which it must do when there is
// no horizontal scroll bar.
void TDBVerticalGrid::TRow::ApplyFit() {
    QSizePolicy policy = m_editor->sizePolicy();
    policy.setHorizontalPolicy(m_grid->m_fitToWidth ? QSizePolicy::Ignored : QSizePolicy::Preferred);
    m_editor->setSizePolicy(policy);
}

void TDBVerticalGrid::TRow::ApplyShown() {
    m_line->setVisible(Shown());
}

TDBVerticalGrid::TCategory::TCategory(TDBVerticalGrid* grid, QString name, const QString& caption)
    : m_grid(grid), m_name(std::move(name)) {
    m_band = new QWidget(grid->m_body);
    m_band->setObjectName(m_name);
    m_band->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(m_band);
    layout->setContentsMargins(2, 1, 6, 1);
    layout->setSpacing(2);
    m_fold = new QToolButton(m_band);
    m_fold->setObjectName(m_name + QStringLiteral("Fold"));
    m_fold->setAutoRaise(true);
    m_fold->setArrowType(Qt::DownArrow);
    // Keeps the fold arrow out of the Tab chain, so Tab does not stop on it between editors.
    m_fold->setFocusPolicy(Qt::NoFocus);
    m_fold->setFixedSize(18, 18);
    QObject::connect(m_fold, &QToolButton::clicked, m_band, [this] { SetExpanded(!m_expanded); });
    layout->addWidget(m_fold);
    m_caption = new QLabel(caption, m_band);
    m_caption->setObjectName(m_name + QStringLiteral("Caption"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setContentsMargins(0, 3, 0, 3);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    layout->addWidget(m_caption, 1);
    ApplyStyle();
}

QString TDBVerticalGrid::TCategory::Caption() const {
    return m_caption->text();
}

void TDBVerticalGrid::TCategory::SetCaption(const QString& caption) {
    m_caption->setText(caption);
}

// Folding leaves each row's own visible flag alone. A row switched off with SetVisible therefore
// stays hidden when its category opens again.
void TDBVerticalGrid::TCategory::SetExpanded(bool expanded) {
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    m_fold->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    for (TRow* row : m_rows)
        row->ApplyShown();
}

// Starts from the grid's palette and not the band's, so colours of an earlier style do not linger.
// The two colours fall back separately: a style with a background but no text colour gives its
// background with the usual button text.
void TDBVerticalGrid::TCategory::ApplyStyle() {
    const TLWStyle* style = m_grid->m_categoryStyle;
    QPalette palette = m_grid->palette();
    const QColor back = style && style->HasColor() ? style->Color() : palette.color(QPalette::Button);
    const QColor text =
        style && style->HasTextColor() ? style->TextColor() : palette.color(QPalette::ButtonText);
    palette.setColor(QPalette::Window, back);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    m_band->setPalette(palette);
}

// A different item destroys the present editor and makes a new one, so a pointer taken from
// Editor() before the call must not be used after it. The same item keeps the editor.
void TDBVerticalGrid::TRow::SetRepositoryItem(const TEditRepositoryItem* item) {
    if (item == m_item && m_editor)
        return;
    m_item = item;
    MakeEditor();
}

void TDBVerticalGrid::TRow::MakeEditor() {
    // Null on the first call from the constructor, where this does nothing. Later it also takes
    // the old editor out of the line's layout, so the new one lands in the same place after the
    // caption.
    delete m_editor;
    const TEditRepositoryItem& item = m_item ? *m_item : *m_grid->m_defaultItem;
    m_editor = item.CreateEditor(m_line);
    m_editor->setObjectName(m_name + QStringLiteral("Editor"));
    static_cast<QHBoxLayout*>(m_line->layout())->addWidget(m_editor, 1);
    if (m_grid->m_fitToWidth)
        ApplyFit();
    auto* binding = new TLWFieldBinding(m_editor, m_grid->m_dataSet, m_fieldName);
    // The handler is looked up in the grid when an error comes, so one set after the rows were
    // added still gets their messages.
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
    // The spacing draws lines only between rows; the bottom margin of 1 adds the line under the
    // last one.
    m_layout->setContentsMargins(0, 0, 0, 1);
    m_layout->setSpacing(1);
    pageLayout->addWidget(m_body);
    // Takes the spare height, so a few rows stay together at the top instead of being spread out.
    pageLayout->addStretch(1);
    setWidget(page);
}

// Defined here because the header only declares TTextItem, and its unique_ptr needs the full type
// to delete it.
TDBVerticalGrid::~TDBVerticalGrid() = default;

TDBVerticalGrid::TRow* TDBVerticalGrid::AddRow(const QString& name, const QString& fieldName,
                                               const TEditRepositoryItem* item) {
    // The editor is made once, from its own item: a picture's bytes never pass through a text box.
    m_rows.push_back(std::unique_ptr<TRow>(new TRow(this, name, fieldName, item)));
    // The vector holds pointers, so this address stays valid when later rows make the vector grow.
    TRow* row = m_rows.back().get();
    m_layout->addWidget(row->m_line);
    m_rowList.append(row);
    if (!m_categoryList.isEmpty()) {
        row->m_category = m_categoryList.last();
        row->m_category->m_rows.append(row);
        // The category may already be folded, in which case the new row must start hidden.
        row->ApplyShown();
    }
    return row;
}

TDBVerticalGrid::TCategory* TDBVerticalGrid::AddCategory(const QString& name, const QString& caption) {
    m_categories.push_back(std::unique_ptr<TCategory>(new TCategory(this, name, caption)));
    TCategory* category = m_categories.back().get();
    m_layout->addWidget(category->m_band);
    m_categoryList.append(category);
    return category;
}

// Names are not checked when added; of several that match, the first added is returned.
TDBVerticalGrid::TCategory* TDBVerticalGrid::FindCategory(const QString& name) const {
    for (TCategory* category : m_categoryList) {
        if (category->Name().compare(name, Qt::CaseInsensitive) == 0)
            return category;
    }
    return nullptr;
}

void TDBVerticalGrid::SetCategoryStyle(const TLWStyle* style) {
    // Drops the watch on the former style, so its changes no longer repaint the bands. Before any
    // style was set, the connection is empty and this does nothing.
    disconnect(m_categoryStyleWatch);
    m_categoryStyle = style;
    // A theme recolours the style while the grid is open.
    if (style)
        m_categoryStyleWatch = connect(style, &TLWStyle::Changed, this, [this] {
            for (TCategory* category : m_categoryList)
                category->ApplyStyle();
        });
    for (TCategory* category : m_categoryList)
        category->ApplyStyle();
}

TDBVerticalGrid::TRow* TDBVerticalGrid::FindRow(const QString& name) const {
    for (TRow* row : m_rowList) {
        if (row->Name().compare(name, Qt::CaseInsensitive) == 0)
            return row;
    }
    return nullptr;
}

// Counts the rows' own flags and ignores folding: of five rows with two switched off, the result
// is three even while their category is folded.
int TDBVerticalGrid::VisibleRowCount() const {
    int count = 0;
    for (const TRow* row : m_rowList)
        count += row->Visible() ? 1 : 0;
    return count;
}

void TDBVerticalGrid::SetFitToWidth(bool on) {
    // Set before the loop because ApplyFit reads it. Rows added later pick it up in MakeEditor.
    m_fitToWidth = on;
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    for (TRow* row : m_rowList)
        row->ApplyFit();
}

// Existing captions are resized here; rows added later read the stored width when they are built.
void TDBVerticalGrid::SetHeaderWidth(int width) {
    m_headerWidth = width;
    for (TRow* row : m_rowList)
        row->m_caption->setFixedWidth(width);
}
