#include "CollectionFixture.h"
#include "ItemsFixture.h"
#include "uLWDataSet.h"
#include "uLWDataSetModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

class TestLWDataSetModel : public QObject {
    Q_OBJECT

private:
    // The spies of the model's structural signals.
    struct TSpies {
        QSignalSpy Inserted, Removed, Moved, Changed, Reset, Headers;
        explicit TSpies(QAbstractItemModel* m)
            : Inserted(m, &QAbstractItemModel::rowsInserted), Removed(m, &QAbstractItemModel::rowsRemoved),
              Moved(m, &QAbstractItemModel::rowsMoved), Changed(m, &QAbstractItemModel::dataChanged),
              Reset(m, &QAbstractItemModel::modelReset), Headers(m, &QAbstractItemModel::headerDataChanged) {}
        void Clear() {
            for (QSignalSpy* s : {&Inserted, &Removed, &Moved, &Changed, &Reset, &Headers})
                s->clear();
        }
        int Total() const {
            return int(Inserted.count() + Removed.count() + Moved.count() + Changed.count() + Reset.count() +
                       Headers.count());
        }
    };

    // An items data set, its model under the model tester, and spies on the model.
    struct TModelFixture {
        QTemporaryDir Dir;
        TItemsFixture F;
        TLWDataSetModel Model;
        QAbstractItemModelTester Tester;
        TSpies Spies;
        explicit TModelFixture(int rows = 5)
            : F(CollectionFixture::Create(Dir, rows)), Model(&F.Items),
              Tester(&Model, QAbstractItemModelTester::FailureReportingMode::QtTest), Spies(&Model) {}
    };

    static void AppendItem(TLWDataSet& ds, const QString& name) {
        ds.SetValue(QStringLiteral("Name"), name);
        ds.SetValue(QStringLiteral("Metal"), 0);
        ds.SetValue(QStringLiteral("CoinType"), 0);
        ds.SetValue(QStringLiteral("WeightG"), 1.0);
    }

private Q_SLOTS:
    void columnsAndHeaders() {
        TModelFixture fixture;
        TItemsFixture& f = fixture.F;
        TLWDataSetModel& model = fixture.Model;
        TSpies& spies = fixture.Spies;
        QCOMPARE(model.rowCount(), 5);
        // Column c is field c, the key included; a field's own visibility moves no column.
        QCOMPARE(model.columnCount(), f.Items.FieldCount());
        for (int c = 0; c < model.columnCount(); ++c) {
            QCOMPARE(model.FieldOfColumn(c), f.Items.Field(c));
            QCOMPARE(model.ColumnOfField(c), c);
        }
        QCOMPARE(model.ColumnOfField(QStringLiteral("ID")),
                 f.Items.FieldByName(QStringLiteral("ID"))->Index());
        QCOMPARE(model.ColumnOfField(QStringLiteral("NoSuchField")), -1);
        f.Items.FieldByName(QStringLiteral("Name"))->SetVisible(false);
        QCOMPARE(spies.Reset.count(), 0);
        QCOMPARE(model.columnCount(), f.Items.FieldCount());
        QCOMPARE(model.ColumnOfField(QStringLiteral("Name")),
                 f.Items.FieldByName(QStringLiteral("Name"))->Index());
        f.Items.FieldByName(QStringLiteral("Name"))->SetVisible(true);
        QCOMPARE(spies.Reset.count(), 0);
        spies.Clear();
        const int price = model.ColumnOfField(QStringLiteral("Price"));
        QCOMPARE(model.headerData(price, Qt::Horizontal).toString(), QStringLiteral("Price"));
        f.Items.FieldByName(QStringLiteral("Price"))->SetDisplayLabel(QStringLiteral("Price (per item)"));
        QCOMPARE(spies.Headers.count(), 1);
        QCOMPARE(model.headerData(price, Qt::Horizontal).toString(), QStringLiteral("Price (per item)"));
        QCOMPARE(model.headerData(price, Qt::Horizontal, TLWDataSetModel::FieldNameRole).toString(),
                 QStringLiteral("Price"));

        // Values by role; a picture only for editing, and only when asked for.
        const int thumb = model.ColumnOfField(QStringLiteral("ThumbFront"));
        QVERIFY(!model.data(model.index(0, thumb)).isValid());
        QCOMPARE(model.data(model.index(0, thumb), Qt::EditRole),
                 QVariant(CollectionFixture::Picture("thumb", 0)));
        QCOMPARE(model.data(model.index(2, price)), QVariant(102.0));
        QCOMPARE(model.data(model.index(2, 0), TLWDataSetModel::KeyRole), QVariant(qlonglong(267)));
        QVERIFY(model.flags(model.index(0, price)) & Qt::ItemIsEditable);
        QVERIFY(model.flags(model.index(0, model.ColumnOfField(QStringLiteral("WeightOz")))) &
                Qt::ItemIsEditable);
        QVERIFY(!(model.flags(model.index(0, model.ColumnOfField(QStringLiteral("TotalPrice")))) &
                  Qt::ItemIsEditable));
        QVERIFY(!(model.flags(model.index(0, model.ColumnOfField(QStringLiteral("Caption")))) &
                  Qt::ItemIsEditable));
    }

