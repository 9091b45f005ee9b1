/*
 * Groups flat records into a tree of row groups and a tree of column groups, and sums the data
 * fields where the two cross. Loading runs BeginLoad, AddRecord per record, then EndLoad; it gives
 * each distinct value of a field an id, and trees, filters and sort ranks work on these ids.
 * Regroup rebuilds trees, sums and lines from the stored records when fields move or filters
 * change, while sorting and expanding keep the nodes and sums and only renew the lines. Readers
 * pass a line back to get its headers and cells; its node number holds only until the next
 * Regroup.
 */
#include "TPivotEngine.h"

#include "uVariantTypes.h"

#include <QCoreApplication>
#include <QDate>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Marks a record without a number in a data field. Regroup finds it with value == value, which is
// false only for NaN.
constexpr double NoNumber = std::numeric_limits<double>::quiet_NaN();

// Bool counts as a number, so true adds 1 to a sum and shares a group with the number 1.
bool IsNumberType(int type) {
    return IsWholeNumberType(type) || type == QMetaType::Double || type == QMetaType::Float ||
           type == QMetaType::Bool;
}

// Packs both nodes into one key, the row in the high half: row 2, column 3 gives 2 * 2^32 + 3 =
// 8589934595. The casts through quint32 keep a sign from spreading into the other half.
quint64 CellKey(int rowNode, int columnNode) {
    return (quint64(quint32(rowNode)) << 32) | quint32(columnNode);
}

// Header keys: a group's node (from 1), the total of a group, the grand total.
constexpr qint64 GrandTotalKey = -1;
// Maps nodes to -2 and below, clear of the grand total's -1 and of the positive group keys: node 1
// gives -3, node 4 gives -6.
qint64 TotalKey(int node) {
    return -qint64(node) - 2;
}

} // namespace

// Hashes only the part that the kind uses, so blank keys all land on the seed whatever their other
// members hold.
size_t qHash(const TPivotEngine::TKey& key, size_t seed) noexcept {
    switch (key.Kind) {
    case 1:
        return qHash(key.Number, seed) ^ 0x9e37u;
    case 2:
        return qHash(key.Text, seed);
    default:
        return seed;
    }
}

// Orders blanks before numbers and numbers before texts. KeyOf never yields a NaN number, which
// would break the strict ordering that std::sort needs in EndLoad.
bool TPivotEngine::TKey::operator<(const TKey& other) const {
    if (Kind != other.Kind)
        return Kind < other.Kind;
    if (Kind == 1)
        return Number < other.Number;
    if (Kind == 2) {
        // Different texts may compare as equal in the locale; the plain comparison then decides,
        // so that they still have a fixed order.
        const int c = QString::localeAwareCompare(Text, other.Text);
        return c != 0 ? c < 0 : Text < other.Text;
    }
    return false;
}

// Reduces a value to what grouping compares, so an int 1 and a double 1.0 fall into one group.
// Null is tested before the type, as a null number would otherwise convert to 0 and join the
// zeros.
TPivotEngine::TKey TPivotEngine::KeyOf(const QVariant& value) {
    TKey key;
    if (!value.isValid() || value.isNull())
        return key;
    const int type = value.typeId();
    if (IsNumberType(type)) {
        key.Kind = 1;
        key.Number = value.toDouble();
        // NaN is no number to tell apart.
        if (key.Number != key.Number)
            key.Kind = 0;
        return key;
    }
    key.Kind = 2;
    // The ISO form puts the year first and pads month and day, so dates with four-digit years sort
    // by time although they are compared as text.
    key.Text = type == QMetaType::QDate ? value.toDate().toString(Qt::ISODate) : value.toString();
    return key;
}

TPivotEngine::TPivotEngine(QObject* parent) : QObject(parent) {}

TPivotEngine::~TPivotEngine() = default;

QString TPivotEngine::GrandTotalText() {
    return QCoreApplication::translate("TPivotGrid", "Grand Total", "cSPivotGrandTotal");
}

