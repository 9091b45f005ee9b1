// Catalogue search requests: the filter lists, the address of each search mode, the result tab's
// caption and the rules that enable a search.

#include "uBuildConfig.h"
#include "uCatalogueSearch.h"
#include "uQuickSearchPresets.h"
#include "uZTStrings.h"

#include <QtTest>

// Fills TSearchRequest objects and compares the addresses made by BuildSearchURL and the captions
// made by SearchTabCaption with literal texts, so the order and encoding of parameters are part of
// what is checked. The search mode decides which fields of a request count: the box text with the
// filter panel, the caller's keyword, or a preset found by mode and tag. Tests often fill the
// other fields as well, to show that they are left out. Smaller tests cover the rules for starting
// a search and the filter's own behaviour. The default locale and the server host are global, and
// cleanup() restores both after each test.
Q_DECLARE_METATYPE(TSearchMode)
Q_DECLARE_METATYPE(TSearchFilter)

namespace {

// The port is part of the host text and must appear unchanged in the address.
const QString kHost = QStringLiteral("catalogue.example.org:8443");
const QString kBase =
    QStringLiteral("https://catalogue.example.org:8443/lgw/search.php?action=search-coins&");

// The defaults are lists with nothing ticked, six places for metals and five for item types, so a
// test names just the filter it needs.
TSearchFilter filter(const QString& metals = QStringLiteral("000000"),
                     const QString& coinTypes = QStringLiteral("00000")) {
    TSearchFilter f;
    f.Metals = metals;
    f.CoinTypes = coinTypes;
    return f;
}

} // namespace

class TestCatalogueSearch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void filterLists_data();
    void filterLists();
    void keywordSearch_data();
    void keywordSearch();
    void weightBoundsInEveryLocale_data();
    void weightBoundsInEveryLocale();
    void callerKeyword();
    void presets_data();
    void presets();
    void everyPresetHasItsAddress();
    void buildsHostOfTheBuild();
    void tabCaptions_data();
    void tabCaptions();
    void searchEnabled_data();
    void searchEnabled();
    void galleryClicks();
    void weightUnits();
    void clearKeepsTheUnit();
};

void TestCatalogueSearch::initTestCase() {
    CreateLanguageObject();
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
}

void TestCatalogueSearch::cleanupTestCase() {
    FreeLanguageObject();
}

// Qt Test runs this after each test, even a failed one, so a changed locale or server host cannot
// leak into the next test.
void TestCatalogueSearch::cleanup() {
    QLocale::setDefault(QLocale::c());
    BuildConfig::Reset();
}

// The place of each 1, counted from 0, is the number that goes into the list: "101000" gives 0,2.
// Each value is given to both functions, and its length decides which one answers: six characters
// for metals, five for item types.
void TestCatalogueSearch::filterLists_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("metals");
    QTest::addColumn<QString>("coinTypes");
    QTest::newRow("gold and platinum") << "101000"
                                       << "0,2"
                                       << "";
    QTest::newRow("all five item types") << "11111"
                                         << ""
                                         << "0,1,2,3,4";
    QTest::newRow("all six metals") << "111111"
                                    << "0,1,2,3,4,5"
                                    << "";
    QTest::newRow("copper only") << "000001"
                                 << "5"
                                 << "";
    QTest::newRow("bars") << "00011"
                          << ""
                          << "3,4";
    QTest::newRow("nothing ticked") << "000000"
                                    << ""
                                    << "";
    QTest::newRow("empty (cleared)") << ""
                                     << ""
                                     << "";
    // A text of the wrong length gives an empty list; it is not cut or padded to fit.
    QTest::newRow("seven characters") << "1111111"
                                      << ""
                                      << "";
    QTest::newRow("four characters") << "1111"
                                     << ""
                                     << "";
    // The characters 1 stand at places 2 and 5. The digit 2 and the letters count as not ticked
    // and do not make the text invalid.
    QTest::newRow("only 1 counts") << "2a1x01"
                                   << "2,5"
                                   << "";
}

void TestCatalogueSearch::filterLists() {
    QFETCH(QString, value);
    QFETCH(QString, metals);
    QFETCH(QString, coinTypes);
    QCOMPARE(GetMetalsFilter(value), metals);
    QCOMPARE(GetCoinTypesFilter(value), coinTypes);
}

