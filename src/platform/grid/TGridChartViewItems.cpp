// The chart view as a grid view: its items (the categories, then the series), its records (the
// points shown) and the customisation.
#include "TGridChartView.h"

#include "TEditRepositoryItem.h"
#include "TGridCustomizationForm.h"

#include <algorithm>

namespace {

// The hook is a function-local static reached by reference, so one hook serves every chart view
// and is constructed on first use.
std::function<void(QWidget&)>& customizationHook() {
    static std::function<void(QWidget&)> hook;
    return hook;
}

} // namespace

// An empty function removes the hook and brings back the normal path in ShowCustomization.
void TGridChartView::SetCustomizationTestHook(std::function<void(QWidget& dialog)> hook) {
    customizationHook() = std::move(hook);
}

// Items: 0 the categories, then the series.
QString TGridChartView::ItemFieldName(int item) const {
    if (item == 0)
        return m_categoryField;
    // Item n is the series at index n - 1: with three series, items 1 to 3 are valid, while 4 or
    // -1 gives a null string.
    return item > 0 && item <= m_series.size() ? m_series[item - 1].FieldName : QString();
}

QString TGridChartView::ItemCaption(int item) const {
    if (item == 0) {
        // At the groups' level the categories are the group values.
        if (DataLevelCount() > 1 && m_level == 0)
            return m_groupCaption;
        return m_categoryCaption;
    }
    return item > 0 && item <= m_series.size() ? m_series[item - 1].Caption : QString();
}

// Item 0 is passed on to SetCategoriesCaption; a series caption is stored here and so needs its
// own rebuild. Other numbers are ignored.
void TGridChartView::SetItemCaption(int item, const QString& caption) {
    if (item == 0)
        SetCategoriesCaption(caption);
    else if (item > 0 && item <= m_series.size()) {
        m_series[item - 1].Caption = caption;
        ScheduleRebuild();
    }
}

bool TGridChartView::ItemVisible(int item) const {
    if (item == 0)
        return true;
    return item > 0 && item <= m_series.size() && m_series[item - 1].Visible;
}

// An unchanged state returns before the rebuild is scheduled, so applying a whole list of boxes
// costs nothing for the untouched ones. The categories cannot be hidden, which matches
// ItemVisible.
void TGridChartView::SetItemVisible(int item, bool visible) {
    if (item <= 0 || item > m_series.size() || m_series[item - 1].Visible == visible)
        return;
    m_series[item - 1].Visible = visible;
    ScheduleRebuild();
}

int TGridChartView::ItemPosition(int item) const {
    if (item <= 0)
        return 0;
    // m_order holds series indexes in their shown order, and position 0 belongs to the categories.
    // With m_order {2, 0, 1}, item 3 is index 2, found at 0, so its position is 1. A series not in
    // the list gives -1 + 1 = 0.
    return int(m_order.indexOf(item - 1)) + 1;
}

void TGridChartView::SetItemPosition(int item, int position) {
    if (item <= 0 || item > m_series.size())
        return;
    m_order.removeOne(item - 1);
    // The removal must come first, so that the upper bound is the shortened list's size. Moving
    // item 1 to position 3 in {0, 1, 2} leaves {1, 2}, inserts at 2 and gives {1, 2, 0}. Positions
    // below 1 go first, those too large go last.
    m_order.insert(std::clamp<qsizetype>(position - 1, 0, m_order.size()), item - 1);
    ScheduleRebuild();
}

int TGridChartView::ItemWidth(int item) const {
    return item == 0 ? 160 : 110;
}

const TEditRepositoryItem* TGridChartView::ItemEditor(int item) const {
    return item > 0 && item <= m_series.size() ? m_series[item - 1].Editor : nullptr;
}

int TGridChartView::RecordCount() const {
    return int(Points().size());
}

void TGridChartView::SetFocusedRecordIndex(int record) {
    // Anything out of range is stored as -1, meaning no focused record; the check uses the number
    // of points at the time of the call.
    m_focused = record >= 0 && record < RecordCount() ? record : -1;
}

QString TGridChartView::DisplayText(int record, int item) const {
    const QList<TPoint>& points = Points();
    if (record < 0 || record >= points.size())
        return {};
    if (item == 0)
        return points[record].Text;
    if (item < 0 || item > m_series.size())
        return {};
    // The item was checked against m_series only, so each point must carry a value for every
    // series, hidden ones included.
    const QVariant value = points[record].Values[item - 1];
    // The chart's own text of a value is the number as the locale writes it.
    return IsNullValue(value) ? QString() : ValueText(item - 1, value);
}

QVariant TGridChartView::Value(int record, int item) const {
    const QList<TPoint>& points = Points();
    if (record < 0 || record >= points.size())
        return {};
    // Follows the same level test as ItemCaption: among groups the value is the group's text,
    // otherwise the category's raw value.
    if (item == 0)
        return DataLevelCount() > 1 && m_level == 0 ? QVariant(points[record].Text) : points[record].Category;
    return item > 0 && item <= m_series.size() ? points[record].Values[item - 1] : QVariant();
}

// Rows and records match one to one and are all data rows; an invalid row still gives a data row,
// with record -1.
TGridRow TGridChartView::Row(int row) const {
    TGridRow result;
    result.Kind = TGridRow::Data;
    result.RecordIndex = row >= 0 && row < RecordCount() ? row : -1;
    return result;
}

QList<TGridRow> TGridChartView::AllRows() const {
    QList<TGridRow> rows;
    const int count = RecordCount();
    rows.reserve(count);
    for (int r = 0; r < count; ++r)
        rows.append(Row(r));
    return rows;
}

// The selection is just the focused record, or empty without one.
QList<int> TGridChartView::SelectedRecordIndexes() const {
    const int focused = FocusedRecordIndex();
    return focused >= 0 ? QList<int>{focused} : QList<int>{};
}

void TGridChartView::ShowCustomization() {
    QList<int> offered;
    // Starts at 1 because SetItemVisible ignores the categories, so a box for them would do
    // nothing.
    for (int item = 1; item < ItemCount(); ++item)
        offered << item;
    // This hook is tested before Run, so the form's own hook is reached only when this one is
    // empty. A hook that does not accept the dialog leaves the view unchanged.
    if (customizationHook()) {
        TGridCustomizationForm form(*this, offered, tr("Series", "cSGridChartSeries"), this);
        customizationHook()(form);
        if (form.result() == QDialog::Accepted)
            form.Apply();
        return;
    }
    TGridCustomizationForm::Run(*this, offered, tr("Series", "cSGridChartSeries"), this);
}