QString TPivotEngine::TotalText(const QString& groupText) {
    return QCoreApplication::translate("TPivotGrid", "%1 Total", "cSPivotGroupTotal").arg(groupText);
}

// Call this before loading: AddRecord appends one entry per record to the arrays of the fields
// present at that time, and Regroup indexes them by record number.
void TPivotEngine::AddField(const TPivotField& field) {
    TFieldData data;
    data.Def = field;
    data.Def.Width = std::clamp(field.Width, TPivotField::MinWidth, TPivotField::MaxWidth);
    m_fields.push_back(std::move(data));
}

int TPivotEngine::FieldIndex(const QString& name) const {
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].Def.Name == name)
            return int(i);
    return -1;
}

// Lists the visible fields of an area in display order. The sort is stable, so fields with the
// same AreaIndex stay in the order they were added.
QList<int> TPivotEngine::AreaFields(TPivotArea area) const {
    QList<int> fields;
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].Def.Visible && m_fields[i].Def.Area == area)
            fields << int(i);
    std::stable_sort(fields.begin(), fields.end(), [this](int a, int b) {
        return m_fields[size_t(a)].Def.AreaIndex < m_fields[size_t(b)].Def.AreaIndex;
    });
    return fields;
}

// ---- records ----

void TPivotEngine::BeginLoad() {
    // Drops the records but keeps Excluded and Collapsed, which hold values and keys rather than
    // ids and so still apply after a reload. The trees refer to the old ids until EndLoad
    // regroups, so nodes must not be read in between.
    m_recordCount = 0;
    m_loaded = false;
    for (TFieldData& f : m_fields) {
        f.Ids.clear();
        f.Values.clear();
        f.Keys.clear();
        f.Rank.clear();
        f.IdOfKey.clear();
        f.Numbers.clear();
    }
}

// Stores the record in every field, hidden ones included, so a field can be shown or moved later
// without loading again. The row must reach as far as the largest Column of the fields.
void TPivotEngine::AddRecord(const QVariant* row) {
    for (TFieldData& f : m_fields) {
        const QVariant& value = row[f.Def.Column];
        TKey key = KeyOf(value);
        auto it = f.IdOfKey.constFind(key);
        int id;
        if (it == f.IdOfKey.cend()) {
            // The next id is the count of values so far, so ids follow first appearance. The value
            // kept for display is the first one met with this key.
            id = int(f.Values.size());
            // The map takes its copy of the key before the key is moved into Keys; the other way
            // round it would store an emptied text.
            f.IdOfKey.insert(key, id);
            f.Values.push_back(key.Kind == 0 ? QVariant() : value);
            f.Keys.push_back(std::move(key));
        } else {
            id = it.value();
        }
        f.Ids.push_back(id);
        f.Numbers.push_back(IsNumberType(value.typeId()) && !value.isNull() ? value.toDouble() : NoNumber);
    }
    ++m_recordCount;
}

void TPivotEngine::EndLoad() {
    for (TFieldData& f : m_fields) {
        // Turns the sorted list of ids into a rank per id, so later sorting compares ints instead
        // of texts. Values loaded as "b", "a" have ids 0 and 1, order becomes {1, 0}, and Rank {1,
        // 0} puts "a" first.
        std::vector<int> order(f.Values.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [&f](int a, int b) { return f.Keys[size_t(a)] < f.Keys[size_t(b)]; });
        f.Rank.assign(order.size(), 0);
        for (size_t i = 0; i < order.size(); ++i)
            f.Rank[size_t(order[i])] = int(i);
    }
    m_loaded = true;
    Regroup();
}

// ---- arrangement ----

void TPivotEngine::Renumber(TPivotArea area) {
    const QList<int> fields = AreaFields(area);
    for (int i = 0; i < fields.size(); ++i)
        m_fields[size_t(fields[i])].Def.AreaIndex = i;
}

