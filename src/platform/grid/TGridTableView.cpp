#include "TGridTableView.h"

#include "TGridCustomizationForm.h"
#include "TGridDataController.h"
#include "TGridDataLink.h"
#include "TGridEditorCell.h"
#include "TGridFilterBar.h"
#include "TGridFilterBuilder.h"
#include "TGridFindPanel.h"
#include "TGridRoles.h"
#include "TGridSortFilterProxy.h"
#include "TGridTextDelegate.h"
#include "uGridModelChain.h"
#include "uWrappedText.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// How long a hidden table waits after the last change to its rows before it prepares them.
constexpr int PrepareDelayMs = 100;
// A cell's best width is measured on at most this much of its text: no column is fitted wider
// than a screen, and measuring a whole long description would stall the view.
constexpr int MaxMeasuredChars = 400;

Qt::SortOrder QtOrder(TGridSortOrder order) {
    return order == TGridSortOrder::Descending ? Qt::DescendingOrder : Qt::AscendingOrder;
}

} // namespace

// ---- the parts ----

// The data cells: a column bound to an editor shows the editor's text and alignment, or a check
// box for a yes/no editor.
class TGridTableView::TCellDelegate : public TGridTextDelegate {
public:
    explicit TCellDelegate(TGridTableView* view) : TGridTextDelegate(view), m_view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Check boxes are drawn by the style; every other cell is a line of text, after its
        // picture where its editor has pictures (a country's flag).
        const TEditRepositoryItem* editor = Editor(index);
        if (editor && TGridEditorCell::IsCheckBox(editor)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QIcon image = editor ? TGridEditorCell::Image(editor, index) : QIcon();
        if (image.isNull()) {
            TGridTextDelegate::paint(painter, option, index);
            return;
        }
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const QStyleOptionViewItem panel = PaintPanel(painter, option, index);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const int side = std::min(ImageSide, option.rect.height());
        const QRect box(option.rect.left() + margin, option.rect.top() + (option.rect.height() - side) / 2,
                        side, side);
        image.paint(painter, QStyle::visualRect(option.direction, option.rect, box));
        QStyleOptionViewItem text = panel;
        const QRect rest = option.rect.adjusted(margin + side + 2, 0, 0, 0);
        text.rect = QStyle::visualRect(option.direction, option.rect, rest);
        TGridTextDelegate::paint(painter, text, index);
    }
    // A cell is as wide as the start of its text on one line and at least as high as the style's
    // item with a line of text in the view's font, so that group rows and empty cells do not make
    // every row lower.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const bool empty = cell.text.isEmpty();
        QString line = cell.text.left(MaxMeasuredChars);
        for (QChar& c : line)
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') ||
                c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                c = QLatin1Char(' ');
        cell.text = empty ? QStringLiteral("Xg") : line;
        cell.features |= QStyleOptionViewItem::HasDisplay;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        QSize size = style->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), widget);
        if (empty && !(cell.features & QStyleOptionViewItem::HasCheckIndicator))
            size.setWidth(0);
        const TEditRepositoryItem* editor = Editor(index);
        // The picture an image-list editor draws before the text takes its room too, with the
        // margins paint() gives it and the text after it.
        if (editor && !TGridEditorCell::Image(editor, index).isNull())
            size.rwidth() += 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1) +
                             std::min(ImageSide, size.height()) + 2;
        // The focus frame is drawn round the cell: the text keeps the style's focus margin from it
        // above and below, as it does left and right.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, widget) + 1;
        size.setHeight(std::max(size.height(), cell.fontMetrics.height() + 2 * margin));
        return size;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const TEditRepositoryItem* editor = Editor(index);
        if (!editor)
            return;
        option->displayAlignment = TGridEditorCell::Alignment(editor);
        if (TGridEditorCell::IsCheckBox(editor)) {
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = TGridEditorCell::IsChecked(index) ? Qt::Checked : Qt::Unchecked;
            option->text.clear();
        } else {
            option->text = TGridEditorCell::Text(editor, index);
        }
    }
    QString CellText(const QModelIndex& index) const override {
        const TEditRepositoryItem* editor = Editor(index);
        return editor ? TGridEditorCell::Text(editor, index) : TGridTextDelegate::CellText(index);
    }
    Qt::Alignment CellAlignment(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const TEditRepositoryItem* editor = Editor(index);
        return editor ? TGridEditorCell::Alignment(editor) : TGridTextDelegate::CellAlignment(option, index);
    }

private:
    // The pictures of image-list editors (16 x 16 lists).
    static constexpr int ImageSide = 16;

    const TEditRepositoryItem* Editor(const QModelIndex& index) const {
        return m_view->ItemEditor(m_view->ItemOfColumn(index.column()));
    }

    TGridTableView* m_view;
};

// The rows: group rows painted across the row with their text, group footers with their
// summaries under their columns, and the no-data text while there are no rows.
class TGridTableView::TTree : public QTreeView {
public:
    explicit TTree(TGridTableView* view) : QTreeView(view), m_view(view) {}
    // The width the column's content needs in the rows in view.
    int ContentWidth(int column) const { return sizeHintForColumn(column); }
    // The header's height and the scroll range again (after the header's wanted height changed).
    void Relayout() { updateGeometries(); }

protected:
    void updateGeometries() override {
        QTreeView::updateGeometries();
        // The room kept free at the header's right end scrolls like one more column, so that the
        // last column can be brought out from under it.
        const int reserve = m_view->m_headerReserve.width();
        if (reserve > 0 && !m_view->m_autoWidth)
            horizontalScrollBar()->setRange(0,
                                            std::max(0, header()->length() - viewport()->width() + reserve));
    }
    // A data row whose cells have a background of their own (a colour that marks the row) has it
    // under its indent too, selected or not.
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override {
        if (m_view->m_group->RowKind(index) == TGridGroupProxy::DataRow) {
            const QVariant background = index.sibling(index.row(), 0).data(Qt::BackgroundRole);
            if (background.canConvert<QBrush>()) {
                painter->fillRect(rect, background.value<QBrush>());
                return;
            }
        }
        QTreeView::drawBranches(painter, rect, index);
    }
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override {
        const TGridGroupProxy* group = m_view->m_group;
        const TGridGroupProxy::TRowKind kind = group->RowKind(index);
        if (kind == TGridGroupProxy::DataRow) {
            QTreeView::drawRow(painter, option, index);
            return;
        }
        const QRect row = option.rect;
        const int level = std::max(0, group->Level(index));
        const int indent = indentation() * (level + 1);
        painter->save();
        if (kind == TGridGroupProxy::GroupRow) {
            const bool selected = selectionModel() && selectionModel()->isSelected(index);
            const bool current = currentIndex().isValid() && currentIndex().row() == index.row() &&
                                 currentIndex().parent() == index.parent();
            painter->fillRect(row, selected
                                       ? palette().brush(hasFocus() ? QPalette::Active : QPalette::Inactive,
                                                         QPalette::Highlight)
                                       : palette().brush(QPalette::AlternateBase));
            // The branch stands where reading starts; the text follows it.
            const Qt::LayoutDirection direction = layoutDirection();
            drawBranches(
                painter,
                QStyle::visualRect(direction, row, QRect(row.left(), row.top(), indent, row.height())),
                index);
            QFont font = painter->font();
            font.setBold(true);
            painter->setFont(font);
            painter->setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
            const QRect text = direction == Qt::RightToLeft ? row.adjusted(4, 0, -indent - 4, 0)
                                                            : row.adjusted(indent + 4, 0, -4, 0);
            // A group of a long text shows what its row can: the rest is never laid out.
            const QString caption = TextToShow(index.sibling(index.row(), 0).data().toString(),
                                               QFontMetricsF(font), text.width(), 1, false);
            painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                              painter->fontMetrics().elidedText(caption, Qt::ElideRight, text.width()));
            painter->setPen(palette().color(QPalette::Mid));
            painter->drawLine(row.bottomLeft(), row.bottomRight());
            if (current && hasFocus()) {
                QStyleOptionFocusRect focus;
                focus.initFrom(this);
                focus.rect = row;
                style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
            }
        } else {
            // A group footer: the group's summaries under their columns, left-aligned.
            painter->fillRect(row, palette().brush(QPalette::Button));
            painter->setPen(palette().color(QPalette::Mid));
            const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
            if (rightToLeft)
                painter->drawLine(row.left(), row.top(), row.right() - indent, row.top());
            else
                painter->drawLine(row.left() + indent, row.top(), row.right(), row.top());
            painter->setPen(palette().color(QPalette::ButtonText));
            const QHeaderView* head = header();
            for (int visual = 0; visual < head->count(); ++visual) {
                const int column = head->logicalIndex(visual);
                if (head->isSectionHidden(column))
                    continue;
                const QString text = index.sibling(index.row(), column).data().toString();
                if (text.isEmpty())
                    continue;
                QRect cell(head->sectionViewportPosition(column), row.top(), head->sectionSize(column),
                           row.height());
                if (rightToLeft)
                    cell.setRight(std::min(cell.right(), row.right() - indent));
                else if (visual == 0 || cell.left() < indent)
                    cell.setLeft(std::max(cell.left(), indent));
                cell.adjust(4, 1, -4, -1);
                painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, text);
            }
        }
        painter->restore();
    }

    void paintEvent(QPaintEvent* event) override {
        QTreeView::paintEvent(event);
        if (model() && model()->rowCount() == 0 && !m_view->m_noDataText.isEmpty()) {
            QPainter painter(viewport());
            painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
            painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_view->m_noDataText);
        }
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && m_view->m_group->RowKind(index) == TGridGroupProxy::DataRow) {
            Q_EMIT m_view->Events()->RecordDoubleClicked();
            return;
        }
        QTreeView::mouseDoubleClickEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Copy)) {
            m_view->CopyToClipboard();
            return;
        }
        if (event->matches(QKeySequence::Find)) {
            m_view->ShowFindPanel();
            return;
        }
        QTreeView::keyPressEvent(event);
    }

    void scrollContentsBy(int dx, int dy) override {
        QTreeView::scrollContentsBy(dx, dy);
        if (dx != 0 && m_view->m_footer)
            m_view->UpdateFooter();
    }

