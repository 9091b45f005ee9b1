// The table view's own widgets, shared by its source files: the rows (tree), the header and the footer.
#pragma once

#include "TGridEditorCell.h"
#include "TGridRoles.h"
#include "TGridTableView.h"
#include "uWrappedText.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>
#include <cmath>

// The rows: group rows painted across the row with their text, group footers with their
// summaries under their columns, and the no-data text while there are no rows.
class TGridTableView::TTree : public QTreeView {
public:
    explicit TTree(TGridTableView* view) : QTreeView(view), m_view(view) {}
    // The width the column's content needs in the rows in view.
    int ContentWidth(int column) const { return sizeHintForColumn(column); }
    // The header's height and the scroll range again (after the header's wanted height changed).
    void Relayout() { updateGeometries(); }

protected:
    void updateGeometries() override {
        QTreeView::updateGeometries();
        // The room kept free at the header's right end scrolls like one more column, so that the
        // last column can be brought out from under it.
        const int reserve = m_view->m_headerReserve.width();
        if (reserve > 0 && !m_view->m_autoWidth)
            horizontalScrollBar()->setRange(0,
                                            std::max(0, header()->length() - viewport()->width() + reserve));
    }
    // A data row whose cells have a background of their own (a colour that marks the row) has it
    // under its indent too, selected or not.
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override {
        if (m_view->m_group->RowKind(index) == TGridGroupProxy::DataRow) {
            const QVariant background = index.sibling(index.row(), 0).data(Qt::BackgroundRole);
            if (background.canConvert<QBrush>()) {
                painter->fillRect(rect, background.value<QBrush>());
                return;
            }
        }
        QTreeView::drawBranches(painter, rect, index);
    }
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override {
        const TGridGroupProxy* group = m_view->m_group;
        const TGridGroupProxy::TRowKind kind = group->RowKind(index);
        if (kind == TGridGroupProxy::DataRow) {
            // A row with a colour of its own (a mark) shows the focus in that colour: the style
            // lays a wash of the highlight over the focused row, which would dim its text.
            const QVariant background = index.sibling(index.row(), 0).data(Qt::BackgroundRole);
            if (background.canConvert<QBrush>()) {
                QStyleOptionViewItem own = option;
                own.palette.setBrush(QPalette::Highlight, background.value<QBrush>());
                QTreeView::drawRow(painter, own, index);
                return;
            }
            QTreeView::drawRow(painter, option, index);
            return;
        }
        const QRect row = option.rect;
        const int level = std::max(0, group->Level(index));
        const int indent = indentation() * (level + 1);
        painter->save();
        if (kind == TGridGroupProxy::GroupRow) {
            const bool selected = selectionModel() && selectionModel()->isSelected(index);
            const bool current = currentIndex().isValid() && currentIndex().row() == index.row() &&
                                 currentIndex().parent() == index.parent();
            painter->fillRect(row, selected
                                       ? palette().brush(hasFocus() ? QPalette::Active : QPalette::Inactive,
                                                         QPalette::Highlight)
                                       : palette().brush(QPalette::AlternateBase));
            // The branch stands where reading starts; the text follows it.
            const Qt::LayoutDirection direction = layoutDirection();
            drawBranches(
                painter,
                QStyle::visualRect(direction, row, QRect(row.left(), row.top(), indent, row.height())),
                index);
            QFont font = painter->font();
            font.setBold(true);
            painter->setFont(font);
            painter->setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
            QRect text = direction == Qt::RightToLeft ? row.adjusted(4, 0, -indent - 4, 0)
                                                      : row.adjusted(indent + 4, 0, -4, 0);
            QString shown = index.sibling(index.row(), 0).data().toString();
            // A value with a picture of its own (a country's flag) shows it before the value, after
            // the column's caption.
            const QVariant picture = index.sibling(index.row(), 0).data(TGridRole::Image);
            const QIcon image = picture.typeId() == QMetaType::QIcon ? picture.value<QIcon>() : QIcon();
            const QString prefix = group->GroupCaption(index) + QStringLiteral(": ");
            if (!image.isNull() && shown.startsWith(prefix)) {
                const int before =
                    std::min(int(std::ceil(QFontMetricsF(font).horizontalAdvance(prefix))), text.width());
                const QRect logical(text.left(), text.top(), before, text.height());
                painter->drawText(QStyle::visualRect(direction, text, logical),
                                  Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, prefix);
                const QRect after = QStyle::visualRect(direction, text, text.adjusted(before, 0, 0, 0));
                text = TGridEditorCell::PaintImage(*painter, after, image, direction);
                shown = shown.mid(prefix.size());
            }
            // A group of a long text shows what its row can: the rest is never laid out.
            const QString caption = TextToShow(shown, QFontMetricsF(font), text.width(), 1, false);
            painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                              painter->fontMetrics().elidedText(caption, Qt::ElideRight, text.width()));
            painter->setPen(palette().color(QPalette::Mid));
            painter->drawLine(row.bottomLeft(), row.bottomRight());
            if (current && hasFocus()) {
                QStyleOptionFocusRect focus;
                focus.initFrom(this);
                focus.rect = row;
                style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
            }
        } else {
            // A group footer: the group's summaries under their columns, left-aligned.
            painter->fillRect(row, palette().brush(QPalette::Button));
            painter->setPen(palette().color(QPalette::Mid));
            const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
            if (rightToLeft)
                painter->drawLine(row.left(), row.top(), row.right() - indent, row.top());
            else
                painter->drawLine(row.left() + indent, row.top(), row.right(), row.top());
            painter->setPen(palette().color(QPalette::ButtonText));
            const QHeaderView* head = header();
            for (int visual = 0; visual < head->count(); ++visual) {
                const int column = head->logicalIndex(visual);
                if (head->isSectionHidden(column))
                    continue;
                const QString text = index.sibling(index.row(), column).data().toString();
                if (text.isEmpty())
                    continue;
                QRect cell(head->sectionViewportPosition(column), row.top(), head->sectionSize(column),
                           row.height());
                if (rightToLeft)
                    cell.setRight(std::min(cell.right(), row.right() - indent));
                else if (visual == 0 || cell.left() < indent)
                    cell.setLeft(std::max(cell.left(), indent));
                cell.adjust(4, 1, -4, -1);
                painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, text);
            }
        }
        painter->restore();
    }

    void paintEvent(QPaintEvent* event) override {
        QTreeView::paintEvent(event);
        if (model() && model()->rowCount() == 0 && !m_view->m_noDataText.isEmpty()) {
            QPainter painter(viewport());
            painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
            painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_view->m_noDataText);
        }
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && m_view->m_group->RowKind(index) == TGridGroupProxy::DataRow) {
            Q_EMIT m_view->Events()->RecordDoubleClicked();
            return;
        }
        QTreeView::mouseDoubleClickEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Copy)) {
            m_view->CopyToClipboard();
            return;
        }
        if (event->matches(QKeySequence::Find)) {
            m_view->ShowFindPanel();
            return;
        }
        QTreeView::keyPressEvent(event);
    }

    void scrollContentsBy(int dx, int dy) override {
        QTreeView::scrollContentsBy(dx, dy);
        if (dx != 0 && m_view->m_footer)
            m_view->UpdateFooter();
    }

