/*
 * Draws the pivot table's cells and its merged row and column headers on one scrolling viewport,
 * with the row area's button bar as a child above the row headers. Reload copies column edges and
 * header keys from the engine and model; painting and hit tests work from these copies, so it has
 * to run after fields or lines change. Geometry is worked out from left to right in logical
 * coordinates: Placed mirrors rectangles for drawing and Logical mirrors mouse positions back. A
 * mouse press either starts dragging a border, which sets a field's width through the grid, or
 * toggles an expand box.
 */
#include "TPivotBody.h"

#include "TPivotAreaBar.h"
#include "TPivotGrid.h"
#include "TPivotModel.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

namespace {

// Odd, so that the box has a middle pixel for the strokes of its plus and minus, with 4 pixels on
// each side.
constexpr int ExpandBox = 9;
constexpr int CellPadding = 5;
// How far from a border, in pixels, the mouse still takes hold of it.
constexpr int BorderGrip = 3;
// Keys of the data fields' caption row: one per column of cells, never merged.
constexpr qint64 DataCaptionKey = qint64(1) << 40;

} // namespace

// The bar must exist before Reload, which sets its widths and place. Its parent is the viewport,
// so it lies over what paintEvent draws in the corner.
TPivotBody::TPivotBody(TPivotGrid& grid, QWidget* parent)
    : QAbstractScrollArea(parent), m_grid(grid), m_model(grid.Model()) {
    setObjectName(QStringLiteral("PivotBody"));
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    setFrameShape(QFrame::NoFrame);
    m_rowBar = new TPivotAreaBar(grid, int(TPivotArea::Row), viewport());
    m_rowBar->setObjectName(QStringLiteral("PivotRowArea"));
    m_rowBar->setAutoFillBackground(true);
    Reload();
}

// Cells and header levels share this one height, which lets a row or level be found by plain
// division.
int TPivotBody::RowHeight() const {
    return fontMetrics().height() + 8;
}

// One width for each row field, in the area's order. With no row field there is still one entry,
// wide enough for the grand total's text and the bar's hint; callers rely on the list having a
// first entry.
QList<int> TPivotBody::RowHeaderWidths() const {
    const TPivotEngine& engine = m_grid.Engine();
    const QList<int> fields = engine.AreaFields(TPivotArea::Row);
    QList<int> widths;
    for (const int field : fields)
        widths << engine.Field(field).Width;
    if (widths.isEmpty())
        widths << std::max({150, fontMetrics().horizontalAdvance(m_rowBar->HintText()) + 24,
                            fontMetrics().horizontalAdvance(TPivotEngine::GrandTotalText()) + 24});
    return widths;
}

int TPivotBody::RowHeaderWidth() const {
    int width = 0;
    for (const int w : RowHeaderWidths())
        width += w;
    return width;
}

// At least as high as the row bar: with text 16 high a level takes 24 and the bar 30, so one level
// gives 30 and two give 48. paintEvent stretches the last level over the difference.
int TPivotBody::HeaderHeight() const {
    const int levels = m_grid.Engine().HeaderLevels(TPivotAxis::Columns);
    return std::max(levels * RowHeight(), TPivotAreaBar::ButtonHeight(fontMetrics()) + 6);
}

// m_columnLefts holds one entry more than there are columns, so the last column has a right edge
// too.
int TPivotBody::CellColumnWidth(int column) const {
    return m_columnLefts[column + 1] - m_columnLefts[column];
}