private:
    TGridTableView* m_view;
};

// The column header: a click sorts (Shift adds a sort column, Ctrl removes it), a header dropped on
// the group-by box groups by its column, a right click opens the header menu.
class TGridTableView::THeader : public QHeaderView {
public:
    explicit THeader(TGridTableView* view) : QHeaderView(Qt::Horizontal, view), m_view(view) {}
    bool m_dropped = false;
    // The user is dragging with the mouse: a section resized now takes the user's width.
    bool MouseDown() const { return m_mouseDown; }

    // Room at the right end that no section reaches, and the least height.
    void SetReserve(const QSize& reserve) {
        m_reserve = reserve;
        ApplyReserve();
        updateGeometry();
    }
    // Captions wrap over as many lines as their section's width needs; the header is as high as
    // the tallest.
    void SetWordWrap(bool on) {
        m_wordWrap = on;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        if (on)
            alignment |= Qt::Alignment(Qt::TextWordWrap);
        setDefaultAlignment(alignment);
        setTextElideMode(on ? Qt::ElideNone : Qt::ElideRight);
        updateGeometry();
    }
    bool WordWrap() const { return m_wordWrap; }
    // Left to right the columns end at the right, where a margin keeps the room free. Right to
    // left they end at the left, and the room is what the columns leave there: a margin on the
    // left would shift the header against the rows, which start at the viewport's left edge.
    void ApplyReserve() {
        setViewportMargins(0, 0, layoutDirection() == Qt::RightToLeft ? 0 : m_reserve.width(), 0);
    }
    // The narrowest a section may be fitted to: with wrapped captions, its caption's longest word.
    int MinimumWidth(int logical) const {
        if (!m_wordWrap || !model())
            return minimumSectionSize();
        const QString text = model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        int longest = 0;
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            longest = std::max(longest, fontMetrics().horizontalAdvance(word));
        return std::max(minimumSectionSize(), longest + TextMargins(logical) + 2);
    }
    QSize sizeHint() const override {
        QSize size = QHeaderView::sizeHint();
        if (m_wordWrap && model()) {
            const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
            for (int logical = 0; logical < count(); ++logical) {
                if (isSectionHidden(logical))
                    continue;
                const QString text = model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
                const int width = std::max(1, sectionSize(logical) - TextMargins(logical));
                const QRect bounds =
                    fontMetrics().boundingRect(QRect(0, 0, width, 1 << 16), int(Qt::TextWordWrap), text);
                size.setHeight(std::max(size.height(), bounds.height() + 2 * margin + 4));
            }
        }
        size.setHeight(std::max(size.height(), m_reserve.height()));
        return size;
    }

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LayoutDirectionChange)
            ApplyReserve();
        QHeaderView::changeEvent(event);
    }
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logical) const override {
        QHeaderView::initStyleOptionForIndex(option, logical);
        if (textElideMode() == Qt::ElideNone || !model())
            return;
        QStyleOptionHeader section(*option);
        section.rect = orientation() == Qt::Horizontal ? QRect(0, 0, sectionSize(logical), height())
                                                       : QRect(0, 0, width(), sectionSize(logical));
        int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        const auto arrows =
            Qt::Alignment(style()->styleHint(QStyle::SH_Header_ArrowAlignment, nullptr, this));
        if (isSortIndicatorShown() && sortIndicatorSection() == logical && (arrows & Qt::AlignVCenter))
            margin += style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        if (!option->icon.isNull())
            margin += style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) +
                      style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &section, this);
        const QString caption = model()->headerData(logical, orientation(), Qt::DisplayRole).toString();
        option->text =
            option->fontMetrics.elidedText(caption, textElideMode(), std::max(0, label.width() - margin));
    }
    void mousePressEvent(QMouseEvent* event) override {
        m_pressed = logicalIndexAt(event->position().toPoint());
        m_dropped = false;
        m_mouseDown = true;
        QHeaderView::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const int pressed = m_pressed;
        m_pressed = -1;
        m_mouseDown = false;
        QWidget* box = m_view->m_groupBox;
        const QPoint global = event->globalPosition().toPoint();
        if (pressed >= 0 && box->isVisible() && box->rect().contains(box->mapFromGlobal(global))) {
            m_dropped = true;
            QHeaderView::mouseReleaseEvent(event);
            m_view->HeaderDroppedOnGroupBox(pressed);
            return;
        }
        QHeaderView::mouseReleaseEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        const int item = m_view->ItemOfColumn(logicalIndexAt(event->pos()));
        m_view->HeaderMenu(item)->popup(event->globalPos());
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(e);
            const int item = m_view->ItemOfColumn(logicalIndexAt(help->pos()));
            if (item >= 0 && !m_view->m_items[item].Hint.isEmpty()) {
                QToolTip::showText(help->globalPos(), m_view->m_items[item].Hint, this);
                return true;
            }
        }
        return QHeaderView::event(e);
    }

private:
    // What a section takes beside its caption: the margins and the sort arrow.
    int TextMargins(int logical) const {
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        const int arrow =
            sortIndicatorSection() == logical || m_view->ItemSortIndex(m_view->ItemOfColumn(logical)) >= 0
                ? style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, this) + margin
                : 0;
        return 2 * margin + arrow;
    }

    TGridTableView* m_view;
    int m_pressed = -1;
    bool m_mouseDown = false;
    QSize m_reserve{0, 0};
    bool m_wordWrap = false;
};