private:
    TGridTableView* m_view;
};

// The column header: a click sorts (Shift adds a sort column, Ctrl removes it), a header dropped on
// the group-by box groups by its column, a right click opens the header menu.
class TGridTableView::THeader : public QHeaderView {
public:
    explicit THeader(TGridTableView* view) : QHeaderView(Qt::Horizontal, view), m_view(view) {}
    bool m_dropped = false;
    // The user is dragging with the mouse: a section resized now takes the user's width.
    bool MouseDown() const { return m_mouseDown; }

    // Room at the right end that no section reaches, and the least height.
    void SetReserve(const QSize& reserve) {
        m_reserve = reserve;
        ApplyReserve();
        updateGeometry();
    }
    // Captions wrap over as many lines as their section's width needs; the header is as high as
    // the tallest.
    void SetWordWrap(bool on) {
        m_wordWrap = on;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        if (on)
            alignment |= Qt::Alignment(Qt::TextWordWrap);
        setDefaultAlignment(alignment);
        setTextElideMode(on ? Qt::ElideNone : Qt::ElideRight);
        updateGeometry();
    }
    bool WordWrap() const { return m_wordWrap; }
    // Left to right the columns end at the right, where a margin keeps the room free. Right to
    // left they end at the left, and the room is what the columns leave there: a margin on the
    // left would shift the header against the rows, which start at the viewport's left edge.
    void ApplyReserve() {
        setViewportMargins(0, 0, layoutDirection() == Qt::RightToLeft ? 0 : m_reserve.width(), 0);
    }
    // The narrowest a section may be fitted to: with wrapped captions, its caption's longest word.
    int MinimumWidth(int logical) const {
        if (!m_wordWrap || !model())
            return minimumSectionSize();
        const QString text = model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        int longest = 0;
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            longest = std::max(longest, fontMetrics().horizontalAdvance(word));
        return std::max(minimumSectionSize(), longest + TextMargins(logical) + 2);
    }
    // The width a section wants for its caption on one line, whole, with its sort arrow beside it
    // (the arrow is ours: the style's measure need not count it).
    int BestWidth(int logical) const {
        if (!model())
            return sectionSizeHint(logical);
        const QString text = model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        return std::max(sectionSizeHint(logical),
                        fontMetrics().horizontalAdvance(text) + TextMargins(logical) + 2 * margin);
    }
    QSize sizeHint() const override {
        QSize size = QHeaderView::sizeHint();
        if (m_wordWrap && model()) {
            const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
            for (int logical = 0; logical < count(); ++logical) {
                if (isSectionHidden(logical))
                    continue;
                const QString text = model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
                const int width = std::max(1, sectionSize(logical) - TextMargins(logical));
                const QRect bounds =
                    fontMetrics().boundingRect(QRect(0, 0, width, 1 << 16), int(Qt::TextWordWrap), text);
                size.setHeight(std::max(size.height(), bounds.height() + 2 * margin + 4));
            }
        }
        size.setHeight(std::max(size.height(), m_reserve.height()));
        return size;
    }

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LayoutDirectionChange)
            ApplyReserve();
        QHeaderView::changeEvent(event);
    }
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logical) const override {
        QHeaderView::initStyleOptionForIndex(option, logical);
        // The sort arrow is ours (paintSection): the style's would take its room from the caption.
        option->sortIndicator = QStyleOptionHeader::None;
        if (textElideMode() == Qt::ElideNone || !model())
            return;
        QStyleOptionHeader section(*option);
        section.rect = orientation() == Qt::Horizontal ? QRect(0, 0, sectionSize(logical), height())
                                                       : QRect(0, 0, width(), sectionSize(logical));
        int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        if (!option->icon.isNull())
            margin += style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) +
                      style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &section, this);
        const QString caption = model()->headerData(logical, orientation(), Qt::DisplayRole).toString();
        option->text =
            option->fontMetrics.elidedText(caption, textElideMode(), std::max(0, label.width() - margin));
    }
    // The caption first; the sort arrow where the caption leaves room: at the section's end, or
    // else above the caption. It points up for ascending and down for descending (the style's
    // arrow points the other way).
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
        QHeaderView::paintSection(painter, rect, logical);
        if (!rect.isValid() || !model() || !isSortIndicatorShown() || sortIndicatorSection() != logical)
            return;
        QStyleOptionHeader option;
        initStyleOption(&option);
        initStyleOptionForIndex(&option, logical);
        option.rect = rect;
        const QRect arrow = SortArrowRect(option);
        if (arrow.isEmpty())
            return;
        const bool up = sortIndicatorOrder() == Qt::AscendingOrder;
        const QPolygonF triangle =
            up ? QPolygonF({QPointF(arrow.left(), arrow.bottom() + 1),
                            QPointF(arrow.right() + 1, arrow.bottom() + 1),
                            QPointF(arrow.left() + arrow.width() / 2.0, arrow.top())})
               : QPolygonF({QPointF(arrow.left(), arrow.top()), QPointF(arrow.right() + 1, arrow.top()),
                            QPointF(arrow.left() + arrow.width() / 2.0, arrow.bottom() + 1)});
        painter->save();
        // The style leaves the painter clipped to the caption it drew.
        painter->setClipRect(rect);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(option.palette.color(QPalette::ButtonText));
        painter->drawPolygon(triangle);
        painter->restore();
    }
    void mousePressEvent(QMouseEvent* event) override {
        m_pressed = logicalIndexAt(event->position().toPoint());
        m_dropped = false;
        m_mouseDown = true;
        QHeaderView::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const int pressed = m_pressed;
        m_pressed = -1;
        m_mouseDown = false;
        QWidget* box = m_view->m_groupBox;
        const QPoint global = event->globalPosition().toPoint();
        if (pressed >= 0 && box->isVisible() && box->rect().contains(box->mapFromGlobal(global))) {
            m_dropped = true;
            QHeaderView::mouseReleaseEvent(event);
            m_view->HeaderDroppedOnGroupBox(pressed);
            return;
        }
        QHeaderView::mouseReleaseEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        const int item = m_view->ItemOfColumn(logicalIndexAt(event->pos()));
        m_view->HeaderMenu(item)->popup(event->globalPos());
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(e);
            const int item = m_view->ItemOfColumn(logicalIndexAt(help->pos()));
            if (item >= 0 && !m_view->m_items[item].Hint.isEmpty()) {
                QToolTip::showText(help->globalPos(), m_view->m_items[item].Hint, this);
                return true;
            }
        }
        return QHeaderView::event(e);
    }

