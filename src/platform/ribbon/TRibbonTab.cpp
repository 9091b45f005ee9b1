/*
 * Holds the groups in a row and decides which of them show in full. Each resize runs FitGroups,
 * which compares the groups' full widths with the space inside the margins. AddGroup keeps
 * m_groups in layout order, so collapsing from the end of the list works from the end of the row.
 */
#include "TRibbonTab.h"

#include "TRibbonGroup.h"

#include <QHBoxLayout>

TRibbonTab::TRibbonTab(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent), m_caption(caption) {
    setObjectName(name);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(4, 1, 4, 1);
    m_layout->setSpacing(0);
    // The stretch stays the last item and takes the spare width; AddGroup inserts before it.
    m_layout->addStretch(1);
    // The tab may become narrower than its groups: it collapses them then (FitGroups).
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
}

QSize TRibbonTab::minimumSizeHint() const {
    int width = 0;
    if (!m_groups.isEmpty())
        width = m_groups.first()->FullWidth();
    return {width, sizeHint().height()};
}

void TRibbonTab::SetCaption(const QString& caption) {
    if (m_caption == caption)
        return;
    m_caption = caption;
    Q_EMIT CaptionChanged();
}

TRibbonGroup* TRibbonTab::AddGroup(const QString& name, const QString& caption) {
    auto* group = new TRibbonGroup(name, caption, this);
    m_layout->insertWidget(m_layout->count() - 1, group);
    m_groups.append(group);
    return group;
}

TRibbonGroup* TRibbonTab::FindGroup(const QString& name) const {
    for (TRibbonGroup* group : m_groups) {
        if (group->objectName() == name)
            return group;
    }
    return nullptr;
}

void TRibbonTab::FitGroups() {
    // Collapsing groups can change the layout and resize the tab, which would come back here
    // through resizeEvent.
    if (m_fitting || m_groups.isEmpty())
        return;
    m_fitting = true;
    const QMargins margins = m_layout->contentsMargins();
    const int available = width() - margins.left() - margins.right();
    int needed = 0;
    // Full widths count even for groups now collapsed, so that a wider tab opens them again.
    for (TRibbonGroup* group : m_groups)
        needed += group->FullWidth();
    // Collapse from the end until the rest fits; the first group always stays whole.
    int collapseFrom = int(m_groups.size());
    // With full widths 300, 200 and 200, collapsed widths of 60 and 500 available, needed goes
    // 700, 560, 420, and groups 1 and 2 collapse.
    while (needed > available && collapseFrom > 1) {
        --collapseFrom;
        needed -= m_groups[collapseFrom]->FullWidth() - m_groups[collapseFrom]->CollapsedWidth();
    }
    for (int i = 0; i < m_groups.size(); ++i)
        m_groups[i]->SetCollapsed(i >= collapseFrom);
    m_fitting = false;
}

void TRibbonTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitGroups();
}