// The footer under the rows: the footer summaries under their columns, one a line, left-aligned;
// the hint of a cell names its summaries.
class TGridTableView::TFooter : public QWidget {
public:
    explicit TFooter(TGridTableView* view) : QWidget(view), m_view(view) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const int lines = std::max(1, m_view->m_group->FooterLines());
        return {100, lines * fontMetrics().lineSpacing() + 8};
    }
    int ColumnAt(int x) const {
        const QTreeView* tree = m_view->m_tree;
        return tree->header()->logicalIndexAt(x - tree->viewport()->x());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().brush(QPalette::Button));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(rect().topLeft(), rect().topRight());
        painter.setPen(palette().color(QPalette::ButtonText));
        const QTreeView* tree = m_view->m_tree;
        const QHeaderView* head = tree->header();
        const int origin = tree->viewport()->x();
        for (int visual = 0; visual < head->count(); ++visual) {
            const int column = head->logicalIndex(visual);
            if (head->isSectionHidden(column))
                continue;
            const QString text = m_view->m_group->FooterText(column);
            if (text.isEmpty())
                continue;
            QRect cell(origin + head->sectionViewportPosition(column), 0, head->sectionSize(column),
                       height());
            painter.drawText(cell.adjusted(4, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop, text);
        }
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(e);
            const QString hint = m_view->m_group->FooterHint(ColumnAt(help->pos().x()));
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), hint, this);
            return true;
        }
        return QWidget::event(e);
    }

private:
    TGridTableView* m_view;
};

// ---- the view ----

TGridTableView::TGridTableView(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_groupBox = new QFrame(this);
    m_groupBox->setObjectName(QStringLiteral("GroupByBox"));
    m_groupBox->setAutoFillBackground(true);
    m_groupBox->setBackgroundRole(QPalette::Window);
    m_groupBox->setMinimumHeight(fontMetrics().height() * 2 + 12);
    m_groupBoxLayout = new QHBoxLayout(m_groupBox);
    m_groupBoxLayout->setContentsMargins(8, 6, 8, 6);
    m_groupBoxLabel = new QLabel(m_groupBox);
    // The text of the box's own surface: the window a view sits on may colour that surface
    // apart from the skin's fields, whose placeholder colour would not read on it.
    m_groupBoxLabel->setForegroundRole(QPalette::WindowText);
    m_groupBoxLabel->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    layout->addWidget(m_groupBox);

    m_findPanel = new TGridFindPanel(this);
    connect(m_findPanel, &TGridFindPanel::TextChanged, this, [this] { ApplyRowFilter(); });
    connect(m_findPanel, &TGridFindPanel::CloseRequested, this, [this] { HideFindPanel(); });
    layout->addWidget(m_findPanel);

    m_sort = new TGridSortFilterProxy(this);
    m_group = new TGridGroupProxy(this);
    m_group->setSourceModel(m_sort);
    m_group->SetCaptionProvider([this](int column) {
        const int item = ItemOfColumn(column);
        if (item < 0)
            return m_sort->headerData(column, Qt::Horizontal).toString();
        return m_items[item].GroupCaption.isEmpty() ? ItemCaption(item) : m_items[item].GroupCaption;
    });
    connect(m_group, &TGridGroupProxy::SummariesChanged, this, [this] {
        // Columns fitted to the width make room for their summaries.
        if (m_autoWidth && m_updateDepth == 0 && (FooterVisible() || m_group->GroupFooters()))
            FitColumns();
        if (m_footer)
            UpdateFooter();
        m_tree->viewport()->update();
    });

    // A hidden table lays out its rows and sums its groups while the user is idle, instead of in
    // the first frame after a switch to it.
    m_prepareTimer = new QTimer(this);
    m_prepareTimer->setSingleShot(true);
    m_prepareTimer->setInterval(PrepareDelayMs);
    connect(m_prepareTimer, &QTimer::timeout, this, &TGridTableView::Prepare);
    connect(m_group, &QAbstractItemModel::modelReset, this, &TGridTableView::SchedulePrepare);
    connect(m_group, &QAbstractItemModel::layoutChanged, this, &TGridTableView::SchedulePrepare);
    connect(m_group, &QAbstractItemModel::rowsInserted, this, &TGridTableView::SchedulePrepare);
    connect(m_group, &QAbstractItemModel::rowsRemoved, this, &TGridTableView::SchedulePrepare);
    connect(m_group, &QAbstractItemModel::rowsMoved, this, &TGridTableView::SchedulePrepare);
    connect(m_group, &TGridGroupProxy::SummariesChanged, this, &TGridTableView::SchedulePrepare);

    // Fitted columns follow the rows in view as they arrive, once per batch of changes.
    m_fitTimer = new QTimer(this);
    m_fitTimer->setSingleShot(true);
    m_fitTimer->setInterval(0);
    connect(m_fitTimer, &QTimer::timeout, this, &TGridTableView::FitColumns);
    connect(m_group, &QAbstractItemModel::modelReset, this, &TGridTableView::ScheduleFit);
    connect(m_group, &QAbstractItemModel::layoutChanged, this, &TGridTableView::ScheduleFit);
    connect(m_group, &QAbstractItemModel::rowsInserted, this, &TGridTableView::ScheduleFit);
    connect(m_group, &QAbstractItemModel::rowsRemoved, this, &TGridTableView::ScheduleFit);

    m_tree = new TTree(this);
    m_header = new THeader(this);
    m_tree->setHeader(m_header);
    m_header->setSectionsMovable(true);
    m_header->setSectionsClickable(true);
    m_header->setSortIndicatorShown(true);
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    m_header->setTextElideMode(Qt::ElideRight);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setStretchLastSection(false);
    m_header->setMinimumSectionSize(20);
    // Best fits measure the rows in view, not every row of the collection.
    m_header->setResizeContentsPrecision(0);
    m_tree->setModel(m_group);
    m_tree->setItemDelegate(new TCellDelegate(this));
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Group, data and footer rows are one text line high: the tree sizes rows from the first
    // one instead of asking every cell of every row it lays out or paints.
    m_tree->setUniformRowHeights(true);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setAlternatingRowColors(false);
    m_tree->setExpandsOnDoubleClick(true);
    m_tree->setTextElideMode(Qt::ElideRight);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setRootIsDecorated(false);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tree->viewport()->installEventFilter(this);
    layout->addWidget(m_tree, 1);

    m_footer = new TFooter(this);
    m_footer->hide();
    layout->addWidget(m_footer);

    m_filterBar = new TGridFilterBar(this);
    connect(m_filterBar, &TGridFilterBar::ClearRequested, this, [this] { SetFilter({}); });
    connect(m_filterBar, &TGridFilterBar::FilterOnToggled, this, [this](bool on) {
        m_filterEnabled = on;
        ApplyRowFilter();
    });
    connect(m_filterBar, &TGridFilterBar::EditRequested, this, [this] { ShowFilterBuilder(); });
    layout->addWidget(m_filterBar);

    connect(m_header, &QHeaderView::sectionClicked, this, &TGridTableView::HeaderClicked);
    connect(m_header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (m_footer)
            UpdateFooter();
        if (m_header->WordWrap() && !m_applying)
            m_tree->Relayout();
        const int item = ItemOfColumn(column);
        if (m_applying || item < 0 || size <= 0)
            return;
        m_items[item].Width = size;
        if (m_header->MouseDown())
            m_items[item].UserWidth = true;
        if (m_autoWidth && m_updateDepth == 0)
            FitColumns();
        Q_EMIT Events()->GeometryChanged();
    });
    connect(m_header, &QHeaderView::sectionMoved, this, [this] {
        UpdateFooter();
        if (m_applying)
            return;
        // The user moved a column: the items with columns take the header's order, the others
        // keep their places.
        QList<int> withColumns;
        for (int item : std::as_const(m_order))
            if (m_columns[item] >= 0)
                withColumns.append(item);
        std::stable_sort(withColumns.begin(), withColumns.end(), [this](int a, int b) {
            return m_header->visualIndex(m_columns[a]) < m_header->visualIndex(m_columns[b]);
        });
        qsizetype next = 0;
        for (int& item : m_order)
            if (m_columns[item] >= 0)
                item = withColumns[next++];
    });
    connect(m_header, &QHeaderView::geometriesChanged, this, [this] { Q_EMIT Events()->GeometryChanged(); });
    // Groups keep their expanded state by their values: a group that leaves with a filter and
    // comes back is shown as it was.
    connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        m_collapsed.remove(GroupPath(index));
        m_expanded.insert(GroupPath(index));
        m_tree->viewport()->update();
    });
    connect(m_tree, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        m_expanded.remove(GroupPath(index));
        m_collapsed.insert(GroupPath(index));
    });
    connect(m_group, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& under, int first, int last) {
                if (!under.isValid() || m_tree->isExpanded(under))
                    RestoreExpanded(under, first, last);
            });
    // A reset (data changed while its views were paused) forgets the tree's open groups; they
    // open again by their values.
    connect(m_group, &QAbstractItemModel::modelReset, this,
            [this] { RestoreExpanded(QModelIndex(), 0, m_group->rowCount() - 1); });
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { Q_EMIT Events()->FocusedRecordChanged(); });
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Q_EMIT Events()->SelectionChanged(); });
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_group, signal, this, [this] { NotifyData(); });
    connect(m_group, &QAbstractItemModel::modelReset, this, [this] { NotifyData(); });
    connect(m_group, &QAbstractItemModel::dataChanged, this, [this] { NotifyData(); });
    UpdateGroupByBox();
}