// The model must already show the engine's current lines, since its counts size the tables below.
// Painting indexes these tables by the model's counts, so a change in lines needs another Reload
// before the next paint.
void TPivotBody::Reload() {
    const TPivotEngine& engine = m_grid.Engine();
    m_columnLefts.clear();
    m_columnLefts << 0;
    const int columns = m_model.columnCount();
    for (int c = 0; c < columns; ++c) {
        const int field = engine.DataFieldOfColumn(c);
        // A running sum: widths 100 and 80 give 0, 100, 180. The first 0 is there even without
        // columns, so last() has a value.
        m_columnLefts << m_columnLefts.last() +
                             (field >= 0 ? engine.Field(field).Width : TPivotField::DefaultWidth);
    }
    // Header keys, read once: painting merges runs of equal keys.
    const int rowLevels = engine.HeaderLevels(TPivotAxis::Rows);
    // Indexed by level and then by line, so SpanOf can compare neighbours along one level.
    m_rowKeys.assign(size_t(rowLevels), std::vector<qint64>(size_t(m_model.rowCount())));
    for (int level = 0; level < rowLevels; ++level)
        for (int r = 0; r < m_model.rowCount(); ++r)
            m_rowKeys[size_t(level)][size_t(r)] =
                engine.HeaderKey(TPivotAxis::Rows, m_model.RowLine(r), level);
    const int columnLevels = engine.HeaderLevels(TPivotAxis::Columns);
    const int columnFields = int(engine.AreaFields(TPivotArea::Column).size());
    m_columnKeys.assign(size_t(columnLevels), std::vector<qint64>(size_t(columns)));
    for (int level = 0; level < columnLevels; ++level)
        for (int c = 0; c < columns; ++c)
            m_columnKeys[size_t(level)][size_t(c)] =
                level < columnFields ? engine.HeaderKey(TPivotAxis::Columns, m_model.ColumnLine(c), level)
                                     : DataCaptionKey + c;
    // Without row fields the bar gets an empty list, not the single stand-by width that
    // RowHeaderWidths gives.
    m_rowBar->SetFixedWidths(engine.AreaFields(TPivotArea::Row).isEmpty() ? QList<int>() : RowHeaderWidths());
    m_rowBar->Reload();
    PlaceRowBar();
    UpdateScrollBars();
    viewport()->update();
}

// The bar stands on the lower edge of the header, right above the row header columns whose widths
// its buttons take. HeaderHeight is at least h, so the top doesn't go negative.
void TPivotBody::PlaceRowBar() {
    const int h = TPivotAreaBar::ButtonHeight(fontMetrics()) + 6;
    m_rowBar->setGeometry(Placed(QRect(0, HeaderHeight() - h, RowHeaderWidth(), h)));
}

// Both scroll bars count pixels, and only the room beside and below the headers counts as shown.
// Cells 900 wide in a room of 600 give a range of 0 to 300; if they fit, it is 0 to 0.
void TPivotBody::UpdateScrollBars() {
    const QSize area = viewport()->size();
    const int cellsWidth = m_columnLefts.last();
    const int cellsHeight = m_model.rowCount() * RowHeight();
    const int shownWidth = std::max(0, area.width() - RowHeaderWidth());
    const int shownHeight = std::max(0, area.height() - HeaderHeight());
    horizontalScrollBar()->setRange(0, std::max(0, cellsWidth - shownWidth));
    horizontalScrollBar()->setPageStep(std::max(1, shownWidth));
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, cellsHeight - shownHeight));
    verticalScrollBar()->setPageStep(std::max(1, shownHeight));
    verticalScrollBar()->setSingleStep(RowHeight());
}

// The bar is placed again because its position depends on the viewport's width when the layout
// runs from right to left.
void TPivotBody::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    PlaceRowBar();
}

// The headers stay put on one axis while the cells move, so the pixels can't just be shifted;
// everything is painted again.
void TPivotBody::scrollContentsBy(int, int) {
    viewport()->update();
}

// Mirrors a logical rectangle: in a viewport 400 wide, x 0 to 99 becomes 300 to 399. It must be
// applied once only, as a second call turns the rectangle back.
QRect TPivotBody::Placed(const QRect& rect) const {
    if (layoutDirection() != Qt::RightToLeft)
        return rect;
    QRect mirrored = rect;
    mirrored.moveLeft(viewport()->width() - rect.right() - 1);
    return mirrored;
}

// The way back for a point: in a viewport 400 wide, x = 350 becomes 49.
QPoint TPivotBody::Logical(const QPoint& pos) const {
    if (layoutDirection() != Qt::RightToLeft)
        return pos;
    return QPoint(viewport()->width() - 1 - pos.x(), pos.y());
}

// Gives a logical x. column may equal the column count, which gives the right edge of the last
// column; CellRect uses this.
int TPivotBody::ColumnLeft(int column) const {
    return RowHeaderWidth() + m_columnLefts[column] - horizontalScrollBar()->value();
}

