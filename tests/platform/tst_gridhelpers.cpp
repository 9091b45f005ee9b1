// The grid layer's helpers over the view interface: finding items by field, record navigation,
// layouts by field name and their store under the "Layout" subkey.

#include "TRegistry.h"
#include "TTempSettingsRoot.h"
#include "TTestGridView.h"
#include "uGridHelpers.h"
#include "uGridLayoutStore.h"

#include <QtTest>

namespace {
// The registry path the store test writes to; the helpers add "\Layout" to it themselves.
const QString kKey = QStringLiteral("Software\\Acme\\Vault");
// "Name" stands at index 0 and again at 4, so a lookup by name has to choose between two items.
// Item numbers used in the tests are indexes into this list: 1 is Metal, 2 is Year.
const QStringList kFields{QStringLiteral("Name"), QStringLiteral("Metal"), QStringLiteral("Year"),
                          QStringLiteral("Name"), QStringLiteral("Custom1")};
} // namespace

// The QTest runner calls the private slots in turn and feeds a slot X with the rows from X_data.
// The tests build their own views, so none depends on the state another left.
class TestGridHelpers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findItemByFieldName_data();
    void findItemByFieldName();
    void firstAndLastRecordFocused_data();
    void firstAndLastRecordFocused();
    void navigationPassesOverGroupRows();
    void navigationStopsAtTheEnds();
    void layoutTextRoundTrip();
    void layoutTextRejectsWhatIsNoLayout_data();
    void layoutTextRejectsWhatIsNoLayout();
    void restoreLayoutByFieldName();
    void layoutsStoredUnderTheLayoutSubkey();
};

// The match is exact: the lowest index wins for a repeated name, and -1 is the answer for a name
// in other letter case, an unknown one or an empty one.
void TestGridHelpers::findItemByFieldName_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("item");
    QTest::newRow("first of two with the name") << "Name" << 0;
    QTest::newRow("another") << "Year" << 2;
    QTest::newRow("other letter case") << "metal" << -1;
    QTest::newRow("none") << "Mintage" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestGridHelpers::findItemByFieldName() {
    QFETCH(QString, field);
    QFETCH(int, item);
    TTestGridView view(QStringLiteral("GridTableView"), TGridViewKind::Table, kFields, 3);
    QCOMPARE(view.FindItemByFieldName(field), item);
}

void TestGridHelpers::firstAndLastRecordFocused_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("focused");
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("last");
    // With a single record both questions are answered yes at once; first and last do not exclude
    // each other.
    QTest::newRow("one record, focused") << 1 << 0 << true << true;
    QTest::newRow("two, the first focused") << 2 << 0 << true << false;
    // Last means index records - 1, here 2 - 1 = 1.
    QTest::newRow("two, the second focused") << 2 << 1 << false << true;
    QTest::newRow("three, the middle one") << 3 << 1 << false << false;
}

void TestGridHelpers::firstAndLastRecordFocused() {
    QFETCH(int, records);
    QFETCH(int, focused);
    QFETCH(bool, first);
    QFETCH(bool, last);
    TTestGridView view(QStringLiteral("v"), TGridViewKind::Table, kFields, records);
    view.SetFocusedRecordIndex(focused);
    QCOMPARE(IsFirstRecordFocused(view), first);
    QCOMPARE(IsLastRecordFocused(view), last);
}

void TestGridHelpers::navigationPassesOverGroupRows() {
    // Rows: [group A] 0 2 [group B] 1 3 — records in view order 0, 2, 1, 3.
    TTestGridView view(QStringLiteral("v"), TGridViewKind::Table, kFields, 4);
    // One group value per record: records 0 and 2 share 10, records 1 and 3 share 20. This makes
    // the order on screen differ from the order of the indexes.
    view.SetGroups({10, 20, 10, 20});
    view.SetFocusedRecordIndex(0);
    QList<int> seen{view.FocusedRecordIndex()};
    // Four steps for four records: three of them move, 0 to 2 to 1 to 3, and the fourth finds no
    // further row and leaves 3 focused. The group B row between 2 and 1 takes no step of its own.
    for (int i = 0; i < 4; ++i) {
        GotoNextRecord(view, true);
        seen << view.FocusedRecordIndex();
    }
    QCOMPARE(seen, (QList<int>{0, 2, 1, 3, 3}));
    // Backwards, over the second group's row into the first group.
    GotoPrevRecord(view, false);
    QCOMPARE(view.FocusedRecordIndex(), 1);
    GotoPrevRecord(view, false);
    QCOMPARE(view.FocusedRecordIndex(), 2);
    // Record indexes, not view order: the last row's record (3) is the last record.
    view.SetFocusedRecordIndex(1);
    QVERIFY(!IsLastRecordFocused(view));
}

