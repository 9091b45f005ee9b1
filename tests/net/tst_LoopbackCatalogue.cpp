// The loopback server's catalogue: what it holds, its search rule, its pictures and how a test
// tells them apart, and how its answers are served beside the fixed ones.

#include "TLoopbackCatalogue.h"
#include "TLoopbackFixtures.h"
#include "TLoopbackServer.h"
#include "TOpensslTool.h"
#include "TTestCertificates.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QSet>
#include <QtTest>

namespace {

const TLoopbackCatalogue& catalogue() {
    return TLoopbackCatalogue::Instance();
}

// Keeps the order of the indexes, so a comparison with the result checks how the items are ordered
// as well as which ones were found.
QStringList namesOf(const QList<int>& indexes) {
    QStringList names;
    for (int index : indexes)
        names.append(catalogue().Items()[index].toObject().value(QStringLiteral("Name")).toString());
    return names;
}

struct TFetched {
    int status = 0;
    QByteArray body;
};

// Makes one GET with a manager of its own, so no connection or cookie passes from one call to the
// next. qWaitFor runs the event loop while it waits. After 30 seconds without an end the result is
// status 0 with an empty body, which matches none of the statuses expected in served().
TFetched fetch(const QUrl& url) {
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(url));
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 30000))
        return {};
    TFetched fetched{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    // Only the normal path deletes the reply by hand. On a time-out it is still a child of the
    // manager and goes with it.
    delete reply;
    return fetched;
}

} // namespace

// Find() gives the indexes of the matching items and Search() the JSON answer made for the same
// query, so the tests run both and compare them. The pictures are checked by giving what Picture()
// drew back to IdentifyPicture(). served() then repeats a search and some pictures through the
// loopback server, where encryption and HTTP statuses come in.
class TestLoopbackCatalogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void everyMetalAndItemType();
    void searchRule_data();
    void searchRule();
    void relevance();
    void refusedQueries_data();
    void refusedQueries();
    void picturesTellThemselvesApart();
    void served();
};

// Qt Test runs this once before the other tests and skips them if it fails. The fetches in
// served() rely on the test certificates being trusted in this process.
void TestLoopbackCatalogue::initTestCase() {
    const TTestCertificates& certificates = TTestCertificates::Instance();
    QVERIFY2(certificates.IsValid(), qPrintable(certificates.ErrorText()));
    certificates.TrustInThisProcess();
}

void TestLoopbackCatalogue::everyMetalAndItemType() {
    const QJsonArray& items = catalogue().Items();
    // A lower limit, so the catalogue may grow without a change here.
    QVERIFY(items.size() >= 36);
    QSet<int> metals, types;
    QSet<QString> names;
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        metals.insert(item.value(QStringLiteral("Metal")).toInt());
        types.insert(item.value(QStringLiteral("CoinType")).toInt());
        names.insert(item.value(QStringLiteral("Name")).toString());
        // Queries can ask for a mint, but the items themselves must not carry its number.
        QVERIFY(!item.contains(QStringLiteral("MintNumber")));
    }
    // The sets are compared whole: a value outside 0 to 5 fails just as a missing metal does.
    QCOMPARE(metals, (QSet<int>{0, 1, 2, 3, 4, 5}));
    QCOMPARE(types, (QSet<int>{0, 1, 2, 3, 4}));
    // Names have to be unique because the other tests know items by name; relevance() would lose
    // one of two equal names in its map.
    QCOMPARE(names.size(), items.size());
    QCOMPARE(QSet<QString>(catalogue().PictureNames().cbegin(), catalogue().PictureNames().cend()).size(),
             catalogue().PictureNames().size());
}