// The keywords come first, followed by metals, item types, mints, weight and years. A filter
// without a value leaves its parameter out, but keywords stays even when the box is empty.
void TestCatalogueSearch::keywordSearch_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TSearchFilter>("panel");
    QTest::addColumn<QString>("query");

    QTest::newRow("keywords alone") << "Maple Leaf 2019 1/10 oz" << filter()
                                    << "keywords=Maple+Leaf+2019+1%2F10+oz";
    // Each blank becomes a plus sign, including the two in front and the one at the end, and ü
    // becomes its two UTF-8 bytes, %C3%BC. Unencoded, the & would start a new parameter.
    QTest::newRow("as typed, not trimmed")
        << "  Krügerrand & \"100%\" " << filter() << "keywords=++Kr%C3%BCgerrand+%26+%22100%25%22+";
    QTest::newRow("empty box") << "" << filter() << "keywords=";

    // WeightUnit is not set here, and the expected weight_oz_range shows that troy ounces are the
    // default.
    TSearchFilter all = filter("101000", "11111");
    all.MintID = 32;
    all.WeightFrom = 0.1;
    all.WeightTo = 2;
    all.YearFrom = 1990;
    all.YearTo = 2019;
    QTest::newRow("every filter, in order")
        << "Eagle" << all
        << "keywords=Eagle&metals=[0,2]&coin_types=[0,1,2,3,4]&mints=[32]&weight_oz_range=[0.10,2.00]"
           "&years_range=[1990,2019]";

    // The unit changes the name of the parameter, not the numbers. An empty upper bound is still
    // sent as 0.00, because the lower one is above 0.
    TSearchFilter grams = filter("000000", "00011");
    grams.WeightUnit = TWeightUnit::Gram;
    grams.WeightFrom = 1000;
    grams.WeightTo = 0;
    QTest::newRow("grams, upper bound empty")
        << "bar" << grams << "keywords=bar&coin_types=[3,4]&weight_g_range=[1000.00,0.00]";

    TSearchFilter ounceFrom = filter();
    ounceFrom.WeightFrom = 1;
    QTest::newRow("from 1 oz, to empty") << "x" << ounceFrom << "keywords=x&weight_oz_range=[1.00,0.00]";

    // Bounds are written with two decimals, so 0.005 is rounded up to 0.01 and does not vanish as
    // 0.00.
    TSearchFilter ounceTo = filter();
    ounceTo.WeightTo = 0.005;
    QTest::newRow("only to, rounded") << "x" << ounceTo << "keywords=x&weight_oz_range=[0.00,0.01]";

    TSearchFilter year = filter();
    year.YearFrom = 2019;
    QTest::newRow("year from 2019, to empty") << "x" << year << "keywords=x&years_range=[2019,0]";

    TSearchFilter yearTo = filter();
    yearTo.YearTo = 1933;
    QTest::newRow("year to only") << "x" << yearTo << "keywords=x&years_range=[0,1933]";

    // MintID can be absent, and 0 is a value like any other. Testing it for zero instead of for
    // presence would drop this filter.
    TSearchFilter zero = filter();
    zero.MintID = 0;
    QTest::newRow("mint 0 is a chosen mint") << "x" << zero << "keywords=x&mints=[0]";

    // Clear() leaves empty texts for metals and item types instead of rows of zeros. Both must
    // give an address without those parameters.
    TSearchFilter cleared;
    cleared.Clear();
    QTest::newRow("cleared panel") << "x" << cleared << "keywords=x";

    // A range is written when at least one bound is above 0. Here -1 and 0 both fail that, so the
    // parameter is left out.
    TSearchFilter negative = filter();
    negative.WeightFrom = -1;
    negative.WeightTo = 0;
    QTest::newRow("no bound above 0: no range") << "x" << negative << "keywords=x";
}

void TestCatalogueSearch::keywordSearch() {
    QFETCH(QString, text);
    QFETCH(TSearchFilter, panel);
    QFETCH(QString, query);
    // The mode is not set, so this also shows that a new request is a keyword search. The keyword
    // and the tag are filled in but must not reach the address.
    TSearchRequest request;
    request.SearchText = text;
    request.Filter = panel;
    request.SearchKeyword = QStringLiteral("ignored");
    request.QuickSearchTag = 3;
    QCOMPARE(BuildSearchURL(request, kHost), kBase + query);
}

// These locales differ in decimal sign and digit grouping. A German 1.234,50 would put a comma
// inside a range whose two bounds are themselves separated by a comma.
void TestCatalogueSearch::weightBoundsInEveryLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("German") << "de_DE";
    QTest::newRow("French") << "fr_FR";
    QTest::newRow("Swiss German") << "de_CH";
    QTest::newRow("English") << "en_US";
}

void TestCatalogueSearch::weightBoundsInEveryLocale() {
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    TSearchRequest request;
    request.SearchText = QStringLiteral("bar");
    request.Filter.WeightUnit = TWeightUnit::Gram;
    request.Filter.WeightFrom = 1234.5;
    request.Filter.WeightTo = 100000;
    QCOMPARE(BuildSearchURL(request, kHost), kBase + "keywords=bar&weight_g_range=[1234.50,100000.00]");
}