TGridTableView::~TGridTableView() {
    if (auto* link = dynamic_cast<TGridDataLink*>(m_controller.get()))
        link->Detach(m_tree->selectionModel());
    // The parts outlive this object's own part while QWidget frees them: they must not call back.
    for (QObject* part :
         std::initializer_list<QObject*>{m_header, m_tree, m_tree->selectionModel(), m_group, m_sort})
        disconnect(part, nullptr, this, nullptr);
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_tree->viewport()->removeEventFilter(this);
    disconnect(m_findPanel, nullptr, this, nullptr);
    disconnect(m_filterBar, nullptr, this, nullptr);
    delete m_tree;
    m_tree = nullptr;
}

void TGridTableView::NotifyData() {
    if (m_footer && m_footer->isVisible())
        UpdateFooter();
    Q_EMIT Events()->DataChanged();
}

void TGridTableView::SetSourceModel(QAbstractItemModel* model) {
    if (m_source) {
        disconnect(m_source, nullptr, this, nullptr);
    }
    m_source = model;
    m_sort->setSourceModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            FindColumns();
            ApplySections();
            ApplyGrouping();
        });
        connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { FindColumns(); });
    }
    FindColumns();
    ApplySections();
    ApplyGrouping();
}

QAbstractItemModel* TGridTableView::SourceModel() const {
    return m_source;
}

void TGridTableView::SetDataController(TGridDataController* controller) {
    if (auto* old = dynamic_cast<TGridDataLink*>(m_controller.get()))
        old->Detach(m_tree->selectionModel());
    m_controller = controller;
    if (auto* link = dynamic_cast<TGridDataLink*>(controller))
        link->Attach(m_tree->selectionModel());
}

int TGridTableView::AddItem(const QString& fieldName, bool visible) {
    TItem item;
    item.FieldName = fieldName;
    item.Visible = visible;
    m_items.append(item);
    m_columns.append(-1);
    m_order.append(int(m_items.size()) - 1);
    FindColumns();
    ApplySections();
    return int(m_items.size()) - 1;
}

void TGridTableView::SetItemHint(int item, const QString& hint) {
    if (item >= 0 && item < m_items.size())
        m_items[item].Hint = hint;
}

void TGridTableView::SetItemGroupCaption(int item, const QString& caption) {
    if (item >= 0 && item < m_items.size())
        m_items[item].GroupCaption = caption;
}

void TGridTableView::FindColumns() {
    QHash<QString, int> byName;
    if (m_source) {
        const int count = m_source->columnCount();
        for (int c = 0; c < count; ++c)
            byName.insert(m_source->headerData(c, Qt::Horizontal, TGridRole::FieldName).toString(), c);
    }
    bool changed = false;
    for (int i = 0; i < m_items.size(); ++i) {
        const int column = byName.value(m_items[i].FieldName, -1);
        changed = changed || column != m_columns[i];
        m_columns[i] = column;
    }
    if (changed) {
        ApplySections();
        ApplyGrouping();
    }
    m_header->viewport()->update();
}

int TGridTableView::ColumnOfItem(int item) const {
    return item >= 0 && item < m_columns.size() ? m_columns[item] : -1;
}

int TGridTableView::ItemOfColumn(int column) const {
    if (column < 0)
        return -1;
    const qsizetype i = m_columns.indexOf(column);
    return int(i);
}

// Shows the columns of the visible items that are not grouped by, in the items' order and
// widths; every other column of the model is hidden.
void TGridTableView::ApplySections() {
    if (m_updateDepth > 0) {
        m_sectionsPending = true;
        return;
    }
    if (!m_source || m_applying)
        return;
    m_applying = true;
    const int count = m_source->columnCount();
    QList<bool> shown(count, false);
    for (int i = 0; i < m_items.size(); ++i) {
        const int column = m_columns[i];
        if (column < 0 || column >= count)
            continue;
        shown[column] = m_items[i].Visible && (m_groupedItemsVisible || m_items[i].GroupIndex < 0);
        m_header->resizeSection(column, m_items[i].Width);
    }
    for (int c = 0; c < count; ++c)
        m_header->setSectionHidden(c, !shown[c]);
    // The header shows the items' columns in the items' order.
    int visual = 0;
    for (int item : std::as_const(m_order)) {
        const int column = m_columns[item];
        if (column < 0 || column >= count)
            continue;
        if (m_header->visualIndex(column) != visual)
            m_header->moveSection(m_header->visualIndex(column), visual);
        ++visual;
    }
    m_applying = false;
    if (m_autoWidth)
        FitColumns();
    else if (m_header->WordWrap())
        m_tree->Relayout();
    if (m_footer)
        UpdateFooter();
}

void TGridTableView::ScheduleFit() {
    if (m_autoWidth && isVisible())
        m_fitTimer->start();
}

// What a column would like: its caption and the rows in view, measured while the table is shown
// (a hidden tree would lay out every row to answer) and remembered for when it is not.
int TGridTableView::BestFitWidth(int column) const {
    // A caption that wraps needs its longest word, not its whole length on one line.
    int width = m_header->WordWrap() ? m_header->MinimumWidth(column) : m_header->sectionSizeHint(column);
    if (m_tree->isVisible()) {
        const int content = m_tree->ContentWidth(column);
        m_bestFit.insert(column, content);
        width = std::max(width, content);
    } else {
        width = std::max(width, m_bestFit.value(column, 0));
    }
    return std::max(width, m_header->minimumSectionSize());
}