// The index is a place among the other fields of the target area, the moved one not counted: in A,
// B, C, moving A to 1 gives B, A, C. An index out of range goes to the nearest end, and a hidden
// field becomes visible.
void TPivotEngine::MoveField(int field, TPivotArea area, int index) {
    if (field < 0 || field >= FieldCount())
        return;
    TPivotField& def = m_fields[size_t(field)].Def;
    const TPivotArea from = def.Area;
    // Hiding the field first keeps it out of both Renumber and AreaFields; in a move within one
    // area it would otherwise be listed twice.
    def.Visible = false;
    Renumber(from);
    QList<int> fields = AreaFields(area);
    fields.insert(std::clamp<qsizetype>(index, 0, fields.size()), field);
    def.Area = area;
    def.Visible = true;
    for (int i = 0; i < fields.size(); ++i)
        m_fields[size_t(fields[i])].Def.AreaIndex = i;
    Regroup();
}

void TPivotEngine::SetFieldVisible(int field, bool visible) {
    if (field < 0 || field >= FieldCount() || m_fields[size_t(field)].Def.Visible == visible)
        return;
    TPivotField& def = m_fields[size_t(field)].Def;
    // The field is still hidden here, so the size counts only the others and a field shown again
    // goes to the end of its area.
    if (visible)
        def.AreaIndex = int(AreaFields(def.Area).size());
    def.Visible = visible;
    Renumber(def.Area);
    Regroup();
}

void TPivotEngine::SetFieldWidth(int field, int width) {
    if (field < 0 || field >= FieldCount())
        return;
    // Widths touch neither groups nor sums, so the listeners get WidthChanged and no regrouping
    // takes place.
    m_fields[size_t(field)].Def.Width = std::clamp(width, TPivotField::MinWidth, TPivotField::MaxWidth);
    Q_EMIT WidthChanged();
}

void TPivotEngine::SetSortOrder(int field, TPivotSortOrder order) {
    if (field < 0 || field >= FieldCount() || m_fields[size_t(field)].Def.SortOrder == order)
        return;
    m_fields[size_t(field)].Def.SortOrder = order;
    // Only the order of children changes. Node numbers stay as they are, so the sums in m_cellOf
    // remain valid and no Regroup is needed.
    SortTree(m_rows);
    SortTree(m_columns);
    m_rows.Lines = BuildLines(m_rows, false, true);
    m_columns.Lines = BuildLines(m_columns, false, false);
    Q_EMIT Changed();
}

// Replaces the whole list of excluded values. The filter works for a field in any area and also
// while it is hidden, since Regroup checks every field.
void TPivotEngine::SetExcludedValues(int field, const QList<QVariant>& excluded) {
    if (field < 0 || field >= FieldCount())
        return;
    m_fields[size_t(field)].Excluded = excluded;
    Regroup();
}

QList<QVariant> TPivotEngine::ExcludedValues(int field) const {
    return field < 0 || field >= FieldCount() ? QList<QVariant>() : m_fields[size_t(field)].Excluded;
}

// Inverts Rank to list the values in the field's sort order. Excluded values are included; the
// ranks exist only after EndLoad.
QList<QVariant> TPivotEngine::DistinctValues(int field) const {
    QList<QVariant> values;
    if (field < 0 || field >= FieldCount())
        return values;
    const TFieldData& f = m_fields[size_t(field)];
    std::vector<int> order(f.Values.size());
    for (size_t id = 0; id < f.Rank.size(); ++id)
        order[size_t(f.Rank[id])] = int(id);
    if (f.Def.SortOrder == TPivotSortOrder::Descending)
        std::reverse(order.begin(), order.end());
    for (const int id : order)
        values << f.Values[size_t(id)];
    return values;
}

