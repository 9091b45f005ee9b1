// The spot-price list: reading the feed text, and the whole road from Refresh through the
// loopback server's encrypted feed to the prices and OnChange.

#include "TLoopbackFixtures.h"
#include "TLoopbackServer.h"
#include "TOpensslTool.h"
#include "TTestCertificates.h"
#include "uBuildConfig.h"
#include "uDefaults.h"
#include "uErrors.h"
#include "uSpot.h"

#include <QtTest>

#include <memory>

namespace {

// Limit in milliseconds for each wait on a refresh or on the server; the waits return as soon as
// their condition is met.
constexpr int kWaitMs = 30000;

// Counts the OnChange calls of one list and notes whether they come as they should.
struct TWatch {
    int changes = 0;
    // Set also when the sender is not the watched list, so a false value covers both conditions.
    bool onOtherThread = false;

    // Replaces any earlier handler and keeps references to the watch and the list, so both must
    // live as long as calls can come. Tests that fill the list first attach afterwards, which
    // makes their count start at 0.
    void Attach(TSpotPrices& list) {
        list.OnChange = [this, &list](TSpotPrices* sender) {
            ++changes;
            if (sender != &list || QThread::currentThread() != qApp->thread())
                onOtherThread = true;
        };
    }
};

// Uses the same two keys that init gives to the program, in the same order; otherwise the list
// could not decrypt the feed.
QByteArray encrypted(const QByteArray& plain) {
    return OpensslTool::EncryptForClient(plain, LoopbackFixtures::TestKey1(), LoopbackFixtures::TestKey2());
}

// Builds one feed entry by joining text, with the code put in unescaped. The number gets at most
// six significant digits, which suffices for the prices used here: 60000 stays 60000.
QByteArray quote(const char* code, double price) {
    return R"({"BaseCurrency":")" + QByteArray(code) + R"(","Price":)" + QByteArray::number(price) +
           R"(,"DateC":"2024-05-17 21:59:00","ChangeAbs":-1.5,"ChangePerc":"-0.10%"})";
}

} // namespace

// Each test, and each row of a table, gets a new server from init and loses it in cleanup, so
// request counts start at 0. The server address, the keys and Currency are program-wide state,
// which init sets anew every time. A test changes the server's answer, refreshes a list and then
// compares the list, the OnChange count and the requests received.
class TestSpot : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void metalIndex_data();
    void metalIndex();
    void parsePrices_data();
    void parsePrices();
    void wholeRoad();
    void refreshTwiceMakesOneDownload();
    void undecryptableAnswerEmptiesTheList();
    void failedDownloadChangesNothing_data();
    void failedDownloadChangesNothing();
    void invalidJsonEmptiesWithoutOnChange();
    void currencyCodeIsChecked_data();
    void currencyCodeIsChecked();
    void pricesCarryTheRequestedCurrency();
    void freeingTheListDuringARefresh();
    void programWideList();

private:
    // Refreshes list and waits until its worker has ended.
    void refresh(TSpotPrices& list);

    // Replaced before every test; stopping it within a test is therefore harmless to the next one.
    std::unique_ptr<TLoopbackServer> m_server;
    // The sample price feed, encrypted through openssl.
    QByteArray m_feed;
};

void TestSpot::initTestCase() {
    const TTestCertificates& certificates = TTestCertificates::Instance();
    QVERIFY2(certificates.IsValid(), qPrintable(certificates.ErrorText()));
    certificates.TrustInThisProcess();
}

