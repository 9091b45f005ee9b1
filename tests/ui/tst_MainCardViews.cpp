// The main window's card views over an open collection, the details pane that follows the focused
// item, the total-weight buttons and the spot-price buttons; the countries' flags in every view.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "FlagProbe.h"
#include "MainWindowTest.h"
#include "TActionList.h"
#include "TCurrencyItem.h"
#include "TGrid.h"
#include "TGridCardView.h"
#include "TGridEditorCell.h"
#include "TGridRoles.h"
#include "TGridTableView.h"
#include "TLWAction.h"
#include "TLWStyle.h"
#include "TVerticalGrid.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "dmStyles.h"
#include "frmMain.h"
#include "frmPic.h"
#include "uDefaults.h"
#include "uSpot.h"
#include "uToolbarImages.h"
#include "uZTStrings.h"

#include <QActionGroup>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

namespace {

// A spot-price feed answer with one quote a metal code.
QString feed(const QList<std::tuple<const char*, double, double>>& quotes) {
    // The chained arg calls fill the lowest marker still left. The % in 0.10% has a quote after
    // it, so it is no marker and stays as text. The time is the same in every quote, and the tool
    // tip check in spotButtons counts on it.
    QStringList parts;
    for (const auto& [code, price, change] : quotes) {
        parts << QStringLiteral(
                     R"({"BaseCurrency":"%1","Price":%2,"DateC":"2024-05-17 21:59:00","ChangeAbs":%3,)"
                     R"("ChangePerc":"0.10%"})")
                     .arg(QString::fromLatin1(code))
                     .arg(price)
                     .arg(change);
    }
    // The answer is a JSON array even for a single quote, as in the second call of spotButtons,
    // and an empty list gives [].
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Returns the names of the fields a view shows in the order of their positions, not of their item
// numbers, so comparing the list checks both what is visible and where it stands.
QStringList visibleFields(const TGridView& view) {
    QList<std::pair<int, QString>> shown;
    for (int item = 0; item < view.ItemCount(); ++item) {
        if (view.ItemVisible(item))
            shown.append({view.ItemPosition(item), view.ItemFieldName(item)});
    }
    // Pairs compare by position first and by name second, so items with an equal position still
    // come out in a fixed order.
    std::sort(shown.begin(), shown.end());
    QStringList fields;
    for (const auto& entry : shown)
        fields << entry.second;
    return fields;
}

// Returns the fields a view sorts by, the leading one first. A field sorted descending is left
// out, so comparing with the full list also proves that each direction is ascending.
QStringList sortFields(const TGridView& view) {
    QMap<int, QString> sorted;
    for (int item = 0; item < view.ItemCount(); ++item) {
        if (view.ItemSortIndex(item) >= 0 && view.ItemSortOrder(item) == TGridSortOrder::Ascending)
            sorted.insert(view.ItemSortIndex(item), view.ItemFieldName(item));
    }
    // The map is keyed by sort index and values() runs in key order, so Metal at 0, CoinType at 1
    // and MintID at 2 come out as Metal, CoinType, MintID.
    return sorted.values();
}

// Row names in the order the pane lists them, category rows included, so that tests can check both
// presence and order.
QStringList shownDetailRows(const TVerticalGrid& grid) {
    QStringList rows;
    for (int row : grid.ShownRows())
        rows << grid.RowName(row);
    return rows;
}

} // namespace

// Qt Test calls the private slots by name. initTestCase and cleanupTestCase run once, while init
// and cleanup run around every test function and around each row of its data. A slot ending in
// _data fills the table for the test of the same name and is not a test itself. The tests build
// their own form, so nothing of a window passes from one to the next; only global settings do, and
// init resets those.
class TestMainCardViews : public QObject, private TMainWindowTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void cardViewsStandOnTheirLevels();
    void flipACoinTwiceRestoresTheBindings();
    void thumbSizeSetsTheShelf_data();
    void thumbSizeSetsTheShelf();
    void doubleClickEditsAsTheCommandAllows();
    void detailsRowsFollowTheItemType_data();
    void detailsRowsFollowTheItemType();
    void detailsFollowTheFocusedCard();
    void detailsAfterAQuickSearch_data();
    void detailsAfterAQuickSearch();
    void detailsPicturesShowWhenThereIsOne();
    void customFieldsInTheDetails();
    void customFieldsShowAsTheirDataType_data();
    void customFieldsShowAsTheirDataType();
    void totalsOnlyForMetalsWithItems_data();
    void totalsOnlyForMetalsWithItems();
    void totalsFollowTheItems();
    void refreshCountsTheTotalsOfUnchangedRows();
    void spotButtons();
    void newPricesRevalueUnlessAnItemIsEdited();
    void countriesShowTheirFlagsEverywhere();
    void cardViewsOpenAtTheTop_data();
    void cardViewsOpenAtTheTop();
};

namespace {

// The view is scrolled to its top and its first row lies whole in the viewport.
void verifyAtTheTop(TGridCardView& view, const char* when) {
    // Layout and scrolling may still wait in the event queue; they have to run before positions
    // are measured.
    QCoreApplication::processEvents();
    // Row 0 of the model is the first card in the view's sort order, which need not be the data
    // set's first record.
    const QRect first = view.visualRect(view.model()->index(0, 0));
    // QVERIFY2 returns from this function only. The test is marked as failed, but the caller goes
    // on with its next step, and the text in when tells which step it was.
    QVERIFY2(view.verticalScrollBar()->value() == 0, qPrintable(QStringLiteral("%1: scrolled by %2")
                                                                    .arg(QLatin1String(when))
                                                                    .arg(view.verticalScrollBar()->value())));
    // QRect::bottom() is the last pixel inside the rectangle, so the comparison is strict: a row
    // 100 high at top 0 has its bottom at 99 and just fits a viewport of 100.
    QVERIFY2(first.top() >= 0 && first.bottom() < view.viewport()->height(),
             qPrintable(QStringLiteral("%1: first row at %2").arg(QLatin1String(when)).arg(first.top())));
}

} // namespace

void TestMainCardViews::initTestCase() {
    QVERIFY(SetUpTestCase());
    // Spot prices start after the common set-up and end before the common tear-down, so the two
    // pairs nest.
    InitializeSpot();
}

void TestMainCardViews::cleanupTestCase() {
    FinalizeSpot();
    TearDownTestCase();
}

