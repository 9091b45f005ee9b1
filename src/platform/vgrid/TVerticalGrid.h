#pragma once

#include <QAbstractScrollArea>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <functional>

class QAbstractItemModel;
class TEditRepositoryItem;

// A vertical grid: one record of an item model shown as rows, each a header with the field's
// caption and the value's display text (or its picture) beside it, under category rows that fold
// their rows away. Rows are bound to fields by name (the model's TGridRole::FieldName header role);
// a value's text grows over as many lines as it needs, up to MaxLines, the last one cut with an
// ellipsis; a picture row is PictureHeight high and shows the cell's picture through the model's
// TGridPictureSource, asked for only while the row is painted. Read only; vertical scroll bar only. The
// record follows the model's changes (inserted and removed rows move it). User-interface thread only.
class TVerticalGrid : public QAbstractScrollArea {
    Q_OBJECT

public:
    // Paints a value instead of its text; false leaves it to the text.
    using TCellPainter = std::function<bool(QPainter& painter, const QRect& rect, const QModelIndex& cell)>;

    explicit TVerticalGrid(QWidget* parent = nullptr);
    ~TVerticalGrid() override;

    // The records (nullptr: none). The grid does not own the model.
    void SetModel(QAbstractItemModel* model);
    QAbstractItemModel* Model() const { return m_model; }
    // The record shown: a row of the model; -1 shows none.
    void SetRecord(int record);
    int Record() const;

    // Rows, numbered in the order added. A category row holds the rows added after it up to the
    // next category.
    int AddCategory(const QString& name, const QString& caption);
    int AddRow(const QString& name, const QString& fieldName, const QString& caption = QString());
    int AddPictureRow(const QString& name, const QString& fieldName, const QString& caption = QString());
    int RowCount() const { return int(m_rows.size()); }
    // Removes every row.
    void ClearRows();
    // The row with the name (exactly); -1 when there is none.
    int FindRow(const QString& name) const;
    QString RowName(int row) const { return m_rows[row].Name; }
    QString RowFieldName(int row) const { return m_rows[row].FieldName; }
    bool IsCategory(int row) const { return m_rows[row].Category; }
    bool IsPicture(int row) const { return m_rows[row].Picture; }
    // An empty caption shows the field's label in the model.
    QString RowCaption(int row) const;
    void SetRowCaption(int row, const QString& caption);
    // A picture before the row's caption, where the caption is itself a value (a country's flag
    // before its name); null for none.
    void SetRowCaptionImage(int row, const QIcon& image);
    bool RowVisible(int row) const { return m_rows[row].Visible; }
    void SetRowVisible(int row, bool visible);
    bool Expanded(int category) const { return m_rows[category].Expanded; }
    void SetExpanded(int category, bool expanded);
    void SetCellPainter(int row, TCellPainter painter);
    // The editor a row's value is shown with (its text and alignment, a check box for a yes/no
    // editor); nullptr shows the model's display text. The grid does not own it.
    void SetRowEditor(int row, const TEditRepositoryItem* editor);
    const TEditRepositoryItem* RowEditor(int row) const { return m_rows[row].Editor; }
    // The text a row's value shows for the record now; empty without one (and for picture rows).
    QString RowText(int row) const;
    // The model cell a row shows for the record now; invalid without one.
    QModelIndex RowCell(int row) const;
    // Where a shown row lies in the viewport; empty when it is not shown.
    QRect RowRect(int row) const;
    // The rows shown now, in order: visible, and not folded away under their category.
    QList<int> ShownRows() const;

    // Width of the row headers.
    int HeaderWidth() const { return m_headerWidth; }
    void SetHeaderWidth(int width);
    // Height of the picture rows.
    int PictureHeight() const { return m_pictureHeight; }
    void SetPictureHeight(int height);
    static constexpr int MaxLines = 12;
    // The most a value's tip shows: lines of this many pixels.
    static constexpr int TipWidth = 800;
    static constexpr int TipLines = 30;
    // Lines a value may grow over, 1 to MaxLines (MaxLines at first); the last is cut with an
    // ellipsis.
    int ValueLines() const { return m_valueLines; }
    void SetValueLines(int lines);

    // Changes between these calls are shown in one repaint at the end. Calls nest.
    void BeginUpdate();
    void EndUpdate();

    QSize sizeHint() const override;

Q_SIGNALS:
    // A picture row was clicked on its value, which holds a picture (cell: the model's cell).
    void PictureClicked(int row, const QModelIndex& cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct TRow {
        QString Name;
        QString FieldName;
        QString Caption;
        bool Category = false;
        bool Picture = false;
        bool Visible = true;
        bool Expanded = true;
        int Parent = -1; // the category holding the row
        TCellPainter Painter;
        const TEditRepositoryItem* Editor = nullptr;
        QIcon CaptionImage;
    };
    struct TPlaced {
        int Row;
        int Top;
        int Height;
    };

    void FindColumns();
    void Relayout();
    int ColumnOf(int row) const;
    QModelIndex CellOf(int row) const;
    int RowAt(const QPoint& point) const;
    int TextHeight(const QString& text, int width) const;
    // The width a row's text has in a value cell width pixels wide: less the room of the value's
    // picture where it has one.
    int TextWidth(int row, int width) const;
    int AppendRow(const QString& name, const QString& fieldName, const QString& caption, bool picture);
    // The picture of a picture row's cell fitted to size in device pixels; null when there is none.
    QImage CellPicture(const QModelIndex& cell, const QSize& size) const;

    QPointer<QAbstractItemModel> m_model;
    QPersistentModelIndex m_record;
    QList<TRow> m_rows;
    QList<int> m_columns; // model column of each row, -1 when none
    QList<TPlaced> m_placed;
    int m_contentHeight = 0;
    int m_headerWidth = 180;
    int m_pictureHeight = 120;
    int m_valueLines = MaxLines;
    int m_updateDepth = 0;
    bool m_dirty = false;
};