    void followsEditing() {
        TModelFixture fixture;
        TItemsFixture& f = fixture.F;
        TLWDataSet& ds = f.Items;
        TLWDataSetModel& model = fixture.Model;
        TSpies& spies = fixture.Spies;

        ds.Append();
        QCOMPARE(spies.Inserted.count(), 1);
        QCOMPARE(spies.Inserted.at(0).at(1).toInt(), 5);
        QCOMPARE(model.rowCount(), 6);
        AppendItem(ds, QStringLiteral("new"));
        // Each assignment changes its own cell (the weight rules add none here).
        const int name = model.ColumnOfField(QStringLiteral("Name"));
        QVERIFY(std::any_of(spies.Changed.begin(), spies.Changed.end(), [&](const QList<QVariant>& args) {
            return args.at(0).toModelIndex() == model.index(5, name) &&
                   args.at(1).toModelIndex() == model.index(5, name);
        }));
        QCOMPARE(model.data(model.index(5, name)), QVariant(QStringLiteral("new")));
        ds.Cancel();
        QCOMPARE(spies.Removed.count(), 1);
        QCOMPARE(model.rowCount(), 5);

        // Inserted in the middle, posted: the row moves to its key's place.
        spies.Clear();
        ds.MoveTo(1);
        ds.Insert();
        AppendItem(ds, QStringLiteral("middle"));
        ds.Post();
        QCOMPARE(spies.Inserted.count(), 1);
        QCOMPARE(spies.Moved.count(), 1);
        QCOMPARE(spies.Moved.at(0).at(1).toInt(), 1);
        QCOMPARE(spies.Moved.at(0).at(4).toInt(), 6);
        QCOMPARE(model.data(model.index(5, name)), QVariant(QStringLiteral("middle")));
        QCOMPARE(model.data(model.index(1, name)), QVariant(QStringLiteral("Coin 1")));

        spies.Clear();
        ds.Delete();
        QCOMPARE(spies.Removed.count(), 1);
        QCOMPARE(model.rowCount(), 5);

        // Editing through the model: the row becomes current and is posted when left.
        const int qty = model.ColumnOfField(QStringLiteral("Qty"));
        QVERIFY(model.setData(model.index(2, qty), 40));
        QCOMPARE(ds.State(), TLWDataSetState::Edit);
        QCOMPARE(ds.CurrentRow(), 2);
        QVERIFY(model.setData(model.index(3, qty), 50));
        QCOMPARE(f.CountOf(QStringLiteral("SELECT Qty FROM tblCoins WHERE ID = 267")), 40);
        ds.Post();
        QCOMPARE(model.data(model.index(3, model.ColumnOfField(QStringLiteral("TotalPrice")))),
                 QVariant(5150.0));
        QVERIFY(!model.setData(model.index(3, model.ColumnOfField(QStringLiteral("TotalPrice"))), 1));

        // New prices: only the calculated columns change, over every row.
        spies.Clear();
        f.SetSpot(10);
        ds.RecalculateAll();
        QCOMPARE(spies.Changed.count(), 1);
        const QModelIndex first = spies.Changed.at(0).at(0).toModelIndex();
        const QModelIndex last = spies.Changed.at(0).at(1).toModelIndex();
        QCOMPARE(first.row(), 0);
        QCOMPARE(last.row(), 4);
        QCOMPARE(model.FieldOfColumn(first.column())->Role(), TLWFieldRole::Calculated);
        QCOMPARE(model.FieldOfColumn(last.column())->Role(), TLWFieldRole::Calculated);

        // Reading the file again when nothing in it changed tells the views nothing, so they keep
        // their selection and scroll position; a change in the file is a reset.
        spies.Clear();
        ds.Refresh();
        QCOMPARE(spies.Reset.count(), 0);
        QCOMPARE(spies.Changed.count(), 0);
        f.Db.Execute(QStringLiteral("UPDATE tblCoins SET Name = 'renamed' WHERE ID = 267"));
        ds.Refresh();
        QCOMPARE(spies.Reset.count(), 1);
        ds.Close();
        QCOMPARE(model.rowCount(), 0);
    }

