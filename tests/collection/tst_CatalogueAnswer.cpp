// Catalogue answers: every member of an answer object into its item field, pictures with their
// addresses, answers that give no items, bounds on what an answer may hold, and the card order.

#include "TLoopbackFixtures.h"
#include "uCatalogueAnswer.h"
#include "uZTStrings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

// Passes JSON texts to ReadCatalogueAnswer and checks the status, the number of refused elements
// and the items that come out, then checks how SortCatalogueItems arranges such items. The helpers
// build answer texts and items and reduce a list to its names, so that order and count are
// compared in one step. Slots ending in _data fill tables, and Qt Test runs the slot of the same
// name once for each row. The language has to be loaded first, because messages are compared as
// English text. The two declarations here let the status and the item pointers be stored in those
// tables.
Q_DECLARE_METATYPE(TCatalogueAnswerStatus)
Q_DECLARE_METATYPE(std::shared_ptr<TMetalAsset>)

namespace {

// The picture addresses expected in pictures_data() are built on this same host, so the two must
// change together.
const QString kHost = QStringLiteral("cat.example.org");

// Joins the elements as raw text without parsing them, so malformed or unexpected elements reach
// the reader as written: "{}" and "42" become [{},42].
QString items(const QList<QByteArray>& objects) {
    return QString::fromUtf8("[" + objects.join(',') + "]");
}

TCatalogueAnswer read(const QString& text) {
    return ReadCatalogueAnswer(text, kHost);
}

// Sets the three values that the sort order depends on, with the name as a label by which the
// tests recognise each item.
std::shared_ptr<TMetalAsset> asset(int relevance, int year, double weight, const QString& name = QString()) {
    auto item = std::make_shared<TMetalAsset>();
    item->Relevance = relevance;
    item->Year = year;
    item->WeightG = weight;
    item->Name = name;
    return item;
}

QStringList names(const std::vector<std::shared_ptr<TMetalAsset>>& list) {
    QStringList result;
    for (const auto& item : list)
        result.append(item->Name);
    return result;
}

} // namespace

class TestCatalogueAnswer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void everyMember();
    void absentAndNullMembersAreEmpty();
    void mintMarkOnlyOne_data();
    void mintMarkOnlyOne();
    void descriptionLines_data();
    void descriptionLines();
    void pictures_data();
    void pictures();
    void answersWithoutItems_data();
    void answersWithoutItems();
    void refusedElements_data();
    void refusedElements();
    void bounds();
    void sampleCatalogue();
    void order_data();
    void order();
    void ascendingOrder();
};

void TestCatalogueAnswer::initTestCase() {
    CreateLanguageObject();
    // The English texts must be loaded before any StatusText() check; refusedElements() compares a
    // whole sentence.
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    InitializeObjs();
}

void TestCatalogueAnswer::cleanupTestCase() {
    FinalizeObjs();
    FreeLanguageObject();
}