void TestMainCardViews::init() {
    SetUpTest();
    // The settings below are global and outlive a test: thumbSizeSetsTheShelf leaves another size
    // behind and the custom field tests leave fields enabled. Resetting them here keeps the result
    // independent of the order of the tests.
    ThumbSize = 1;
    CustomFieldsEnabled = false;
    for (TLGWCustomField& field : CustomFields)
        field = TLGWCustomField();
    // Without prices a new form shows a dash on its spot buttons, which spotButtons checks first.
    SpotPrices->Clear();
}

void TestMainCardViews::cleanup() {
    TearDownTest();
}

// Checks the fixed set-up of a new form with no collection open: which view stands on which level,
// its fields, its sorting, its sizes and its styles.
void TestMainCardViews::cardViewsStandOnTheirLevels() {
    TLGWMainForm form;
    QCOMPARE(form.Grid->LevelView(TLGWMainForm::GridLevelThumbs), form.GridThumbsView);
    QCOMPARE(form.Grid->LevelView(TLGWMainForm::GridLevelCards), form.GridCardsView);
    QCOMPARE(form.Grid->LevelView(TLGWMainForm::GridLevelShelves), form.GridShelveView);
    QCOMPARE(form.GridThumbsView->Name(), QStringLiteral("GridThumbsView"));
    // The list is in display order, so moving a field in the layout fails here just as hiding one
    // does.
    QCOMPARE(visibleFields(*form.GridThumbsView),
             QStringList({"ThumbFront", "Caption", "Name", "Metal", "Year", "WeightG", "MintID", "Qty",
                          "Country", "Price"}));
    QCOMPARE(visibleFields(*form.GridCardsView), QStringList({"ThumbFront", "Caption", "Name", "Metal",
                                                              "Series", "Year", "WeightG", "MintID", "Qty"}));
    QCOMPARE(visibleFields(*form.GridShelveView), QStringList({"Caption", "ThumbFront"}));
    for (TGridCardView* view : {form.GridThumbsView, form.GridCardsView, form.GridShelveView}) {
        // The three card views share one sort order. cardViewsOpenAtTheTop builds on it when it
        // moves an item away from the front.
        QCOMPARE(sortFields(*view), QStringList({"Metal", "CoinType", "MintID"}));
        // Every field has an item the user can show.
        QVERIFY(view->FindItemByFieldName(QStringLiteral("Custom10")) >= 0);
        QVERIFY(view->FindItemByFieldName(QStringLiteral("ROIPercent")) >= 0);
    }
    // The shelf has an item for the full photo and the thumbnails have none; -1 is the answer for
    // a field without an item.
    QVERIFY(form.GridShelveView->FindItemByFieldName(QStringLiteral("PhotoFront")) >= 0);
    QCOMPARE(form.GridThumbsView->FindItemByFieldName(QStringLiteral("PhotoFront")), -1);
    QCOMPARE(form.GridThumbsView->CardWidth(), 209);
    QCOMPARE(form.GridCardsView->CardWidth(), 313);
    QCOMPARE(form.GridShelveView->CardWidth(), 150);
    QCOMPARE(form.GridShelveView->CardIndent(), 35);
    QCOMPARE(form.GridThumbsView->Styles(), &DM_Styles->StyleSheetCardView);
    QCOMPARE(form.GridShelveView->Styles(), &DM_Styles->StyleSheetShelve);
    // The cards' picture layer is 150 pixels wide and the pictures as high.
    const int picture = form.GridCardsView->FindItemByFieldName(QStringLiteral("ThumbFront"));
    // PlaceOf gives a pointer, so it is checked before the sizes are read through it.
    const TGridCardLayout::TPlace* place = form.GridCardsView->CardLayout().PlaceOf(picture);
    QVERIFY(place);
    QCOMPARE(place->Value.width(), 150);
    QCOMPARE(place->Value.height(), 150);
    // Ctrl + wheel zooms the thumbnails only.
    const QPointF at(20, 20);
    // An angle delta of 120 is one notch of a usual wheel. The event goes to the viewport because
    // a scroll area gets its wheel events there. One notch up takes the card width from 209 to
    // 230.
    QWheelEvent up(at, at, {}, {0, 120}, Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form.GridThumbsView->viewport(), &up);
    QCOMPARE(form.GridThumbsView->CardWidth(), 230);
    // The same gesture over the cards, one notch down this time, has to leave their width at 313.
    QWheelEvent down(at, at, {}, {0, -120}, Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form.GridCardsView->viewport(), &down);
    QCOMPARE(form.GridCardsView->CardWidth(), 313);
}

// One flip swaps front and back in the three card views, and a second one has to bring back both
// the bindings and the visibility.
void TestMainCardViews::flipACoinTwiceRestoresTheBindings() {
    TLGWMainForm form;
    // Gives one string for each view, listing the fields of its picture items in item order, with
    // a + after those that are visible. A visible front before a hidden back reads "ThumbFront+
    // ThumbBack".
    const auto bindings = [&form] {
        QStringList fields;
        for (TGridCardView* view : {form.GridThumbsView, form.GridCardsView, form.GridShelveView}) {
            QStringList pictures;
            for (int i = 0; i < view->ItemCount(); ++i) {
                if (view->Item(i).Kind == TGridCardItemKind::Picture)
                    pictures << view->ItemFieldName(i) +
                                    (view->ItemVisible(i) ? QStringLiteral("+") : QString());
            }
            fields << pictures.join(QLatin1Char(' '));
        }
        return fields;
    };
    const QStringList first = bindings();
    QVERIFY(form.actFlipACoin->Execute());
    const QStringList flipped = bindings();
    // The first picture now shows the back, and the second, bound to the front, has no + and so is
    // hidden. The space at the end of the prefix means that a further picture item follows.
    QVERIFY(flipped[0].startsWith(QLatin1String("ThumbBack+ ThumbFront ")));
    QVERIFY(flipped[1].startsWith(QLatin1String("ThumbBack+ ThumbFront ")));
    // On the shelf the first two picture items are both bound to the back after the flip, and only
    // the first of them is visible.
    QVERIFY(flipped[2].startsWith(QLatin1String("ThumbBack+ ThumbBack ")));
    QVERIFY(form.actFlipACoin->Execute());
    QCOMPARE(bindings(), first);
}

