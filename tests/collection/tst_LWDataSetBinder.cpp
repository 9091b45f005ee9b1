// The binder that keeps a data set's current row and every view's focused row in step.

#include "CollectionFixture.h"
#include "ItemsFixture.h"
#include "TGridSortFilterProxy.h"
#include "uGridModelChain.h"
#include "uLWDataSetBinder.h"
#include "uLWDataSetModel.h"

#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A view's model chain: a proxy sorted by name descending over the items, and its selection.
struct TView {
    TGridSortFilterProxy Proxy;
    QItemSelectionModel Selection{&Proxy};
    explicit TView(TLWDataSetModel& model) {
        Proxy.setSourceModel(&model);
        Proxy.SetSortKeys({{model.ColumnOfField(QStringLiteral("Name")), Qt::DescendingOrder}});
    }
    // The data row the view focuses, -1 for none.
    int FocusedRow() const { return GridBaseIndex(Selection.currentIndex()).row(); }
    bool Selected(int dataRow) const {
        const QModelIndex at = GridTopIndex(&Proxy, Proxy.sourceModel()->index(dataRow, 0));
        return Selection.isRowSelected(at.row(), QModelIndex());
    }
    void Focus(int dataRow, int column) {
        Selection.setCurrentIndex(GridTopIndex(&Proxy, Proxy.sourceModel()->index(dataRow, column)),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
};

} // namespace

class TestLWDataSetBinder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { TLWDataSetBinder::SetErrorHandler({}); }

    void everyViewFocusesTheCurrentRow() {
        QTemporaryDir dir;
        TItemsFixture f(CollectionFixture::Create(dir, 8));
        TLWDataSetModel model(&f.Items);
        TLWDataSetBinder& binder = TLWDataSetBinder::Of(model);
        QCOMPARE(&TLWDataSetBinder::Of(model), &binder);
        const int name = model.ColumnOfField(QStringLiteral("Name"));
        TView a(model), b(model);
        binder.Attach(&a.Selection, [name] { return name; });
        binder.Attach(&b.Selection);
        // Attached views take the current row at once, with their default column.
        QCOMPARE(a.FocusedRow(), 0);
        QCOMPARE(a.Selection.currentIndex().column(), name);
        QCOMPARE(b.FocusedRow(), 0);
        QCOMPARE(b.Selection.currentIndex().column(), 0);

        // The data set moves: every view follows and selects the row.
        f.Items.MoveTo(3);
        QCOMPARE(a.FocusedRow(), 3);
        QCOMPARE(b.FocusedRow(), 3);
        QVERIFY(a.Selected(3) && !a.Selected(0));

        // A view moves: the data set and the other view follow; the view keeps its column.
        a.Focus(6, name);
        QCOMPARE(f.Items.CurrentRow(), 6);
        QCOMPARE(b.FocusedRow(), 6);
        QCOMPARE(a.Selection.currentIndex().column(), name);
        QVERIFY(b.Selected(6));

        // A row of another view's own filter: that view keeps its focus.
        b.Proxy.SetRowFilter([](int row) { return row != 2; });
        a.Focus(2, name);
        QCOMPARE(f.Items.CurrentRow(), 2);
        QCOMPARE(b.FocusedRow(), 6);
        b.Proxy.SetRowFilter({});

        // The data set's filter takes the focused row away: the views focus the data set's new row
        // once the change has been told, and nothing moved the data set meanwhile.
        const TLWField* metal = f.Items.FieldByName(QStringLiteral("Metal"));
        f.Items.MoveTo(4); // metal 1
        f.Items.SetFilter([metal](TLWDataSet&) { return metal->AsInteger() != 1; });
        f.Items.SetFiltered(true);
        QCOMPARE(f.Items.CurrentRow(), 0);
        QCOMPARE(a.FocusedRow(), 0);
        QCOMPARE(b.FocusedRow(), 0);
        // A change that keeps the current row keeps every focus.
        f.Items.MoveTo(2);
        f.Items.SetFiltered(false);
        QCOMPARE(f.Items.KeyOf(f.Items.CurrentRow()), f.Items.KeyOf(a.FocusedRow()));
        QCOMPARE(a.FocusedRow(), f.Items.CurrentRow());
        QCOMPARE(b.FocusedRow(), f.Items.CurrentRow());

        // A detached view no longer follows.
        binder.Detach(&b.Selection);
        QCOMPARE(binder.AttachedCount(), 1);
        f.Items.MoveTo(7);
        QCOMPARE(a.FocusedRow(), 7);
        QVERIFY(b.FocusedRow() != 7);
    }

    // A move that cannot post the row it leaves: the error is reported, the data set stays, and the
    // view returns to the data set's row.
    void aFailedMoveReturnsTheView() {
        QTemporaryDir dir;
        TItemsFixture f(CollectionFixture::Create(dir, 5));
        TLWDataSetModel model(&f.Items);
        TLWDataSetBinder& binder = TLWDataSetBinder::Of(model);
        QStringList errors;
        TLWDataSetBinder::SetErrorHandler([&](const QString& message) { errors.append(message); });
        TView a(model);
        binder.Attach(&a.Selection);
        f.Items.MoveTo(1);
        f.Items.FieldByName(QStringLiteral("Name"))->SetRequired(true);
        f.Items.Edit();
        f.Items.SetValue(QStringLiteral("Name"), QVariant());
        QVERIFY(binder.IsEditing());
        a.Focus(3, 0);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].contains(QStringLiteral("must have a value")));
        QCOMPARE(f.Items.CurrentRow(), 1);
        QTRY_COMPARE(a.FocusedRow(), 1);
        binder.CancelEditing();
        QVERIFY(!binder.IsEditing());

        // Deleting records by row.
        binder.DeleteRecords({0, 2});
        QCOMPARE(f.Items.RecordCount(), 3);
        QCOMPARE(f.Items.RowOfKey(265), -1);
        QCOMPARE(f.Items.RowOfKey(267), -1);
    }
};

QTEST_MAIN(TestLWDataSetBinder)
#include "tst_LWDataSetBinder.moc"
