// The add-items window's rules without its widgets: enabled commands, card zoom, the progress of
// its downloads, tab and status texts, and the rows of the detail pane.

#include "uAddFormRules.h"
#include "uObjs.h"
#include "uZTStrings.h"

#include <QtTest>

// Qt Test stores table cells as QVariant, so this enum has to be a known meta type for addColumn
// and QFETCH to carry it in the detailRows table.
Q_DECLARE_METATYPE(TDetailRow)

class TestAddFormRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void commands_data();
    void commands();
    void zoomWheel_data();
    void zoomWheel();
    void zoomWidths_data();
    void zoomWidths();
    void texts();
    void progress();
    void detailRows_data();
    void detailRows();
    void emptyAssetShowsNoRow();
};

// The texts are compared with English literals, so the language object must exist and the English
// resource must load before any test runs. A failed QVERIFY returns at once, and Qt Test then runs
// none of the test functions.
void TestAddFormRules::initTestCase() {
    CreateLanguageObject();
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    InitializeObjs();
}

// Undoes initTestCase in reverse order: the shared objects go first, then the language object that
// was created before them.
void TestAddFormRules::cleanupTestCase() {
    FinalizeObjs();
    FreeLanguageObject();
}

// Each row pairs one window state with eleven digits, 1 for an enabled command. commands() must
// join the flags in the order named above the last column, or every digit is compared with the
// wrong command.
void TestAddFormRules::commands_data() {
    QTest::addColumn<int>("running");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("waiting");
    QTest::addColumn<QString>("text");
    // Search, galleries, new tab, close tab, close all, clear, clear all, remove, add, add and close, stop
    QTest::addColumn<QString>("enabled");
    // The empty box turns off Search, and having nothing selected turns off both add commands.
    // Removing does not depend on the selection: its digit, the eighth, stays 1.
    QTest::newRow("idle, nothing selected, box empty") << 0 << 0 << false << ""
                                                       << "01111111000";
    QTest::newRow("idle, words, two selected") << 0 << 2 << false << "Eagle"
                                               << "11111111110";
    // Words and a selection are present, so only the running count can turn off Search, new tab,
    // clear and both add commands here. Closing tabs, clearing all and removing stay possible.
    QTest::newRow("downloads run") << 3 << 2 << false << "Eagle"
                                   << "01011011001";
    QTest::newRow("add and close waits") << 2 << 1 << true << "Eagle"
                                         << "00000000001";
    // Stop follows the running count, so it goes off at 0 as well. The other ten stay off for as
    // long as the waiting flag is set, whatever the box holds.
    QTest::newRow("add and close waits, downloads done") << 0 << 0 << true << "Eagle"
                                                         << "00000000000";
}

void TestAddFormRules::commands() {
    QFETCH(int, running);
    QFETCH(int, selected);
    QFETCH(bool, waiting);
    QFETCH(QString, text);
    QFETCH(QString, enabled);
    // The braces fill the state by position: running, selected, waiting, text. The first two are
    // both int, so swapping them would still compile and test another case.
    const TAddFormCommands c = TAddFormCommands::Of({running, selected, waiting, text});
    // Joined into one string, the flags need a single QCOMPARE, which prints both patterns when
    // they differ.
    const bool states[] = {c.Search,       c.Galleries,   c.NewTab,       c.CloseTab,
                           c.CloseAllTabs, c.Clear,       c.ClearAllTabs, c.RemoveSelection,
                           c.AddSelected,  c.AddAndClose, c.Stop};
    QString found;
    for (bool state : states)
        found += state ? u'1' : u'0';
    QCOMPARE(found, enabled);
}

void TestAddFormRules::zoomWheel_data() {
    // The Qt flags travel through the table as plain int and are turned back into flag sets in
    // zoomWheel().
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<bool>("zooms");
    QTest::newRow("Ctrl") << int(Qt::ControlModifier) << int(Qt::NoButton) << true;
    // The keypad flag is ignored, unlike Shift or Alt, which stop the zoom when held together with
    // Ctrl.
    QTest::newRow("Ctrl on the keypad")
        << int(Qt::ControlModifier | Qt::KeypadModifier) << int(Qt::NoButton) << true;
    QTest::newRow("no key") << int(Qt::NoModifier) << int(Qt::NoButton) << false;
    QTest::newRow("Ctrl+Shift") << int(Qt::ControlModifier | Qt::ShiftModifier) << int(Qt::NoButton) << false;
    QTest::newRow("Ctrl+Alt") << int(Qt::ControlModifier | Qt::AltModifier) << int(Qt::NoButton) << false;
    QTest::newRow("Ctrl with a button down") << int(Qt::ControlModifier) << int(Qt::LeftButton) << false;
}