// Columns fitted to the width: each visible column gets its share of the viewport's width (less
// the room kept at the header's right end) in proportion to the width it would like (its best
// fit, or the width the user dragged it to), but never less than its header's minimum; the
// others share what is left.
void TGridTableView::FitColumns() {
    if (!m_autoWidth || m_applying || !m_source)
        return;
    const int available = m_tree->viewport()->width() - m_headerReserve.width();
    if (available <= 0)
        return;
    QList<int> columns;
    for (int i = 0; i < m_items.size(); ++i) {
        const int column = m_columns[i];
        if (column >= 0 && !m_header->isSectionHidden(column))
            columns.append(column);
    }
    if (columns.isEmpty())
        return;
    // Left to right in view order, the last one takes what rounding left.
    std::sort(columns.begin(), columns.end(),
              [this](int a, int b) { return m_header->visualIndex(a) < m_header->visualIndex(b); });
    QHash<int, qint64> wanted;
    for (int column : std::as_const(columns)) {
        const TItem& item = m_items[ItemOfColumn(column)];
        wanted.insert(column, std::max(1, item.UserWidth ? item.Width : BestFitWidth(column)));
    }
    const auto weight = [&wanted](int column) { return wanted.value(column); };
    QHash<int, int> minimum;
    for (int column : std::as_const(columns)) {
        const bool whole = m_items[ItemOfColumn(column)].FitWhole;
        minimum.insert(column, whole ? std::max(MinimumColumnWidth(column), BestFitWidth(column))
                                     : MinimumColumnWidth(column));
    }
    // A column whose share would fall below its minimum is held at it and the others share what
    // is left, until every share is wide enough.
    QHash<int, int> fixed;
    int room = available;
    qint64 total = 0;
    for (bool changed = true; changed;) {
        changed = false;
        room = available;
        total = 0;
        for (int column : std::as_const(columns)) {
            if (fixed.contains(column))
                room -= fixed.value(column);
            else
                total += weight(column);
        }
        for (int column : std::as_const(columns)) {
            if (!fixed.contains(column) &&
                weight(column) * std::max(0, room) / total < minimum.value(column)) {
                fixed.insert(column, minimum.value(column));
                changed = true;
            }
        }
    }
    m_applying = true;
    int used = 0;
    int lastFree = -1;
    for (int column : std::as_const(columns))
        if (!fixed.contains(column))
            lastFree = column;
    for (int column : std::as_const(columns)) {
        int size = fixed.value(column, -1);
        if (size < 0) {
            size = column == lastFree ? std::max(0, room - used)
                                      : int(weight(column) * std::max(0, room) / total);
            used += size;
            size = std::max(size, minimum.value(column));
        }
        m_header->resizeSection(column, size);
    }
    m_applying = false;
    if (m_header->WordWrap())
        m_tree->Relayout();
}

QList<int> TGridTableView::ItemsByGroupIndex() const {
    QList<int> items;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].GroupIndex >= 0)
            items.append(i);
    std::stable_sort(items.begin(), items.end(),
                     [this](int a, int b) { return m_items[a].GroupIndex < m_items[b].GroupIndex; });
    return items;
}

QList<int> TGridTableView::ItemsBySortIndex() const {
    QList<int> items;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].SortIndex >= 0 && m_items[i].SortOrder != TGridSortOrder::None)
            items.append(i);
    std::stable_sort(items.begin(), items.end(),
                     [this](int a, int b) { return m_items[a].SortIndex < m_items[b].SortIndex; });
    return items;
}

void TGridTableView::ApplyGrouping() {
    if (m_updateDepth > 0) {
        m_groupingPending = true;
        return;
    }
    QList<TGridSortFilterProxy::TSortKey> groups, sorts;
    for (int item : ItemsByGroupIndex())
        if (m_columns[item] >= 0)
            groups.append({m_columns[item], QtOrder(m_items[item].SortOrder)});
    const QList<int> sortItems = ItemsBySortIndex();
    for (int item : sortItems)
        if (m_columns[item] >= 0 && m_items[item].GroupIndex < 0)
            sorts.append({m_columns[item], QtOrder(m_items[item].SortOrder)});
    const bool regrouped = groups != m_group->GroupColumns();
    m_group->SetGrouping(groups, sorts);
    // The header shows the first sort column that is not grouped by.
    int indicator = -1;
    Qt::SortOrder order = Qt::AscendingOrder;
    for (int item : sortItems)
        if (m_items[item].GroupIndex < 0 && m_columns[item] >= 0) {
            indicator = m_columns[item];
            order = QtOrder(m_items[item].SortOrder);
            break;
        }
    m_header->setSortIndicator(indicator, order);
    // Group rows at the top level get their expand arrow too; an ungrouped list has no indent.
    m_tree->setRootIsDecorated(!groups.isEmpty() && !m_alwaysExpanded);
    UpdateGroupByBox();
    if (regrouped)
        Q_EMIT Events()->GroupingChanged();
}

void TGridTableView::UpdateGroupByBox() {
    // Buttons of the grouped columns, outermost first, then the box's text: centred when the box
    // holds a column, at the left when it is empty.
    while (QLayoutItem* child = m_groupBoxLayout->takeAt(0)) {
        if (child->widget() && child->widget() != m_groupBoxLabel)
            child->widget()->deleteLater();
        delete child;
    }
    const QList<int> grouped = ItemsByGroupIndex();
    for (int item : grouped) {
        auto* button = new QToolButton(m_groupBox);
        const bool descending = m_items[item].SortOrder == TGridSortOrder::Descending;
        button->setText(ItemCaption(item) +
                        (descending ? QStringLiteral("  \u25BC") : QStringLiteral("  \u25B2")));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setToolTip(tr("Click to change the order; right click to stop grouping by this column",
                              "cSGridGroupButtonHint"));
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QToolButton::clicked, this, [this, item] {
            const bool down = m_items[item].SortOrder == TGridSortOrder::Descending;
            m_items[item].SortOrder = down ? TGridSortOrder::Ascending : TGridSortOrder::Descending;
            ApplyGrouping();
        });
        connect(button, &QToolButton::customContextMenuRequested, this,
                [this, item, button](const QPoint& pos) {
                    QMenu menu;
                    menu.addAction(tr("Ungroup", "cSGridUngroup"), this,
                                   [this, item] { SetItemGroupIndex(item, -1); });
                    menu.exec(button->mapToGlobal(pos));
                });
        m_groupBoxLayout->addWidget(button);
    }
    if (!grouped.isEmpty())
        m_groupBoxLayout->addStretch();
    m_groupBoxLabel->setText(m_groupByText);
    m_groupBoxLayout->addWidget(m_groupBoxLabel, grouped.isEmpty() ? 1 : 0);
    m_groupBoxLayout->addStretch();
    m_groupBoxLabel->setAlignment(Qt::AlignVCenter | (grouped.isEmpty() ? Qt::AlignLeft : Qt::AlignHCenter));
}

void TGridTableView::SetGroupByBoxText(const QString& text) {
    m_groupByText = text;
    m_groupBoxLabel->setText(text);
}

bool TGridTableView::GroupByBoxVisible() const {
    return !m_groupBox->isHidden();
}

void TGridTableView::SetGroupByBoxVisible(bool visible) {
    m_groupBox->setVisible(visible && !m_groupingFixed);
}

void TGridTableView::SetGroupingFixed(bool on) {
    m_groupingFixed = on;
    if (on)
        m_groupBox->hide();
}

void TGridTableView::SetGroupedItemsVisible(bool on) {
    m_groupedItemsVisible = on;
    ApplySections();
}

void TGridTableView::SetFooterVisible(bool visible) {
    m_footer->setVisible(visible);
}

bool TGridTableView::FooterVisible() const {
    return !m_footer->isHidden();
}

void TGridTableView::SetGroupFooters(bool on) {
    m_group->SetGroupFooters(on);
}

void TGridTableView::SetSummaries(const QList<TGridSummaryItem>& groupItems,
                                  const QList<TGridSummaryItem>& footerItems) {
    m_group->SetSummaries(groupItems, footerItems);
    m_footer->updateGeometry();
    m_footer->update();
}

void TGridTableView::SetAfterSummary(std::function<void(TGridGroupProxy& proxy)> hook) {
    m_group->SetAfterSummary(std::move(hook));
}

void TGridTableView::HeaderClicked(int column) {
    if (m_header->m_dropped) {
        m_header->m_dropped = false;
        ApplyGrouping();
        return;
    }
    const int item = ItemOfColumn(column);
    if (item < 0) {
        ApplyGrouping();
        return;
    }
    const Qt::KeyboardModifiers keys = QApplication::keyboardModifiers();
    TItem& clicked = m_items[item];
    const bool sorted = clicked.SortIndex >= 0 && clicked.SortOrder != TGridSortOrder::None;
    const TGridSortOrder next = sorted && clicked.SortOrder == TGridSortOrder::Ascending
                                    ? TGridSortOrder::Descending
                                    : TGridSortOrder::Ascending;
    BeginUpdate();
    if (keys & Qt::ControlModifier) {
        SetItemSorting(item, -1, TGridSortOrder::None);
    } else if (keys & Qt::ShiftModifier) {
        // Another sort column after those there are, or the other order of one that is there.
        SetItemSorting(item, sorted ? clicked.SortIndex : int(ItemsBySortIndex().size()), next);
    } else {
        // The only sort column, besides the grouped ones.
        for (int i = 0; i < m_items.size(); ++i)
            if (i != item && m_items[i].GroupIndex < 0 && m_items[i].SortIndex >= 0)
                SetItemSorting(i, -1, TGridSortOrder::None);
        SetItemSorting(item, 0, next);
    }
    EndUpdate();
}