// In this mode neither the box text nor the ticked filters are used. Blanks become plus signs
// while the apostrophe stays as it is.
void TestCatalogueSearch::callerKeyword() {
    TSearchRequest request;
    request.SearchMode = TSearchMode::CallerKeyword;
    request.SearchKeyword = QStringLiteral("Queen's Beasts 2 oz");
    request.SearchText = QStringLiteral("not read");
    request.Filter = filter("111111", "11111");
    request.Filter.MintID = 4;
    QCOMPARE(BuildSearchURL(request, kHost), kBase + "keywords=Queen's+Beasts+2+oz");
    // An empty keyword still leaves the parameter in place, as with an empty box.
    request.SearchKeyword.clear();
    QCOMPARE(BuildSearchURL(request, kHost), kBase + "keywords=");
}

// Preset queries start with metals and item types and put the keywords after them, unlike a typed
// search. Their quotes and blanks stay unencoded, and a preset without keywords has no such
// parameter.
void TestCatalogueSearch::presets_data() {
    QTest::addColumn<TSearchMode>("mode");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("query");
    QTest::newRow("gold coins 1, texts not encoded")
        << TSearchMode::GoldCoins << 1 << "metals=[0]&coin_types=[0,1,2]&keywords=\"Maple leaf\"&mints=[1]";
    QTest::newRow("silver bars 12") << TSearchMode::SilverBars << 12
                                    << "metals=[1]&coin_types=[3,4]&mints=[-1]";
    QTest::newRow("other metals 1") << TSearchMode::OtherMetals << 1
                                    << "metals=[2]&coin_types=[0,1,2]&keywords=Eagle&mints=[32]";
    QTest::newRow("gold bars 14") << TSearchMode::GoldBars << 14
                                  << "metals=[0]&coin_types=[3,4]&keywords=bar&mints=[33]";
    // A mode and tag without a preset give no error, just the address with nothing after its fixed
    // beginning. The same holds for tags 0 and -1 and for a mode outside the known values.
    QTest::newRow("other metals 16 does not exist") << TSearchMode::OtherMetals << 16 << "";
    QTest::newRow("gold coins 28 does not exist") << TSearchMode::GoldCoins << 28 << "";
    QTest::newRow("tag -1") << TSearchMode::SilverCoins << -1 << "";
    QTest::newRow("tag 0") << TSearchMode::GoldBars << 0 << "";
    QTest::newRow("mode out of range") << TSearchMode(7) << 1 << "";
}

void TestCatalogueSearch::presets() {
    QFETCH(TSearchMode, mode);
    QFETCH(int, tag);
    QFETCH(QString, query);
    TSearchRequest request;
    request.SearchMode = mode;
    request.QuickSearchTag = tag;
    // The box text, the keyword and the filter are filled in to show that a preset search ignores
    // them.
    request.SearchText = QStringLiteral("box text");
    request.SearchKeyword = QStringLiteral("keyword");
    request.Filter = filter("111111");
    QCOMPARE(BuildSearchURL(request, kHost), kBase + query);
}

// Goes through the whole preset table, so a new entry is covered at once. Two entries with the
// same mode and tag but different queries would fail here, since one request gives one address.
void TestCatalogueSearch::everyPresetHasItsAddress() {
    for (const TQuickSearchPreset& preset : QuickSearchPresets()) {
        TSearchRequest request;
        request.SearchMode = preset.Mode;
        request.QuickSearchTag = preset.Tag;
        const QString url = BuildSearchURL(request, kHost);
        QCOMPARE(url, kBase + preset.Query());
        QVERIFY(url.contains(QStringLiteral("metals=[") + QLatin1String(preset.Metals) + "]&coin_types=["));
    }
}

void TestCatalogueSearch::buildsHostOfTheBuild() {
    // Called without a host, BuildSearchURL takes the one from BuildConfig, so it must be set
    // first.
    BuildConfig::SetServerHost(QStringLiteral("127.0.0.1:4711"));
    TSearchRequest request;
    request.SearchText = QStringLiteral("Panda");
    QCOMPARE(BuildSearchURL(request),
             QStringLiteral("https://127.0.0.1:4711/lgw/search.php?action=search-coins&keywords=Panda"));
}