void TestSpot::init() {
    // Starting by hand and not through Started makes the error text available when it fails.
    m_server = std::make_unique<TLoopbackServer>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->ErrorText()));
    // Encrypted on the first call and kept, so later tests and rows reuse the same bytes.
    if (m_feed.isEmpty())
        m_feed = encrypted(LoopbackFixtures::SpotPricesJson());
    QVERIFY(!m_feed.isEmpty());
    m_server->SetAnswer("/lgw/spot.php", TLoopbackAnswer::Ok(m_feed));
    // Must follow Start, because the host text includes the port, which is known only then.
    BuildConfig::SetServerHost(m_server->Host());
    BuildConfig::SetExchangeKeys(LoopbackFixtures::TestKey1(), LoopbackFixtures::TestKey2());
    // Several tests change this global, so the EUR that the others expect is put back here.
    Currency = QStringLiteral("EUR");
}

// Qt Test calls this after a failed test too, so neither the server nor the changed configuration
// outlives it.
void TestSpot::cleanup() {
    m_server.reset();
    BuildConfig::Reset();
}

// Being private and no slot, it is not run as a test. It needs a valid currency code, since
// Refresh does not start a worker without one. A failed check leaves only this function, and the
// calling test goes on, already marked as failed.
void TestSpot::refresh(TSpotPrices& list) {
    list.Refresh();
    QVERIFY(list.Busy());
    // The polling runs the event loop, through which the worker's result can get back to the main
    // thread.
    QTRY_VERIFY_WITH_TIMEOUT(!list.Busy(), kWaitMs);
}

void TestSpot::metalIndex_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("metal");
    const char* codes[] = {"XAU", "XAG", "XPT", "XPD", "XRH", "XCU"};
    // The position in the array is the expected number of the enumerator, so XAU has to be 0 and
    // XCU 5.
    for (int i = 0; i < 6; ++i)
        QTest::newRow(codes[i]) << QString::fromLatin1(codes[i]) << i;
    QTest::newRow("lower case") << QStringLiteral("xau") << -1;
    QTest::newRow("trailing blank") << QStringLiteral("XAU ") << -1;
    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("currency") << QStringLiteral("USD") << -1;
}

void TestSpot::metalIndex() {
    QFETCH(QString, code);
    QFETCH(int, metal);
    const std::optional<TMetal> found = MetalIndex(code);
    // An unknown code gives an empty optional, which is turned into -1 to fit the table.
    QCOMPARE(found ? int(*found) : -1, metal);
}

// The metals column lists the expected enumerator numbers in list order, and is empty wherever the
// list must end up empty.
void TestSpot::parsePrices_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("metals");
    QTest::addColumn<bool>("valid"); // false: raises before OnChange

    // Six known quotes, each followed by a comma, and then an unknown code that closes the array
    // and has to be skipped.
    QByteArray six = "[";
    for (const char* code : {"XAU", "XAG", "XPT", "XPD", "XRH", "XCU"})
        six += quote(code, 10) + ',';
    six += quote("XBT", 60000) + ']';
    QTest::newRow("[]") << QByteArray("[]\r\n") << QList<int>{} << true;
    // No text at all counts as an empty list and is reported by OnChange, while a line break
    // alone, further down, is invalid JSON and raises.
    QTest::newRow("empty text") << QByteArray() << QList<int>{} << true;
    QTest::newRow("six known and one unknown") << six << QList<int>{0, 1, 2, 3, 4, 5} << true;
    // Codes must match exactly, so only the third entry, XPT with number 2, is kept.
    QTest::newRow("codes in lower case or with a blank")
        << "[" + quote("xau", 1) + "," + quote("XAG ", 2) + "," + quote("XPT", 3) + "]" << QList<int>{2}
        << true;
    QTest::newRow("a code twice") << "[" + quote("XAU", 1) + "," + quote("XAU", 2) + "]" << QList<int>{0, 0}
                                  << true;
    // Entries that cannot be used are passed over without an error. XAG is kept although it has no
    // price, but a price without a code is dropped.
    QTest::newRow("not objects, missing members")
        << QByteArray(R"([1, "XAU", null, {"BaseCurrency":"XAG"}, {"Price":5}])") << QList<int>{1} << true;
    // Valid JSON that is not an array gives an empty list, not an exception; the same holds for
    // the bare number.
    QTest::newRow("an object") << QByteArray(R"({"BaseCurrency":"XAU","Price":1})") << QList<int>{} << true;
    QTest::newRow("a number") << QByteArray("42") << QList<int>{} << true;
    QTest::newRow("cut short") << QByteArray(R"([{"BaseCurrency":"XAU",)") << QList<int>{} << false;
    QTest::newRow("two values") << QByteArray("[1],[2]") << QList<int>{} << false;
    QTest::newRow("a line break alone") << QByteArray("\r\n") << QList<int>{} << false;
    QTest::newRow("text") << QByteArray("Service unavailable") << QList<int>{} << false;
}

