/*
 * Walks a widget tree through its layouts to list the fields Tab stops at, chains them into a tab
 * order, and steps through such a list by hand. The collector recurses between widgets and layouts
 * over one result list and one set of visited widgets, so a widget reached both through a layout
 * and as a child is listed once, at its place in the layout. Separately, captions are filled from
 * the bindings attached to the editors.
 */
#include "uLayoutHelpers.h"

#include "TDataBinding.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace {

// Either pointer may be null, since a control may have no label or no binding; the caption then
// keeps its text.
void takeLabel(QLabel* caption, const QWidget* control) {
    const TDataBinding* binding = TDataBinding::Of(control);
    if (caption && binding && binding->HasField())
        caption->setText(binding->FieldDisplayLabel());
}

// Collects the Tab stops of a widget and its insides, in the order its layouts show them.
class TFieldCollector {
public:
    explicit TFieldCollector(QWidget* root) : m_root(root) {}

    QList<QWidget*> Fields() {
        Widget(m_root);
        return m_fields;
    }

private:
    // A widget Tab stops at as a whole: it takes the focus from Tab and hands it to no other.
    static bool TakesTab(const QWidget* widget) {
        return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy();
    }

    // The root is searched but never listed itself. Windows opened from inside it have a tab order
    // of their own and are left out.
    void Widget(QWidget* widget) {
        if (!widget || (widget != m_root && widget->isWindow()) || m_seen.contains(widget))
            return;
        m_seen.insert(widget);
        if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            // The bar and pages are visited by name first, because the child loop below would meet
            // them in child order, not tab order.
            Widget(tabs->tabBar());
            for (int i = 0; i < tabs->count(); ++i)
                Widget(tabs->widget(i));
        } else if (auto* stack = qobject_cast<QStackedWidget*>(widget)) {
            for (int i = 0; i < stack->count(); ++i)
                Widget(stack->widget(i));
        } else if (auto* scroll = qobject_cast<QScrollArea*>(widget)) {
            Widget(scroll->widget());
        } else if (widget != m_root && TakesTab(widget)) {
            m_fields.append(widget);
            // No descent here, so the line inside a spin box does not become a second stop.
            return;
        } else if (widget->focusProxy() && !widget->isAncestorOf(widget->focusProxy())) {
            // The focus goes to a widget elsewhere, which is found at its own place. A proxy
            // inside the widget is reached by the descent below instead.
            return;
        }
        if (QLayout* layout = widget->layout())
            Layout(layout);
        for (QObject* child : widget->children())
            if (auto* part = qobject_cast<QWidget*>(child))
                Widget(part);
    }

    void Layout(QLayout* layout) {
        struct TPlace {
            int Row, Column, Index;
        };
        QList<TPlace> places;
        auto* grid = qobject_cast<QGridLayout*>(layout);
        auto* form = qobject_cast<QFormLayout*>(layout);
        for (int i = 0; i < layout->count(); ++i) {
            // Items of other layouts, such as boxes, share row 0 and use their index as column, so
            // they keep their own order.
            int row = 0, column = i, span = 0;
            if (grid) {
                grid->getItemPosition(i, &row, &column, &span, &span);
            } else if (form) {
                QFormLayout::ItemRole role = QFormLayout::LabelRole;
                form->getItemPosition(i, &row, &role);
                column = role == QFormLayout::LabelRole ? 0 : 1;
            }
            places.append({row, column, i});
        }
        // A grid filled as (1,0), (0,1), (0,0) is visited as (0,0), (0,1), (1,0). The sort is
        // stable, so items starting in the same cell keep the order in which they were added.
        std::stable_sort(places.begin(), places.end(), [](const TPlace& a, const TPlace& b) {
            return a.Row != b.Row ? a.Row < b.Row : a.Column < b.Column;
        });
        for (const TPlace& place : std::as_const(places)) {
            QLayoutItem* item = layout->itemAt(place.Index);
            if (QWidget* widget = item->widget())
                Widget(widget);
            else if (QLayout* inner = item->layout())
                Layout(inner);
        }
    }

    QWidget* m_root;
    QList<QWidget*> m_fields;
    QSet<QWidget*> m_seen;
};

} // namespace

QList<QWidget*> FieldsInLayoutOrder(QWidget* root) {
    return root ? TFieldCollector(root).Fields() : QList<QWidget*>();
}

QList<QWidget*> SetTabOrderByLayout(QWidget* root, const QWidget* first) {
    QList<QWidget*> fields = FieldsInLayoutOrder(root);
    // The first field may be given as a container; the list then starts at the first field inside
    // it.
    const auto start = std::find_if(fields.begin(), fields.end(), [first](const QWidget* field) {
        return first && (field == first || first->isAncestorOf(field));
    });
    // With fields A B C D and C first, the result is C D A B.
    if (start != fields.end())
        std::rotate(fields.begin(), start, fields.end());
    for (QWidget* field : fields) {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
            plain->setTabChangesFocus(true);
        else if (auto* rich = qobject_cast<QTextEdit*>(field))
            rich->setTabChangesFocus(true);
    }
    // Pairs are linked front to back, because each call places its second widget right after its
    // first.
    for (int i = 1; i < fields.size(); ++i)
        QWidget::setTabOrder(fields[i - 1], fields[i]);
    return fields;
}

void CaptionsFromFieldLabels(QWidget* layoutControl) {
    if (!layoutControl)
        return;
    const bool updates = layoutControl->updatesEnabled();
    layoutControl->setUpdatesEnabled(false);
    struct TEnd {
        QWidget* control;
        bool updates;
        // Puts back the earlier setting, so a control whose updates were already off stays that
        // way.
        ~TEnd() { control->setUpdatesEnabled(updates); }
    } end{layoutControl, updates};
    if (auto* form = qobject_cast<QFormLayout*>(layoutControl->layout())) {
        for (QObject* child : layoutControl->children()) {
            auto* control = qobject_cast<QWidget*>(child);
            if (control)
                takeLabel(qobject_cast<QLabel*>(form->labelForField(control)), control);
        }
    }
    for (QLabel* caption : layoutControl->findChildren<QLabel*>()) {
        QWidget* control = caption->buddy();
        if (control && layoutControl->isAncestorOf(control))
            takeLabel(caption, control);
    }
}

QWidget* NextFieldInOrder(const QList<QPointer<QWidget>>& order, const QWidget* current, bool next) {
    if (!current)
        return nullptr;
    // An exact match is looked for first, so a listed field wins over a listed ancestor of it.
    qsizetype at = -1;
    for (qsizetype i = 0; i < order.size() && at < 0; ++i)
        if (order[i] == current)
            at = i;
    // A field's inner part (a spin box's line) has the focus for it.
    for (qsizetype i = 0; i < order.size() && at < 0; ++i)
        if (order[i] && order[i]->isAncestorOf(current))
            at = i;
    if (at < 0)
        return nullptr;
    const qsizetype count = order.size();
    for (qsizetype step = 1; step < count; ++step) {
        // Going back adds count - step, which keeps the sum from turning negative: from 0 of 4,
        // one step back is (0 + 3) % 4 = 3. The loop ends before it comes round to the current
        // field.
        QWidget* field = order[(at + (next ? step : count - step)) % count];
        if (field && field->isVisibleTo(field->window()) && field->isEnabled() &&
            (field->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            return field;
    }
    return nullptr;
}
