// The group proxy's summaries: their items, the values per group and in the footer, and computing them.
#include "TGridGroupProxy.h"

#include "TGridRoles.h"

#include <QHash>
#include <algorithm>
#include <cmath>

// ---- summaries ----

void TGridGroupProxy::SetSummaries(const QList<TGridSummaryItem>& groupItems,
                                   const QList<TGridSummaryItem>& footerItems) {
    // Compares with the items still in place, so it has to run before m_groupItems is replaced.
    const bool footerLines = GroupFooterLines() != [&] {
        int lines = 0;
        for (const TGridSummaryItem& item : groupItems)
            if (item.Position == TGridSummaryItem::InGroupFooter)
                lines = 1;
        return lines;
    }();
    m_groupItems = groupItems;
    m_footerItems = footerItems;
    // Cleared directly rather than through InvalidateSummaries, which stays silent when the values
    // are stale already; new items need the signal in both cases.
    m_summariesValid = false;
    Q_EMIT SummariesChanged();
    if (footerLines && m_groupFooters)
        Relayout([] {}, true);
}

int TGridGroupProxy::FindGroupSummary(int tag) const {
    // Gives the position that GroupSummaryValue takes as item. Of two items with the same tag the
    // first is found; an unknown tag gives -1.
    for (qsizetype i = 0; i < m_groupItems.size(); ++i)
        if (m_groupItems[i].Tag == tag)
            return int(i);
    return -1;
}

int TGridGroupProxy::FindFooterSummary(int tag) const {
    for (qsizetype i = 0; i < m_footerItems.size(); ++i)
        if (m_footerItems[i].Tag == tag)
            return int(i);
    return -1;
}

QVariant TGridGroupProxy::GroupSummaryValue(int item, int group) const {
    // item is a position in m_groupItems, group a node's Number. The values are computed first
    // because the lists get their sizes there; a position out of range gives an invalid variant.
    EnsureSummaries();
    if (item < 0 || size_t(item) >= m_groupValues.size() || group < 0 ||
        group >= m_groupValues[size_t(item)].size())
        return QVariant();
    return m_groupValues[size_t(item)][group];
}

void TGridGroupProxy::SetGroupSummaryValue(int item, int group, const QVariant& value) {
    // A value written into stale lists would be lost at the next read, so they are computed first.
    // The value set here holds until the next computation.
    EnsureSummaries();
    if (item < 0 || size_t(item) >= m_groupValues.size() || group < 0 ||
        group >= m_groupValues[size_t(item)].size())
        return;
    m_groupValues[size_t(item)][group] = value;
}

QVariant TGridGroupProxy::FooterSummaryValue(int item) const {
    EnsureSummaries();
    return item >= 0 && item < m_footerValues.size() ? m_footerValues[item] : QVariant();
}

void TGridGroupProxy::SetFooterSummaryValue(int item, const QVariant& value) {
    EnsureSummaries();
    if (item >= 0 && item < m_footerValues.size())
        m_footerValues[item] = value;
}

void TGridGroupProxy::SetAfterSummary(std::function<void(TGridGroupProxy& proxy)> hook) {
    m_afterSummary = std::move(hook);
    // Makes the next read compute again and so run the new hook.
    InvalidateSummaries();
}

QString TGridGroupProxy::FooterText(int column) const {
    EnsureSummaries();
    QStringList texts;
    for (qsizetype i = 0; i < m_footerItems.size(); ++i)
        if (m_footerItems[i].Shown() == column) {
            const QString text = m_footerItems[i].TextOf(FooterSummaryValue(int(i)));
            if (!text.isEmpty())
                texts.append(text);
        }
    return texts.join(QLatin1Char('\n'));
}

QString TGridGroupProxy::FooterHint(int column) const {
    QStringList texts;
    for (const TGridSummaryItem& item : m_footerItems)
        if (item.Shown() == column && !item.DisplayText.isEmpty())
            texts.append(item.DisplayText);
    return texts.join(QLatin1Char('\n'));
}

int TGridGroupProxy::FooterLines() const {
    QHash<int, int> perColumn;
    int lines = 0;
    // Keeps the highest number of items in one column: items shown in columns 2, 2 and 5 need two
    // lines.
    for (const TGridSummaryItem& item : m_footerItems)
        lines = std::max(lines, ++perColumn[item.Shown()]);
    return lines;
}

int TGridGroupProxy::GroupFooterLines() const {
    QHash<int, int> perColumn;
    int lines = 0;
    for (const TGridSummaryItem& item : m_groupItems)
        if (item.Position == TGridSummaryItem::InGroupFooter)
            lines = std::max(lines, ++perColumn[item.Shown()]);
    return lines;
}

void TGridGroupProxy::InvalidateSummaries() {
    // Further changes stay silent until a read has computed the values again, so a burst of them
    // sends one signal.
    if (!m_summariesValid)
        return;
    m_summariesValid = false;
    Q_EMIT SummariesChanged();
}

