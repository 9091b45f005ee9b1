// The quick-search presets of the catalogue search: the five galleries, every preset's texts as
// the catalogue expects them, and the pictures they take from the preset image list.

#include "uQuickSearchPresets.h"

#include <QSet>
#include <QtTest>

// Lets a QVariant hold the mode, which the test tables need for their mode column.
Q_DECLARE_METATYPE(TSearchMode)

class TestQuickSearchPresets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void galleries();
    // Qt Test finds the table of a test by its name: the slot's name plus _data. Rename both
    // together, or the test runs without its rows.
    void presetsPerGallery_data();
    void presetsPerGallery();
    void queries_data();
    void queries();
    void textsAsTheCatalogueHasThem();
    void pictures();
};

// Modes and caption ids are gathered in the same pass and compared as lists, so the order of the
// galleries counts as well as their content.
void TestQuickSearchPresets::galleries() {
    const auto galleries = QuickSearchGalleries();
    QList<TSearchMode> modes;
    QStringList captions;
    for (const TQuickSearchGallery& gallery : galleries) {
        modes.append(gallery.Mode);
        captions.append(QLatin1String(gallery.CaptionId));
    }
    QCOMPARE(modes,
             (QList<TSearchMode>{TSearchMode::GoldCoins, TSearchMode::SilverCoins, TSearchMode::GoldBars,
                                 TSearchMode::SilverBars, TSearchMode::OtherMetals}));
    QCOMPARE(captions, (QStringList{"cSAddDlgQSGoldCoins", "cSAddDlgQSSilverCoins", "cSAddDlgQSGoldBars",
                                    "cSAddDlgQSSilverBars", "cSAddDlgQSOtherMetals"}));
    // The positions are certain by now: a failed QCOMPARE leaves the function, so the lists above
    // have proved that there are five galleries and that 2, 3 and 4 are gold bars, silver bars and
    // other metals.
    QCOMPARE(galleries[2].Columns, 4);
    QCOMPARE(galleries[3].Columns, 4);
    QCOMPARE(galleries[4].Columns, 2);
    QVERIFY(galleries[0].ShowsPictures && galleries[3].ShowsPictures);
    QVERIFY(!galleries[4].ShowsPictures);
}

// Tags are unique only within a gallery: tag 1 occurs in all five. A preset is therefore looked up
// by mode and tag together.
void TestQuickSearchPresets::presetsPerGallery_data() {
    QTest::addColumn<TSearchMode>("mode");
    QTest::addColumn<QList<int>>("tags");
    // Both ends are included, so range(1, 27) gives 27 tags.
    const auto range = [](int first, int last) {
        QList<int> tags;
        for (int tag = first; tag <= last; ++tag)
            tags.append(tag);
        return tags;
    };
    QTest::newRow("gold coins") << TSearchMode::GoldCoins << range(1, 27);
    QTest::newRow("silver coins") << TSearchMode::SilverCoins << range(1, 21);
    QTest::newRow("gold bars") << TSearchMode::GoldBars << range(1, 14);
    QTest::newRow("silver bars") << TSearchMode::SilverBars << range(1, 14);
    QList<int> other = range(1, 25);
    // removeOne takes the value 16, not the position. 24 tags remain and the last is still 25.
    other.removeOne(16);
    QTest::newRow("other metals, no tag 16") << TSearchMode::OtherMetals << other;
}

void TestQuickSearchPresets::presetsPerGallery() {
    QFETCH(TSearchMode, mode);
    QFETCH(QList<int>, tags);
    QList<int> found;
    for (const TQuickSearchPreset* preset : QuickSearchPresetsOf(mode))
        found.append(preset->Tag);
    // Compares order too: the presets of a gallery must come in rising tag order.
    QCOMPARE(found, tags);
    for (int tag : tags)
        QCOMPARE(FindQuickSearchPreset(mode, tag)->Tag, tag);
    QVERIFY(!FindQuickSearchPreset(mode, 0));
    // The first tag past the end gives null, as do 0 and -1: 28 for the gold coins, 26 for the
    // other metals.
    QVERIFY(!FindQuickSearchPreset(mode, tags.last() + 1));
    QVERIFY(!FindQuickSearchPreset(mode, -1));
}