// The size is an index into the actions of grpThumbSize, lines is the height of the shelf's
// picture in text lines, and shelf is the row height in pixels. The three rows follow 16 * lines +
// 48: 4 gives 112, 9 gives 192 and 14 gives 272.
void TestMainCardViews::thumbSizeSetsTheShelf_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("shelf");
    QTest::newRow("small") << 0 << 4 << 112;
    QTest::newRow("medium") << 1 << 9 << 192;
    QTest::newRow("large") << 2 << 14 << 272;
}

void TestMainCardViews::thumbSizeSetsTheShelf() {
    QFETCH(int, size);
    QFETCH(int, lines);
    QFETCH(int, shelf);
    TLGWMainForm form;
    // With idle updates off, the state of the commands is not refreshed in the background between
    // the steps below.
    form.ActionList->SetIdleUpdates(false);
    // With the table view shown the command is off and changes nothing.
    form.Grid->SetActiveLevel(TLGWMainForm::GridLevelTableView);
    // Checking the action only marks the choice; the size is applied by a command that is allowed
    // to run.
    form.grpThumbSize->actions().at(size)->setChecked(true);
    QVERIFY(!form.actThumbSize->Execute());
    const int picture = form.GridShelveView->FindItemByFieldName(QStringLiteral("ThumbFront"));
    // 5 is none of the line counts in the data table, so it proves that no size has been applied
    // so far, not even the medium one that init sets.
    QCOMPARE(form.GridShelveView->Item(picture).Lines, 5);
    // Showing the shelf applies the chosen size.
    QVERIFY(form.actViewShelve->Execute());
    // The global setting has taken over the checked action, so the choice made while the command
    // was off was not lost.
    QCOMPARE(ThumbSize, size);
    QCOMPARE(form.GridShelveView->Item(picture).Lines, lines);
    // Both bitmaps and the row pitch have to agree in height. If one differed, the drawn boards
    // would drift away from the cards a little more with each row.
    QCOMPARE(DM_Styles->StyleShelveBackground->Bitmap().height(), shelf);
    QCOMPARE(DM_Styles->StyleShelveContent->Bitmap().height(), shelf);
    QCOMPARE(form.GridShelveView->RowPitch(), shelf);
    const TGridCardLayout::TPlace* place = form.GridShelveView->CardLayout().PlaceOf(picture);
    QVERIFY(place);
    // The line heights cancel out, so the width asked for is the height of the picture's place
    // plus 7, whatever the font: a place 150 high needs a card 157 wide.
    QCOMPARE(form.GridShelveView->CardWidth(),
             lines * form.GridShelveView->CardLayout().LineHeight() + 7 +
                 (place->Value.height() - lines * form.GridShelveView->CardLayout().LineHeight()));
    // The thumbnails keep their square pictures.
    const int thumb = form.GridThumbsView->FindItemByFieldName(QStringLiteral("ThumbFront"));
    QCOMPARE(form.GridThumbsView->Item(thumb).Lines, 0);
}

// A double click on a card runs the edit command, but only while the command itself is enabled.
void TestMainCardViews::doubleClickEditsAsTheCommandAllows() {
    TLGWMainForm form;
    form.ActionList->SetIdleUpdates(false);
    int edits = 0;
    // The handler is replaced by a counter, so the test sees each run of the command without the
    // command's own work being done.
    form.actEdit->SetOnExecute([&edits] { ++edits; });
    // No file open: the command is off.
    Q_EMIT form.GridCardsView->Events()->RecordDoubleClicked();
    // The signal was emitted, yet the handler did not run: the click goes through the command's
    // enabled state and does not call the handler directly.
    QCOMPARE(edits, 0);
    QVERIFY(OpenItems(5));
    // One card has the focus and all five are selected, and the double click still counts as one
    // edit.
    form.GridCardsView->SetFocusedRecordIndex(1);
    form.GridCardsView->SelectAll();
    Q_EMIT form.GridCardsView->Events()->RecordDoubleClicked();
    QCOMPARE(edits, 1);
}

// The column round stands for the diameter and edge rows, bar for the width and height rows. In
// each row of the table exactly one of the two is true.
void TestMainCardViews::detailsRowsFollowTheItemType_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("round");
    QTest::addColumn<bool>("bar");
    QTest::newRow("coin") << "0" << true << false;
    QTest::newRow("rectangular coin") << "1" << true << false;
    QTest::newRow("round") << "2" << true << false;
    QTest::newRow("bar") << "3" << false << true;
    // Divisible bars keep the rows of the item before.
    QTest::newRow("divisible bar") << "4" << false << true;
}

void TestMainCardViews::detailsRowsFollowTheItemType() {
    QFETCH(QString, type);
    QFETCH(bool, round);
    QFETCH(bool, bar);
    // Item 0 is a bar, item 1 of the type under test.
    QVERIFY(OpenItems(5, {QStringLiteral("UPDATE tblCoins SET CoinType = 3 WHERE ID = 265"),
                          QStringLiteral("UPDATE tblCoins SET CoinType = %1 WHERE ID = 266").arg(type)}));
    TLGWMainForm form;
    TLWDataSet& items = m_dm->qDS_Items;
    TVerticalGrid& details = *form.vgDetails;
    // MoveTo takes a row, not a key, so RowOfKey translates the ID first; rows depend on the order
    // of the data set.
    items.MoveTo(items.RowOfKey(265));
    QCOMPARE(details.Record(), items.CurrentRow());
    const auto shown = [&details](const char* row) {
        return details.RowVisible(details.FindRow(QString::fromLatin1(row)));
    };
    // Starting from a bar gives a known state: width and height are shown, diameter and edge are
    // not. The divisible bar case depends on this, since it expects these rows to be left as they
    // are.
    QVERIFY(!shown("vgDetailsDiameter") && !shown("vgDetailsEdge"));
    QVERIFY(shown("vgDetailsWidth") && shown("vgDetailsHeight"));
    items.MoveTo(items.RowOfKey(266));
    // For a round type all four rows change over, for a bar all four stay.
    QCOMPARE(shown("vgDetailsDiameter"), round);
    QCOMPARE(shown("vgDetailsEdge"), round);
    QCOMPARE(shown("vgDetailsWidth"), bar);
    QCOMPARE(shown("vgDetailsHeight"), bar);
    // The name proves that the pane has moved to the second item, even in the bar cases where the
    // set of visible rows is the same as before.
    QCOMPARE(details.RowText(details.FindRow(QStringLiteral("vgDetailsName"))), QStringLiteral("Coin 1"));
    // The categories in order, the custom fields' hidden while they are off.
    const QStringList rows = shownDetailRows(details);
    // Category rows are part of the list, so the heading comes first and its first row right after
    // it.
    QCOMPARE(rows.first(), QStringLiteral("vgDetailsCategoryRowGeneralInfo"));
    QCOMPARE(rows.at(1), QStringLiteral("vgDetailsMetal"));
    QVERIFY(rows.indexOf(QStringLiteral("vgDetailsCategoryRowPurchaseData")) <
            rows.indexOf(QStringLiteral("vgDetailsCategoryRowSpec")));
    QVERIFY(!rows.contains(QStringLiteral("vgDetailsCategoryRowCustomFields")));
    QCOMPARE(details.RowCaption(details.FindRow(QStringLiteral("vgDetailsCategoryRowPurchaseData"))),
             LangText(QStringLiteral("cSEditCoinDlgTSPurchase")));
    QCOMPARE(details.HeaderWidth(), 180);
}