void TPivotEngine::ApplyArrangement(const QList<TPivotField>& arrangement) {
    // Fields the arrangement names come first in their areas, in its order; the others after them.
    std::vector<std::pair<int, int>> order(m_fields.size());
    // Pairs compare by their first number, so a named field {0, 5} comes before an unnamed {1, 0}.
    // The old indexes are taken here, before the loop below overwrites any.
    for (size_t i = 0; i < m_fields.size(); ++i)
        order[i] = {1, m_fields[i].Def.AreaIndex};
    for (const TPivotField& given : arrangement) {
        // Names that no field has are skipped, so an arrangement may list fields that do not exist
        // here.
        const int index = FieldIndex(given.Name);
        if (index < 0)
            continue;
        TPivotField& def = m_fields[size_t(index)].Def;
        def.Area = given.Area;
        def.Visible = given.Visible;
        def.Width = std::clamp(given.Width, TPivotField::MinWidth, TPivotField::MaxWidth);
        def.SortOrder = given.SortOrder;
        def.AreaIndex = given.AreaIndex;
        order[size_t(index)] = {0, given.AreaIndex};
    }
    for (const TPivotArea area :
         {TPivotArea::Filter, TPivotArea::Column, TPivotArea::Row, TPivotArea::Data}) {
        QList<int> fields;
        // Hidden fields hold no place; they keep the one they had.
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].Def.Area == area && m_fields[i].Def.Visible)
                fields << int(i);
        std::stable_sort(fields.begin(), fields.end(),
                         [&order](int a, int b) { return order[size_t(a)] < order[size_t(b)]; });
        for (int i = 0; i < fields.size(); ++i)
            m_fields[size_t(fields[i])].Def.AreaIndex = i;
    }
    Regroup();
}

// ---- grouping ----

void TPivotEngine::BuildTree(TTree& tree, const std::vector<int>& records, std::vector<int>& leafOf) {
    tree.Nodes.assign(1, TNode());
    QHash<quint64, int> childOf;
    childOf.reserve(1024);
    for (const int record : records) {
        int node = 0;
        for (int level = 0; level < tree.Fields.size(); ++level) {
            const int value = m_fields[size_t(tree.Fields[level])].Ids[size_t(record)];
            // The parent is part of the key, so the same value under two parents makes two nodes.
            const quint64 key = (quint64(quint32(node)) << 32) | quint32(value);
            auto it = childOf.constFind(key);
            if (it != childOf.cend()) {
                node = it.value();
                continue;
            }
            const int child = int(tree.Nodes.size());
            TNode made;
            made.Parent = node;
            made.Level = level;
            made.Value = value;
            tree.Nodes.push_back(std::move(made));
            // The parent is reached by index again, because push_back may have moved the nodes and
            // a reference taken earlier would dangle.
            tree.Nodes[size_t(node)].Children.push_back(child);
            childOf.insert(key, child);
            node = child;
        }
        leafOf[size_t(record)] = node;
    }
}

void TPivotEngine::SortTree(TTree& tree) {
    for (TNode& node : tree.Nodes) {
        if (node.Children.size() < 2)
            continue;
        // Children are grouped by the field one level below their parent; the root counts as level
        // -1, so its children use field 0.
        const TFieldData& f = m_fields[size_t(tree.Fields[node.Level + 1])];
        const bool descending = f.Def.SortOrder == TPivotSortOrder::Descending;
        std::sort(node.Children.begin(), node.Children.end(), [&](int a, int b) {
            const int ra = f.Rank[size_t(tree.Nodes[size_t(a)].Value)];
            const int rb = f.Rank[size_t(tree.Nodes[size_t(b)].Value)];
            // Siblings have different values and so different ranks. Descending swaps the
            // comparison rather than negating it, which keeps the order strict; blanks, first when
            // ascending, then come last.
            return descending ? rb < ra : ra < rb;
        });
    }
}

// The root and innermost groups count as expanded, having nothing to collapse. For others the
// state hangs on the field's value, not on the node, so it survives the renumbering in BuildTree.
bool TPivotEngine::NodeExpanded(const TTree& tree, int node) const {
    const TNode& n = tree.Nodes[size_t(node)];
    if (node == 0 || n.Children.empty())
        return true;
    const TFieldData& f = m_fields[size_t(tree.Fields[n.Level])];
    return !f.Collapsed.contains(f.Keys[size_t(n.Value)]);
}