// row may equal the row count here too, for the lower edge of the last row. Rows are equally high
// and need no table of edges.
int TPivotBody::RowTop(int row) const {
    return HeaderHeight() + row * RowHeight() - verticalScrollBar()->value();
}

// Gives -1 outside the cells. With edges 0, 100, 180, an offset of 100 finds 180 as the first
// larger edge, at index 2, and so column 1: a column owns its left edge but not its right one.
int TPivotBody::ColumnAt(int x) const {
    const int inCells = x - RowHeaderWidth() + horizontalScrollBar()->value();
    if (inCells < 0 || inCells >= m_columnLefts.last())
        return -1;
    return int(std::upper_bound(m_columnLefts.begin(), m_columnLefts.end(), inCells) -
               m_columnLefts.begin()) -
           1;
}

// Column levels past the column fields hold the data fields' captions and are made up here, with
// the same key that Reload stores. A column without a data field is captioned as the grand total.
TPivotHeaderCell TPivotBody::Cell(TPivotAxis axis, int section, int level) const {
    const TPivotEngine& engine = m_grid.Engine();
    if (axis == TPivotAxis::Rows)
        return engine.HeaderCell(axis, m_model.RowLine(section), level);
    const int columnFields = int(engine.AreaFields(TPivotArea::Column).size());
    if (level < columnFields)
        return engine.HeaderCell(axis, m_model.ColumnLine(section), level);
    TPivotHeaderCell cell;
    cell.Key = DataCaptionKey + section;
    const int field = engine.DataFieldOfColumn(section);
    cell.Text = field >= 0 ? engine.Field(field).Caption : TPivotEngine::GrandTotalText();
    cell.Kind = m_model.ColumnLine(section).Kind;
    return cell;
}

// Grows both ways from section, so a cell that starts outside the view is still found whole.
// Levels are counted downwards only, so level should be the topmost one the cell covers. With keys
// 7 7 9 above 7 7 4, section 1 at level 0 gives First 0, Last 1 and Levels 2.
TPivotBody::TSpan TPivotBody::SpanOf(TPivotAxis axis, int section, int level) const {
    const auto& keys = Keys(axis);
    const std::vector<qint64>& row = keys[size_t(level)];
    const qint64 key = row[size_t(section)];
    TSpan span{section, section, 1};
    while (span.First > 0 && row[size_t(span.First - 1)] == key)
        --span.First;
    while (span.Last + 1 < int(row.size()) && row[size_t(span.Last + 1)] == key)
        ++span.Last;
    while (level + span.Levels < int(keys.size()) &&
           keys[size_t(level + span.Levels)][size_t(section)] == key)
        ++span.Levels;
    return span;
}

// Gives logical coordinates, which need Placed before drawing. The rectangle may reach far outside
// the view; clipping and Anchor deal with that.
QRect TPivotBody::CellRect(TPivotAxis axis, const TSpan& span, int level) const {
    if (axis == TPivotAxis::Columns) {
        const int left = ColumnLeft(span.First);
        const int right = ColumnLeft(span.Last + 1);
        return QRect(left, level * RowHeight(), right - left, span.Levels * RowHeight());
    }
    const QList<int> widths = RowHeaderWidths();
    int left = 0;
    for (int i = 0; i < level; ++i)
        left += widths[i];
    int width = 0;
    for (int i = level; i < level + span.Levels; ++i)
        width += widths[i];
    const int top = RowTop(span.First);
    return QRect(left, top, width, RowTop(span.Last + 1) - top);
}

// Moves only the top or left edge, and not beyond the cell's own. In a column header the last 59
// pixels are kept for the content: 10 of padding, 9 for the box and 40 for text.
QRect TPivotBody::Anchor(const QRect& rect, bool vertical) const {
    // A merged cell that reaches in from beyond the headers keeps its text in sight.
    QRect anchor = rect;
    // The text stops one line before the cell's end. With a header 48 high and lines of 24, a cell
    // from -100 to 199 gets top 48; once its bottom is at 59 the top is 36, and the text slides
    // away under the header.
    if (vertical && rect.top() < HeaderHeight())
        anchor.setTop(std::max(rect.top(), std::min(HeaderHeight(), rect.bottom() + 1 - RowHeight())));
    else if (!vertical && rect.left() < RowHeaderWidth())
        anchor.setLeft(std::max(
            rect.left(), std::min(RowHeaderWidth(), rect.right() + 1 - 2 * CellPadding - ExpandBox - 40)));
    return anchor;
}

