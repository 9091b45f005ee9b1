#pragma once

#include "TPivotEngine.h"

#include <QList>
#include <QWidget>

class TPivotGrid;

// One area of a pivot grid as a strip of field buttons, in the area's order: the filter, column,
// row or data area, or the field list (the fields in no area, by caption, one under another). A
// button is dragged to another place or area, or onto the field list; a click on it turns the
// order of a row or column field's values; its drop-down glyph opens the field's value filter.
// The row area's buttons take the widths of the row header columns below them.
class TPivotAreaBar : public QWidget {
    Q_OBJECT

public:
    // The field list is no area of the engine: its fields are those not shown.
    static constexpr int FieldListArea = -1;

    TPivotAreaBar(TPivotGrid& grid, int area, QWidget* parent = nullptr);

    int Area() const noexcept { return m_area; }
    // The fields shown, in order.
    const QList<int>& Fields() const noexcept { return m_fields; }
    // Reads the fields again from the engine.
    void Reload();
    // Row area: the buttons' widths; empty: each as wide as its caption needs.
    void SetFixedWidths(const QList<int>& widths);
    // A button's place and its drop-down glyph's.
    QRect ButtonRect(int place) const;
    QRect FilterGlyphRect(int place) const;
    // Where a field dropped at pos goes among the buttons.
    int InsertPlaceAt(const QPoint& pos) const;
    // The text shown while the area is empty.
    QString HintText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // Height of a field button.
    static int ButtonHeight(const QFontMetrics& metrics);
    static constexpr const char* MimeType = "application/x-ledgerwick-pivot-field";

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int ButtonWidth(int place) const;
    // Lines of buttons at a width.
    int Rows(int width) const;
    int PlaceAt(const QPoint& pos) const;
    bool Vertical() const { return m_area == FieldListArea; }
    bool AcceptsDrag(const QDropEvent* event) const;
    void StartDrag(int place);

    TPivotGrid& m_grid;
    int m_area;
    QList<int> m_fields;
    QList<int> m_fixedWidths;
    int m_pressed = -1;
    // The button under the mouse.
    int m_hover = -1;
    QPoint m_pressPos;
    // While something is dragged over: the place it would go to.
    int m_dropPlace = -1;
};
