#pragma once

#include "MainWindowTest.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class TSpotPrices;

// What the statistics window's tests stand on: the main window's (TMainWindowTest), the C locale,
// a spot-price list of the test's own, and the window's settings as a first opening finds them.
class TStatsWindowTest : protected TMainWindowTest {
protected:
    TStatsWindowTest();
    ~TStatsWindowTest();

    bool SetUpStatsCase();
    void TearDownStatsCase();
    void SetUpStatsTest();

    // Opens a fixture of StatsFixture; gold at 1850.25 and silver at 25 unless other prices are
    // given (a feed's JSON text). prepare, when given, works on the file before it opens.
    [[nodiscard]] bool OpenStats(const QString& kind, const QByteArray& prices = {},
                                 const std::function<void(const QString& path)>& prepare = {});

    std::unique_ptr<TSpotPrices> m_prices;
    QString m_path;
};