void TestCatalogueSearch::tabCaptions_data() {
    QTest::addColumn<TSearchMode>("mode");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("caption");
    // The box text has a blank in front and is not trimmed, hence the two blanks after the colon.
    QTest::newRow("keywords: the box as typed")
        << TSearchMode::Keywords << -1 << "Keyword search:  Eagle 1 oz ";
    QTest::newRow("caller keyword") << TSearchMode::CallerKeyword << -1 << "Keyword search: Krugerrand";
    QTest::newRow("gold coins 24") << TSearchMode::GoldCoins << 24 << "Gold coins: Krugerrands";
    QTest::newRow("gold bars 1") << TSearchMode::GoldBars << 1 << "Gold bars: Argor-Heraeus";
    QTest::newRow("silver coins 20") << TSearchMode::SilverCoins << 20 << "Silver coins: Kruggerands";
    QTest::newRow("silver bars 10") << TSearchMode::SilverBars << 10
                                    << "Silver bars: Royal Canadian Mint (RCM)";
    // This mode has a caption without colon or preset name, so a known tag and an unknown one give
    // the same text.
    QTest::newRow("other metals, whatever the preset") << TSearchMode::OtherMetals << 3 << "Other metals";
    QTest::newRow("other metals, no preset") << TSearchMode::OtherMetals << 16 << "Other metals";
    // When no preset is found, the heading still ends with its colon and blank.
    QTest::newRow("tag without a preset: no suffix") << TSearchMode::GoldCoins << 99 << "Gold coins: ";
}

void TestCatalogueSearch::tabCaptions() {
    QFETCH(TSearchMode, mode);
    QFETCH(int, tag);
    QFETCH(QString, caption);
    TSearchRequest request;
    request.SearchMode = mode;
    request.QuickSearchTag = tag;
    request.SearchText = QStringLiteral(" Eagle 1 oz ");
    request.SearchKeyword = QStringLiteral("Krugerrand");
    QCOMPARE(SearchTabCaption(request), caption);

    request.SearchKeyword.clear();
    // The request is reused with an empty keyword; only the mode that shows the keyword has a
    // caption to check for that.
    if (mode == TSearchMode::CallerKeyword)
        QCOMPARE(SearchTabCaption(request), QStringLiteral("Keyword search: "));
}

// A search needs both conditions: no download running, and at least one character that does not
// count as blank.
void TestCatalogueSearch::searchEnabled_data() {
    QTest::addColumn<int>("running");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("idle with words") << 0 << "Maple" << true;
    QTest::newRow("idle, words among blanks") << 0 << " \t Maple \r\n" << true;
    QTest::newRow("a download runs") << 1 << "Maple" << false;
    QTest::newRow("five run") << 5 << "Maple" << false;
    QTest::newRow("empty") << 0 << "" << false;
    // Control characters such as 0x01 and 0x1F count as blank here, although QString::trimmed()
    // would keep them.
    QTest::newRow("blanks and control characters") << 0 << QString(" \t\r\n\x01\x1f ") << false;
    // The reverse case: QString::trimmed() would remove a non-breaking space, but here it counts
    // as text. Replacing the check with trimmed() would break both rows.
    QTest::newRow("a non-breaking space is text") << 0 << QString(QChar(0xA0)) << true;
}

void TestCatalogueSearch::searchEnabled() {
    QFETCH(int, running);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QCOMPARE(SearchActionEnabled(running, text), enabled);
}

// The click starts a search when the first argument is true and the tag is at least 1. Tags 0 and
// -1 are refused.
void TestCatalogueSearch::galleryClicks() {
    QVERIFY(GalleryClickStartsSearch(true, 1));
    QVERIFY(GalleryClickStartsSearch(true, 27));
    QVERIFY(!GalleryClickStartsSearch(true, 0));
    QVERIFY(!GalleryClickStartsSearch(true, -1));
    QVERIFY(!GalleryClickStartsSearch(false, 5));
}

void TestCatalogueSearch::weightUnits() {
    QCOMPARE(WeightUnitOfIndex(0), std::optional<TWeightUnit>(TWeightUnit::TroyOunce));
    QCOMPARE(WeightUnitOfIndex(1), std::optional<TWeightUnit>(TWeightUnit::Gram));
    // An index outside 0 and 1 gives no unit at all, so the caller has to handle the empty result;
    // it does not fall back to ounces.
    QVERIFY(!WeightUnitOfIndex(-1));
    QVERIFY(!WeightUnitOfIndex(2));
}

void TestCatalogueSearch::clearKeepsTheUnit() {
    TSearchFilter panel = filter("110000", "10000");
    panel.MintID = 3;
    panel.WeightFrom = 1;
    panel.WeightTo = 2;
    // Gram is not the default unit, so if Clear() reset the unit along with the rest, the last
    // check would show it.
    panel.WeightUnit = TWeightUnit::Gram;
    panel.YearFrom = 2000;
    panel.YearTo = 2020;
    panel.Clear();
    QVERIFY(panel.Metals.isEmpty());
    QVERIFY(panel.CoinTypes.isEmpty());
    QVERIFY(!panel.MintID);
    QCOMPARE(panel.WeightFrom, 0.0);
    QCOMPARE(panel.WeightTo, 0.0);
    QCOMPARE(panel.YearFrom, 0);
    QCOMPARE(panel.YearTo, 0);
    QCOMPARE(panel.WeightUnit, TWeightUnit::Gram);
}

QTEST_GUILESS_MAIN(TestCatalogueSearch)
#include "tst_CatalogueSearch.moc"