void TestAddFormRules::zoomWheel() {
    QFETCH(int, modifiers);
    QFETCH(int, buttons);
    QFETCH(bool, zooms);
    QCOMPARE(IsCardZoomWheel(Qt::KeyboardModifiers(modifiers), Qt::MouseButtons(buttons)), zooms);
}

void TestAddFormRules::zoomWidths_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("zoomed");
    QTest::addColumn<int>("thumbnail");
    // One step is 5 percent of the width: 325 * 0.95 = 308.75 becomes 309. The thumbnail is 0.4 of
    // that new width: 309 * 0.4 = 123.6 becomes 124. The notes at the line ends give both values
    // before rounding.
    QTest::newRow("325 down") << 325 << false << 309 << 124;              // 308.75; 123.6
    QTest::newRow("325 up") << 325 << true << 341 << 136;                 // 341.25; 136.4
    // Ties need rows in both directions. 346.5 must go down to 346, which rounding halves up would
    // miss, and 325.5 must go up to 326, which cutting off the fraction would miss.
    QTest::newRow("330 up: half to even") << 330 << true << 346 << 138;   // 346.5; 138.4
    QTest::newRow("310 up: half to even") << 310 << true << 326 << 130;   // 325.5; 130.4
    QTest::newRow("150 down: half to even") << 150 << false << 142 << 57; // 142.5; 56.8
    QTest::newRow("170 down: half to even") << 170 << false << 162 << 65; // 161.5; 64.8
    // The plain step would give 95, so the limit takes over, and the thumbnail follows from the
    // limited width.
    QTest::newRow("never below the least width") << 100 << false << MinCardWidth << 40;
    QTest::newRow("never above the largest") << MaxCardWidth << true << MaxCardWidth << 1200;
}

void TestAddFormRules::zoomWidths() {
    QFETCH(int, width);
    QFETCH(bool, up);
    QFETCH(int, zoomed);
    QFETCH(int, thumbnail);
    QCOMPARE(ZoomedCardWidth(width, up), zoomed);
    // The thumbnail is taken from the rounded width. From 330 up, 346 * 0.4 = 138.4 gives 138,
    // while the unrounded 346.5 * 0.4 = 138.6 would give 139.
    QCOMPARE(CardThumbnailWidth(zoomed), thumbnail);
    // These fixed widths do not depend on the table row. Two fifths of a whole number never end in
    // exactly one half, so the tie rule cannot matter for thumbnails. A width of 1 gives 0, so no
    // minimum is applied.
    QCOMPARE(CardThumbnailWidth(325), 130);
    QCOMPARE(CardThumbnailWidth(5), 2);  // 2.0
    QCOMPARE(CardThumbnailWidth(15), 6); // 6.0
    QCOMPARE(CardThumbnailWidth(35), 14);
    QCOMPARE(CardThumbnailWidth(45), 18);
    QCOMPARE(CardThumbnailWidth(25), 10);
    QCOMPARE(CardThumbnailWidth(1), 0); // 0.4
}

void TestAddFormRules::texts() {
    QCOMPARE(ResultTabCaption(1), QStringLiteral("Tab #1"));
    QCOMPARE(ResultTabCaption(3), QStringLiteral("Tab #3"));
    // The panel text gets one leading space, which is part of the expected result.
    QCOMPARE(StatusPanelText(QStringLiteral("Downloading data...")), QStringLiteral(" Downloading data..."));
    QCOMPARE(DownloadsDoneText(0), QStringLiteral("Download complete. Found 0 item(s)"));
    QCOMPARE(DownloadsDoneText(12), QStringLiteral("Download complete. Found 12 item(s)"));
}

void TestAddFormRules::progress() {
    TDownloadProgress bar;
    // A fresh bar has a maximum of 1, not 0, and shows the preparing text until a positive count
    // is reported.
    QCOMPARE(bar.Maximum(), 1);
    QCOMPARE(bar.Text(), QStringLiteral("Preparing to download..."));
    // Counts of 0 or less are refused with false and leave the maximum as it was.
    QVERIFY(!bar.Report(0));
    QVERIFY(!bar.Report(-1));
    QCOMPARE(bar.Maximum(), 1);
    // A run of 20 downloads ...
    QVERIFY(bar.Report(20));
    QCOMPARE(bar.Maximum(), 20);
    // The position is the maximum minus the downloads left: 20 - 20 = 0 at the start, 20 - 1 = 19
    // with one left.
    QCOMPARE(bar.Position(), 0);
    QCOMPARE(bar.Text(), QStringLiteral("Left: 20 downloads"));
    QVERIFY(bar.Report(1));
    QCOMPARE(bar.Position(), 19);
    // ... then one of 5: three quarters full, the maximum stays.
    QVERIFY(bar.Report(5));
    QCOMPARE(bar.Maximum(), 20);
    QCOMPARE(bar.Position(), 15);
    QCOMPARE(bar.Text(), QStringLiteral("Left: 5 downloads"));
}