    // A filter change tells the rows that leave and come, in runs and in the order of the rows;
    // the current row stays when it passes.
    void filterChangesAreRowsRemovedAndInserted() {
        TModelFixture fixture(12);
        TLWDataSet& ds = fixture.F.Items;
        TLWDataSetModel& model = fixture.Model;
        TSpies& spies = fixture.Spies;
        const TLWField* metal = ds.FieldByName(QStringLiteral("Metal"));
        const auto keys = [&] {
            QList<qlonglong> k;
            for (int r = 0; r < model.rowCount(); ++r)
                k.append(model.index(r, 0).data(TLWDataSetModel::KeyRole).toLongLong());
            return k;
        };
        ds.Locate(269); // metal 1
        ds.SetFilter([metal](TLWDataSet&) { return metal->AsInteger() != 0; });
        ds.SetFiltered(true);
        // Metal 0 is every third row from the first: four runs of one row, told from the last.
        QCOMPARE(spies.Removed.count(), 4);
        QCOMPARE(spies.Removed.at(0).at(1).toInt(), 9);
        QCOMPARE(spies.Removed.at(3).at(1).toInt(), 0);
        QCOMPARE(spies.Inserted.count(), 0);
        QCOMPARE(keys(), (QList<qlonglong>{266, 267, 269, 270, 272, 273, 275, 276}));
        QCOMPARE(ds.KeyOf(ds.CurrentRow()), 269);
        spies.Clear();
        // Metal 0 or 2: metal 1 leaves, metal 0 comes, the cursor's row leaves.
        QSignalSpy current(&ds, &TLWDataSet::CurrentChanged);
        ds.SetFilter([metal](TLWDataSet&) { return metal->AsInteger() != 1; });
        QCOMPARE(spies.Removed.count(), 4);
        QCOMPARE(spies.Inserted.count(), 4);
        QCOMPARE(spies.Inserted.at(0).at(1).toInt(), 0);
        QCOMPARE(keys(), (QList<qlonglong>{265, 267, 268, 270, 271, 273, 274, 276}));
        QCOMPARE(current.count(), 1);
        QCOMPARE(ds.CurrentRow(), 0);
        spies.Clear();
        ds.SetFiltered(false);
        QCOMPARE(model.rowCount(), 12);
        QCOMPARE(spies.Reset.count(), 0);
        QCOMPARE(spies.Removed.count(), 0);
        // Everything comes back in one pass: the rows of metal 1 one by one between the others.
        QCOMPARE(spies.Inserted.count(), 4);
        // A filter that lets nothing through, then everything: one run each.
        spies.Clear();
        ds.SetFilter([](TLWDataSet&) { return false; });
        ds.SetFiltered(true);
        QCOMPARE(spies.Removed.count(), 1);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(ds.CurrentRow(), -1);
        ds.SetFilter({});
        QCOMPARE(spies.Inserted.count(), 1);
        QCOMPARE(model.rowCount(), 12);
        QCOMPARE(ds.CurrentRow(), 0);
        QCOMPARE(spies.Reset.count(), 0);
    }