// The link between the views and the data set works both ways: focusing a card moves the current
// row, and moving the current row moves the focus. The details follow in both cases.
void TestMainCardViews::detailsFollowTheFocusedCard() {
    QVERIFY(OpenItems(5));
    TLGWMainForm form;
    form.show();
    form.actViewCards->Execute();
    TLWDataSet& items = m_dm->qDS_Items;
    // Keys and names run in step: 266 is Coin 1, 267 is Coin 2 and 268 is Coin 3.
    const int record = items.RowOfKey(267);
    form.GridCardsView->SetFocusedRecordIndex(record);
    QCOMPARE(items.CurrentRow(), record);
    QCOMPARE(form.vgDetails->Record(), record);
    QCOMPARE(form.vgDetails->RowText(form.vgDetails->FindRow(QStringLiteral("vgDetailsName"))),
             QStringLiteral("Coin 2"));
    // The other way round: the current row is the focused card of every card view.
    items.MoveTo(items.RowOfKey(268));
    // The thumbnails are not the active view here, and they still have to follow, so that
    // switching views keeps the item.
    QCOMPARE(form.GridCardsView->FocusedRecordIndex(), items.CurrentRow());
    QCOMPARE(form.GridThumbsView->FocusedRecordIndex(), items.CurrentRow());
    QCOMPARE(form.vgDetails->RowText(form.vgDetails->FindRow(QStringLiteral("vgDetailsName"))),
             QStringLiteral("Coin 3"));
}

// A quick search that hides the focused item: the details follow the view's focused visible row,
// and show nothing while no row is visible.
void TestMainCardViews::detailsAfterAQuickSearch_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("keepsFocused");
    QTest::addColumn<bool>("anyShown");
    // The same three searches run in the cards and in the table, because each has its own find
    // text and its own way of hiding rows.
    for (int level : {int(TLGWMainForm::GridLevelCards), int(TLGWMainForm::GridLevelTableView)}) {
        const QString view =
            level == TLGWMainForm::GridLevelCards ? QStringLiteral("cards") : QStringLiteral("table");
        // The focused item is the one with key 267, named Coin 2, so this search keeps it, the
        // next one hides it and the last leaves nothing to focus.
        QTest::newRow(qPrintable(view + QStringLiteral(": keeps the focused item")))
            << level << "Coin 2" << true << true;
        QTest::newRow(qPrintable(view + QStringLiteral(": hides the focused item")))
            << level << "Coin 4" << false << true;
        QTest::newRow(qPrintable(view + QStringLiteral(": hides every item")))
            << level << "no such coin" << false << false;
    }
}

void TestMainCardViews::detailsAfterAQuickSearch() {
    QFETCH(int, level);
    QFETCH(QString, find);
    QFETCH(bool, keepsFocused);
    QFETCH(bool, anyShown);
    QVERIFY(OpenItems(5));
    TLGWMainForm form;
    QVERIFY(ShowOn(form, level == TLGWMainForm::GridLevelCards ? form.actViewCards : form.actViewTable));
    TGridView& view = *form.Grid->ActiveView();
    // A record inside a collapsed group is not shown, so the groups are opened before the search,
    // and only the search decides what RecordShown says.
    if (level == TLGWMainForm::GridLevelTableView)
        view.ExpandAll();
    TLWDataSet& items = m_dm->qDS_Items;
    const int focused = items.RowOfKey(267);
    view.SetFocusedRecordIndex(focused);
    QCOMPARE(form.vgDetails->Record(), focused);
    view.ShowFindPanel();
    if (level == TLGWMainForm::GridLevelCards)
        form.GridCardsView->SetFindText(find);
    else
        form.GridTableView->SetFindText(find);
    // The filter works at once and is checked without waiting. The details may follow through the
    // event loop, so the checks on them below are retried.
    QCOMPARE(view.RecordShown(focused), keepsFocused);
    if (!anyShown) {
        // -1 means no record. Staying on the hidden item would let the user read details of
        // something the view does not show.
        QTRY_COMPARE(form.vgDetails->Record(), -1);
        QVERIFY(!form.imgFront->isVisible() && !form.imgBack->isVisible());
        // The checks below read values of the shown record, and here there is none.
        return;
    }
    // The details show the view's focused row, one the view shows; the items' current row is
    // that one too, so a command on the focused item acts on what the user sees.
    QTRY_VERIFY(view.RecordShown(form.vgDetails->Record()));
    // Three positions have to agree: the details' record, the view's focus and the data set's
    // current row.
    QCOMPARE(form.vgDetails->Record(), view.FocusedRecordIndex());
    QCOMPARE(items.CurrentRow(), form.vgDetails->Record());
    // Checks both directions: the focused item stays if the search kept it, and must have been
    // left if the search hid it.
    QCOMPARE(form.vgDetails->Record() == focused, keepsFocused);
    // The expected name is read from the data set, since the test does not lay down which visible
    // row takes the focus.
    QCOMPARE(form.vgDetails->RowText(form.vgDetails->FindRow(QStringLiteral("vgDetailsName"))),
             items.Value(items.CurrentRow(), items.FieldByName(QStringLiteral("Name"))->Index()).toString());
}