// Already mirrored into viewport coordinates, unlike CellRect. It is empty for an index out of
// range, such as the -1 of ColumnAt, and for a cell that can't expand. The offsets must match
// those in PaintHeaderCell, or clicks miss the drawn box.
QRect TPivotBody::ExpandButtonRect(TPivotAxis axis, int section, int level) const {
    const int count = axis == TPivotAxis::Rows ? m_model.rowCount() : m_model.columnCount();
    if (section < 0 || section >= count || level < 0 || level >= int(Keys(axis).size()))
        return {};
    const TPivotHeaderCell cell = Cell(axis, section, level);
    if (!cell.Expandable)
        return {};
    const QRect rect = Anchor(CellRect(axis, SpanOf(axis, section, level), level), axis == TPivotAxis::Rows);
    const int lineHeight = RowHeight();
    return Placed(
        QRect(rect.left() + CellPadding, rect.top() + (lineHeight - ExpandBox) / 2, ExpandBox, ExpandBox));
}

// Gives the axis and node of the expand box at pos; node 0 stands for none, and mousePressEvent
// ignores it. The corner and the cells belong to neither branch.
std::pair<TPivotAxis, int> TPivotBody::ExpandButtonAt(const QPoint& pos) const {
    const QPoint p = Logical(pos);
    if (p.y() < HeaderHeight() && p.x() >= RowHeaderWidth()) {
        const int column = ColumnAt(p.x());
        const int level = p.y() / RowHeight();
        // Two pixels more on each side make the target 13 wide for a box of 9. r is already
        // mirrored, so it is compared with pos and not with p.
        const QRect r = ExpandButtonRect(TPivotAxis::Columns, column, level).adjusted(-2, -2, 2, 2);
        if (r.contains(pos))
            return {TPivotAxis::Columns, Cell(TPivotAxis::Columns, column, level).Node};
    } else if (p.y() >= HeaderHeight() && p.x() < RowHeaderWidth()) {
        const int row = (p.y() - HeaderHeight() + verticalScrollBar()->value()) / RowHeight();
        const QList<int> widths = RowHeaderWidths();
        int level = 0;
        // Steps over the right edges of the header columns: with widths 80, 60, 70 and x = 150 the
        // edges 80 and 140 are passed, which gives level 2. The last level takes what remains.
        for (int left = widths[0]; level + 1 < widths.size() && p.x() >= left; left += widths[++level]) {
        }
        const QRect r = ExpandButtonRect(TPivotAxis::Rows, row, level).adjusted(-2, -2, 2, 2);
        if (r.contains(pos))
            return {TPivotAxis::Rows, Cell(TPivotAxis::Rows, row, level).Node};
    }
    return {TPivotAxis::Rows, 0};
}

// A header gives its own text; a cell gives its row path, column path and value, such as "North /
// Shoes, Q1: 15". An empty result means there is nothing to show.
QString TPivotBody::TextAt(const QPoint& pos) const {
    const QPoint p = Logical(pos);
    const int column = ColumnAt(p.x());
    const int row =
        p.y() < HeaderHeight() ? -1 : (p.y() - HeaderHeight() + verticalScrollBar()->value()) / RowHeight();
    // Below the last row; this has to come before row is used to look up a header or a cell.
    if (row >= m_model.rowCount())
        return {};
    if (p.y() < HeaderHeight()) {
        // HeaderHeight may exceed the height of the levels, so the division can give a level past
        // the last one.
        const int level = p.y() / RowHeight();
        if (column < 0 || level >= int(m_columnKeys.size()))
            return {};
        return Cell(TPivotAxis::Columns, column, level).Text;
    }
    if (p.x() < RowHeaderWidth()) {
        const QList<int> widths = RowHeaderWidths();
        int level = 0;
        for (int left = widths[0]; level + 1 < widths.size() && p.x() >= left; left += widths[++level]) {
        }
        return Cell(TPivotAxis::Rows, row, level).Text;
    }
    if (column < 0)
        return {};
    const QString value = m_model.data(m_model.index(row, column)).toString();
    if (value.isEmpty())
        return {};
    const QStringList rowPath =
        m_model.headerData(row, Qt::Vertical, TPivotModel::HeaderPathRole).toStringList();
    const QStringList columnPath =
        m_model.headerData(column, Qt::Horizontal, TPivotModel::HeaderPathRole).toStringList();
    return rowPath.join(QStringLiteral(" / ")) + QStringLiteral(", ") +
           columnPath.join(QStringLiteral(" / ")) + QStringLiteral(": ") + value;
}