void TestCatalogueAnswer::everyMember() {
    // The object also carries members that must have no effect. "Unknown" with its nested value
    // must not cause a refusal, and a match that ignored case would let "metal": 5 replace the
    // Metal of 0.
    const TCatalogueAnswer answer = read(items({R"({
        "Name": "Gold Kangaroo 1 oz", "Series": "Australian Kangaroo", "Metal": 0, "Year": 2020,
        "WeightG": 31.1035, "MintName": "Perth Mint", "CoinType": 2, "FaceValue": 100.5,
        "FaceValueCurrency": "AUD", "Purity": "999.9", "Thickness": 2.8, "Diameter": 32.6,
        "Width": 1.5, "Height": 2.5, "Mintage": 30000, "Edge": "Reeded", "MintMark": 1,
        "Country": "AU", "Description": "One\nTwo", "ObverseDesc": "Effigy", "ReverseDesc": "A kangaroo",
        "Artist": "Someone", "weight": 97, "Unknown": {"nested": [1, 2]}, "metal": 5
    })"}));
    QCOMPARE(answer.Status, TCatalogueAnswerStatus::Items);
    QCOMPARE(answer.Refused, 0);
    QVERIFY(answer.Complete());
    QVERIFY(answer.StatusText().isEmpty());
    QCOMPARE(answer.Items.size(), size_t(1));
    const TMetalAsset& item = *answer.Items[0];
    QCOMPARE(item.Name, QStringLiteral("Gold Kangaroo 1 oz"));
    QCOMPARE(item.Series, QStringLiteral("Australian Kangaroo"));
    QCOMPARE(item.Metal, 0);
    QCOMPARE(item.Year, 2020);
    QCOMPARE(item.WeightG, 31.1035);
    QCOMPARE(item.MintName, QStringLiteral("Perth Mint"));
    QCOMPARE(item.CoinType, 2);
    QCOMPARE(item.FaceValue, 100.5);
    QCOMPARE(item.FaceValueCurrency, QStringLiteral("AUD"));
    QCOMPARE(item.Purity, QStringLiteral("999.9"));
    QCOMPARE(item.Thickness, 2.8);
    QCOMPARE(item.Diameter, 32.6);
    QCOMPARE(item.Width, 1.5);
    QCOMPARE(item.Height, 2.5);
    QCOMPARE(item.Mintage, 30000);
    QCOMPARE(item.Edge, QStringLiteral("Reeded"));
    QCOMPARE(item.MintMark, true);
    QCOMPARE(item.Country, QStringLiteral("AU"));
    // Inside the raw string \n is two characters, which JSON reads as one line break, so the
    // description splits into two lines.
    QCOMPARE(item.Description, (QStringList{"One", "Two"}));
    QCOMPARE(item.ObverseDesc, QStringLiteral("Effigy"));
    QCOMPARE(item.ReverseDesc, QStringLiteral("A kangaroo"));
    QCOMPARE(item.Artist, QStringLiteral("Someone"));
    // "weight" is the relevance, not a mass; members are matched with their case.
    QCOMPARE(item.Relevance, 97);
    QVERIFY(item.Pictures.empty());
}

void TestCatalogueAnswer::absentAndNullMembersAreEmpty() {
    // The first element has no members and the second has members set to null. Both must give the
    // same empty item and neither may be refused.
    const TCatalogueAnswer answer = read(items({"{}", R"({"Name": null, "Metal": null, "WeightG": null,
        "Description": null, "MintMark": null, "weight": null, "PhotoFront": null, "PhotoBack": null})"}));
    QCOMPARE(answer.Items.size(), size_t(2));
    for (const auto& item : answer.Items) {
        QVERIFY(item->Name.isEmpty());
        QVERIFY(item->Series.isEmpty());
        QCOMPARE(item->Metal, 0);
        QCOMPARE(item->CoinType, 0);
        QCOMPARE(item->Year, 0);
        QCOMPARE(item->WeightG, 0.0);
        QCOMPARE(item->FaceValue, 0.0);
        QCOMPARE(item->Mintage, 0);
        QCOMPARE(item->MintMark, false);
        QCOMPARE(item->Relevance, 0);
        QVERIFY(item->Description.isEmpty());
        QVERIFY(item->Pictures.empty());
        // Each element gets an object of its own. If the shared EmptyAsset were handed out
        // instead, filling in one item would change it for every other user.
        QVERIFY(item.get() != EmptyAsset.get());
    }
}

// Any number other than 1 means no mint mark and is still accepted, while the JSON value true
// makes the element refused, as refusedElements_data() shows. 1.0 counts because it is the same
// number as 1.
void TestCatalogueAnswer::mintMarkOnlyOne_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("mark");
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("1.0") << QByteArray("1.0") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("2") << QByteArray("2") << false;
    QTest::newRow("-1") << QByteArray("-1") << false;
}

void TestCatalogueAnswer::mintMarkOnlyOne() {
    QFETCH(QByteArray, value);
    QFETCH(bool, mark);
    // The value is placed in the text without quotes, so it arrives as a JSON number.
    const TCatalogueAnswer answer = read(items({R"({"MintMark": )" + value + "}"}));
    QCOMPARE(answer.Items.size(), size_t(1));
    QCOMPARE(answer.Items[0]->MintMark, mark);
}

// CR LF counts as one break, and so does a lone CR or LF. A break at the end adds no line, but two
// in a row keep the empty line between them: "a\n\nb" gives three lines.
void TestCatalogueAnswer::descriptionLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF, LF, CR") << "a\r\nb\nc\rd" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("break at the end") << "a\r\n" << QStringList{"a"};
    QTest::newRow("empty line kept") << "a\n\nb" << QStringList{"a", "", "b"};
    QTest::newRow("one line") << "Minted bar." << QStringList{"Minted bar."};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestCatalogueAnswer::descriptionLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    TMetalAsset item;
    // The old line must be gone in every row, including the one with empty text, so filling
    // replaces the description and does not append to it.
    item.Description = QStringList{"old"};
    QVERIFY(FillItemFromJSON(item, QJsonObject{{QStringLiteral("Description"), text}}, kHost));
    QCOMPARE(item.Description, lines);
}

