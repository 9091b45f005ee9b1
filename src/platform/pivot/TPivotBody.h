#pragma once

#include "TPivotEngine.h"

#include <QAbstractScrollArea>
#include <QList>
#include <vector>

class TPivotAreaBar;
class TPivotGrid;
class TPivotModel;

// The grid part of a pivot grid: the column headers across the top and the row headers down the
// left stay in place while the cells scroll. Header cells of one group merge; a group with inner
// groups has a button that expands or collapses it. The borders of the row header columns and of
// the cell columns are dragged to change the widths of their fields. The row area's field buttons
// sit in the corner above the row headers.
class TPivotBody : public QAbstractScrollArea {
    Q_OBJECT

public:
    TPivotBody(TPivotGrid& grid, QWidget* parent = nullptr);

    TPivotAreaBar* RowBar() const { return m_rowBar; }
    // Reads the lines and widths again.
    void Reload();
    int RowHeight() const;
    int RowHeaderWidth() const;
    QList<int> RowHeaderWidths() const;
    int HeaderHeight() const;
    int CellColumnWidth(int column) const;
    // The expand button of a header cell at a point of the viewport, as (axis, node); node 0 when
    // there is none.
    std::pair<TPivotAxis, int> ExpandButtonAt(const QPoint& pos) const;
    // Where a header cell's expand button is drawn: the viewport rectangle of the model's column
    // (or row) and level; empty when it is not in view or has none.
    QRect ExpandButtonRect(TPivotAxis axis, int section, int level) const;
    // The whole text at a point of the viewport (its tool tip): a header cell's text, or a cell's
    // headers and value.
    QString TextAt(const QPoint& pos) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct TSpan {
        int First;
        int Last;
        int Levels;
    };
    void UpdateScrollBars();
    void PlaceRowBar();
    int ColumnAt(int x) const;
    int ColumnLeft(int column) const;
    int RowTop(int row) const;
    TPivotHeaderCell Cell(TPivotAxis axis, int section, int level) const;
    TSpan SpanOf(TPivotAxis axis, int section, int level) const;
    QRect CellRect(TPivotAxis axis, const TSpan& span, int level) const;
    // Where a header cell's button and text begin: the part of the cell in sight.
    QRect Anchor(const QRect& rect, bool vertical) const;
    void PaintHeaderCell(QPainter& painter, const QRect& rect, const TPivotHeaderCell& cell,
                         bool vertical) const;
    // The border being dragged: a cell column (>= 0), a row header column (-2 - level), or none (-1).
    int BorderAt(const QPoint& pos) const;

    TPivotGrid& m_grid;
    TPivotModel& m_model;
    TPivotAreaBar* m_rowBar = nullptr;
    const std::vector<std::vector<qint64>>& Keys(TPivotAxis axis) const {
        return axis == TPivotAxis::Rows ? m_rowKeys : m_columnKeys;
    }
    // Mirrors a rectangle of the viewport for a right-to-left layout.
    QRect Placed(const QRect& rect) const;
    QPoint Logical(const QPoint& pos) const;

    // Per level, the header keys of every row and of every column of cells.
    std::vector<std::vector<qint64>> m_rowKeys;
    std::vector<std::vector<qint64>> m_columnKeys;
    // Left of each cell column from the cells' left edge, one more for the right end.
    QList<int> m_columnLefts;
    int m_resizing = -1;
    int m_resizeStart = 0;
    int m_resizeWidth = 0;
};
