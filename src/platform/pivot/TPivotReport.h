#pragma once

#include "TGridReportLink.h"
#include "TGridReportRenderer.h"
#include "TPivotEngine.h"

#include <QList>
#include <vector>

class QWidget;

// Lays a pivot grid out on pages and paints them on any paged device, with every group expanded:
// every row and every column. The column headers head every page and the row headers begin every
// page; columns that do not fit beside the row headers go to further bands of pages, each band all
// the rows again. A column is as wide as its field's width or its widest text; merged header cells
// repeat their text on every page they reach.
class TPivotReportRenderer {
public:
    TPivotReportRenderer(const TPivotEngine& engine, const TGridReportSettings& settings);

    // False when progress stopped it.
    bool Render(QPagedPaintDevice& device, const TGridProgress& progress = {});
    int PageCount() const noexcept { return m_pageCount; }
    // The bands of the last Render: each band's first column of cells.
    const QList<int>& BandStarts() const noexcept { return m_bandStarts; }

private:
    QString ColumnText(int column, int level) const;
    qint64 ColumnKey(int column, int level) const;

    const TPivotEngine& m_engine;
    TGridReportSettings m_settings;
    QList<TPivotLine> m_rows;
    QList<TPivotLine> m_columns;
    int m_dataCount = 1;
    int m_columnFields = 0;
    QList<int> m_bandStarts;
    int m_pageCount = 0;
};

// The printing of a pivot grid: print preview, printing after the printer dialog and printing at
// once on the default printer, as a grid's report link prints a view (the same settings and test
// hooks).
class TPivotReportLink : public TGridReportLink {
public:
    bool Print(const TPivotEngine& engine, QWidget* parent, const TGridProgress& progress = {});
    bool PrintQuick(const TPivotEngine& engine, const TGridProgress& progress = {});
    void Preview(const TPivotEngine& engine, QWidget* parent);

private:
    TRender RenderOf(const TPivotEngine& engine) const;
};