void TGridTableView::HeaderDroppedOnGroupBox(int column) {
    const int item = ItemOfColumn(column);
    if (item < 0 || m_items[item].GroupIndex >= 0 || m_groupingFixed)
        return;
    SetItemGroupIndex(item, int(ItemsByGroupIndex().size()));
}

QMenu* TGridTableView::HeaderMenu(int item) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (item >= 0) {
        menu->addAction(tr("Sort Ascending", "cSGridSortAscending"), this, [this, item] {
            BeginUpdate();
            SetItemSorting(item, std::max(0, m_items[item].SortIndex), TGridSortOrder::Ascending);
            EndUpdate();
        });
        menu->addAction(tr("Sort Descending", "cSGridSortDescending"), this, [this, item] {
            BeginUpdate();
            SetItemSorting(item, std::max(0, m_items[item].SortIndex), TGridSortOrder::Descending);
            EndUpdate();
        });
        menu->addAction(tr("Clear Sorting", "cSGridClearSorting"), this,
                        [this, item] { SetItemSorting(item, -1, TGridSortOrder::None); })
            ->setEnabled(m_items[item].SortIndex >= 0);
        if (!m_groupingFixed) {
            menu->addSeparator();
            if (m_items[item].GroupIndex < 0)
                menu->addAction(tr("Group By This Column", "cSGridGroupByThisColumn"), this,
                                [this, item] { SetItemGroupIndex(item, int(ItemsByGroupIndex().size())); });
            else
                menu->addAction(tr("Ungroup", "cSGridUngroup"), this,
                                [this, item] { SetItemGroupIndex(item, -1); });
            menu->addAction(m_groupBox->isHidden() ? tr("Show Group By Box", "cSGridShowGroupByBox")
                                                   : tr("Hide Group By Box", "cSGridHideGroupByBox"),
                            this, [this] { SetGroupByBoxVisible(m_groupBox->isHidden()); });
        }
        menu->addSeparator();
        menu->addAction(tr("Remove This Column", "cSGridRemoveThisColumn"), this,
                        [this, item] { SetItemVisible(item, false); })
            ->setEnabled(m_items[item].Customizable);
    }
    menu->addAction(tr("Column Chooser", "cSGridColumnChooser"), this, [this] { ShowCustomization(); });
    menu->addAction(tr("Best Fit (all columns)", "cSGridBestFitAll"), this, [this] { ApplyBestFit(); });
    menu->addSeparator();
    if (!m_groupingFixed)
        menu->addAction(tr("Filter Editor...", "cSGridFilterEditor"), this, [this] { ShowFilterBuilder(); });
    menu->addAction(tr("Show Find Panel", "cSGridShowFindPanel"), this, [this] { ShowFindPanel(); });
    return menu;
}

// ---- items ----

QString TGridTableView::ItemFieldName(int item) const {
    return m_items.value(item).FieldName;
}

QString TGridTableView::ItemCaption(int item) const {
    if (item < 0 || item >= m_items.size())
        return {};
    if (!m_items[item].Caption.isEmpty())
        return m_items[item].Caption;
    const int column = m_columns[item];
    return column >= 0 && m_source ? m_source->headerData(column, Qt::Horizontal).toString()
                                   : m_items[item].FieldName;
}

void TGridTableView::SetItemCaption(int item, const QString& caption) {
    if (item < 0 || item >= m_items.size())
        return;
    m_items[item].Caption = caption;
    const int column = m_columns[item];
    if (column >= 0)
        m_header->headerDataChanged(Qt::Horizontal, column, column);
    UpdateGroupByBox();
}

bool TGridTableView::ItemVisible(int item) const {
    return m_items.value(item).Visible;
}

void TGridTableView::SetItemVisible(int item, bool visible) {
    if (item < 0 || item >= m_items.size() || m_items[item].Visible == visible)
        return;
    m_items[item].Visible = visible;
    ApplySections();
    // The find panel searches the columns shown.
    if (!FindText().trimmed().isEmpty())
        ApplyRowFilter();
}

int TGridTableView::ItemPosition(int item) const {
    return int(m_order.indexOf(item));
}

void TGridTableView::SetItemPosition(int item, int position) {
    if (item < 0 || item >= m_items.size())
        return;
    m_order.removeAll(item);
    m_order.insert(std::clamp<qsizetype>(position, 0, m_order.size()), item);
    ApplySections();
}

int TGridTableView::ItemWidth(int item) const {
    return item >= 0 && item < m_items.size() ? m_items[item].Width : 0;
}

void TGridTableView::SetItemFitWhole(int item, bool whole) {
    if (item < 0 || item >= m_items.size())
        return;
    m_items[item].FitWhole = whole;
    ScheduleFit();
}

void TGridTableView::SetItemWidth(int item, int width) {
    if (item < 0 || item >= m_items.size() || width <= 0)
        return;
    m_items[item].Width = width;
    ApplySections();
}

bool TGridTableView::ItemCustomizable(int item) const {
    return m_items.value(item).Customizable;
}

void TGridTableView::SetItemCustomizable(int item, bool customizable) {
    if (item >= 0 && item < m_items.size())
        m_items[item].Customizable = customizable;
}

int TGridTableView::ItemSortIndex(int item) const {
    return item >= 0 && item < m_items.size() && m_items[item].SortOrder != TGridSortOrder::None
               ? m_items[item].SortIndex
               : -1;
}

TGridSortOrder TGridTableView::ItemSortOrder(int item) const {
    return m_items.value(item).SortOrder;
}

void TGridTableView::SetItemSorting(int item, int sortIndex, TGridSortOrder order) {
    if (item < 0 || item >= m_items.size())
        return;
    QList<int> sorted = ItemsBySortIndex();
    sorted.removeAll(item);
    if (sortIndex >= 0 && order != TGridSortOrder::None)
        sorted.insert(std::clamp<qsizetype>(sortIndex, 0, sorted.size()), item);
    else if (m_items[item].GroupIndex < 0)
        m_items[item].SortOrder = TGridSortOrder::None;
    m_items[item].SortIndex = -1;
    if (sortIndex >= 0 && order != TGridSortOrder::None)
        m_items[item].SortOrder = order;
    for (qsizetype k = 0; k < sorted.size(); ++k)
        m_items[sorted[k]].SortIndex = int(k);
    ApplyGrouping();
}

int TGridTableView::ItemGroupIndex(int item) const {
    return item >= 0 && item < m_items.size() ? m_items[item].GroupIndex : -1;
}

void TGridTableView::SetItemGroupIndex(int item, int groupIndex) {
    if (item < 0 || item >= m_items.size())
        return;
    QList<int> grouped = ItemsByGroupIndex();
    grouped.removeAll(item);
    if (groupIndex >= 0) {
        grouped.insert(std::clamp<qsizetype>(groupIndex, 0, grouped.size()), item);
        if (m_items[item].SortOrder == TGridSortOrder::None)
            m_items[item].SortOrder = TGridSortOrder::Ascending;
    } else if (m_items[item].SortIndex < 0) {
        m_items[item].SortOrder = TGridSortOrder::None;
    }
    m_items[item].GroupIndex = -1;
    for (qsizetype k = 0; k < grouped.size(); ++k)
        m_items[grouped[k]].GroupIndex = int(k);
    ApplySections();
    ApplyGrouping();
}

void TGridTableView::BeginUpdate() {
    ++m_updateDepth;
}

