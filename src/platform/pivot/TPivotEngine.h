#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

// Where a field of a pivot grid stands.
enum class TPivotArea { Filter = 0, Column = 1, Row = 2, Data = 3 };
enum class TPivotSortOrder { Ascending, Descending };
// The two axes of the grid: the row headers down the left, the column headers across the top.
enum class TPivotAxis { Rows, Columns };

// One field of a pivot grid: a column of the source records, shown in one of the four areas. Row
// and column fields group the records by their values; data fields are summed per cell.
struct TPivotField {
    // The field's unique name; stored layouts name fields by it.
    QString Name;
    QString Caption;
    // The column of the source record it reads.
    int Column = -1;
    TPivotArea Area = TPivotArea::Filter;
    // Place within its area, from 0.
    int AreaIndex = 0;
    // False: in no area, only in the field list.
    bool Visible = true;
    // Pixels: of the row header column of a row field, of each cell column of a data field.
    int Width = DefaultWidth;
    // Order of a row or column field's values.
    TPivotSortOrder SortOrder = TPivotSortOrder::Ascending;
    // The text of a value (a group's or a sum's); empty: the value's own text.
    std::function<QString(const QVariant& value)> DisplayText;

    static constexpr int DefaultWidth = 100;
    static constexpr int MinWidth = 20;
    static constexpr int MaxWidth = 2000;
};

// One line of an axis: a group's value, the total of an expanded group after its inner groups, or
// the grand total.
struct TPivotLine {
    enum TKind { Value, Total, GrandTotal };
    TKind Kind = Value;
    // The group's node (0, the root, for the grand total).
    int Node = 0;
    // The group's level: its field's place on the axis (-1 for the grand total).
    int Level = -1;
};

// One cell of the headers of an axis, at one line and one level (a row header column, or a column
// header row). Cells with the same Key next to each other along the axis or across levels show as
// one merged cell.
struct TPivotHeaderCell {
    qint64 Key = 0;
    QString Text;
    // A group with inner groups: the cell carries an expand or collapse button.
    bool Expandable = false;
    bool Expanded = false;
    int Node = 0;
    TPivotLine::TKind Kind = TPivotLine::Value;
};

// A pivot engine without widgets: the records, the fields in their areas, and the sums per row
// group and column group. Records are read once (BeginLoad, AddRecord, EndLoad) and kept as value
// numbers per field, so rearranging, filtering and sorting only group numbers again. Rows end in a
// grand-total row; columns have none. An expanded group with inner groups is followed by its total
// line; a collapsed one is a single line with its totals. Data fields are summed over their values
// that are not Null; a cell without any such value is Null. User-interface thread only.
class TPivotEngine : public QObject {
    Q_OBJECT

public:
    explicit TPivotEngine(QObject* parent = nullptr);
    ~TPivotEngine() override;

    // Fields, set up once; a field's Area, AreaIndex, Visible, Width and SortOrder change later
    // through the calls below. Field names are unique.
    void AddField(const TPivotField& field);
    int FieldCount() const noexcept { return int(m_fields.size()); }
    const TPivotField& Field(int index) const { return m_fields[size_t(index)].Def; }
    // -1 when there is none.
    int FieldIndex(const QString& name) const;
    // The visible fields of an area, in their order.
    QList<int> AreaFields(TPivotArea area) const;

    // The records: every one read anew. A row holds at least as many values as the fields' highest
    // Column + 1.
    void BeginLoad();
    void AddRecord(const QVariant* row);
    void EndLoad();
    bool Loaded() const noexcept { return m_loaded; }
    int RecordCount() const noexcept { return m_recordCount; }

    // Rearranging: puts the field at index (clamped) of area, visible; the fields after it move
    // down. Regroups.
    void MoveField(int field, TPivotArea area, int index);
    // Hides a field (into the field list) or shows it again at the end of its area.
    void SetFieldVisible(int field, bool visible);
    void SetFieldWidth(int field, int width);
    void SetSortOrder(int field, TPivotSortOrder order);
    // The value filter of a field: records whose value of the field is among excluded are left
    // out, whatever area the field is in.
    void SetExcludedValues(int field, const QList<QVariant>& excluded);
    QList<QVariant> ExcludedValues(int field) const;
    // Every value of a field in the records, in the field's order; Null first.
    QList<QVariant> DistinctValues(int field) const;
    // Applies a whole arrangement at once (a stored layout): for each field by name, its area,
    // place, visibility, width and order. Fields it does not name keep theirs, after those it names.
    void ApplyArrangement(const QList<TPivotField>& arrangement);