bool TPivotBody::viewportEvent(QEvent* event) {
    // The tip is made afresh from the mouse position. Where there is no text, a tip still open
    // from the place before is hidden.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = TextAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// rect is logical and covers the whole merged cell: the fill and borders use all of it, while the
// box and text share a single line at the anchored corner. vertical is true for row headers.
void TPivotBody::PaintHeaderCell(QPainter& painter, const QRect& rect, const TPivotHeaderCell& cell,
                                 bool vertical) const {
    const QPalette& pal = palette();
    const QRect placed = Placed(rect);
    QColor fill = pal.color(QPalette::Button);
    if (cell.Kind != TPivotLine::Value)
        fill = fill.darker(106);
    painter.fillRect(placed, fill);
    painter.setPen(pal.color(QPalette::Mid));
    painter.drawLine(placed.topRight(), placed.bottomRight());
    painter.drawLine(placed.bottomLeft(), placed.bottomRight());
    QRect text = Anchor(rect, vertical).adjusted(CellPadding, 0, -CellPadding, 0);
    // With the full height, the text would be centred in the merged cell, away from the expand box
    // on its first line.
    text.setHeight(std::min(rect.height(), RowHeight()));
    if (cell.Expandable) {
        const QRect box =
            Placed(QRect(text.left(), text.top() + (RowHeight() - ExpandBox) / 2, ExpandBox, ExpandBox));
        painter.setPen(pal.color(QPalette::Dark));
        painter.setBrush(pal.color(QPalette::Base));
        // drawRect with a pen one pixel wide covers one pixel more than the rectangle's size,
        // hence the -1.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(pal.color(QPalette::ButtonText));
        const int mid = box.top() + ExpandBox / 2;
        painter.drawLine(box.left() + 2, mid, box.right() - 2, mid);
        // The upright stroke turns the minus into a plus for a collapsed cell.
        if (!cell.Expanded)
            painter.drawLine(box.left() + ExpandBox / 2, box.top() + 2, box.left() + ExpandBox / 2,
                             box.bottom() - 2);
        text.setLeft(text.left() + ExpandBox + 4);
    }
    QFont font = painter.font();
    font.setBold(cell.Kind != TPivotLine::Value);
    painter.setFont(font);
    painter.setPen(pal.color(QPalette::ButtonText));
    painter.drawText(Placed(text), int(Qt::AlignVCenter | Qt::AlignLeading),
                     QFontMetrics(font).elidedText(cell.Text, Qt::ElideRight, text.width()));
    // The painter goes on to other cells, so the bold font must not carry over.
    font.setBold(false);
    painter.setFont(font);
}

// Paints the cells, the column headers, the row headers and the corner in turn. The first three
// are clipped to their own regions, because cells and merged headers that are partly scrolled away
// would otherwise run into their neighbours.
void TPivotBody::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setLayoutDirection(layoutDirection());
    const QPalette& pal = palette();
    const QRect area = viewport()->rect();
    painter.fillRect(area, pal.base());
    const int headerHeight = HeaderHeight();
    const int rowHeaderWidth = RowHeaderWidth();
    const int rowHeight = RowHeight();
    const int rows = m_model.rowCount();
    const int columns = m_model.columnCount();

    // The visible columns and rows of cells.
    int firstColumn = std::max(0, ColumnAt(rowHeaderWidth));
    int lastColumn = ColumnAt(area.width() - 1);
    // ColumnAt found no column at the right edge, as when the cells end before it; painting then
    // runs to the last column.
    if (lastColumn < 0)
        lastColumn = columns - 1;
    if (columns == 0)
        firstColumn = 0, lastColumn = -1;
    const int firstRow = std::max(0, verticalScrollBar()->value() / rowHeight);
    // Includes a row of which only a part shows at the lower edge.
    const int lastRow =
        std::min(rows - 1, (verticalScrollBar()->value() + area.height() - headerHeight) / rowHeight);

    // Cells.
    painter.save();
    painter.setClipRect(Placed(QRect(rowHeaderWidth, headerHeight, area.width(), area.height())));
    const QColor totalFill = pal.color(QPalette::AlternateBase).darker(102);
    const QColor grandFill = pal.color(QPalette::Button).lighter(104);
    const QColor gridLine = pal.color(QPalette::Midlight).darker(108);
    for (int r = firstRow; r <= lastRow; ++r) {
        const int top = RowTop(r);
        for (int c = firstColumn; c <= lastColumn; ++c) {
            const QRect rect(ColumnLeft(c), top, CellColumnWidth(c), rowHeight);
            const QModelIndex index = m_model.index(r, c);
            const int kind = m_model.data(index, TPivotModel::LineKindRole).toInt();
            const QRect placed = Placed(rect);
            if (kind == TPivotLine::GrandTotal)
                painter.fillRect(placed, grandFill);
            else if (kind == TPivotLine::Total)
                painter.fillRect(placed, totalFill);
            painter.setPen(gridLine);
            painter.drawLine(placed.topRight(), placed.bottomRight());
            painter.drawLine(placed.bottomLeft(), placed.bottomRight());
            const QString text = m_model.data(index).toString();
            if (text.isEmpty())
                continue;
            QFont font = painter.font();
            font.setBold(kind != TPivotLine::Value);
            painter.setFont(font);
            painter.setPen(pal.color(QPalette::Text));
            // Values stand at the trailing edge, and one that doesn't fit loses its front to the
            // ellipsis.
            const QRect textRect = rect.adjusted(CellPadding, 0, -CellPadding, 0);
            painter.drawText(Placed(textRect), int(Qt::AlignVCenter | Qt::AlignTrailing),
                             QFontMetrics(font).elidedText(text, Qt::ElideLeft, textRect.width()));
            font.setBold(false);
            painter.setFont(font);
        }
    }
    painter.restore();

    // Column headers, merged along the columns and down the levels.
    painter.save();
    painter.setClipRect(Placed(QRect(rowHeaderWidth, 0, area.width(), headerHeight)));
    painter.fillRect(Placed(QRect(rowHeaderWidth, 0, area.width(), headerHeight)),
                     pal.color(QPalette::Button));
    for (int level = 0; level < int(m_columnKeys.size()); ++level) {
        // Goes from span to span, not from column to column, so a merged cell is painted once; the
        // first span may begin before firstColumn.
        for (int c = firstColumn; c <= lastColumn;) {
            const TSpan span = SpanOf(TPivotAxis::Columns, c, level);
            const qint64 key = m_columnKeys[size_t(level)][size_t(c)];
            // An equal key one level up means that cell reaches down to here and has been painted
            // already.
            if (level == 0 || m_columnKeys[size_t(level - 1)][size_t(c)] != key) {
                QRect rect = CellRect(TPivotAxis::Columns, span, level);
                // Fills the strip left when the row bar makes the header higher than its levels:
                // with one level of 24 in a header of 30, the bottom moves from 23 to 29.
                if (level + span.Levels == int(m_columnKeys.size()))
                    rect.setBottom(headerHeight - 1);
                PaintHeaderCell(painter, rect, Cell(TPivotAxis::Columns, c, level), false);
            }
            c = span.Last + 1;
        }
    }
    painter.restore();

    // Row headers.
    painter.save();
    painter.setClipRect(Placed(QRect(0, headerHeight, rowHeaderWidth, area.height())));
    painter.fillRect(Placed(QRect(0, headerHeight, rowHeaderWidth, area.height())),
                     pal.color(QPalette::Window));
    // The same walk, down the rows. CellRect looks up a width for each level, so RowHeaderWidths
    // needs at least as many entries as there are row levels.
    for (int level = 0; level < int(m_rowKeys.size()); ++level) {
        for (int r = firstRow; r <= lastRow;) {
            const TSpan span = SpanOf(TPivotAxis::Rows, r, level);
            const qint64 key = m_rowKeys[size_t(level)][size_t(r)];
            if (level == 0 || m_rowKeys[size_t(level - 1)][size_t(r)] != key)
                PaintHeaderCell(painter, CellRect(TPivotAxis::Rows, span, level),
                                Cell(TPivotAxis::Rows, r, level), true);
            r = span.Last + 1;
        }
    }
    painter.restore();

    // The corner above the row headers.
    const QRect corner = Placed(QRect(0, 0, rowHeaderWidth, headerHeight));
    painter.fillRect(corner, pal.color(QPalette::Window));
    painter.setPen(pal.color(QPalette::Mid));
    painter.drawLine(corner.bottomLeft(), corner.bottomRight());
    // The upright line goes on the side that faces the cells, which is the left one in a layout
    // from right to left.
    painter.drawLine(layoutDirection() == Qt::RightToLeft ? corner.topLeft() : corner.topRight(),
                     layoutDirection() == Qt::RightToLeft ? corner.bottomLeft() : corner.bottomRight());
}