private:
    // The sort arrow: a triangle as wide as twice its height and one, from the font's height.
    QSize ArrowSize() const {
        const int height = std::max(4, (fontMetrics().height() + 2) / 4);
        return {2 * height + 1, height};
    }
    // Where the arrow goes in a section: at its end when the caption leaves it room beside it,
    // else centred above the caption when there is room there; empty where there is none.
    QRect SortArrowRect(const QStyleOptionHeader& option) const {
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        const QSize arrow = ArrowSize();
        const QRect section = option.rect;
        const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
        const QRect caption =
            option.text.isEmpty()
                ? QRect(label.topLeft(), QSize(0, 0))
                : option.fontMetrics.boundingRect(label, int(option.textAlignment), option.text)
                      .intersected(label);
        if (label.width() - caption.width() >= arrow.width() + margin) {
            const QRect end(section.right() + 1 - margin - arrow.width(),
                            section.top() + (section.height() - arrow.height()) / 2, arrow.width(),
                            arrow.height());
            return QStyle::visualRect(option.direction, section, end);
        }
        const int above = caption.isEmpty() ? section.height() / 2 : caption.top() - section.top();
        if (above < arrow.height() + 2 || section.width() < arrow.width() + 2)
            return {};
        return {section.left() + (section.width() - arrow.width()) / 2,
                section.top() + (above - arrow.height()) / 2, arrow.width(), arrow.height()};
    }
    // What a section takes beside its caption: the margins and the sort arrow.
    int TextMargins(int logical) const {
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        const int arrow =
            sortIndicatorSection() == logical || m_view->ItemSortIndex(m_view->ItemOfColumn(logical)) >= 0
                ? ArrowSize().width() + margin
                : 0;
        return 2 * margin + arrow;
    }

    TGridTableView* m_view;
    int m_pressed = -1;
    bool m_mouseDown = false;
    QSize m_reserve{0, 0};
    bool m_wordWrap = false;
};

