#include "uTableViewCustomizations.h"

#include "TGridView.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

void TTableViewCustomizationConf::Apply(TGridView& view, bool bestFit) const {
    // A view that regroups says so itself; one whose grouping comes out as before is made to say
    // it, as a change made by the user would.
    int groupingChanges = 0;
    const QMetaObject::Connection counter =
        QObject::connect(view.Events(), &TGridViewEvents::GroupingChanged, view.Events(),
                         [&groupingChanges] { ++groupingChanges; });

    view.BeginUpdate();
    struct TEnd {
        TGridView& v;
        const QMetaObject::Connection& c;
        ~TEnd() {
            v.EndUpdate();
            QObject::disconnect(c);
        }
    };
    {
        TEnd end{view, counter};
        const int count = view.ItemCount();
        for (int item = 0; item < count; ++item) {
            view.SetItemGroupIndex(item, -1);
            view.SetItemSorting(item, -1, TGridSortOrder::None);
            view.SetItemVisible(item, false);
        }
        for (int i = 0; i < GroupBy.size(); ++i) {
            const int item = view.FindItemByFieldName(GroupBy[i]);
            if (item >= 0)
                view.SetItemGroupIndex(item, i);
        }
        for (int i = 0; i < Columns.size(); ++i) {
            const int item = view.FindItemByFieldName(Columns[i]);
            if (item < 0)
                continue;
            view.SetItemVisible(item, true);
            view.SetItemPosition(item, i);
        }
        for (int i = 0; i < Sorting.size(); ++i) {
            const int item = view.FindItemByFieldName(Sorting[i].first);
            if (item >= 0)
                view.SetItemSorting(item, i, Sorting[i].second);
        }
    }
    if (groupingChanges == 0)
        Q_EMIT view.Events()->GroupingChanged();

    if (!bestFit)
        return;
    QWidget* widget = view.Widget();
    if (!widget)
        return;
    // Queued behind the notifications the change posted; dropped with the view if it goes first.
    // Both kinds of view are their own widget, so the view lives as long as the call can run.
    QMetaObject::invokeMethod(
        widget, [&view] { view.ApplyBestFit(); }, Qt::QueuedConnection);
}