// PhotoFront yields two pictures, kind 0 from the thumbs folder and kind 1 from the large one.
// PhotoBack, PhotoSide and PhotoInBox yield kinds 2, 3 and 4, each from the large folder.
void TestCatalogueAnswer::pictures_data() {
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QStringList>("urls");
    const QString thumbs = QStringLiteral("https://cat.example.org/lgw/Images_Thumbs/");
    const QString large = QStringLiteral("https://cat.example.org/lgw/Images_Large/");
    QTest::newRow("all four, in member order whatever the object's order")
        << QByteArray(
               R"("PhotoInBox": "b.png", "PhotoSide": "s.jpg", "PhotoBack": "r.jpg", "PhotoFront": "o.jpg")")
        << QList<int>{0, 1, 2, 3, 4}
        << QStringList{thumbs + "o.jpg", large + "o.jpg", large + "r.jpg", large + "s.jpg", large + "b.png"};
    QTest::newRow("no front: no thumbnail")
        << QByteArray(R"("PhotoBack": "r.jpg")") << QList<int>{2} << QStringList{large + "r.jpg"};
    // An empty name differs from null: it still creates both pictures, whose addresses are then
    // the bare folders, while null creates none.
    QTest::newRow("front with an empty name")
        << QByteArray(R"("PhotoFront": "")") << QList<int>{0, 1} << QStringList{thumbs, large};
    // The name goes into the address as received. Encoding it would turn the %20 it already holds
    // into %2520.
    QTest::newRow("names unchanged") << QByteArray(R"("PhotoFront": "panda gold 30g%20x.jpg")")
                                     << QList<int>{0, 1}
                                     << QStringList{thumbs + "panda gold 30g%20x.jpg",
                                                    large + "panda gold 30g%20x.jpg"};
    QTest::newRow("null pictures") << QByteArray(R"("PhotoFront": null, "PhotoSide": null)") << QList<int>{}
                                   << QStringList{};
}

void TestCatalogueAnswer::pictures() {
    QFETCH(QByteArray, members);
    QFETCH(QList<int>, kinds);
    QFETCH(QStringList, urls);
    const TCatalogueAnswer answer = read(items({"{" + members + "}"}));
    QCOMPARE(answer.Items.size(), size_t(1));
    QList<int> foundKinds;
    QStringList foundUrls;
    for (const auto& picture : answer.Items[0]->Pictures) {
        foundKinds.append(picture->Kind);
        foundUrls.append(picture->URL);
        // Reading an answer records the addresses only; the pictures hold no data yet.
        QVERIFY(picture->IsEmpty());
    }
    QCOMPARE(foundKinds, kinds);
    QCOMPARE(foundUrls, urls);
}

