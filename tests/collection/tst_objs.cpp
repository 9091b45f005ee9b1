// Catalogue items and their pictures: captions, picture look-up and names, the empty item, and
// which pictures an item queues for download.

#include "uObjs.h"
#include "uPictureDownloadQueue.h"
#include "uZTStrings.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

namespace {

// A queue that records what an item asks of it.
class TRecordingQueue : public TPictureDownloadQueue {
public:
    // One entry per queued picture, kept in call order. Holding `target` by shared pointer keeps
    // the item and picture behind each request reachable once DownloadPictures has returned.
    struct TRequest {
        QString url;
        int message;
        QObject* window;
        std::shared_ptr<TMetalCovertMsgObj> target;
    };
    QList<TRequest> requests;
    // A count rather than a flag, so that starting the queue twice in one call would fail the
    // comparison in downloadPictures.
    int starts = 0;

    void QueuePictureDownload(const QString& URL, int message, QObject* window,
                              std::shared_ptr<TMetalCovertMsgObj> target) override {
        requests.append({URL, message, window, std::move(target)});
    }
    void StartQueuedDownloads() override { ++starts; }
};

// Encodes a 3 by 2 picture in memory. coverPictures relies on the width of 3 and on two calls
// giving the same bytes.
QByteArray png() {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// The order matters: pictureOfKind addresses entries 0 and 1 by index, and downloadPictures
// expects the addresses in this sequence. There are two obverse pictures, at 1 and 6, to show
// which one a look-up takes.
std::shared_ptr<TMetalAsset> itemWithPictures() {
    auto item = std::make_shared<TMetalAsset>();
    const auto add = [&](TPictureKind kind, const QString& url) {
        item->Pictures.push_back(std::make_unique<TCoverPicture>(kind, url));
    };
    add(pkThumbnail, QStringLiteral("https://h/t.jpg"));
    add(pkObverse, QStringLiteral("https://h/o.jpg"));
    add(pkReverse, QStringLiteral("https://h/r.jpg"));
    add(pkSide, QString()); // no address
    add(pkInABox, QStringLiteral("https://h/b.jpg"));
    add(pkOther, QStringLiteral("https://h/x.jpg"));
    add(pkObverse, QStringLiteral("https://h/o2.jpg"));
    // Entry 4 is the boxed picture. Its address is a good one, so only the loaded data explains
    // why it is missing from the expected download lists.
    item->Pictures[4]->LoadFromData(png()); // already loaded
    // Only web addresses are fetched.
    add(pkOther, QStringLiteral("file:///etc/passwd"));
    add(pkSide, QStringLiteral("qrc:/lgw/side.jpg"));
    // The scheme is accepted but the host is empty, so a test of the scheme alone would let this
    // one through.
    add(pkSide, QStringLiteral("https:///no-host.jpg"));
    add(pkReverse, QStringLiteral("http://h/r2.jpg"));
    // A kind without a name. Its bit would be 1 << 9 = 512, beyond the widest mask used here,
    // 0xFF, so it is not expected in any list.
    add(TPictureKind(9), QStringLiteral("https://h/nine.jpg"));
    return item;
}

} // namespace

// QtTest runs initTestCase first and cleanupTestCase last, and each _data function before the test
// of the same name. The language texts and EmptyAsset set up at the start are shared by the tests
// in between.
class TestObjs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void newItemAndEmptyItem();
    void captions_data();
    void captions();
    void pictureOfKind();
    void pictureKindNames_data();
    void pictureKindNames();
    void coverPictures();
    void downloadPictures_data();
    void downloadPictures();
};

void TestObjs::initTestCase() {
    // The language object has to exist before a language is loaded into it. Captions and kind
    // names are compared with the English texts, so a failed load ends the run here.
    CreateLanguageObject();
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    InitializeObjs();
}

void TestObjs::cleanupTestCase() {
    FinalizeObjs();
    QVERIFY(!EmptyAsset);
    FreeLanguageObject();
}

void TestObjs::newItemAndEmptyItem() {
    const TMetalAsset item;
    QCOMPARE(item.Metal, 0);
    QCOMPARE(item.CoinType, 0);
    QCOMPARE(item.WeightG, 0.0);
    QVERIFY(item.Name.isEmpty());
    QVERIFY(item.Description.isEmpty());
    QVERIFY(item.Pictures.empty());
    QVERIFY(!item.MintMark);

    QVERIFY(EmptyAsset);
    // -1 stands for "none", because 0 is a real value: metal 0 reads "Gold" and type 0 reads
    // "Coin" in the caption rows. A new item, which has 0 in both, is therefore not the same as
    // the empty item.
    QCOMPARE(EmptyAsset->Metal, -1);
    QCOMPARE(EmptyAsset->CoinType, -1);
    QCOMPARE(EmptyAsset->Year, 0);
    QVERIFY(EmptyAsset->Pictures.empty());
    QCOMPARE(EmptyAsset->GetCaption(), QString());
}

void TestObjs::captions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("grams");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("metal");
    QTest::addColumn<int>("coinType");
    QTest::addColumn<QString>("caption");

    // The weight is given in grams and shown in the unit that suits it: 31.1035 becomes "1 oz",
    // while 10.0 in the bar row stays "10 g".
    QTest::newRow("with year") << "Maple Leaf" << 31.1035 << 2019 << 0 << 0
                               << "Maple Leaf 1 oz 2019 Gold Coin";
    QTest::newRow("year 0: one blank")
        << "Britannia" << 31.1035 << 0 << 1 << 0 << "Britannia 1 oz Silver Coin";
    QTest::newRow("bar") << "Fortuna" << 10.0 << 2023 << 0 << 3 << "Fortuna 10 g 2023 Gold Bar";
    // The two blanks at the end are the separators before metal and type; they stay although both
    // names are empty.
    QTest::newRow("no metal, no type") << "Token" << 31.1035 << 0 << -1 << -1 << "Token 1 oz  ";
}