// An open group yields its children's lines and then its total; a collapsed or innermost one
// yields a single value line. Group A with B and C gives B, C, A Total when open, and just A when
// collapsed.
void TPivotEngine::AppendLines(const TTree& tree, int node, bool allExpanded,
                               QList<TPivotLine>& lines) const {
    for (const int child : tree.Nodes[size_t(node)].Children) {
        const TNode& c = tree.Nodes[size_t(child)];
        if (!c.Children.empty() && (allExpanded || NodeExpanded(tree, child))) {
            AppendLines(tree, child, allExpanded, lines);
            lines.append({TPivotLine::Total, child, c.Level});
        } else {
            lines.append({TPivotLine::Value, child, c.Level});
        }
    }
}

QList<TPivotLine> TPivotEngine::BuildLines(const TTree& tree, bool allExpanded, bool grandTotal) const {
    QList<TPivotLine> lines;
    // An axis without fields still needs one line to show its sums, so it gets the grand total
    // even where grandTotal is false.
    if (tree.Fields.isEmpty())
        return {{TPivotLine::GrandTotal, 0, -1}};
    AppendLines(tree, 0, allExpanded, lines);
    if (grandTotal)
        lines.append({TPivotLine::GrandTotal, 0, -1});
    return lines;
}

// Runs in a fixed order: fields, filter, trees, sums, lines. The signal comes last, so that
// listeners read a finished state.
void TPivotEngine::Regroup() {
    m_rows.Fields = AreaFields(TPivotArea::Row);
    m_columns.Fields = AreaFields(TPivotArea::Column);
    m_dataFields = AreaFields(TPivotArea::Data);

    // The records the value filters let through.
    std::vector<int> records;
    records.reserve(size_t(m_recordCount));
    std::vector<std::vector<char>> excluded(m_fields.size());
    bool filtering = false;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const TFieldData& f = m_fields[i];
        if (f.Excluded.isEmpty())
            continue;
        excluded[i].assign(f.Values.size(), 0);
        for (const QVariant& value : f.Excluded) {
            // Excluded values are matched by key, and one that the loaded records do not contain
            // has no effect.
            auto it = f.IdOfKey.constFind(KeyOf(value));
            if (it != f.IdOfKey.cend()) {
                excluded[i][size_t(it.value())] = 1;
                filtering = true;
            }
        }
    }
    for (int r = 0; r < m_recordCount; ++r) {
        bool passes = true;
        if (filtering)
            for (size_t i = 0; i < m_fields.size() && passes; ++i)
                passes = excluded[i].empty() || !excluded[i][size_t(m_fields[i].Ids[size_t(r)])];
        if (passes)
            records.push_back(r);
    }

    std::vector<int> rowLeaf(size_t(m_recordCount), 0);
    std::vector<int> columnLeaf(size_t(m_recordCount), 0);
    BuildTree(m_rows, records, rowLeaf);
    BuildTree(m_columns, records, columnLeaf);
    SortTree(m_rows);
    SortTree(m_columns);

    // Each record adds to its groups and all their outer groups on both axes, the roots included.
    const size_t dataCount = size_t(m_dataFields.size());
    m_cellOf.clear();
    m_sums.clear();
    m_counts.clear();
    std::vector<const double*> numbers;
    for (const int field : m_dataFields)
        numbers.push_back(m_fields[size_t(field)].Numbers.data());
    for (const int record : records) {
        // Climbing from the leaves to the roots adds the record to each pair of enclosing groups.
        // With two row fields and one column field that is 3 * 2 = 6 cells. The loops end at the
        // root's negative parent.
        for (int row = rowLeaf[size_t(record)]; row >= 0; row = m_rows.Nodes[size_t(row)].Parent) {
            for (int column = columnLeaf[size_t(record)]; column >= 0;
                 column = m_columns.Nodes[size_t(column)].Parent) {
                const quint64 key = CellKey(row, column);
                auto it = m_cellOf.constFind(key);
                size_t cell;
                if (it == m_cellOf.cend()) {
                    // A cell is a run of dataCount neighbouring entries and the map holds its
                    // start: with 3 data fields the first cell starts at 0, the second at 3.
                    cell = m_sums.size();
                    m_cellOf.insert(key, int(cell));
                    m_sums.resize(cell + dataCount, 0.0);
                    m_counts.resize(cell + dataCount, 0);
                } else {
                    cell = size_t(it.value());
                }
                for (size_t d = 0; d < dataCount; ++d) {
                    const double value = numbers[d][size_t(record)];
                    if (value == value) {
                        m_sums[cell + d] += value;
                        // The count tells a sum of 0 from a cell without any numbers, which
                        // CellValue returns as blank.
                        ++m_counts[cell + d];
                    }
                }
            }
        }
    }
    m_rows.Lines = BuildLines(m_rows, false, true);
    m_columns.Lines = BuildLines(m_columns, false, false);
    Q_EMIT Changed();
}

