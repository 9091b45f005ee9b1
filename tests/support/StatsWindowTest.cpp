/*
 * Gives the statistics tests a fixed starting point: the case set-up installs a price list of its
 * own in the global SpotPrices, each test resets the window's settings, and OpenStats creates a
 * collection file and opens it with known prices.
 */
#include "StatsWindowTest.h"

// The data module's header needs the data set complete.
#include "uLWDataSet.h"

#include "StatsFixture.h"
#include "dmInternalData.h"
#include "uDefaults.h"
#include "uSpot.h"

#include <QLocale>

TStatsWindowTest::TStatsWindowTest() = default;
TStatsWindowTest::~TStatsWindowTest() = default;

bool TStatsWindowTest::SetUpStatsCase() {
    if (!SetUpTestCase())
        return false;
    QLocale::setDefault(QLocale::c());
    m_prices = std::make_unique<TSpotPrices>();
    SpotPrices = m_prices.get();
    return true;
}

void TStatsWindowTest::TearDownStatsCase() {
    // Cleared before the list is destroyed, so the global never points to a deleted object.
    SpotPrices = nullptr;
    m_prices.reset();
    TearDownTestCase();
}

void TStatsWindowTest::SetUpStatsTest() {
    SetUpTest();
    Currency = QStringLiteral("USD");
    StatsGroupByFieldIndex = 0;
    StatsCurrentView = 0;
}

bool TStatsWindowTest::OpenStats(const QString& kind, const QByteArray& prices,
                                 const std::function<void(const QString& path)>& prepare) {
    m_path = StatsFixture::Create(*m_dir, kind);
    if (prepare)
        prepare(m_path);
    // Only a null array selects the default quotes; an empty but non-null one goes to the parser
    // as given.
    const QByteArray feed = prices.isNull() ? "[" + StatsFixture::Quote("XAU", 1850.25) + "," +
                                                  StatsFixture::Quote("XAG", 25) + "]"
                                            : prices;
    m_prices->ParsePrices(QString::fromUtf8(feed), QStringLiteral("USD"));
    return m_dm->OpenDatabase(m_path);
}