// The expected texts show how a query is put together: metals, coin types, keywords, years and
// mints, in this order, joined by &. A part that a preset lacks is left out with its name, and
// spaces, quotes and apostrophes stand as they are, not percent-encoded.
void TestQuickSearchPresets::queries_data() {
    QTest::addColumn<TSearchMode>("mode");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("query");
    QTest::newRow("gold 1: keywords in double quotes")
        << TSearchMode::GoldCoins << 1 << "metals=[0]&coin_types=[0,1,2]&keywords=\"Maple leaf\"&mints=[1]";
    QTest::newRow("gold 4: a year instead of keywords")
        << TSearchMode::GoldCoins << 4 << "metals=[0]&coin_types=[0,1,2]&years_filter=[2019]&mints=[1]";
    QTest::newRow("gold 12: an apostrophe")
        << TSearchMode::GoldCoins << 12 << "metals=[0]&coin_types=[0,1,2]&keywords=Queen's Beasts&mints=[4]";
    QTest::newRow("gold 22: up to 1933")
        << TSearchMode::GoldCoins << 22 << "metals=[0]&coin_types=[0]&years_range=[0,1933]&mints=[32]";
    QTest::newRow("gold 27: no mint")
        << TSearchMode::GoldCoins << 27 << "metals=[0]&coin_types=[0]&keywords=Somalia Elephant";
    // The one row with both keywords and years, which fixes their order: keywords first.
    QTest::newRow("silver 3: keywords and years")
        << TSearchMode::SilverCoins << 3
        << "metals=[1]&coin_types=[0,1,2]&keywords=Silver dollar&years_range=[0,1990]&mints=[32]";
    QTest::newRow("silver 18: no mint")
        << TSearchMode::SilverCoins << 18 << "metals=[1]&coin_types=[0,1,2]&keywords=Dutch lion";
    QTest::newRow("silver 19: no mint")
        << TSearchMode::SilverCoins << 19 << "metals=[1]&coin_types=[0,1,2]&keywords=Czech lion";
    QTest::newRow("silver 21: no mint")
        << TSearchMode::SilverCoins << 21 << "metals=[1]&coin_types=[0,1,2]&keywords=Somalia Elephant";
    QTest::newRow("gold bars 4: a mint the collection lacks")
        << TSearchMode::GoldBars << 4 << "metals=[0]&coin_types=[3,4]&keywords=bar&mints=[69]";
    QTest::newRow("gold bars 10") << TSearchMode::GoldBars << 10
                                  << "metals=[0]&coin_types=[3,4]&keywords=rand&mints=[31]";
    QTest::newRow("silver bars 1: no keywords")
        << TSearchMode::SilverBars << 1 << "metals=[1]&coin_types=[3,4]&mints=[5]";
    // Here -1 is a mint number like any other and is written out; a preset without a mint has no
    // mints part at all, as in the rows named "no mint".
    QTest::newRow("silver bars 12: mint -1")
        << TSearchMode::SilverBars << 12 << "metals=[1]&coin_types=[3,4]&mints=[-1]";
    // In this gallery the metal and the types change from preset to preset: 4 asks for coins of
    // metal 2, 17 for bars of metal 2 and 25 for bars of metal 3.
    QTest::newRow("other 4") << TSearchMode::OtherMetals << 4
                             << "metals=[2]&coin_types=[0,1,2]&keywords=Platinum Britannias&mints=[4]";
    QTest::newRow("other 6: no mint")
        << TSearchMode::OtherMetals << 6 << "metals=[2]&coin_types=[0,1,2]&keywords=Somalia Elephant";
    QTest::newRow("other 17") << TSearchMode::OtherMetals << 17 << "metals=[2]&coin_types=[3,4]&mints=[33]";
    QTest::newRow("other 25") << TSearchMode::OtherMetals << 25 << "metals=[3]&coin_types=[3,4]&mints=[33]";
}

void TestQuickSearchPresets::queries() {
    QFETCH(TSearchMode, mode);
    QFETCH(int, tag);
    QFETCH(QString, query);
    const TQuickSearchPreset* preset = FindQuickSearchPreset(mode, tag);
    // Leaves the test when the preset is not found, before the pointer is used.
    QVERIFY(preset);
    QCOMPARE(preset->Query(), query);
}