    // Expanding and collapsing a group of a row or column field: by value, wherever it shows.
    void SetExpanded(TPivotAxis axis, int node, bool expanded);
    bool IsExpanded(TPivotAxis axis, int node) const;
    bool HasChildren(TPivotAxis axis, int node) const;

    // The layout as it shows, or with every group expanded (printing).
    const QList<TPivotLine>& Lines(TPivotAxis axis) const;
    QList<TPivotLine> ExpandedLines(TPivotAxis axis) const;
    // Header levels of an axis: the row header columns (the row fields, at least 1), the column
    // header rows (the column fields, plus one for the data fields' captions when there are
    // several, at least 1).
    int HeaderLevels(TPivotAxis axis) const;
    // The header cell of a line at a level, and its Key alone (no text made).
    TPivotHeaderCell HeaderCell(TPivotAxis axis, const TPivotLine& line, int level) const;
    qint64 HeaderKey(TPivotAxis axis, const TPivotLine& line, int level) const;
    // The data field a column of cells shows; -1 when there is no data field.
    int DataFieldOfColumn(int column) const;
    // Columns of cells for lines of the column axis: each line once per data field.
    int CellColumns(const QList<TPivotLine>& columnLines) const;

    // The sum of the data field (a place in AreaFields(Data)) for a row line and a column line;
    // Null when no record there has a value.
    QVariant CellValue(const TPivotLine& row, const TPivotLine& column, int dataIndex) const;
    // Its text through the data field's DisplayText; empty for Null.
    QString CellText(const TPivotLine& row, const TPivotLine& column, int dataIndex) const;
    // A value's text through a field's DisplayText.
    QString ValueText(int field, const QVariant& value) const;
    // A group's value and its field.
    QVariant NodeValue(TPivotAxis axis, int node) const;
    int NodeField(TPivotAxis axis, int node) const;

    // The texts of the engine's own lines.
    static QString GrandTotalText();
    static QString TotalText(const QString& groupText);

Q_SIGNALS:
    // The lines or the cells changed (regrouped, expanded, collapsed): read everything again.
    void Changed();
    // Only a width changed.
    void WidthChanged();

private:
    // A value as the engine tells values apart: Null, a number or a text.
    struct TKey {
        int Kind = 0; // 0 Null, 1 number, 2 text
        double Number = 0;
        QString Text;
        bool operator==(const TKey& other) const {
            return Kind == other.Kind && Number == other.Number && Text == other.Text;
        }
        bool operator<(const TKey& other) const;
    };
    friend size_t qHash(const TKey& key, size_t seed) noexcept;
    static TKey KeyOf(const QVariant& value);

    struct TFieldData {
        TPivotField Def;
        // Per record, the number of its value.
        std::vector<int> Ids;
        // Per value number: the value, its key, its rank in ascending order.
        std::vector<QVariant> Values;
        std::vector<TKey> Keys;
        std::vector<int> Rank;
        QHash<TKey, int> IdOfKey;
        // Per record, the value as a number for sums; NaN for Null or no number.
        std::vector<double> Numbers;
        QList<QVariant> Excluded;
        // Keys of collapsed groups.
        QList<TKey> Collapsed;
    };
    struct TNode {
        int Parent = -1;
        int Level = -1;
        int Value = -1;
        std::vector<int> Children;
    };
    struct TTree {
        QList<int> Fields;
        std::vector<TNode> Nodes;
        QList<TPivotLine> Lines;
    };

    void Regroup();
    void BuildTree(TTree& tree, const std::vector<int>& records, std::vector<int>& leafOf);
    void SortTree(TTree& tree);
    QList<TPivotLine> BuildLines(const TTree& tree, bool allExpanded, bool grandTotal) const;
    void AppendLines(const TTree& tree, int node, bool allExpanded, QList<TPivotLine>& lines) const;
    bool NodeExpanded(const TTree& tree, int node) const;
    void Renumber(TPivotArea area);
    const TTree& Tree(TPivotAxis axis) const { return axis == TPivotAxis::Rows ? m_rows : m_columns; }
    int LineNode(const TPivotLine& line) const { return line.Kind == TPivotLine::GrandTotal ? 0 : line.Node; }

    std::vector<TFieldData> m_fields;
    int m_recordCount = 0;
    bool m_loaded = false;
    TTree m_rows;
    TTree m_columns;
    QList<int> m_dataFields;
    // Sums and counts per (row node, column node) and data field.
    QHash<quint64, int> m_cellOf;
    std::vector<double> m_sums;
    std::vector<int> m_counts;
};