void TGridTableView::EndUpdate() {
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    if (m_sectionsPending) {
        m_sectionsPending = false;
        ApplySections();
    }
    if (m_groupingPending) {
        m_groupingPending = false;
        ApplyGrouping();
    }
}

// ---- records and rows ----

QModelIndex TGridTableView::RecordIndex(int record, int column) const {
    if (!m_source || record < 0 || record >= m_source->rowCount())
        return {};
    return m_group->mapFromSource(m_sort->mapFromSource(m_source->index(record, column)));
}

int TGridTableView::RecordOf(const QModelIndex& index) const {
    if (!index.isValid() || m_group->RowKind(index) != TGridGroupProxy::DataRow)
        return -1;
    return m_sort->mapToSource(m_group->mapToSource(index)).row();
}

int TGridTableView::RecordCount() const {
    return m_source ? m_source->rowCount() : 0;
}

int TGridTableView::FocusedRecordIndex() const {
    return RecordOf(m_tree->currentIndex());
}

void TGridTableView::SetFocusedRecordIndex(int record) {
    const int column = m_tree->currentIndex().isValid() ? m_tree->currentIndex().column() : 0;
    const QModelIndex index = RecordIndex(record, column);
    if (!index.isValid())
        return;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
}

qint64 TGridTableView::RecordKey(int record) const {
    if (!m_source || record < 0 || record >= m_source->rowCount())
        return -1;
    return m_source->index(record, 0).data(TGridRole::Key).toLongLong();
}

QString TGridTableView::DisplayText(int record, int item) const {
    const int column = ColumnOfItem(item);
    if (!m_source || column < 0 || record < 0 || record >= m_source->rowCount())
        return {};
    return TGridEditorCell::Text(m_items[item].Editor, m_source->index(record, column));
}

const TEditRepositoryItem* TGridTableView::ItemEditor(int item) const {
    return item >= 0 && item < m_items.size() ? m_items[item].Editor : nullptr;
}

void TGridTableView::SetItemEditor(int item, const TEditRepositoryItem* editor) {
    if (item < 0 || item >= m_items.size() || m_items[item].Editor == editor)
        return;
    m_items[item].Editor = editor;
    m_tree->viewport()->update();
}

QVariant TGridTableView::Value(int record, int item) const {
    const int column = ColumnOfItem(item);
    if (!m_source || column < 0 || record < 0 || record >= m_source->rowCount())
        return {};
    return m_source->index(record, column).data(TGridRole::SortValue);
}

QModelIndexList TGridTableView::VisibleRows() const {
    QModelIndexList rows;
    for (QModelIndex index = m_group->index(0, 0); index.isValid(); index = m_tree->indexBelow(index))
        if (m_group->RowKind(index) != TGridGroupProxy::FooterRow)
            rows.append(index);
    return rows;
}

TGridRow TGridTableView::RowOf(const QModelIndex& index) const {
    TGridRow row;
    if (m_group->RowKind(index) == TGridGroupProxy::GroupRow) {
        row.Kind = TGridRow::Group;
        row.Level = m_group->Level(index);
        row.GroupIndex = m_group->GroupNumber(index);
        // What the group row shows: its caption and value, and the summaries it holds.
        row.Text = index.siblingAtColumn(0).data(Qt::DisplayRole).toString();
        row.Expanded = m_tree->isExpanded(index);
    } else {
        row.Level = m_group->GroupDepth();
        row.RecordIndex = RecordOf(index);
    }
    return row;
}

int TGridTableView::RowCount() const {
    return int(VisibleRows().size());
}

TGridRow TGridTableView::Row(int row) const {
    const QModelIndexList rows = VisibleRows();
    return row >= 0 && row < rows.size() ? RowOf(rows[row]) : TGridRow{};
}

int TGridTableView::FocusedRowIndex() const {
    const QModelIndex current = m_tree->currentIndex();
    if (!current.isValid())
        return -1;
    return int(VisibleRows().indexOf(current.siblingAtColumn(0)));
}

void TGridTableView::SetFocusedRowIndex(int row) {
    const QModelIndexList rows = VisibleRows();
    if (row < 0 || row >= rows.size())
        return;
    m_tree->setCurrentIndex(rows[row]);
}

QList<TGridRow> TGridTableView::AllRows() const {
    QList<TGridRow> rows;
    for (const QModelIndex& index : m_group->AllRows())
        rows.append(RowOf(index));
    return rows;
}

int TGridTableView::GroupCount() const {
    return m_group->GroupCount();
}

void TGridTableView::ExpandAll() {
    m_expandNewGroups = true;
    m_collapsed.clear();
    m_tree->expandAll();
    for (const QModelIndex& index : m_group->AllRows())
        if (m_group->RowKind(index) == TGridGroupProxy::GroupRow)
            m_expanded.insert(GroupPath(index));
}

void TGridTableView::SetGroupsAlwaysExpanded(bool on) {
    m_alwaysExpanded = on;
    m_tree->setItemsExpandable(!on);
    m_tree->setRootIsDecorated(!on && !ItemsByGroupIndex().isEmpty());
    if (on)
        ExpandAll();
}

void TGridTableView::CollapseAll() {
    if (m_alwaysExpanded)
        return;
    m_expandNewGroups = false;
    m_tree->collapseAll();
    m_expanded.clear();
}

QString TGridTableView::GroupPath(const QModelIndex& index) const {
    QStringList parts;
    for (QModelIndex i = index; i.isValid(); i = i.parent())
        parts.prepend(m_group->GroupCaption(i) + QLatin1Char('=') + m_group->GroupValueText(i));
    return parts.join(QLatin1Char('\x1f'));
}

void TGridTableView::RestoreExpanded(const QModelIndex& parent, int first, int last) {
    for (int r = first; r <= last; ++r) {
        const QModelIndex index = m_group->index(r, 0, parent);
        if (m_group->RowKind(index) != TGridGroupProxy::GroupRow)
            continue;
        // After "expand all", a group first seen later (rows still arriving, an edit) comes
        // expanded like the others.
        if (!m_expanded.contains(GroupPath(index))) {
            if (!m_expandNewGroups || m_collapsed.contains(GroupPath(index)))
                continue;
            m_expanded.insert(GroupPath(index));
        }
        m_tree->expand(index);
        RestoreExpanded(index, 0, m_group->rowCount(index) - 1);
    }
}

int TGridTableView::SelectedRecordCount() const {
    int count = 0;
    for (const QModelIndex& index : m_tree->selectionModel()->selectedRows())
        if (m_group->RowKind(index) == TGridGroupProxy::DataRow)
            ++count;
    return count;
}

QList<int> TGridTableView::SelectedRecordIndexes() const {
    QList<int> records;
    for (const QModelIndex& index : m_tree->selectionModel()->selectedRows())
        if (const int record = RecordOf(index); record >= 0)
            records.append(record);
    std::sort(records.begin(), records.end());
    return records;
}