void TestSpot::parsePrices() {
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, metals);
    QFETCH(bool, valid);
    TSpotPrices list;
    // Gives the list one old entry in another currency before the watch is attached, so that
    // leftovers would show and this call is not counted.
    list.ParsePrices(QString::fromUtf8("[" + quote("XPD", 99) + "]"), QStringLiteral("USD"));
    QCOMPARE(list.Count(), 1);
    TWatch watch;
    watch.Attach(list);

    if (valid)
        list.ParsePrices(QString::fromUtf8(text), QStringLiteral("CHF"));
    else
        QVERIFY_THROWS_EXCEPTION(EJSONError,
                                 list.ParsePrices(QString::fromUtf8(text), QStringLiteral("CHF")));
    // Invalid text raises before OnChange is reached, yet the old entry must be gone all the same,
    // as the comparison with the empty metals list shows.
    QCOMPARE(watch.changes, valid ? 1 : 0);
    QList<int> found;
    for (int i = 0; i < list.Count(); ++i) {
        found.append(int(list.Items(i).Metal));
        QCOMPARE(list.Items(i).Currency, QStringLiteral("CHF"));
    }
    QCOMPARE(found, metals);
    // Both entries of a repeated code stay in the list, and the search returns the first.
    // Comparing addresses shows that it points into the list.
    if (metals == QList<int>{0, 0})
        QCOMPARE(list.FindByMetal(TMetal::Gold), &list.Items(0));
    // A metal without an entry has the price 0, so callers need no check of their own.
    if (metals.isEmpty())
        for (int metal = 0; metal < 6; ++metal)
            QCOMPARE(list.PriceOf(TMetal(metal)), 0.0);
}

// The complete way with nothing replaced but the server: request, decryption, parsing, and the
// notice on the main thread.
void TestSpot::wholeRoad() {
    TSpotPrices list;
    TWatch watch;
    watch.Attach(list);
    refresh(list);

    QCOMPARE(watch.changes, 1);
    QVERIFY(!watch.onOtherThread);
    QCOMPARE(m_server->RequestCount(), 1);
    QCOMPARE(m_server->LastRequest().requestLine, QByteArray("GET /lgw/spot.php?currency=EUR HTTP/1.1"));
    QCOMPARE(list.Count(), 6);
    const QStringList codes = LoopbackFixtures::SpotMetalCodes();
    for (const QString& code : codes) {
        // Checked first because the optional is dereferenced in the lines after it.
        QVERIFY(MetalIndex(code));
        const TSpotPrice* price = list.FindByMetal(*MetalIndex(code));
        QVERIFY(price);
        QCOMPARE(price->Price, LoopbackFixtures::SpotPrice(code));
        QCOMPARE(list.PriceOf(*MetalIndex(code)), LoopbackFixtures::SpotPrice(code));
        QCOMPARE(price->Currency, QStringLiteral("EUR"));
        QVERIFY(!price->DateC.isEmpty());
        QVERIFY(price->ChangePerc.endsWith(QLatin1Char('%')));
    }
    QCOMPARE(list.FindByMetal(TMetal::Gold)->ChangeAbs, -8.2);
    QCOMPARE(list.FindByMetal(TMetal::Gold)->DateC, QStringLiteral("2024-05-17 21:59:00"));
}