// Names a border by one number: a column of cells by its index, the right edge of row header level
// n by -2 - n, and no border by -1. So -2 is level 0 and -3 is level 1.
int TPivotBody::BorderAt(const QPoint& pos) const {
    const QPoint p = Logical(pos);
    const int rowHeaderWidth = RowHeaderWidth();
    // Row header borders can be gripped at any height and come before column borders near the
    // headers' edge. Without row fields there is no field to take the width.
    if (p.x() < rowHeaderWidth + BorderGrip && !m_grid.Engine().AreaFields(TPivotArea::Row).isEmpty()) {
        const QList<int> widths = RowHeaderWidths();
        int right = 0;
        for (int level = 0; level < widths.size(); ++level) {
            right += widths[level];
            if (std::abs(p.x() - right) <= BorderGrip)
                return -2 - level;
        }
        return -1;
    }
    // Column borders can be gripped in the header only, and the new width needs a data field to
    // belong to.
    if (p.y() >= HeaderHeight() || m_grid.Engine().AreaFields(TPivotArea::Data).isEmpty())
        return -1;
    // Looks 4 pixels back, so that a position just past a border still finds the column to its
    // left: with a border at 180, x = 183 looks at 179, and the distance of 3 still counts.
    const int column = ColumnAt(p.x() - BorderGrip - 1);
    if (column < 0)
        return -1;
    return std::abs(ColumnLeft(column + 1) - p.x()) <= BorderGrip ? column : -1;
}