// Each row gives a raw query string, the names expected in catalogue order of the answer and their
// count. The count stands apart from the names so that a row with many results needs no list.
void TestLoopbackCatalogue::searchRule_data() {
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QStringList>("names"); // empty with `count`: only the count is checked
    QTest::addColumn<int>("count");
    const QByteArray search = "action=search-coins&";
    QTest::newRow("keywords in quotes, escaped, and a mint")
        << search + "metals=[0]&coin_types=[0,1,2]&keywords=%22Maple%20leaf%22&mints=[1]"
        << QStringList{"Gold Maple Leaf 1 oz", "Gold Maple Leaf .99999 1 oz"} << 2;
    // A plus sign stands for a blank and case does not matter: "maple+LEAF" finds "Maple Leaf".
    // Without a metals filter the result spans gold, silver, platinum and palladium.
    QTest::newRow("form-encoded keywords, every metal")
        << search + "keywords=maple+LEAF"
        << QStringList{"Gold Maple Leaf 1 oz", "Gold Maple Leaf .99999 1 oz", "Silver Maple Leaf 1 oz",
                       "Platinum Maple Leaf 1 oz", "Palladium Maple Leaf 1 oz"}
        << 5;
    QTest::newRow("an apostrophe") << search +
                                          "metals=[0]&coin_types=[0,1,2]&keywords=Queen's%20Beasts&mints=[4]"
                                   << QStringList{"Lion of England 1 oz"} << 1;
    QTest::newRow("a year and a mint")
        << search + "metals=[0]&coin_types=[0,1,2]&years_filter=[2019]&mints=[2]"
        << QStringList{"Gold Lunar Year of the Pig 1 oz"} << 1;
    // A lower bound of 0 leaves the range open below, as the 0 in [2021,0] further down leaves it
    // open above.
    QTest::newRow("up to 1933, no year fails")
        << search + "metals=[0]&coin_types=[0]&years_range=[0,1933]&mints=[32]"
        << QStringList{"Liberty Head Double Eagle"} << 1;
    QTest::newRow("mint -1") << search + "metals=[1]&coin_types=[3,4]&mints=[-1]"
                             << QStringList{"Southern Cross Silver Bar 1 kg"} << 1;
    // Both ends count as inside: the 10 g bar sits on the lower bound and the 50 x 1 g bar on the
    // upper one, with the one-ounce bars of about 31.1 g between them.
    QTest::newRow("grams, bounds included")
        << search + "keywords=&metals=[0]&coin_types=[3,4]&weight_g_range=[10.00,50.00]"
        << QStringList{"Fortuna 10 g bar",         "CombiBar 50 x 1 g",      "Kinebar 1 oz",
                       "Perth Mint Cast Bar 1 oz", "Rand Refinery Bar 1 oz", "APMEX Gold Bar 1 oz"}
        << 6;
    // An upper bound of 0.00 means no limit. Taken literally, [100.00,0.00] could hold nothing,
    // yet the 100 oz bar is expected.
    QTest::newRow("troy ounces, upper bound open")
        << search + "keywords=&metals=[1]&coin_types=[3]&weight_oz_range=[100.00,0.00]"
        << QStringList{"Engelhard Silver Bar 100 oz"} << 1;
    QTest::newRow("years from 2021 on")
        << search + "keywords=Silver&years_range=[2021,0]" << QStringList{"Silver Britannia 1 oz"} << 1;
    // Keywords that match nothing do not empty the answer when metals are given. The names are
    // left empty here, so only the 21 is checked; relevance() looks into the same answer.
    QTest::newRow("no match with metals: every item that passed the filters")
        << search + "metals=[0]&coin_types=[0,1,2]&keywords=Gold%20Swan&mints=[2]" << QStringList{} << 21;
    QTest::newRow("no match without metals: nothing")
        << search + "keywords=unobtainium" << QStringList{} << 0;
    // The query ends in "&" with nothing behind it, which has to be accepted. The count is taken
    // from the catalogue and follows its size.
    QTest::newRow("no preset: the whole catalogue")
        << search << QStringList{} << int(catalogue().Items().size());
}