// The held answer keeps the first download open, so the later calls surely fall into a running
// refresh: one at once, one after the request has reached the server.
void TestSpot::refreshTwiceMakesOneDownload() {
    m_server->SetAnswer("/lgw/spot.php", m_server->Answer("/lgw/spot.php").WithMode(TAnswerMode::Hold));
    TSpotPrices list;
    TWatch watch;
    watch.Attach(list);
    list.Refresh();
    list.Refresh();
    QVERIFY(m_server->WaitForHeld(1));
    list.Refresh();
    // Without a route Release lets every held answer go, so 1 also shows that no second request
    // was waiting.
    QCOMPARE(m_server->Release(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!list.Busy(), kWaitMs);
    QCOMPARE(m_server->RequestCount(), 1);
    QCOMPARE(watch.changes, 1);
    QCOMPARE(list.Count(), 6);
}

void TestSpot::undecryptableAnswerEmptiesTheList() {
    TSpotPrices list;
    refresh(list);
    QCOMPARE(list.Count(), 6);
    TWatch watch;
    watch.Attach(list);
    // The length is plausible, 16 bytes of vector and two blocks of 16, so it is the decryption
    // and not the size that fails. The result is handled like an empty text: the list is emptied
    // and OnChange is called.
    m_server->SetAnswer("/lgw/spot.php", TLoopbackAnswer::Ok(QByteArray(48, 'x')));
    refresh(list);
    QCOMPARE(list.Count(), 0);
    QCOMPARE(watch.changes, 1);
}

// A 204 is a success without a body, but it must leave the old prices alone just like the errors
// do.
void TestSpot::failedDownloadChangesNothing_data() {
    QTest::addColumn<int>("status"); // 0: no server
    QTest::newRow("404") << 404;
    QTest::newRow("500") << 500;
    QTest::newRow("204") << 204;
    QTest::newRow("no server") << 0;
}

void TestSpot::failedDownloadChangesNothing() {
    QFETCH(int, status);
    TSpotPrices list;
    refresh(list);
    QCOMPARE(list.Count(), 6);
    TWatch watch;
    watch.Attach(list);
    // A stopped server means that no connection is made, so there is no status to report.
    if (status == 0)
        m_server->Stop();
    else
        m_server->SetAnswer("/lgw/spot.php", TLoopbackAnswer::Status(status));
    refresh(list);
    QCOMPARE(list.Count(), 6);
    QCOMPARE(watch.changes, 0);
}

// The answer decrypts properly and fails only in the parser. The exception must not get out of the
// refresh, and the list must be free for the next one.
void TestSpot::invalidJsonEmptiesWithoutOnChange() {
    TSpotPrices list;
    refresh(list);
    TWatch watch;
    watch.Attach(list);
    // A copy, kept so that the good answer can be put back after the bad one.
    const TLoopbackAnswer good = m_server->Answer("/lgw/spot.php");
    m_server->SetAnswer("/lgw/spot.php", TLoopbackAnswer::Ok(encrypted(R"([{"BaseCurrency":"XAU",)")));
    refresh(list);
    QCOMPARE(list.Count(), 0);
    QCOMPARE(watch.changes, 0);

    // The next refresh works.
    m_server->SetAnswer("/lgw/spot.php", good);
    refresh(list);
    QCOMPARE(list.Count(), 6);
    QCOMPARE(watch.changes, 1);
}

void TestSpot::currencyCodeIsChecked_data() {
    QTest::addColumn<QString>("currency");
    QTest::newRow("lower case") << QStringLiteral("usd");
    QTest::newRow("two letters") << QStringLiteral("US");
    QTest::newRow("four letters") << QStringLiteral("EURO");
    // This one has the right length, so it is the characters that must be rejected; otherwise the
    // ampersand would begin a new parameter in the query.
    QTest::newRow("query text") << QStringLiteral("U&x");
    QTest::newRow("blank") << QStringLiteral("E R");
    // An upper-case letter by Unicode rules, so a check that merely asks for upper case would let
    // it through.
    QTest::newRow("letter outside A-Z") << QStringLiteral("ÄUR");
    QTest::newRow("empty") << QString();
}

void TestSpot::currencyCodeIsChecked() {
    QFETCH(QString, currency);
    Currency = currency;
    TSpotPrices list;
    list.Refresh();
    // Checked straight after the call: a rejected code must not start a worker even for a moment.
    QVERIFY(!list.Busy());
    QCOMPARE(m_server->RequestCount(), 0);
    QVERIFY(TSpotPrices::IsCurrencyCode(QStringLiteral("GBP")));
    QVERIFY(!TSpotPrices::IsCurrencyCode(currency));
}

// The currency is taken when Refresh is called and stays with that download, so prices are not
// labelled with a currency they were not requested in.
void TestSpot::pricesCarryTheRequestedCurrency() {
    m_server->SetAnswer("/lgw/spot.php", m_server->Answer("/lgw/spot.php").WithMode(TAnswerMode::Hold));
    TSpotPrices list;
    Currency = QStringLiteral("CHF");
    list.Refresh();
    QVERIFY(m_server->WaitForHeld(1));
    // Changed in the options window while the answer is on its way.
    Currency = QStringLiteral("GBP");
    m_server->Release();
    QTRY_VERIFY_WITH_TIMEOUT(!list.Busy(), kWaitMs);
    QCOMPARE(list.Count(), 6);
    QCOMPARE(list.Items(0).Currency, QStringLiteral("CHF"));

    // Replaces the held answer, as the helper below waits for the end of the refresh and nothing
    // would release it.
    m_server->SetAnswer("/lgw/spot.php", TLoopbackAnswer::Ok(m_feed));
    refresh(list);
    QCOMPARE(m_server->LastRequest().query, QByteArray("currency=GBP"));
    QCOMPARE(list.Items(0).Currency, QStringLiteral("GBP"));
}

void TestSpot::freeingTheListDuringARefresh() {
    m_server->SetAnswer("/lgw/spot.php", m_server->Answer("/lgw/spot.php").WithMode(TAnswerMode::Hold));
    // Declared before the list whose handler refers to it, so it outlives that list.
    bool freedListChanged = false;
    auto doomed = std::make_unique<TSpotPrices>();
    doomed->OnChange = [&](TSpotPrices*) { freedListChanged = true; };
    doomed->Refresh();
    // Makes sure that the list is freed in the middle of a download and not before the request was
    // sent.
    QVERIFY(m_server->WaitForHeld(1));
    // Its request is cut off; nothing may come back into the freed list.
    doomed.reset();
    m_server->Release();

    // A list made afterwards refreshes as usual; the freed one hears nothing.
    m_server->SetAnswer("/lgw/spot.php", TLoopbackAnswer::Ok(m_feed));
    TSpotPrices list;
    refresh(list);
    QCOMPARE(list.Count(), 6);
    // One request came from the freed list and one from the new one.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->RequestCount(), 2, kWaitMs);
    // Checked last, after the second refresh has run the event loop long enough for a late notice
    // to appear.
    QVERIFY(!freedListChanged);
}

// The global pointer is null outside InitializeSpot and FinalizeSpot. Creating the list does not
// start a download, so it is empty and idle, and a price can be asked for right away.
void TestSpot::programWideList() {
    QVERIFY(!SpotPrices);
    InitializeSpot();
    QVERIFY(SpotPrices);
    QCOMPARE(SpotPrices->Count(), 0);
    QVERIFY(!SpotPrices->Busy());
    QCOMPARE(SpotPrices->PriceOf(TMetal::Gold), 0.0);
    FinalizeSpot();
    QVERIFY(!SpotPrices);
}

QTEST_MAIN(TestSpot)
#include "tst_spot.moc"