// Text that parses but holds an object is NotAList, text that does not parse is Unreadable, and
// text with nothing but line breaks is Empty. Callers can therefore tell a wrong answer from a
// damaged or missing one.
void TestCatalogueAnswer::answersWithoutItems_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TCatalogueAnswerStatus>("status");
    // The trailing line break does no harm, and an empty list is a proper answer with status
    // Items.
    QTest::newRow("[]") << "[]\r\n" << TCatalogueAnswerStatus::Items;
    QTest::newRow("{}") << "{}" << TCatalogueAnswerStatus::NotAList;
    QTest::newRow("an object with items")
        << R"({"items": [{"Name": "x"}]})" << TCatalogueAnswerStatus::NotAList;
    QTest::newRow("empty text (nothing decrypted)") << "" << TCatalogueAnswerStatus::Empty;
    QTest::newRow("line breaks only") << "\r\n\r\n" << TCatalogueAnswerStatus::Empty;
    QTest::newRow("cut short") << R"([{"Name": "Maple)" << TCatalogueAnswerStatus::Unreadable;
    QTest::newRow("an error page") << "<html><body>Service unavailable</body></html>"
                                   << TCatalogueAnswerStatus::Unreadable;
    // A number alone is valid JSON by the standard, yet it is expected as Unreadable and not as
    // NotAList.
    QTest::newRow("a number alone") << "42" << TCatalogueAnswerStatus::Unreadable;
    // Text after the first list spoils the whole answer; the first list is not taken on its own.
    QTest::newRow("two lists") << "[1],[2]" << TCatalogueAnswerStatus::Unreadable;
}

void TestCatalogueAnswer::answersWithoutItems() {
    QFETCH(QString, text);
    QFETCH(TCatalogueAnswerStatus, status);
    const TCatalogueAnswer answer = read(text);
    QCOMPARE(answer.Status, status);
    QVERIFY(answer.Items.empty());
    QCOMPARE(answer.Refused, 0);
    // The row "[]" has status Items and nothing refused, yet it must not be complete, so
    // Complete() asks for more than those two conditions.
    QVERIFY(!answer.Complete());
    // Something the user can read, in plain words.
    const QString message = answer.StatusText();
    QVERIFY2(message.size() > 20, qPrintable(message));
    // A "<" may appear only for Unreadable, whose message includes the parser's error text.
    QVERIFY(!message.contains(u'<') || status == TCatalogueAnswerStatus::Unreadable);
    if (status == TCatalogueAnswerStatus::Unreadable)
        QVERIFY(message.contains(answer.ParseError));
}

// Values of the wrong type are refused and not converted, so "2019" does not become a year. Null
// is refused as an element, though it is accepted as the value of a member.
void TestCatalogueAnswer::refusedElements_data() {
    QTest::addColumn<QByteArray>("element");
    QTest::newRow("not an object") << QByteArray("42");
    QTest::newRow("a string") << QByteArray(R"("Maple")");
    QTest::newRow("null") << QByteArray("null");
    QTest::newRow("a list") << QByteArray(R"([{"Name": "x"}])");
    QTest::newRow("name as a number") << QByteArray(R"({"Name": 5})");
    QTest::newRow("year as text") << QByteArray(R"({"Year": "2019"})");
    QTest::newRow("year with a fraction") << QByteArray(R"({"Year": 2019.5})");
    // 4294967296 is 2 to the power of 32. Cut down to 32 bits it would become 0 and look like a
    // missing year.
    QTest::newRow("year beyond 32 bits") << QByteArray(R"({"Year": 4294967296})");
    QTest::newRow("weight as text") << QByteArray(R"({"WeightG": "31.1"})");
    QTest::newRow("mint mark true") << QByteArray(R"({"MintMark": true})");
    QTest::newRow("relevance as text") << QByteArray(R"({"weight": "97"})");
    QTest::newRow("description as lines") << QByteArray(R"({"Description": ["a", "b"]})");
    QTest::newRow("picture as a number") << QByteArray(R"({"PhotoFront": 7})");
    QTest::newRow("picture as an object") << QByteArray(R"({"PhotoBack": {"name": "r.jpg"}})");
    // One character over the bound is enough for refusal; bounds() checks that a name of exactly
    // the bound passes.
    QTest::newRow("name too long") << "{\"Name\": \"" + QByteArray(MaxCatalogueTextChars + 1, 'x') + "\"}";
    QTest::newRow("description too long")
        << "{\"Description\": \"" + QByteArray(MaxCatalogueDescriptionChars + 1, 'x') + "\"}";
    // Each "a\\n" is the letter and an escaped line break. The final break adds no line, so the
    // repeat count equals the number of lines, one more than allowed.
    QTest::newRow("too many description lines")
        << "{\"Description\": \"" + QByteArray("a\\n").repeated(MaxCatalogueDescriptionLines + 1) + "\"}";
    QTest::newRow("picture name too long")
        << "{\"PhotoSide\": \"" + QByteArray(MaxCataloguePictureNameChars + 1, 'x') + "\"}";
}

