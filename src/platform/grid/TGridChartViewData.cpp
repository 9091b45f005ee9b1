// The chart view's points: the model's records read into the series' values, per group and level,
// and their texts.
#include "TGridChartView.h"

#include "TEditRepositoryItem.h"
#include "TGridChartViewPrivate.h"
#include "TGridRoles.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <numeric>

using namespace GridChartViewPrivate;

// The order comes from ReadModel, which sorts the groups ascending by the first series' total or
// average, so it can change whenever the records do.
QStringList TGridChartView::DataGroupValues() const {
    ReadModel();
    QStringList values;
    for (const TPoint& group : std::as_const(m_groups))
        values << group.Text;
    return values;
}

// Fills the mutable caches from a const method and returns at once while they are current.
// Anything that changes the model, a field name or the series has to set m_dirty, or the old
// points stay in use.
void TGridChartView::ReadModel() const {
    if (!m_dirty)
        return;
    m_dirty = false;
    m_groups.clear();
    m_groupPoints.clear();
    m_ungrouped.clear();
    QAbstractItemModel* model = m_source;
    if (!model)
        return;
    int categoryColumn = -1, groupColumn = -1;
    // A series whose field no column has keeps -1 and gets Null values below, so Values still
    // holds one entry per index of m_series.
    QList<int> seriesColumns(m_series.size(), -1);
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString field = model->headerData(c, Qt::Horizontal, TGridRole::FieldName).toString();
        if (field == m_categoryField)
            categoryColumn = c;
        if (field == m_groupField)
            groupColumn = c;
        // The loop runs on after a match because several series may read one field, say one
        // summing it and another averaging it.
        for (int s = 0; s < m_series.size(); ++s)
            if (m_series[s].FieldName == field)
                seriesColumns[s] = c;
    }
    const auto categoryText = [this](const QVariant& value) {
        return m_categoryText ? m_categoryText(value) : (IsNullValue(value) ? QString() : value.toString());
    };
    // The first series orders the points, ascending; equal values keep the model's order.
    const auto sortPoints = [](QList<TPoint>& points) {
        // Values[0] belongs to the series at index 0 of m_series, even when that one is hidden or
        // m_order shows it elsewhere. Without series all points compare equal and keep the model's
        // order.
        std::stable_sort(points.begin(), points.end(), [](const TPoint& a, const TPoint& b) {
            bool okA = false, okB = false;
            const double va = a.Values.isEmpty() ? 0 : Number(a.Values[0], &okA);
            const double vb = b.Values.isEmpty() ? 0 : Number(b.Values[0], &okB);
            if (okA != okB)
                return !okA; // Null first, as the smallest
            return va < vb;
        });
    };
    QHash<QString, int> groupIndex;
    for (int row = 0; row < model->rowCount(); ++row) {
        TPoint point;
        if (categoryColumn >= 0)
            point.Category = model->index(row, categoryColumn).data(TGridRole::SortValue);
        point.Text = categoryText(point.Category);
        for (int s = 0; s < m_series.size(); ++s)
            point.Values << (seriesColumns[s] >= 0
                                 ? model->index(row, seriesColumns[s]).data(TGridRole::SortValue)
                                 : QVariant());
        m_ungrouped.append(point);
        if (groupColumn < 0)
            continue;
        // Records are grouped by their display text, so different values that show alike fall into
        // one group.
        const QString group = model->index(row, groupColumn).data(TGridRole::DisplayText).toString();
        auto found = groupIndex.constFind(group);
        if (found == groupIndex.constEnd()) {
            // Both lists grow together, so one index finds a group's total and its points. The
            // stored index is the order of first appearance and holds only until the groups are
            // sorted below.
            found = groupIndex.insert(group, int(m_groups.size()));
            TPoint total;
            total.Category = group;
            total.Text = group;
            m_groups.append(total);
            m_groupPoints.append(QList<TPoint>());
        }
        m_groupPoints[*found].append(point);
    }
    // Level 0: each group's sums, or averages for the series that average (Null values passed
    // over; a series with no value at all stays Null).
    for (int g = 0; g < m_groups.size(); ++g) {
        for (int s = 0; s < m_series.size(); ++s) {
            double sum = 0;
            int count = 0;
            for (const TPoint& point : std::as_const(m_groupPoints[g])) {
                bool ok = false;
                const double value = Number(point.Values[s], &ok);
                if (ok) {
                    sum += value;
                    ++count;
                }
            }
            // For the values 10, Null and 20 the sum is 30 and the average 15, since count is 2
            // and not 3.
            m_groups[g].Values << (count == 0 ? QVariant()
                                              : QVariant(m_series[s].Average ? sum / count : sum));
        }
        sortPoints(m_groupPoints[g]);
    }
    // The groups' lists follow the groups once these are sorted.
    QList<int> order(m_groups.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indexes rather than the groups, so that both lists can be rearranged alike: first
    // values of 30, 10 and 20 give the order 1, 2, 0.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        bool okA = false, okB = false;
        const double va = m_groups[a].Values.isEmpty() ? 0 : Number(m_groups[a].Values[0], &okA);
        const double vb = m_groups[b].Values.isEmpty() ? 0 : Number(m_groups[b].Values[0], &okB);
        if (okA != okB)
            return !okA;
        return va < vb;
    });
    QList<TPoint> groups;
    QList<QList<TPoint>> points;
    for (int g : order) {
        groups.append(m_groups[g]);
        points.append(m_groupPoints[g]);
    }
    m_groups = groups;
    m_groupPoints = points;
    sortPoints(m_ungrouped);
}

// The reference points into the caches, so it must not be kept across a change that makes
// ReadModel fill them again. At level 1 a group value that no record has gives no points.
const QList<TGridChartView::TPoint>& TGridChartView::Points() const {
    ReadModel();
    if (m_groupField.isEmpty())
        return m_ungrouped;
    if (m_level == 0)
        return m_groups;
    for (int g = 0; g < m_groups.size(); ++g)
        if (m_groups[g].Text == m_activeGroup)
            return m_groupPoints[g];
    // Static, because the caller gets a reference that must outlive this call.
    static const QList<TPoint> none;
    return none;
}

// Returns indexes into m_series, which also index a point's Values, not places in the shown order.
QList<int> TGridChartView::VisibleSeries() const {
    QList<int> visible;
    for (int s : m_order)
        if (m_series[s].Visible)
            visible << s;
    return visible;
}

QString TGridChartView::ValueText(int series, const QVariant& value) const {
    // A Null value keeps the chart's own text, which is none.
    if (IsNullValue(value))
        return {};
    if (const TEditRepositoryItem* editor = m_series[series].Editor)
        return editor->DisplayText(value);
    // Fifteen significant digits hide the rounding noise of summed doubles: 0.1 + 0.2 shows as
    // 0.3, not 0.30000000000000004.
    return QLocale().toString(Number(value), 'g', 15);
}

// The pie's tooltips ask for the text on hovering, when the points may be fewer than when the
// slice was built, hence the range check.
QString TGridChartView::PointText(int point) const {
    const QList<TPoint>& points = Points();
    if (point < 0 || point >= points.size())
        return {};
    return points[point].Text;
}

QStringList TGridChartView::CategoryTexts() const {
    QStringList texts;
    for (const TPoint& point : Points())
        texts << point.Text;
    return texts;
}