void TestMainCardViews::detailsPicturesShowWhenThereIsOne() {
    // Item 3 (key 268) has no pictures; item 2 only a front.
    QVERIFY(OpenItems(
        5, {QStringLiteral("UPDATE tblCoins SET ThumbBack = NULL, PhotoBack = NULL WHERE ID = 267")}));
    TLGWMainForm form;
    form.show();
    // isVisible() is true only when the parents are shown too, so the window has to be on screen
    // before the pictures can be checked.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TLWDataSet& items = m_dm->qDS_Items;
    items.MoveTo(items.RowOfKey(265));
    QVERIFY(form.imgFront->isVisible() && form.imgBack->isVisible());
    QCOMPARE(form.imgFront->toolTip(), QStringLiteral("Click to enlarge"));
    QCOMPARE(form.imgFront->cursor().shape(), Qt::PointingHandCursor);
    // Each picture may take half the panel, rounded down, plus one pixel: a panel 301 wide gives
    // 151.
    QCOMPARE(form.imgFront->maximumWidth(), form.pnlThumbs->width() / 2 + 1);
    // The picture may be loaded after the row has changed, so this check waits for it, while
    // visibility is expected at once.
    QTRY_VERIFY(!form.imgFront->pixmap().isNull());
    items.MoveTo(items.RowOfKey(267));
    // With only a front, that side stays and the back goes; the two are decided separately.
    QVERIFY(form.imgFront->isVisible());
    QVERIFY(!form.imgBack->isVisible());
    items.MoveTo(items.RowOfKey(268));
    QVERIFY(!form.imgFront->isVisible() && !form.imgBack->isVisible());

    // A click opens the viewer on the item's photo of that side.
    QByteArray shown;
    // The hook gets the viewer and rejects it, so the dialog closes by itself and the click below
    // returns.
    SetShowPictureHook([&shown](TShowPictureForm& viewer) {
        shown = "opened";
        viewer.reject();
    });
    items.MoveTo(items.RowOfKey(265));
    QTest::mouseClick(form.imgFront, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(shown, QByteArray("opened"));
    // The hook holds a reference to the local variable shown, so it is cleared before the function
    // ends.
    SetShowPictureHook({});
}

void TestMainCardViews::customFieldsInTheDetails() {
    // The fields are set before the form is built, which takes them over while it is constructed.
    // Later changes need a call of ApplyCustomFields.
    CustomFieldsEnabled = true;
    CustomFields[0].DisplayName = QStringLiteral("Mint year");
    // Index 0 belongs to the field Custom1 and index 2 to Custom3, one less than the number in the
    // name.
    CustomFields[0].Enabled = true;
    // This field gets a name but is not enabled, which shows that a name alone does not make its
    // row visible.
    CustomFields[2].DisplayName = QStringLiteral("Off");
    TLGWMainForm form;
    TVerticalGrid& details = *form.vgDetails;
    const auto visible = [&details](const char* row) {
        return details.RowVisible(details.FindRow(QString::fromLatin1(row)));
    };
    QVERIFY(visible("vgDetailsCategoryRowCustomFields"));
    QVERIFY(visible("vgDetailsCustom1"));
    QVERIFY(!visible("vgDetailsCustom3"));
    QCOMPARE(details.RowCaption(details.FindRow(QStringLiteral("vgDetailsCustom1"))),
             QStringLiteral("Mint year"));
    // The caption reaches the views' items as well as the details row.
    QCOMPARE(
        form.GridThumbsView->ItemCaption(form.GridThumbsView->FindItemByFieldName(QStringLiteral("Custom1"))),
        QStringLiteral("Mint year"));
    // None enabled, or all switched off: no category.
    CustomFields[0].Enabled = false;
    form.ApplyCustomFields();
    QVERIFY(!visible("vgDetailsCategoryRowCustomFields"));
    // The field is enabled again while the general switch goes off, so this step shows that the
    // switch wins over the single field.
    CustomFields[0].Enabled = true;
    CustomFieldsEnabled = false;
    form.ApplyCustomFields();
    QVERIFY(!visible("vgDetailsCategoryRowCustomFields"));
    QVERIFY(!visible("vgDetailsCustom1"));
}

void TestMainCardViews::customFieldsShowAsTheirDataType_data() {
    QTest::addColumn<int>("dataType");
    // The text goes into the UPDATE statement as it stands, so a text value brings its own quotes.
    QTest::addColumn<QString>("stored"); // SQL literal
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text") << int(cfdtText) << "'Box 7'" << QVariant(QStringLiteral("Box 7"));
    QTest::newRow("integer") << int(cfdtInteger) << "1234" << QVariant(1234);
    QTest::newRow("float") << int(cfdtFloat) << "2.5" << QVariant(2.5);
    QTest::newRow("currency") << int(cfdtCurrency) << "12.5" << QVariant(12.5);
    QTest::newRow("yes") << int(cfdtBoolean) << "1" << QVariant(true);
    QTest::newRow("no") << int(cfdtBoolean) << "0" << QVariant(false);
}

// Each view's item and the details row of a custom field show its value through the editor of
// the field's data type, and follow a change of the type.
void TestMainCardViews::customFieldsShowAsTheirDataType() {
    QFETCH(int, dataType);
    QFETCH(QString, stored);
    QFETCH(QVariant, value);
    CustomFieldsEnabled = true;
    // The values are in the order display name, data type, enabled. Index 1 is the field Custom2
    // that the SQL below fills.
    CustomFields[1] = {QStringLiteral("Extra"), dataType, true};
    QVERIFY(OpenItems(5, {QStringLiteral("UPDATE tblCoins SET Custom2 = %1").arg(stored)}));
    TLGWMainForm form;
    // Views and details are compared with this pointer further down, so they have to use the
    // shared editor itself and not one that merely looks alike.
    const TEditRepositoryItem* editor = m_images->CustomFieldRepositoryItem(dataType);
    QVERIFY(editor);
    // The expected text comes from the editor, so the test does not depend on the number and
    // currency formats of the machine.
    const QString expected = editor->DisplayText(value);
    // Without this check two empty texts would compare as equal and prove nothing.
    QVERIFY(!expected.isEmpty());
    const int record = m_dm->qDS_Items.RowOfKey(266);
    // Every view of the grid is checked, not just the active one, since each has its own item for
    // the field.
    for (TGridView* view : form.Grid->Views()) {
        const int item = view->FindItemByFieldName(QStringLiteral("Custom2"));
        QVERIFY2(item >= 0, qPrintable(view->Name()));
        QCOMPARE(view->ItemEditor(item), editor);
        QCOMPARE(view->ItemCaption(item), QStringLiteral("Extra"));
        QCOMPARE(view->DisplayText(record, item), expected);
    }
    TVerticalGrid& details = *form.vgDetails;
    const int row = details.FindRow(QStringLiteral("vgDetailsCustom2"));
    QCOMPARE(details.RowEditor(row), editor);
    m_dm->qDS_Items.MoveTo(record);
    QCOMPARE(details.RowText(row), expected);
    // Only the yes/no type is drawn as a check box; the other types show text.
    QCOMPARE(TGridEditorCell::IsCheckBox(editor), dataType == cfdtBoolean);
    // Another type: every view and the details follow.
    CustomFields[1].DataType = dataType == cfdtText ? cfdtInteger : cfdtText;
    // A text field becomes an integer and the other types become text, so the new type always
    // differs from the old one, and the editors have to be exchanged in a form that is already
    // built.
    form.ApplyCustomFields();
    const TEditRepositoryItem* other = m_images->CustomFieldRepositoryItem(CustomFields[1].DataType);
    QCOMPARE(details.RowEditor(row), other);
    QCOMPARE(
        form.GridTableView->ItemEditor(form.GridTableView->FindItemByFieldName(QStringLiteral("Custom2"))),
        other);
}

void TestMainCardViews::totalsOnlyForMetalsWithItems_data() {
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QStringList>("expected"); // gold, silver, platinum; empty: hidden
    // An ounce is 31.1035 g here. The first item gives 155.5175 g, and the second 77.75875 g
    // twice, which is 155.5175 g again: together 311.035 g, or 10.0 oz. The quantity therefore has
    // to be multiplied in.
    QTest::newRow("ten ounces of gold")
        << QStringList{"DELETE FROM tblCoins WHERE Metal <> 0",
                       "UPDATE tblCoins SET WeightG = 311.035 / 2, Qty = 1 WHERE ID = 265",
                       "UPDATE tblCoins SET WeightG = 311.035 / 4, Qty = 2 WHERE ID = 268"}
        << QStringList{"Gold total: 10.0 oz", "", ""};
    // 55.0 oz is the weight of all five items together; totalsFollowTheItems splits the same sum
    // into 1.0 and 54.0.
    QTest::newRow("silver only") << QStringList{"UPDATE tblCoins SET Metal = 1"}
                                 << QStringList{"", "Silver total: 55.0 oz", ""};
    // Item 266 is left out of the first statement and keeps its silver, so its 4.0 oz are the
    // whole total. The other items have metals without a button and are not added to a
    // neighbouring one.
    QTest::newRow("palladium and copper have no button")
        << QStringList{"UPDATE tblCoins SET Metal = 3 WHERE ID <> 266",
                       "UPDATE tblCoins SET Metal = 5 WHERE ID = 265"}
        << QStringList{"", "Silver total: 4.0 oz", ""};
    // As the file's view groups: a metal that is no code ('gold', 1.5, 2^32) counts in no total.
    QTest::newRow("metals that are no code")
        << QStringList{"UPDATE tblCoins SET Metal = 1, WeightG = 31.1035, Qty = 1",
                       "UPDATE tblCoins SET Metal = 'gold' WHERE ID = 265",
                       "UPDATE tblCoins SET Metal = 1.5 WHERE ID = 266",
                       "UPDATE tblCoins SET Metal = 4294967296 WHERE ID = 267"}
        << QStringList{"", "Silver total: 2.0 oz", ""};
    // A button is shown because items of its metal exist, not because their weight is above zero.
    QTest::newRow("no weight") << QStringList{"UPDATE tblCoins SET WeightG = 0"}
                               << QStringList{"Gold total: 0.0 oz", "Silver total: 0.0 oz",
                                              "Platinum total: 0.0 oz"};
}

void TestMainCardViews::totalsOnlyForMetalsWithItems() {
    QFETCH(QStringList, sql);
    QFETCH(QStringList, expected);
    TLGWMainForm form;
    // No file open: the buttons keep what they show.
    form.UpdateTotals();
    QCOMPARE(form.btnTotalOzGold->text(), QStringLiteral("Gold total: 0.0 oz"));
    QVERIFY(OpenItems(5, sql));
    form.UpdateTotals();
    // The order of the buttons is that of the metal codes 0, 1 and 2, so the loop index serves as
    // the code and as the place in the expected list.
    const QList<QAction*> buttons{form.btnTotalOzGold, form.btnTotalOzSilver, form.btnTotalOzPlatinum};
    for (int metal = 0; metal < 3; ++metal) {
        // An empty expected text stands for a hidden button, and then its text is not compared.
        QCOMPARE(buttons[metal]->isVisible(), !expected[metal].isEmpty());
        if (!expected[metal].isEmpty())
            QCOMPARE(buttons[metal]->text(), expected[metal]);
    }
}

void TestMainCardViews::totalsFollowTheItems() {
    QVERIFY(OpenItems(5, {QStringLiteral("UPDATE tblCoins SET Metal = 1")}));
    TLGWMainForm form;
    form.UpdateTotals();
    QVERIFY(!form.btnTotalOzGold->isVisible());
    // An edit that makes an item gold shows the gold total after the change is reported.
    TLWDataSet& items = m_dm->qDS_Items;
    // The edit needs this order: move to the row, open it with Edit, set the value, and make it
    // count with Post.
    items.MoveTo(items.RowOfKey(265));
    items.Edit();
    items.SetValue(QStringLiteral("Metal"), 0);
    items.Post();
    // The recount comes after the change has been reported, so the check is retried for a while.
    QTRY_VERIFY(form.btnTotalOzGold->isVisible());
    // Item 265 weighs 1.0 oz. It moves from silver to gold, which leaves 55 - 1 = 54.0 oz of
    // silver.
    QCOMPARE(form.btnTotalOzGold->text(), QStringLiteral("Gold total: 1.0 oz"));
    QCOMPARE(form.btnTotalOzSilver->text(), QStringLiteral("Silver total: 54.0 oz"));
    // The filter does not change the totals.
    items.SetFilter([](TLWDataSet& d) { return d.GetValue(QStringLiteral("Metal")).toInt() == 1; });
    // The filter lets only silver through. Totals counted from the filtered rows would find no
    // gold and hide its button.
    items.SetFiltered(true);
    form.UpdateTotals();
    QVERIFY(form.btnTotalOzGold->isVisible());
}

void TestMainCardViews::refreshCountsTheTotalsOfUnchangedRows() {
    QVERIFY(OpenItems(5));
    TLGWMainForm form;
    form.ActionList->SetIdleUpdates(false);
    // Opening the collection may have left a recount in the queue. It has to run now, or it would
    // overwrite the marker text below and the test would pass without the refresh.
    QCoreApplication::processEvents();
    form.btnTotalOzGold->setText(QStringLiteral("stale"));
    // F5 reads every row back as it was: the views hear nothing, the totals are counted again.
    QVERIFY(form.actRefresh->Execute());
    // Only a new count can replace the marker, since no row has changed that could have triggered
    // one.
    QTRY_COMPARE(form.btnTotalOzGold->text(), QStringLiteral("Gold total: 17.0 oz"));
}

void TestMainCardViews::spotButtons() {
    TLGWMainForm form;
    QCOMPARE(form.btnSpotGold->text(), QStringLiteral("Gold: -"));
    // The answer has three of the four metals: gold falls, silver does not move and platinum
    // rises. Palladium is missing on purpose.
    SpotPrices->ParsePrices(feed({{"XAU", 2345.5, -3.25}, {"XAG", 28.1, 0.0}, {"XPT", 990, 4}}),
                            QStringLiteral("USD"));
    // Prices are shown in the user's currency format, so the expected text is made with the same
    // editor.
    const QString gold = m_images->edUsersCurrency->DisplayText(2345.5);
    QCOMPARE(form.btnSpotGold->text(), QStringLiteral("%1: %2").arg(MetalName(0), gold));
    QCOMPARE(form.btnSpotGold->toolTip(), QStringLiteral("Last updated: 2024-05-17 21:59:00"));
    // QIcon has no comparison of its own, so the icons are compared as 16 x 16 images.
    const auto sameIcon = [](const QIcon& a, const QIcon& b) {
        return a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage();
    };
    QVERIFY(sameIcon(form.btnSpotGold->icon(), m_images->ToolbarIcon(tiPriceDown)));
    // No change counts as a rise.
    QVERIFY(sameIcon(form.btnSpotSilver->icon(), m_images->ToolbarIcon(tiPriceUp)));
    QVERIFY(sameIcon(form.btnSpotPlatinum->icon(), m_images->ToolbarIcon(tiPriceUp)));
    // If the up and down icons looked the same, the three checks above would say nothing about the
    // direction.
    QVERIFY(!sameIcon(form.btnSpotGold->icon(), form.btnSpotSilver->icon()));
    // Metals without a price keep their text.
    QCOMPARE(form.btnSpotPalladium->text(), QStringLiteral("Palladium: -"));
    // A later answer without gold leaves the gold button as it was.
    SpotPrices->ParsePrices(feed({{"XAG", 30, 1.9}}), QStringLiteral("USD"));
    QCOMPARE(form.btnSpotGold->text(), QStringLiteral("%1: %2").arg(MetalName(0), gold));
    QVERIFY(form.btnSpotSilver->text().startsWith(MetalName(1) + QStringLiteral(": ")));
    // Silver went from 28.1 to 30, so its button must no longer show the old price.
    QVERIFY(form.btnSpotSilver->text() !=
            QStringLiteral("%1: %2").arg(MetalName(1), m_images->edUsersCurrency->DisplayText(28.1)));
}

// New prices change the stored spot values, except while an item is being edited. The prices that
// arrived meanwhile are not applied when the edit ends; the next answer does it.
void TestMainCardViews::newPricesRevalueUnlessAnItemIsEdited() {
    QVERIFY(OpenItems(5));
    TLGWMainForm form;
    TLWDataSet& items = m_dm->qDS_Items;
    const int row = items.RowOfKey(265);
    const int spot = items.FieldByName(QStringLiteral("SpotValue"))->Index();
    // The source gives the same price for every metal and agrees with the feed's number, so the
    // spot value depends on that price alone.
    m_dm->SetPriceSource([](TMetal) { return 100.0; });
    SpotPrices->ParsePrices(feed({{"XAU", 100, 1}}), QStringLiteral("USD"));
    const double before = items.Value(row, spot).toDouble();
    QVERIFY(before > 0);
    // Changing the source does not revalue anything yet; that takes an answer from the feed.
    m_dm->SetPriceSource([](TMetal) { return 200.0; });
    items.MoveTo(row);
    items.Edit();
    // The item is in edit mode when this answer arrives, so its spot value has to stay as it was.
    SpotPrices->ParsePrices(feed({{"XAU", 200, 1}}), QStringLiteral("USD"));
    // The edit is cancelled before the value is read, so the comparison sees the stored value and
    // not one of the open edit.
    items.Cancel();
    QCOMPARE(items.Value(row, spot).toDouble(), before);
    SpotPrices->ParsePrices(feed({{"XAU", 200, 1}}), QStringLiteral("USD"));
    // The price went from 100 to 200, so the value doubles exactly.
    QCOMPARE(items.Value(row, spot).toDouble(), 2 * before);
}

// The country's flag stands before its name in the table, the card views and the details pane.
void TestMainCardViews::countriesShowTheirFlagsEverywhere() {
    // Just one item is Canadian and the others are South African, so a flag painted for the wrong
    // row would be noticed.
    QVERIFY(OpenItems(5, {QStringLiteral("UPDATE tblCoins SET Country = 'CA' WHERE ID = 267"),
                          QStringLiteral("UPDATE tblCoins SET Country = 'ZA' WHERE ID <> 267")}));
    TLGWMainForm form;
    TLWDataSet& items = m_dm->qDS_Items;
    const int record = items.RowOfKey(267);
    const int column = items.FieldByName(QStringLiteral("Country"))->Index();
    // A layout may hide the country, and a hidden item paints no flag, so it is switched on in
    // each view.
    for (TGridView* view : form.Grid->Views())
        view->SetItemVisible(view->FindItemByFieldName(QStringLiteral("Country")), true);

    QVERIFY(ShowOn(form, form.actViewTable));
    TGridTableView& table = *form.GridTableView;
    table.ExpandAll();
    table.SetFocusedRecordIndex(record);
    QTreeView& tree = *table.Tree();
    // The sibling keeps the parent of the focused row, which lies inside a group, and changes only
    // the column. The tree's columns follow the data set's fields, so the field's index serves as
    // the column.
    const QModelIndex cell = tree.currentIndex().sibling(tree.currentIndex().row(), column);
    // Grabbing the viewport paints only what is scrolled into it, so the cell is brought there
    // first.
    tree.scrollTo(cell);
    QCoreApplication::processEvents();
    const QImage rows = tree.viewport()->grab().toImage();
    QVERIFY(FlagShownIn(rows, tree.visualRect(cell), QStringLiteral("CA")));
    // The other country's flag must not be found in the same cell, which also shows that the probe
    // can tell the two apart.
    QVERIFY(!FlagShownIn(rows, tree.visualRect(cell), QStringLiteral("ZA")));

    // Grouped by Country alone, each group row shows its country's flag: the grouped column is
    // hidden, so the flags on the rows are the group rows' own.
    for (int item = 0; item < table.ItemCount(); ++item)
        if (table.ItemGroupIndex(item) >= 0)
            table.SetItemGroupIndex(item, -1);
    // The groups were removed in the loop above, so level 0 is the only one and the top rows of
    // the tree are the countries.
    table.SetItemGroupIndex(table.FindItemByFieldName(QStringLiteral("Country")), 0);
    QCoreApplication::processEvents();
    QStringList groups;
    for (int r = 0; r < tree.model()->rowCount(); ++r)
        groups << tree.model()->index(r, 0).data().toString().section(QStringLiteral("  "), 0, 0);
    // The text of a group row is cut at its first double space, which leaves the caption and
    // value. The groups stand in the order of the country names.
    QCOMPARE(groups,
             QStringList({QStringLiteral("Country: Canada"), QStringLiteral("Country: South Africa")}));
    const QImage grouped = tree.viewport()->grab().toImage();
    QVERIFY(FlagShownIn(grouped, grouped.rect(), QStringLiteral("CA")));
    QVERIFY(FlagShownIn(grouped, grouped.rect(), QStringLiteral("ZA")));

    for (TLWAction* level : {form.actViewCards, form.actViewThumbs}) {
        QVERIFY(ShowOn(form, level));
        // Both levels in this loop hold card views, so the cast fits the active view.
        auto* cards = static_cast<TGridCardView*>(form.Grid->ActiveView());
        cards->SetFocusedRecordIndex(record);
        QCoreApplication::processEvents();
        const QModelIndex card = cards->currentIndex();
        const TGridCardLayout::TPlace* place =
            cards->CardLayout().PlaceOf(cards->FindItemByFieldName(QStringLiteral("Country")));
        QVERIFY(place);
        // A place is measured from the corner of its card, so it is moved by the card's position
        // in the viewport before the image is searched there.
        QVERIFY2(FlagShownIn(cards->viewport()->grab().toImage(),
                             place->Value.translated(cards->visualRect(card).topLeft()),
                             QStringLiteral("CA")),
                 qPrintable(cards->Name()));
    }

    TVerticalGrid& details = *form.vgDetails;
    // The pane still shows the Canadian item after the regrouping and two changes of view.
    QCOMPARE(details.Record(), record);
    const int row = details.FindRow(QStringLiteral("vgDetailsCountry"));
    // The row brought into view, whatever the pane's height.
    details.verticalScrollBar()->setValue(details.verticalScrollBar()->value() + details.RowRect(row).top());
    // The rectangle is read again because scrolling has moved the row; the one used for scrolling
    // is out of date.
    const QRect country = details.RowRect(row);
    QVERIFY(!country.isEmpty());
    QVERIFY(FlagShownIn(details.viewport()->grab().toImage(), country, QStringLiteral("CA")));
}

void TestMainCardViews::cardViewsOpenAtTheTop_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("openedFirst");
    QTest::addColumn<QStringList>("sql");
    // The items' first record is the view's first card, or one of a later row.
    const QStringList later{
        QStringLiteral("UPDATE tblCoins SET Metal = 2, MintID = 2 WHERE Name = 'Coin 0'")};
    // Each view gets four cases: the collection opened before or after the view is chosen, and the
    // first record standing first or further down.
    for (int level : {int(TLGWMainForm::GridLevelThumbs), int(TLGWMainForm::GridLevelCards)}) {
        const QString view =
            level == TLGWMainForm::GridLevelCards ? QStringLiteral("cards") : QStringLiteral("thumbnails");
        QTest::newRow(qPrintable(view + QStringLiteral(", collection opened in it")))
            << level << false << QStringList();
        QTest::newRow(qPrintable(view + QStringLiteral(", chosen over an open collection")))
            << level << true << QStringList();
        // Metal leads the sort order, so giving Coin 0 the metal 2 sends it towards the end. The
        // focused first record then lies below the top, and the view must not scroll down to it.
        QTest::newRow(qPrintable(view + QStringLiteral(", opened in it, first record later")))
            << level << false << later;
        QTest::newRow(qPrintable(view + QStringLiteral(", chosen, first record later")))
            << level << true << later;
    }
}