void TGridTableView::SelectAll() {
    // Every record, those of collapsed groups too: one range per run of rows under one group.
    QItemSelection selection;
    const int lastColumn = std::max(0, m_group->columnCount() - 1);
    QModelIndex first, previous;
    const auto close = [&] {
        if (first.isValid())
            selection.select(first, previous.siblingAtColumn(lastColumn));
    };
    for (const QModelIndex& index : m_group->AllRows()) {
        if (m_group->RowKind(index) != TGridGroupProxy::DataRow)
            continue;
        if (!first.isValid() || index.parent() != previous.parent() || index.row() != previous.row() + 1) {
            close();
            first = index;
        }
        previous = index;
    }
    close();
    m_tree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TGridTableView::ClearSelection() {
    m_tree->selectionModel()->clearSelection();
}

bool TGridTableView::IsEditing() const {
    return m_controller && m_controller->IsEditing();
}

void TGridTableView::PostEditing() {
    if (m_controller)
        m_controller->PostEditing();
}

void TGridTableView::CancelEditing() {
    if (m_controller)
        m_controller->CancelEditing();
}

void TGridTableView::DeleteSelection() {
    if (m_controller)
        m_controller->DeleteRecords(SelectedRecordIndexes());
}

void TGridTableView::AppendRecord() {
    // The new record becomes the data's current one, and the focus follows it there.
    if (m_controller)
        m_controller->AppendRecord();
}

void TGridTableView::DeleteFocusedRecord() {
    const int record = FocusedRecordIndex();
    if (m_controller && record >= 0)
        m_controller->DeleteRecords({record});
}

// ---- find panel and filter ----

bool TGridTableView::FindPanelVisible() const {
    return !m_findPanel->isHidden();
}

void TGridTableView::ShowFindPanel() {
    const bool was = FindPanelVisible();
    m_findPanel->Open();
    if (!was)
        Q_EMIT Events()->FindPanelVisibilityChanged();
}

void TGridTableView::HideFindPanel() {
    if (!FindPanelVisible())
        return;
    m_findPanel->SetText(QString());
    m_findPanel->hide();
    m_tree->setFocus();
    Q_EMIT Events()->FindPanelVisibilityChanged();
}

void TGridTableView::SetFindText(const QString& text) {
    m_findPanel->SetText(text);
}

QString TGridTableView::FindText() const {
    return m_findPanel->Text();
}

void TGridTableView::SetFilter(const TGridFilter& filter) {
    m_filter = filter;
    m_filterEnabled = true;
    m_filterBar->SetFilterOn(true);
    UpdateFilterBar();
    ApplyRowFilter();
}

QString TGridTableView::FilterText() const {
    return m_filter.Text([this](int column) {
        const int item = ItemOfColumn(column);
        return item >= 0 ? ItemCaption(item) : m_sort->headerData(column, Qt::Horizontal).toString();
    });
}

void TGridTableView::UpdateFilterBar() {
    m_filterBar->SetFilterText(m_filter.IsEmpty() ? QString() : FilterText());
}

// The find panel's text and the built filter decide together which rows the sort proxy lets
// through; the proxy removes and inserts the rows that change, so groups keep their state.
void TGridTableView::ApplyRowFilter() {
    QList<int> columns;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_columns[i] >= 0 && m_items[i].Visible)
            columns.append(m_columns[i]);
    m_sort->SetRowFilter(TGridFilter::RowFilter(m_source, columns, m_findPanel->Text(),
                                                m_filterEnabled ? m_filter : TGridFilter{}));
}

void TGridTableView::ShowFilterBuilder() {
    QList<QPair<int, QString>> columns;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_columns[i] >= 0 && (m_items[i].Visible || m_items[i].Customizable))
            columns.append({m_columns[i], ItemCaption(i)});
    TGridFilterBuilder::Run(columns, m_filter, this,
                            [this](const TGridFilter& filter) { SetFilter(filter); });
}

void TGridTableView::SetCustomizationTestHook(std::function<void(QWidget& dialog)> hook) {
    TGridCustomizationForm::SetTestHook(std::move(hook));
}

// The columns the user may show or hide, each with a box; checked shows the column.
void TGridTableView::ShowCustomization() {
    QList<int> offered;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].Customizable && m_columns[i] >= 0)
            offered.append(i);
    TGridCustomizationForm::Run(*this, offered, tr("Columns shown:", "cSGridColumnsShown"), this);
}

// ---- widths, copying, geometry ----

void TGridTableView::SetColumnAutoWidth(bool on) {
    if (m_autoWidth == on)
        return;
    m_autoWidth = on;
    m_tree->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (on)
        FitColumns();
    else
        ApplySections();
}

void TGridTableView::ApplyBestFit() {
    // sizeHintForColumn measures the rows in view only; the header's text counts too.
    m_applying = true;
    for (int i = 0; i < m_items.size(); ++i) {
        const int column = m_columns[i];
        if (column < 0 || m_header->isSectionHidden(column))
            continue;
        const int width = std::max(m_tree->ContentWidth(column), m_header->sectionSizeHint(column));
        m_items[i].Width = std::max(width, m_header->minimumSectionSize());
        m_items[i].UserWidth = false;
        m_header->resizeSection(column, m_items[i].Width);
    }
    m_applying = false;
    if (m_autoWidth)
        FitColumns();
}

int TGridTableView::MinimumColumnWidth(int column) const {
    int width = m_header->MinimumWidth(column);
    if (!FooterVisible() && !m_group->GroupFooters())
        return width;
    // The summaries under the column are read whole: the footer's and the first groups' footers.
    const QFontMetrics metrics(m_tree->font());
    const auto widest = [&](const QString& text) {
        for (const QString& line : text.split(QLatin1Char('\n')))
            width = std::max(width, metrics.horizontalAdvance(line) + 10);
    };
    if (FooterVisible())
        widest(m_group->FooterText(column));
    if (m_group->GroupFooters()) {
        const int groups = std::min(m_group->GroupCount(), 256);
        for (int g = 0; g < groups; ++g) {
            const QModelIndex row = m_group->GroupIndex(g);
            const int rows = row.isValid() ? m_group->rowCount(row) : 0;
            if (rows > 0)
                widest(m_group->index(rows - 1, column, row).data().toString());
        }
    }
    return width;
}

void TGridTableView::SetHeaderReserve(const QSize& reserve) {
    if (reserve == m_headerReserve)
        return;
    m_headerReserve = reserve;
    m_header->SetReserve(reserve);
    m_tree->Relayout();
    FitColumns();
}

void TGridTableView::SetHeaderWordWrap(bool on) {
    m_header->SetWordWrap(on);
    m_tree->Relayout();
    FitColumns();
}

QRect TGridTableView::HeaderRect() const {
    if (m_header->isHidden())
        return {};
    return QRect(m_header->mapTo(this, QPoint(0, 0)), m_header->size());
}

void TGridTableView::SetNoDataText(const QString& text) {
    m_noDataText = text;
    m_tree->viewport()->update();
}

void TGridTableView::CopyToClipboard() {
    const QModelIndex current = m_tree->currentIndex();
    if (!current.isValid() || m_group->RowKind(current) != TGridGroupProxy::DataRow ||
        m_header->isSectionHidden(current.column()))
        return;
    QApplication::clipboard()->setText(
        TGridEditorCell::Text(ItemEditor(ItemOfColumn(current.column())), current));
}

QString TGridTableView::GroupFooterText(int group, int item) const {
    const int column = ColumnOfItem(item);
    const QModelIndex row = m_group->GroupIndex(group);
    if (column < 0 || !row.isValid() || !m_group->GroupFooters())
        return {};
    const QModelIndex footer = m_group->index(m_group->rowCount(row) - 1, column, row);
    return footer.data().toString();
}

QString TGridTableView::FooterText(int item) const {
    const int column = ColumnOfItem(item);
    return column >= 0 && FooterVisible() ? m_group->FooterText(column) : QString();
}

void TGridTableView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_autoWidth)
        FitColumns();
}

void TGridTableView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_autoWidth)
        FitColumns();
    Q_EMIT Events()->GeometryChanged();
}

bool TGridTableView::eventFilter(QObject* watched, QEvent* event) {
    if (m_tree && watched == m_tree->viewport() && event->type() == QEvent::Resize && m_autoWidth)
        FitColumns();
    return QWidget::eventFilter(watched, event);
}

QTreeView* TGridTableView::Tree() const {
    return m_tree;
}

void TGridTableView::SchedulePrepare() {
    if (!isVisible())
        m_prepareTimer->start();
}

// Qt lays out a hidden tree only when it is shown, walking every expanded row; the group sums
// wait for the first paint. Both are done here, so that a switch to the table paints at once.
void TGridTableView::Prepare() {
    if (isVisible() || !m_group->sourceModel() || !m_tree->model())
        return;
    m_tree->doItemsLayout();
    m_group->EnsureSummaries();
}

void TGridTableView::UpdateFooter() {
    if (m_footer)
        m_footer->update();
}