void TestLoopbackCatalogue::searchRule() {
    QFETCH(QByteArray, query);
    QFETCH(QStringList, names);
    QFETCH(int, count);
    // An optional without a value means a refused query, while an empty list is a valid search
    // that found nothing. Both can occur, so this is checked before the size.
    const std::optional<QList<int>> found = catalogue().Find(query);
    QVERIFY(found.has_value());
    QCOMPARE(found->size(), count);
    if (!names.isEmpty())
        QCOMPARE(namesOf(*found), names);
    // The answer lists the same items.
    const QJsonArray answer = QJsonDocument::fromJson(catalogue().Search(query).value_or("?")).array();
    QCOMPARE(answer.size(), count);
}

void TestLoopbackCatalogue::relevance() {
    // A refused search would turn into "?", which is no JSON and parses to an empty array. The
    // lookups below would then give 0 and fail.
    const QJsonArray answer =
        QJsonDocument::fromJson(
            catalogue()
                .Search("action=search-coins&metals=[0]&coin_types=[0,1,2]&keywords=Gold%20Swan"
                        "&mints=[2]")
                .value_or("?"))
            .array();
    // A name missing from the answer reads as 0, which differs from the 31, 11 and 1 expected
    // below.
    QMap<QString, int> relevance;
    for (const QJsonValue& item : answer)
        relevance.insert(item.toObject().value(QStringLiteral("Name")).toString(),
                         item.toObject().value(QStringLiteral("weight")).toInt());
    // 1, 10 per keyword word, 20 for the mint asked for.
    QCOMPARE(relevance.value(QStringLiteral("Gold Lunar Year of the Pig 1 oz")), 1 + 10 + 20);
    // "Gold" matches and "Swan" does not, so one word counts: 1 + 10 = 11. The item is listed
    // although it gets no points for the mint, so in this fallback the mint raises an item's rank
    // and does not filter.
    QCOMPARE(relevance.value(QStringLiteral("Gold Britannia 1 oz")), 1 + 10);
    QCOMPARE(relevance.value(QStringLiteral("Krugerrand 1 oz")), 1);
}

// Each row breaks one rule of the query's form: the action must be there and be the right one,
// lists need brackets and numbers, and a range needs two values.
void TestLoopbackCatalogue::refusedQueries_data() {
    QTest::addColumn<QByteArray>("query");
    QTest::newRow("no action") << QByteArray("keywords=Maple");
    QTest::newRow("another action") << QByteArray("action=search-mints&keywords=Maple");
    QTest::newRow("list without brackets") << QByteArray("action=search-coins&metals=0");
    QTest::newRow("not a number") << QByteArray("action=search-coins&metals=[gold]");
    QTest::newRow("range of one") << QByteArray("action=search-coins&years_range=[2019]");
}

// Search() and Find() must refuse the same queries. In served() a query without an action comes
// back as status 400.
void TestLoopbackCatalogue::refusedQueries() {
    QFETCH(QByteArray, query);
    QVERIFY(!catalogue().Search(query));
    QVERIFY(!catalogue().Find(query));
}