void TestCatalogueAnswer::refusedElements() {
    QFETCH(QByteArray, element);
    // The bad element stands between two good ones, which shows that reading goes on after a
    // refusal and that the order of the rest is kept.
    const TCatalogueAnswer answer =
        read(items({R"({"Name": "first"})", element, R"({"Name": "last", "Year": 1904})"}));
    QCOMPARE(answer.Status, TCatalogueAnswerStatus::Items);
    QCOMPARE(answer.Refused, 1);
    QCOMPARE(names(answer.Items), (QStringList{"first", "last"}));
    QCOMPARE(answer.Items[1]->Year, 1904);
    QVERIFY(!answer.Complete());
    QCOMPARE(answer.StatusText(),
             QStringLiteral("1 item(s) of the catalogue server's answer could not be read."));
}

void TestCatalogueAnswer::bounds() {
    // Texts at their bound still pass.
    const TCatalogueAnswer atBound =
        read(items({"{\"Name\": \"" + QByteArray(MaxCatalogueTextChars, 'n') + "\", \"Description\": \"" +
                    QByteArray("a\\n").repeated(MaxCatalogueDescriptionLines) + "\"}"}));
    QCOMPARE(atBound.Items.size(), size_t(1));
    // The text ends with a break, yet the count is exactly the maximum. If that break added an
    // empty line, the item would be refused.
    QCOMPARE(atBound.Items[0]->Description.size(), MaxCatalogueDescriptionLines);

    // An empty object counts as an item, so this list is exactly at the bound. One more changes
    // the status and drops every item; the list is not shortened to the maximum.
    QList<QByteArray> many(MaxCatalogueItems, "{}");
    QCOMPARE(read(items(many)).Items.size(), size_t(MaxCatalogueItems));
    many.append("{}");
    const TCatalogueAnswer tooMany = read(items(many));
    QCOMPARE(tooMany.Status, TCatalogueAnswerStatus::TooManyItems);
    QVERIFY(tooMany.Items.empty());
    QVERIFY(tooMany.StatusText().contains(QString::number(MaxCatalogueItems)));

    // The blanks and the four characters of [{}] add up to the bound plus 3. Leading blanks are
    // valid in JSON, so length alone is the reason for refusal, and it is counted before any
    // trimming.
    const TCatalogueAnswer tooLarge = read(QString(MaxCatalogueAnswerChars - 1, u' ') + "[{}]");
    QCOMPARE(tooLarge.Status, TCatalogueAnswerStatus::TooLarge);
    QVERIFY(tooLarge.Items.empty());
    QVERIFY(!tooLarge.StatusText().isEmpty());
}