// The footer under the rows: the footer summaries under their columns, one a line, left-aligned;
// the hint of a cell names its summaries.
class TGridTableView::TFooter : public QWidget {
public:
    explicit TFooter(TGridTableView* view) : QWidget(view), m_view(view) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const int lines = std::max(1, m_view->m_group->FooterLines());
        return {100, lines * fontMetrics().lineSpacing() + 8};
    }
    int ColumnAt(int x) const {
        const QTreeView* tree = m_view->m_tree;
        return tree->header()->logicalIndexAt(x - tree->viewport()->x());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().brush(QPalette::Button));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(rect().topLeft(), rect().topRight());
        painter.setPen(palette().color(QPalette::ButtonText));
        const QTreeView* tree = m_view->m_tree;
        const QHeaderView* head = tree->header();
        const int origin = tree->viewport()->x();
        for (int visual = 0; visual < head->count(); ++visual) {
            const int column = head->logicalIndex(visual);
            if (head->isSectionHidden(column))
                continue;
            const QString text = m_view->m_group->FooterText(column);
            if (text.isEmpty())
                continue;
            QRect cell(origin + head->sectionViewportPosition(column), 0, head->sectionSize(column),
                       height());
            painter.drawText(cell.adjusted(4, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop, text);
        }
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(e);
            const QString hint = m_view->m_group->FooterHint(ColumnAt(help->pos().x()));
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), hint, this);
            return true;
        }
        return QWidget::event(e);
    }

private:
    TGridTableView* m_view;
};