// Borders are tested before expand boxes, so a press that could mean either one starts resizing.
void TPivotBody::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const int border = BorderAt(pos);
    if (border != -1) {
        m_resizing = border;
        // The start is kept as a logical x, so that dragging towards the trailing side widens a
        // column in both layout directions.
        m_resizeStart = Logical(pos).x();
        m_resizeWidth = border >= 0 ? CellColumnWidth(border) : RowHeaderWidths()[-2 - border];
        return;
    }
    const auto [axis, node] = ExpandButtonAt(pos);
    if (node > 0)
        m_grid.ToggleExpanded(axis, node);
}

void TPivotBody::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // -1 means that no border is being dragged, the same value BorderAt gives for none; moves then
    // only change the cursor.
    if (m_resizing == -1) {
        if (BorderAt(pos) != -1)
            viewport()->setCursor(Qt::SplitHCursor);
        else
            viewport()->unsetCursor();
        return;
    }
    // Counted from the start of the drag and not from the last move: a width of 100 gripped at x =
    // 240 and now at 265 gives 125.
    const int width = m_resizeWidth + Logical(pos).x() - m_resizeStart;
    const TPivotEngine& engine = m_grid.Engine();
    // The width belongs to the field, so other columns of the same data field get it too. The
    // field is looked up on each move, and a row level that is no longer there gives -1.
    const int field = m_resizing >= 0 ? engine.DataFieldOfColumn(m_resizing)
                                      : engine.AreaFields(TPivotArea::Row).value(-2 - m_resizing, -1);
    m_grid.SetFieldWidth(field, width);
}

// The release of any mouse button ends the drag; the widths were set along the way, so nothing is
// left to apply.
void TPivotBody::mouseReleaseEvent(QMouseEvent*) {
    m_resizing = -1;
}