// A card view opens at its top with its first row whole: over a collection opened in it, chosen
// after another view, and with its captions made again for a language.
void TestMainCardViews::cardViewsOpenAtTheTop() {
    QFETCH(int, level);
    QFETCH(bool, openedFirst);
    QFETCH(QStringList, sql);
    // Opening first means that the rows exist before the form does; otherwise the form is shown
    // empty and the rows arrive while the view is on screen.
    if (openedFirst)
        QVERIFY(OpenItems(30, sql));
    TLGWMainForm form;
    TGridCardView* view = level == TLGWMainForm::GridLevelCards ? form.GridCardsView : form.GridThumbsView;
    TLWAction* command = level == TLGWMainForm::GridLevelCards ? form.actViewCards : form.actViewThumbs;
    // With the collection open the form starts on the table, so that the card view is really
    // chosen afterwards. Otherwise the card view is there from the start.
    QVERIFY(ShowOn(form, openedFirst ? form.actViewTable : command));
    if (openedFirst)
        QVERIFY(command->Execute());
    else
        QVERIFY(OpenItems(30, sql));
    QCOMPARE(form.Grid->ActiveView(), view);
    // The rows may arrive after the command returns, and positions mean nothing before all 30 are
    // there.
    QTRY_VERIFY(view->RowCount() == 30);
    verifyAtTheTop(*view, "opened");
    // Going to the table and back must not bring an old scroll position or a jump to the focused
    // card.
    QVERIFY(form.actViewTable->Execute());
    QVERIFY(command->Execute());
    verifyAtTheTop(*view, "chosen again");
    // New captions can change the layout of the cards while the view is open, and the view has to
    // stay at its top through it.
    form.LocalizeUI();
    verifyAtTheTop(*view, "captions made again");
}

// The class with Q_OBJECT is declared in this source file and not in a header, so the generated
// moc code is included after it.
QTEST_MAIN(TestMainCardViews)
#include "tst_MainCardViews.moc"