    void disabledControlsMeanOneReset() {
        TModelFixture fixture;
        TItemsFixture& f = fixture.F;
        TLWDataSet& ds = f.Items;
        TLWDataSetModel& model = fixture.Model;
        TSpies& spies = fixture.Spies;
        QSignalSpy current(&ds, &TLWDataSet::CurrentChanged);
        ds.DisableControls();
        ds.DisableControls();
        ds.Append();
        AppendItem(ds, QStringLiteral("quiet"));
        ds.Post();
        ds.MoveTo(0);
        ds.Delete();
        ds.Delete();
        ds.RecalculateAll();
        ds.FieldByName(QStringLiteral("Name"))->SetDisplayLabel(QStringLiteral("Title"));
        // The model still shows what it showed.
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.data(model.index(4, 0)), QVariant());
        ds.EnableControls();
        QCOMPARE(spies.Total(), 0);
        QCOMPARE(current.count(), 0);
        ds.EnableControls();
        QCOMPARE(spies.Reset.count(), 1);
        QCOMPARE(spies.Total(), 1);
        QCOMPARE(current.count(), 1);
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.headerData(model.ColumnOfField(QStringLiteral("Name")), Qt::Horizontal).toString(),
                 QStringLiteral("Title"));
        // Nothing happened while disabled: nothing to tell.
        ds.DisableControls();
        ds.EnableControls();
        QCOMPARE(spies.Total(), 1);
        ds.EnableControls(); // one too many does no harm

        // A pause in which only values, labels and the cursor change ends without a reset: the
        // views hear of the changed row, the labels, the new values and the cursor.
        spies.Clear();
        current.clear();
        ds.DisableControls();
        ds.MoveTo(1);
        ds.Edit();
        ds.SetValue(QStringLiteral("Qty"), 77);
        ds.Post();
        ds.FieldByName(QStringLiteral("Name"))->SetDisplayLabel(QStringLiteral("Label"));
        ds.RecalculateAll();
        QCOMPARE(spies.Total(), 0);
        ds.EnableControls();
        QCOMPARE(spies.Reset.count(), 0);
        QCOMPARE(spies.Headers.count(), 1);
        QCOMPARE(current.count(), 1);
        const int qty = model.ColumnOfField(QStringLiteral("Qty"));
        QVERIFY(std::any_of(spies.Changed.begin(), spies.Changed.end(), [&](const QList<QVariant>& args) {
            return args.at(0).toModelIndex().row() <= 1 && args.at(1).toModelIndex().row() >= 1 &&
                   args.at(0).toModelIndex().column() <= qty && args.at(1).toModelIndex().column() >= qty;
        }));
        QCOMPARE(model.data(model.index(1, qty)), QVariant(77));
    }

    void viewShowsTheRows() {
        QTemporaryDir dir;
        TItemsFixture f(CollectionFixture::Create(dir, 30));
        TLWDataSetModel model(&f.Items);
        QTableView view;
        view.setModel(&model);
        view.resize(800, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(!view.grab().isNull());
        const int name = model.ColumnOfField(QStringLiteral("Name"));
        QCOMPARE(view.model()->index(29, name).data().toString(), QStringLiteral("Coin 29"));
        f.Items.Last();
        f.Items.Delete();
        f.Items.Append();
        AppendItem(f.Items, QStringLiteral("seen"));
        f.Items.Post();
        view.scrollToBottom();
        QVERIFY(!view.grab().isNull());
        QCOMPARE(view.model()->index(29, name).data().toString(), QStringLiteral("seen"));
        // The file closes while the view shows it.
        f.Db.Close();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!view.grab().isNull());
    }
};

QTEST_MAIN(TestLWDataSetModel)
#include "tst_LWDataSetModel.moc"