void TestLoopbackCatalogue::picturesTellThemselvesApart() {
    const QStringList names = catalogue().PictureNames();
    QSet<QRgb> colours;
    for (const QString& name : names) {
        colours.insert(catalogue().PictureColour(name).rgb());
        // The second argument is the height in pixels, as the next check shows.
        const QImage thumbnail = QImage::fromData(catalogue().Picture(name, 200));
        QCOMPARE(thumbnail.height(), 200);
        QCOMPARE(catalogue().IdentifyPicture(thumbnail), name);
        // As a card shows it: smaller, on another background.
        QImage card(thumbnail.size() / 2, QImage::Format_RGB32);
        card.fill(Qt::white);
        // The painter is a temporary that ends with this statement, so painting is finished before
        // the card is read. A painter that lived on would still be active on the image.
        QPainter(&card).drawImage(card.rect(), thumbnail);
        QCOMPARE(catalogue().IdentifyPicture(card), name);
    }
    // Two names with the same colour would leave the set smaller than the list.
    QCOMPARE(colours.size(), names.size());
    for (const QString& name : {names.first(), names.last()}) {
        const QImage large = QImage::fromData(catalogue().Picture(name, 800));
        QCOMPARE(large.height(), 800);
        QCOMPARE(catalogue().IdentifyPicture(large), name);
    }
    // Unknown input gives empty results rather than a wrong guess: no bytes for an unknown name,
    // and no name for a null image or for a plain grey that belongs to no picture.
    QVERIFY(catalogue().Picture(QStringLiteral("no-such-picture.jpg"), 200).isEmpty());
    QVERIFY(catalogue().IdentifyPicture(QImage()).isEmpty());
    QImage grey(50, 50, QImage::Format_RGB32);
    grey.fill(QColor(245, 245, 245));
    QVERIFY(catalogue().IdentifyPicture(grey).isEmpty());
}

// Compares what arrives over HTTPS with what the catalogue gives directly. The sample answers are
// installed with the two test keys, and the same two must be used to decrypt.
void TestLoopbackCatalogue::served() {
    const auto server = TLoopbackServer::Started();
    QString error;
    QVERIFY2(LoopbackFixtures::InstallSampleAnswers(*server, LoopbackFixtures::TestKey1(),
                                                    LoopbackFixtures::TestKey2(), &error),
             qPrintable(error));
    const QByteArray query = "action=search-coins&keywords=Kookaburra";
    const TFetched answer =
        fetch(server->Url(QStringLiteral("/lgw/search.php?") + QString::fromLatin1(query)));
    QCOMPARE(answer.status, 200);
    const std::optional<QByteArray> plain = OpensslTool::DecryptFromServer(
        answer.body, LoopbackFixtures::TestKey1(), LoopbackFixtures::TestKey2());
    // The two fallbacks differ on purpose: if decryption and search both failed, "?" and "!" would
    // still not compare equal.
    QCOMPARE(plain.value_or("?"), catalogue().Search(query).value_or("!"));

    // A refused query is the client's error, 400, whereas an unknown picture below is 404.
    QCOMPARE(fetch(server->Url(QStringLiteral("/lgw/search.php?keywords=x"))).status, 400);
    // A name with blanks travels escaped; thumbnails and large pictures by folder.
    const TFetched thumbnail =
        fetch(server->Url(QStringLiteral("/lgw/Images_Thumbs/panda%20gold%2030g%20obverse.jpg")));
    QCOMPARE(thumbnail.status, 200);
    QCOMPARE(QImage::fromData(thumbnail.body).height(), 200);
    const TFetched large = fetch(server->Url(QStringLiteral("/lgw/Images_Large/britannia-silver-box.png")));
    QCOMPARE(large.status, 200);
    QCOMPARE(QImage::fromData(large.body, "PNG").height(), 800);
    QCOMPARE(fetch(server->Url(QStringLiteral("/lgw/Images_Large/unknown.jpg"))).status, 404);

    // A fixed answer stands before the responder; without either the server has nothing.
    server->SetAnswer("/lgw/search.php", TLoopbackAnswer::Status(503));
    QCOMPARE(fetch(server->Url(QStringLiteral("/lgw/search.php?") + QString::fromLatin1(query))).status, 503);
    // This removes the responder along with the fixed answers, so the search and a picture that
    // was served before both end in 404.
    server->ClearAnswers();
    QCOMPARE(fetch(server->Url(QStringLiteral("/lgw/search.php?") + QString::fromLatin1(query))).status, 404);
    QCOMPARE(fetch(server->Url(QStringLiteral("/lgw/Images_Thumbs/britannia-silver-box.png"))).status, 404);
}

QTEST_MAIN(TestLoopbackCatalogue)
#include "tst_LoopbackCatalogue.moc"