void TGridGroupProxy::EnsureSummaries() const {
    // Values are computed on the first read, from const methods too, hence the cast. m_computing
    // keeps reads made during the computation from starting another.
    if (!m_summariesValid && !m_computing)
        const_cast<TGridGroupProxy*>(this)->ComputeSummaries();
}

void TGridGroupProxy::ComputeSummaries() {
    m_computing = true;
    const size_t groups = m_numbered.size();
    // Filled with invalid variants, so that an item not summed below still has an entry per group.
    m_groupValues.assign(size_t(m_groupItems.size()), QVariantList(qsizetype(groups)));
    m_footerValues = QVariantList(m_footerItems.size());
    struct TAcc {
        double Sum = 0;
        double Min = 0;
        double Max = 0;
        int Count = 0;
        void Add(double v) {
            // Min and Max start at 0, so the first value has to replace them: 5 alone must give a
            // Min of 5, not 0.
            Min = Count == 0 ? v : std::min(Min, v);
            Max = Count == 0 ? v : std::max(Max, v);
            Sum += v;
            ++Count;
        }
        void Add(const TAcc& o) {
            // Without values o still holds 0 in Min and Max, which must not enter the result.
            if (o.Count == 0)
                return;
            Min = Count == 0 ? o.Min : std::min(Min, o.Min);
            Max = Count == 0 ? o.Max : std::max(Max, o.Max);
            Sum += o.Sum;
            Count += o.Count;
        }
    };
    const auto valueOf = [](TGridSummaryItem::TKind kind, const TAcc& acc, int rows) -> QVariant {
        switch (kind) {
        case TGridSummaryItem::None:
            return QVariant();
        case TGridSummaryItem::Count:
            // Count takes the records, the other kinds the numbers found in them: 10, Null and 20
            // give Count 3, Sum 30 and Average 15. With no number found, those kinds give nothing
            // rather than 0.
            return QVariant(double(rows));
        case TGridSummaryItem::Sum:
            return acc.Count > 0 ? QVariant(acc.Sum) : QVariant();
        case TGridSummaryItem::Min:
            return acc.Count > 0 ? QVariant(acc.Min) : QVariant();
        case TGridSummaryItem::Max:
            return acc.Count > 0 ? QVariant(acc.Max) : QVariant();
        case TGridSummaryItem::Average:
            return acc.Count > 0 ? QVariant(acc.Sum / acc.Count) : QVariant();
        }
        return QVariant();
    };
    // One pass over the rows per column summed: each leaf's rows, then the groups around it.
    QList<int> columns;
    for (const QList<TGridSummaryItem>* items : {&m_groupItems, &m_footerItems})
        for (const TGridSummaryItem& item : *items)
            if (item.Kind != TGridSummaryItem::None && item.Column >= 0 && !columns.contains(item.Column))
                columns.append(item.Column);
    const QAbstractItemModel* source = Source();
    for (int column : std::as_const(columns)) {
        std::vector<TAcc> perGroup(groups);
        TAcc total;
        for (const TNode* leaf : m_leaves) {
            TAcc acc;
            for (int c = 0; c < leaf->Count && source; ++c) {
                const QVariant v =
                    source->index(SourceRowOf(leaf->First + c), column).data(TGridRole::SortValue);
                if (!v.isValid() || v.isNull())
                    continue;
                bool ok = false;
                const double d = v.toDouble(&ok);
                // Values that do not convert, infinities and NaN are left out; a single NaN would
                // turn the whole sum into NaN.
                if (ok && std::isfinite(d))
                    acc.Add(d);
            }
            // A leaf without a number is no numbered group, so its rows go straight to the total.
            if (leaf->Number >= 0)
                perGroup[size_t(leaf->Number)].Add(acc);
            else
                total.Add(acc);
        }
        // Inner groups into outer ones: numbers run outer before inner, so from the last up.
        for (size_t g = groups; g-- > 0;) {
            // With group 1 inside group 0, group 1 is added to 0 first, then 0, now complete, to
            // the total. No row is counted twice.
            const TNode* parent = m_numbered[g]->Parent;
            if (parent && parent->Number >= 0)
                perGroup[size_t(parent->Number)].Add(perGroup[g]);
            else
                total.Add(perGroup[g]);
        }
        for (qsizetype i = 0; i < m_groupItems.size(); ++i)
            if (m_groupItems[i].Column == column)
                for (size_t g = 0; g < groups; ++g)
                    m_groupValues[size_t(i)][qsizetype(g)] =
                        valueOf(m_groupItems[i].Kind, perGroup[g], m_numbered[g]->Count);
        for (qsizetype i = 0; i < m_footerItems.size(); ++i)
            if (m_footerItems[i].Column == column)
                m_footerValues[i] = valueOf(m_footerItems[i].Kind, total, m_root.Count);
    }
    // Marked valid before the hook runs, so that it can read and overwrite the values. m_computing
    // stays set meanwhile, so an invalidation from the hook cannot start a nested computation.
    m_summariesValid = true;
    if (m_afterSummary)
        m_afterSummary(*this);
    m_computing = false;
}