void TestCatalogueAnswer::sampleCatalogue() {
    // The loopback server's catalogue reads in full, in its order.
    const QByteArray json = LoopbackFixtures::CatalogueJson();
    // QJsonDocument reads the same bytes separately, as the reference for names and order.
    const QJsonArray objects = QJsonDocument::fromJson(json).array();
    const TCatalogueAnswer answer = read(QString::fromUtf8(json));
    QVERIFY(answer.Complete());
    // The sizes must agree before the loop, which indexes Items by the position in objects.
    QCOMPARE(answer.Items.size(), size_t(objects.size()));
    int withoutPictures = 0;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        QCOMPARE(answer.Items[i]->Name, objects[i].toObject().value(QStringLiteral("Name")).toString());
        QCOMPARE(answer.Items[i]->Relevance, 1);
        if (answer.Items[i]->Pictures.empty())
            ++withoutPictures;
        else
            QCOMPARE(answer.Items[i]->Pictures.front()->Kind, pkThumbnail);
    }
    // The sample must contain an item without pictures, or the loop would have passed over that
    // case unnoticed.
    QVERIFY(withoutPictures > 0);
}

// By default the higher relevance comes first, then the later year, then the greater weight.
void TestCatalogueAnswer::order_data() {
    QTest::addColumn<QList<std::shared_ptr<TMetalAsset>>>("input");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("relevance first") << QList<std::shared_ptr<TMetalAsset>>{asset(1, 2020, 31, "a"),
                                                                            asset(97, 1900, 1, "b"),
                                                                            asset(50, 2024, 1000, "c")}
                                     << QStringList{"b", "c", "a"};
    // "b" leads with 2021. "c" and "a" share 2019, so the weight decides, with 31.1 before 1.
    QTest::newRow("equal relevance: year, then weight")
        << QList<std::shared_ptr<TMetalAsset>>{asset(5, 2019, 1, "a"), asset(5, 2021, 1, "b"),
                                               asset(5, 2019, 31.1, "c")}
        << QStringList{"b", "c", "a"};
    // Zero stands for an empty value, not for a number: year -50 comes before year 0, although 0
    // is greater. Within -50 the weights run 10, 0.5, 0, which gives b, d, c, and "a" is last
    // despite its weight of 10.
    QTest::newRow("empty year and weight come last")
        << QList<std::shared_ptr<TMetalAsset>>{asset(5, 0, 10, "a"), asset(5, -50, 10, "b"),
                                               asset(5, -50, 0, "c"), asset(5, -50, 0.5, "d")}
        << QStringList{"b", "d", "c", "a"};
    // Items that compare equal must not change places, so the sort has to be stable.
    QTest::newRow("ties keep the server's order")
        << QList<std::shared_ptr<TMetalAsset>>{asset(5, 2019, 1, "a"), asset(5, 2019, 1, "b"),
                                               asset(5, 2019, 1, "c")}
        << QStringList{"a", "b", "c"};
}

void TestCatalogueAnswer::order() {
    QFETCH(QList<std::shared_ptr<TMetalAsset>>, input);
    QFETCH(QStringList, sorted);
    std::vector<std::shared_ptr<TMetalAsset>> list(input.cbegin(), input.cend());
    SortCatalogueItems(list);
    QCOMPARE(names(list), sorted);
    // Neighbours in the sorted list must also be in order for the comparison itself. Zero is
    // allowed because of ties.
    for (size_t i = 1; i < list.size(); ++i)
        QVERIFY(CompareCatalogueItems(*list[i - 1], *list[i]) <= 0);
}

// Ascending order reverses each criterion, so empty values now come first. "c" leads with
// relevance 1, then "a" with year 0, then the two of 2019 by weight, "d" with 0 before "b" with 2.
void TestCatalogueAnswer::ascendingOrder() {
    std::vector<std::shared_ptr<TMetalAsset>> list{asset(5, 0, 1, "a"), asset(5, 2019, 2, "b"),
                                                   asset(1, 2019, 2, "c"), asset(5, 2019, 0, "d")};
    SortCatalogueItems(list, Qt::AscendingOrder);
    QCOMPARE(names(list), (QStringList{"c", "a", "d", "b"}));
    // An item must equal itself in this direction too; a comparison that broke this rule could not
    // be used for sorting.
    QCOMPARE(CompareCatalogueItems(*list[0], *list[0], Qt::AscendingOrder), 0);
}

QTEST_GUILESS_MAIN(TestCatalogueAnswer)
#include "tst_CatalogueAnswer.moc"