// ---- expanding ----

void TPivotEngine::SetExpanded(TPivotAxis axis, int node, bool expanded) {
    const TTree& tree = Tree(axis);
    if (node <= 0 || node >= int(tree.Nodes.size()) || tree.Nodes[size_t(node)].Children.empty())
        return;
    const TNode& n = tree.Nodes[size_t(node)];
    TFieldData& f = m_fields[size_t(tree.Fields[n.Level])];
    const TKey& key = f.Keys[size_t(n.Value)];
    if (expanded == !f.Collapsed.contains(key))
        return;
    if (expanded)
        f.Collapsed.removeAll(key);
    else
        f.Collapsed.append(key);
    m_rows.Lines = BuildLines(m_rows, false, true);
    m_columns.Lines = BuildLines(m_columns, false, false);
    Q_EMIT Changed();
}

bool TPivotEngine::IsExpanded(TPivotAxis axis, int node) const {
    const TTree& tree = Tree(axis);
    return node >= 0 && node < int(tree.Nodes.size()) && NodeExpanded(tree, node);
}

bool TPivotEngine::HasChildren(TPivotAxis axis, int node) const {
    const TTree& tree = Tree(axis);
    return node >= 0 && node < int(tree.Nodes.size()) && !tree.Nodes[size_t(node)].Children.empty();
}

// ---- reading ----

const QList<TPivotLine>& TPivotEngine::Lines(TPivotAxis axis) const {
    return Tree(axis).Lines;
}

// Builds the lines as if no group were collapsed, leaving the stored state and Lines as they are.
QList<TPivotLine> TPivotEngine::ExpandedLines(TPivotAxis axis) const {
    return BuildLines(Tree(axis), true, axis == TPivotAxis::Rows);
}

// Rows have at least one level. Columns get an extra level with several data fields or no column
// field: 2 column fields give 2 levels with one data field and 3 levels with three.
int TPivotEngine::HeaderLevels(TPivotAxis axis) const {
    const int fields = int(Tree(axis).Fields.size());
    if (axis == TPivotAxis::Rows)
        return std::max(1, fields);
    return fields + ((m_dataFields.size() > 1 || fields == 0) ? 1 : 0);
}

QVariant TPivotEngine::NodeValue(TPivotAxis axis, int node) const {
    const TTree& tree = Tree(axis);
    if (node <= 0 || node >= int(tree.Nodes.size()))
        return {};
    const TNode& n = tree.Nodes[size_t(node)];
    return m_fields[size_t(tree.Fields[n.Level])].Values[size_t(n.Value)];
}

int TPivotEngine::NodeField(TPivotAxis axis, int node) const {
    const TTree& tree = Tree(axis);
    if (node <= 0 || node >= int(tree.Nodes.size()))
        return -1;
    return tree.Fields[tree.Nodes[size_t(node)].Level];
}