void TestObjs::captions() {
    QFETCH(QString, name);
    QFETCH(double, grams);
    QFETCH(int, year);
    QFETCH(int, metal);
    QFETCH(int, coinType);
    QFETCH(QString, caption);
    TMetalAsset item;
    item.Name = name;
    item.WeightG = grams;
    item.Year = year;
    item.Metal = metal;
    item.CoinType = coinType;
    QCOMPARE(item.GetCaption(), caption);
}

void TestObjs::pictureOfKind() {
    const auto item = itemWithPictures();
    // Compares pointers, not contents: the first match in the list wins, entry 1 and not entry 6.
    QCOMPARE(item->PictureOfKind(pkObverse), item->Pictures[1].get());
    QCOMPARE(item->PictureOfKind(pkObverse)->URL, QStringLiteral("https://h/o.jpg"));
    QCOMPARE(item->PictureOfKind(pkThumbnail), item->Pictures[0].get());
    TMetalAsset bare;
    QVERIFY(!bare.PictureOfKind(pkSide));
}

void TestObjs::pictureKindNames_data() {
    // Held as a plain int so that 6 and 255, which have no name, can be passed through the cast;
    // they must give an empty text.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "Thumbnail";
    QTest::newRow("1") << 1 << "Obverse";
    QTest::newRow("2") << 2 << "Reverse";
    QTest::newRow("3") << 3 << "Side";
    QTest::newRow("4") << 4 << "In a box";
    QTest::newRow("5") << 5 << "Other";
    QTest::newRow("6") << 6 << "";
    QTest::newRow("255") << 255 << "";
}

void TestObjs::pictureKindNames() {
    QFETCH(int, kind);
    QFETCH(QString, name);
    QCOMPARE(PictureKindName(TPictureKind(kind)), name);
}

void TestObjs::coverPictures() {
    TCoverPicture thumbnail(pkThumbnail, QStringLiteral("https://h/t.jpg"));
    QVERIFY(thumbnail.IsThumbnail());
    QVERIFY(thumbnail.IsEmpty());
    // Data that cannot be read returns false and leaves the picture empty.
    QVERIFY(!thumbnail.LoadFromData("not a picture"));
    QVERIFY(thumbnail.IsEmpty());

    TImagePicture downloaded;
    QVERIFY(downloaded.LoadFromData(png()));
    QCOMPARE(downloaded.Format(), QByteArray("png"));
    // The source has an image but no kind or address of its own, so Assign must carry over the
    // image alone.
    thumbnail.Assign(downloaded);
    QVERIFY(!thumbnail.IsEmpty());
    QCOMPARE(thumbnail.Width(), 3);
    QCOMPARE(thumbnail.Data(), png());
    // The picture's own fields stay.
    QCOMPARE(thumbnail.Kind, pkThumbnail);
    QCOMPARE(thumbnail.URL, QStringLiteral("https://h/t.jpg"));
    QVERIFY(!TCoverPicture(pkSide, QString()).IsThumbnail());
}

// Bit n of the mask selects kind n: 0x01 is the thumbnail, and 0x3E, binary 111110, is kinds 1 to
// 5.
void TestObjs::downloadPictures_data() {
    QTest::addColumn<int>("kinds");
    QTest::addColumn<bool>("startNow");
    QTest::addColumn<QStringList>("urls");

    QTest::newRow("thumbnail only") << 0x01 << true << QStringList{"https://h/t.jpg"};
    QTest::newRow("obverse to other") << 0x3E << false
                                      << QStringList{"https://h/o.jpg", "https://h/r.jpg", "https://h/x.jpg",
                                                     "https://h/o2.jpg", "http://h/r2.jpg"};
    QTest::newRow("every bit") << 0xFF << true
                               << QStringList{"https://h/t.jpg", "https://h/o.jpg",  "https://h/r.jpg",
                                              "https://h/x.jpg", "https://h/o2.jpg", "http://h/r2.jpg"};
    // Nothing is queued, yet startNow is true, so downloadPictures still expects one start.
    QTest::newRow("none") << 0x00 << true << QStringList{};
}

void TestObjs::downloadPictures() {
    QFETCH(int, kinds);
    QFETCH(bool, startNow);
    QFETCH(QStringList, urls);
    const auto item = itemWithPictures();
    QObject window;
    TRecordingQueue queue;
    item->DownloadPictures(queue, TPictureKinds(kinds), &window, 1029, startNow);

    QStringList queued;
    for (const auto& request : std::as_const(queue.requests)) {
        queued.append(request.url);
        QCOMPARE(request.message, 1029);
        QCOMPARE(request.window, &window);
        QCOMPARE(request.target->Asset, item);
        QCOMPARE(request.target->Picture->URL, request.url);
    }
    // The checks in the loop say nothing when no request came in; this comparison catches missing,
    // surplus and reordered ones.
    QCOMPARE(queued, urls);
    QCOMPARE(queue.starts, startNow ? 1 : 0);
}

QTEST_MAIN(TestObjs)
#include "tst_objs.moc"