// Each text is compared letter for letter, case included. Caption, tab suffix, keywords and group
// are separate texts that may differ within one preset, so none can be derived from another.
void TestQuickSearchPresets::textsAsTheCatalogueHasThem() {
    const auto preset = [](TSearchMode mode, int tag) { return FindQuickSearchPreset(mode, tag); };
    // The double quotes belong to the keywords: Maple leaf has 10 characters, and the two quotes
    // make 12.
    QCOMPARE(QString::fromUtf8(preset(TSearchMode::GoldCoins, 1)->Keywords).size(), 12);
    // Typing slips belong to the texts.
    QCOMPARE(preset(TSearchMode::GoldCoins, 24)->Caption, "Kruggerands");
    QCOMPARE(preset(TSearchMode::GoldCoins, 24)->TabSuffix, "Krugerrands");
    QCOMPARE(preset(TSearchMode::GoldCoins, 24)->Keywords, "Krugerrands");
    QCOMPARE(preset(TSearchMode::GoldBars, 11)->Caption, "Rotal Canadian Mint (RCM)");
    QCOMPARE(preset(TSearchMode::GoldBars, 1)->TabSuffix, "Argor-Heraeus");
    QCOMPARE(preset(TSearchMode::GoldBars, 1)->Caption, "Heraeus");
    QCOMPARE(preset(TSearchMode::SilverCoins, 20)->TabSuffix, "Kruggerands");
    // The group's last word has a small m here and a capital M among the gold coins; the two must
    // not be merged into one text.
    QCOMPARE(preset(TSearchMode::SilverCoins, 1)->Group, "United States mint");
    QCOMPARE(preset(TSearchMode::GoldCoins, 19)->Group, "United States Mint");
    QCOMPARE(preset(TSearchMode::SilverCoins, 2)->Keywords, "America The beautiful");
    QCOMPARE(preset(TSearchMode::GoldCoins, 6)->TabSuffix, "Kangaroo / Nugget");
    for (const TQuickSearchPreset* bars : QuickSearchPresetsOf(TSearchMode::SilverBars)) {
        QCOMPARE(bars->Group, "Filver bars by mint");
        // Null, not an empty text, in line with the silver bar queries, which have no keywords
        // part.
        QVERIFY(!bars->Keywords);
    }
    for (const TQuickSearchPreset* other : QuickSearchPresetsOf(TSearchMode::OtherMetals))
        QVERIFY(!other->TabSuffix);
    // Coins and bars of one metal form groups of their own inside the gallery of the other metals.
    QCOMPARE(preset(TSearchMode::OtherMetals, 18)->Group, "Palladium coins");
    QCOMPARE(preset(TSearchMode::OtherMetals, 20)->Group, "Palladium bars");
}

void TestQuickSearchPresets::pictures() {
    // Every picture of the image list is drawn for exactly one preset, in gallery order: gold
    // coins, silver coins, gold bars, silver bars; the gold coins of 2019 have none of their own
    // but show their mint's best-known coin, so every item of those galleries shows a picture. The
    // other metals show none.
    QList<int> indexes;
    QSet<int> withoutOwnPicture;
    for (TSearchMode mode :
         {TSearchMode::GoldCoins, TSearchMode::SilverCoins, TSearchMode::GoldBars, TSearchMode::SilverBars})
        for (const TQuickSearchPreset* preset : QuickSearchPresetsOf(mode)) {
            // ImageIndex is the picture shown, borrowed or not, so it must be valid for every
            // preset of these four galleries. CoinPresetOwnImageIndex below is negative where the
            // picture is borrowed.
            QVERIFY2(preset->ImageIndex() >= 0 && preset->ImageIndex() < QuickSearchImageCount,
                     preset->Caption);
            const int own = CoinPresetOwnImageIndex(int(mode), preset->Tag);
            if (own < 0)
                withoutOwnPicture.insert(preset->Tag);
            else
                indexes.append(own);
        }
    // With the loop that follows, this proves that the image list is used up: index i at position
    // i for the full count leaves no gap, no repeat and no other order.
    QCOMPARE(indexes.size(), QuickSearchImageCount);
    for (int i = 0; i < indexes.size(); ++i)
        QCOMPARE(indexes[i], i);
    // These five are gold coins: 27 presets less 5 leave 22 pictures, numbers 0 to 21.
    QCOMPARE(withoutOwnPicture, (QSet<int>{4, 10, 15, 18, 21}));
    // Each pair is a tag and the tag whose picture it borrows. Tag 4 takes the picture of tag 1,
    // and the query rows above show mint 1 for both.
    const QList<QPair<int, int>> shared{{4, 1}, {10, 6}, {15, 11}, {18, 16}, {21, 19}};
    for (const auto& [tag, mintCoin] : shared) {
        const TQuickSearchPreset* preset = FindQuickSearchPreset(TSearchMode::GoldCoins, tag);
        QCOMPARE(preset->YearFilter, "years_filter=[2019]");
        QCOMPARE(preset->ImageIndex(), FindQuickSearchPreset(TSearchMode::GoldCoins, mintCoin)->ImageIndex());
        QCOMPARE(preset->Group, FindQuickSearchPreset(TSearchMode::GoldCoins, mintCoin)->Group);
    }
    // -1 stands for no picture, which fits the gallery's ShowsPictures being false.
    for (const TQuickSearchPreset* other : QuickSearchPresetsOf(TSearchMode::OtherMetals))
        QCOMPARE(other->ImageIndex(), -1);
    // The first number after the gold coins' 0 to 21.
    QCOMPARE(FindQuickSearchPreset(TSearchMode::SilverCoins, 1)->ImageIndex(), 22);
    // The last picture: 21 silver coins take 22 to 42, 14 gold bars 43 to 56 and 14 silver bars 57
    // to 70. A picture added in the middle moves all the numbers after it.
    QCOMPARE(FindQuickSearchPreset(TSearchMode::SilverBars, 14)->ImageIndex(), 70);
}

QTEST_GUILESS_MAIN(TestQuickSearchPresets)
#include "tst_QuickSearchPresets.moc"