QString TPivotEngine::ValueText(int field, const QVariant& value) const {
    if (field < 0 || field >= FieldCount())
        return {};
    const TPivotField& def = m_fields[size_t(field)].Def;
    // DisplayText is also called for blank values, so it has to cope with an invalid QVariant.
    if (def.DisplayText)
        return def.DisplayText(value);
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// Gives header cells of the same group the same key. Above the line's own level it is the
// enclosing group's node; from that level on it is the line's own key, so a collapsed group keeps
// one key down the remaining levels.
qint64 TPivotEngine::HeaderKey(TPivotAxis axis, const TPivotLine& line, int level) const {
    if (line.Kind == TPivotLine::GrandTotal)
        return GrandTotalKey;
    const TTree& tree = Tree(axis);
    if (level < line.Level) {
        int node = line.Node;
        while (node > 0 && tree.Nodes[size_t(node)].Level > level)
            node = tree.Nodes[size_t(node)].Parent;
        return node;
    }
    return line.Kind == TPivotLine::Total ? TotalKey(line.Node) : qint64(line.Node);
}

// Climbs as HeaderKey does, and the two must agree on the key for the same line and level.
TPivotHeaderCell TPivotEngine::HeaderCell(TPivotAxis axis, const TPivotLine& line, int level) const {
    TPivotHeaderCell cell;
    cell.Kind = line.Kind;
    if (line.Kind == TPivotLine::GrandTotal) {
        cell.Key = GrandTotalKey;
        cell.Text = GrandTotalText();
        return cell;
    }
    const TTree& tree = Tree(axis);
    int node = line.Node;
    if (level < line.Level) {
        while (node > 0 && tree.Nodes[size_t(node)].Level > level)
            node = tree.Nodes[size_t(node)].Parent;
        // Above its own level a total line lies inside an outer group, so the cell shows that
        // group's plain header instead of a total.
        cell.Kind = TPivotLine::Value;
    }
    cell.Node = node;
    const QString text = ValueText(NodeField(axis, node), NodeValue(axis, node));
    if (cell.Kind == TPivotLine::Total) {
        cell.Key = TotalKey(node);
        cell.Text = TotalText(text);
        return cell;
    }
    cell.Key = node;
    cell.Text = text;
    cell.Expandable = !tree.Nodes[size_t(node)].Children.empty();
    cell.Expanded = cell.Expandable && NodeExpanded(tree, node);
    return cell;
}

// Each line takes one column per data field, and one even if there are none: 4 lines with 3 data
// fields make 12 columns.
int TPivotEngine::CellColumns(const QList<TPivotLine>& columnLines) const {
    return int(columnLines.size()) * int(std::max<qsizetype>(1, m_dataFields.size()));
}

int TPivotEngine::DataFieldOfColumn(int column) const {
    if (m_dataFields.isEmpty() || column < 0)
        return -1;
    // Data fields repeat within each line, so with 3 of them column 7 shows number 7 % 3 = 1.
    return m_dataFields[column % m_dataFields.size()];
}

QVariant TPivotEngine::CellValue(const TPivotLine& row, const TPivotLine& column, int dataIndex) const {
    if (dataIndex < 0 || dataIndex >= m_dataFields.size())
        return {};
    auto it = m_cellOf.constFind(CellKey(LineNode(row), LineNode(column)));
    // Only pairs of groups that share a record have a cell, so a miss means blank and not zero.
    if (it == m_cellOf.cend())
        return {};
    const size_t cell = size_t(it.value()) + size_t(dataIndex);
    return m_counts[cell] > 0 ? QVariant(m_sums[cell]) : QVariant();
}

QString TPivotEngine::CellText(const TPivotLine& row, const TPivotLine& column, int dataIndex) const {
    const QVariant value = CellValue(row, column, dataIndex);
    if (!value.isValid())
        return {};
    // The index is in range here, because CellValue returns an invalid value for one that is not.
    return ValueText(m_dataFields[dataIndex], value);
}