void TestGridHelpers::navigationStopsAtTheEnds() {
    // Without groups the view order equals the index order, so 2 is the last row and 0 the first.
    TTestGridView view(QStringLiteral("v"), TGridViewKind::Table, kFields, 3);
    view.SetFocusedRecordIndex(2);
    GotoNextRecord(view, true);
    QCOMPARE(view.FocusedRecordIndex(), 2);
    view.SetFocusedRecordIndex(0);
    GotoPrevRecord(view, true);
    QCOMPARE(view.FocusedRecordIndex(), 0);
    // A first group row before the first record: going back from it stays on the record.
    view.SetGroups({1, 1, 1});
    // Focus is set again after grouping, so the check does not depend on what grouping does to the
    // focus.
    view.SetFocusedRecordIndex(0);
    GotoPrevRecord(view, true);
    QCOMPARE(view.FocusedRecordIndex(), 0);
}

void TestGridHelpers::layoutTextRoundTrip() {
    TGridViewLayout layout;
    layout.CardWidth = 313;
    // The values are field, visible, position, width, sort index, sort order and group index, with
    // -1 for an item that is not sorted or not grouped. The three items mix hidden and visible, a
    // zero width, both sort directions and both grouping states, so a member lost in the text
    // would show.
    layout.Items.append({QStringLiteral("Name"), true, 2, 140, 0, TGridSortOrder::Descending, -1});
    layout.Items.append({QStringLiteral("Metal"), false, 0, 80, -1, TGridSortOrder::None, 0});
    layout.Items.append({QStringLiteral("Qty"), true, 1, 0, 1, TGridSortOrder::Ascending, 1});
    const std::optional<TGridViewLayout> back = TGridViewLayout::FromText(layout.ToText());
    // A failing check returns from the test here, so the optional is not dereferenced when empty.
    QVERIFY(back.has_value());
    QCOMPARE(*back, layout);
}

void TestGridHelpers::layoutTextRejectsWhatIsNoLayout_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("items");
    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("not JSON") << QByteArray("GridTableView") << false << 0;
    QTest::newRow("an array") << QByteArray("[1,2]") << false << 0;
    // 1100 times "{}," and a closing "{}" give 1101 entries in well-formed JSON. Entries without a
    // field are otherwise just dropped, but this many make the whole text unreadable.
    QTest::newRow("too many items") << ("{\"items\":[" + QByteArray("{},").repeated(1100) + "{}]}") << false
                                    << 0;
    // Only the first entry survives: the second has no field, the third repeats "Name" and 7 is no
    // object. Bad entries cost themselves, not the layout.
    QTest::newRow("entries without a field, twice the same field")
        << QByteArray("{\"items\":[{\"field\":\"Name\"},{\"width\":5},{\"field\":\"Name\"},7]}") << true << 1;
    QTest::newRow("too large") << QByteArray(300 * 1024, ' ') << false << 0;
}

void TestGridHelpers::layoutTextRejectsWhatIsNoLayout() {
    QFETCH(QByteArray, text);
    QFETCH(bool, read);
    const std::optional<TGridViewLayout> layout = TGridViewLayout::FromText(text);
    QFETCH(int, items);
    QCOMPARE(layout.has_value(), read);
    // A rejected text has no items to count, so the 0 in those rows is not compared.
    if (layout)
        QCOMPARE(int(layout->Items.size()), items);
}