void TestAddFormRules::detailRows_data() {
    QTest::addColumn<int>("coinType");
    QTest::addColumn<TDetailRow>("row");
    QTest::addColumn<bool>("shown");
    // The coin types used here are 0 coin, 2 round, 3 bar and 4 divisible bar. Only type 3 is
    // measured by width and height; the divisible bar goes with the coins.
    QTest::newRow("coin: diameter") << 0 << TDetailRow::Diameter << true;
    QTest::newRow("coin: edge") << 0 << TDetailRow::Edge << true;
    QTest::newRow("coin: no width") << 0 << TDetailRow::Width << false;
    QTest::newRow("coin: no height") << 0 << TDetailRow::Height << false;
    QTest::newRow("bar: width") << 3 << TDetailRow::Width << true;
    QTest::newRow("bar: height") << 3 << TDetailRow::Height << true;
    QTest::newRow("bar: no diameter") << 3 << TDetailRow::Diameter << false;
    QTest::newRow("bar: no edge") << 3 << TDetailRow::Edge << false;
    QTest::newRow("divisible bar: diameter like a coin") << 4 << TDetailRow::Diameter << true;
    QTest::newRow("divisible bar: edge") << 4 << TDetailRow::Edge << true;
    QTest::newRow("divisible bar: no width") << 4 << TDetailRow::Width << false;
    QTest::newRow("round: diameter") << 2 << TDetailRow::Diameter << true;
}

void TestAddFormRules::detailRows() {
    QFETCH(int, coinType);
    QFETCH(TDetailRow, row);
    QFETCH(bool, shown);
    TMetalAsset item;
    item.CoinType = coinType;
    // All four measurements are set, so a hidden row can only be due to the coin type, not to an
    // empty value.
    item.Diameter = 30;
    item.Edge = QStringLiteral("Reeded");
    item.Width = 20;
    item.Height = 40;
    QCOMPARE(DetailRowShown(row, item, false), shown);
}

void TestAddFormRules::emptyAssetShowsNoRow() {
    // The loop relies on Type being the first and DescriptionCategory the last enumerator. A row
    // added outside that range would not be checked.
    for (int row = int(TDetailRow::Type); row <= int(TDetailRow::DescriptionCategory); ++row)
        QVERIFY(!DetailRowShown(TDetailRow(row), *EmptyAsset, false));

    // A new item (every number 0) shows metal and type, code 0 being gold and coin.
    TMetalAsset item;
    // This is where a new item differs from EmptyAsset, which hides even these two rows. An item
    // with only zeros therefore does not count as empty.
    QVERIFY(DetailRowShown(TDetailRow::Metal, item, false));
    QVERIFY(DetailRowShown(TDetailRow::Type, item, false));
    QVERIFY(!DetailRowShown(TDetailRow::Year, item, false));
    QVERIFY(!DetailRowShown(TDetailRow::DescriptionCategory, item, false));
    // The last argument alone brings up the logo row: this item has no mint name yet.
    QVERIFY(DetailRowShown(TDetailRow::MintLogo, item, true));
    // One row of the category is enough for it to show.
    item.MintMark = true;
    QVERIFY(DetailRowShown(TDetailRow::MintMark, item, false));
    QVERIFY(DetailRowShown(TDetailRow::DescriptionCategory, item, false));
    // The mint mark is cleared again so that the category can later show only because of the
    // description.
    item.MintMark = false;
    // A list of empty strings counts as no description; one filled entry, even the second, is
    // enough.
    item.Description = QStringList{QString(), QString()};
    QVERIFY(!DetailRowShown(TDetailRow::Description, item, false));
    item.Description = QStringList{QString(), QStringLiteral("Struck since 1979.")};
    QVERIFY(DetailRowShown(TDetailRow::Description, item, false));
    QVERIFY(DetailRowShown(TDetailRow::DescriptionCategory, item, false));
    // Mint, year and mintage by their own values; the mint's logo by the pane's.
    item.MintName = QStringLiteral("Perth Mint");
    item.Year = 2020;
    QVERIFY(DetailRowShown(TDetailRow::Mint, item, false));
    QVERIFY(DetailRowShown(TDetailRow::Year, item, false));
    // A mint name does not bring up the logo while the last argument is false.
    QVERIFY(!DetailRowShown(TDetailRow::MintLogo, item, false));
    QVERIFY(!DetailRowShown(TDetailRow::Mintage, item, false));
}

// No widget is created here, so an application without a GUI is enough. The moc file is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestAddFormRules)
#include "tst_AddFormRules.moc"