void TestGridHelpers::restoreLayoutByFieldName() {
    // Item indexes in the checks below: Name 0, Metal 1, Year 2, Qty 3.
    TTestGridView view(
        QStringLiteral("v"), TGridViewKind::Table,
        {QStringLiteral("Name"), QStringLiteral("Metal"), QStringLiteral("Year"), QStringLiteral("Qty")});
    TGridViewLayout layout;
    // Stored by an older version: "Mintage" is gone, "Qty" is not named, widths out of bounds clamp.
    layout.Items.append({QStringLiteral("Year"), true, 0, 120, 0, TGridSortOrder::Descending, -1});
    layout.Items.append({QStringLiteral("Mintage"), true, 1, 50, -1, TGridSortOrder::None, -1});
    // Hidden and grouped at the same time: the two states are stored and restored independently.
    layout.Items.append({QStringLiteral("Metal"), false, 2, 60, -1, TGridSortOrder::None, 0});
    layout.Items.append({QStringLiteral("Name"), true, 3, 200, 1, TGridSortOrder::Ascending, -1});
    view.RestoreLayout(layout);
    // The whole restore is one update bracket, however many items it changes, and the depth of 0
    // below shows that it was closed again.
    QCOMPARE(view.BeginUpdateCalls, 1);
    QCOMPARE(view.UpdateDepth(), 0);
    // The position moves while the item index stays: Year is still item 2 but is now shown first.
    QCOMPARE(view.ItemPosition(2), 0); // Year first
    QCOMPARE(view.ItemSortOrder(2), TGridSortOrder::Descending);
    QCOMPARE(view.ItemWidth(2), 120);
    QVERIFY(!view.ItemVisible(1));
    QCOMPARE(view.ItemGroupIndex(1), 0);
    QCOMPARE(view.ItemSortIndex(0), 1);
    QCOMPARE(view.ItemWidth(0), 200);
    // Qty keeps its state.
    QVERIFY(view.ItemVisible(3));
    QCOMPARE(view.ItemWidth(3), 100);
    // What is saved again holds the view's own fields only.
    const TGridViewLayout saved = view.SaveLayout();
    // Mintage was in the restored layout but is not carried along, and Qty is back although that
    // layout did not name it.
    QCOMPARE(saved.Items.size(), 4);
    // No card width was set on the view or in the layout, and a saved layout then says -1.
    QCOMPARE(saved.CardWidth, -1);
}

void TestGridHelpers::layoutsStoredUnderTheLayoutSubkey() {
    TTempSettingsRoot root;
    TTestGridView table(QStringLiteral("GridTableView"), TGridViewKind::Table, kFields);
    TTestGridView cards(QStringLiteral("GridCardsView"), TGridViewKind::Cards, kFields);
    // These settings differ from what a fresh view has, so the comparison at the end can only hold
    // if they went through the store.
    table.SetItemWidth(2, 77);
    table.SetItemGroupIndex(1, 0);
    table.SetItemSorting(0, 0, TGridSortOrder::Ascending);
    cards.SetCardWidth(313);
    // Both views use the same key; the view's name becomes the value's name and keeps them apart.
    QVERIFY(StoreGridViewLayout(table, kKey));
    QVERIFY(StoreGridViewLayout(cards, kKey));

    TRegistry reg;
    // A read-only open creates no key, so success here means that storing the layouts made the
    // subkey.
    QVERIFY(reg.OpenKeyReadOnly(kKey + QStringLiteral("\\Layout")));
    QCOMPARE(reg.GetValueNames().size(), 2);
    QVERIFY(reg.ValueExists(QStringLiteral("GridTableView")));
    reg.CloseKey();

    // Fresh views with the same names: the name is the link to the stored value.
    TTestGridView table2(QStringLiteral("GridTableView"), TGridViewKind::Table, kFields);
    TTestGridView cards2(QStringLiteral("GridCardsView"), TGridViewKind::Cards, kFields);
    QVERIFY(RestoreGridViewLayout(table2, kKey));
    QVERIFY(RestoreGridViewLayout(cards2, kKey));
    QCOMPARE(table2.SaveLayout(), table.SaveLayout());
    QCOMPARE(cards2.CardWidth(), 313);
    // A view with no stored layout keeps its own.
    TTestGridView other(QStringLiteral("GridShelveView"), TGridViewKind::Cards, kFields);
    QVERIFY(!RestoreGridViewLayout(other, kKey));
    // A missing layout is noticed before any update begins, so the view is not touched at all.
    QCOMPARE(other.BeginUpdateCalls, 0);
}

// Supplies main() with an application object. The .moc include after it is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestGridHelpers)
#include "tst_gridhelpers.moc"
