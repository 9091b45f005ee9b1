#pragma once

#include "uMetalTypes.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TCustomDownloader;
class TSpotPrices;

// The price of one troy ounce of one metal.
struct TSpotPrice {
    TMetal Metal = TMetal::Gold;
    double Price = 0.0;
    QString Currency; // the currency the prices were asked for
    QString DateC;    // time of the quote, as sent
    double ChangeAbs = 0.0;
    QString ChangePerc; // as sent
};

using TSpotPricesEvent = std::function<void(TSpotPrices* Sender)>;

// The current spot prices, refreshed in the background from the makers' price feed. Everything
// here runs on the user-interface thread; the worker only downloads and decrypts.
class TSpotPrices {
public:
    TSpotPrices();
    // A refresh still under way is stopped, its request aborted, and it delivers nothing any more.
    ~TSpotPrices();
    TSpotPrices(const TSpotPrices&) = delete;
    TSpotPrices& operator=(const TSpotPrices&) = delete;

    // Starts downloading the feed for the setting "Currency" unless a refresh runs or the setting
    // is not a currency code (three letters A to Z).
    void Refresh();
    // The first price of the metal in list order, or nullptr. Hold it no longer than the current
    // call: the next answer frees every price.
    const TSpotPrice* FindByMetal(TMetal Metal) const;
    // The price of the metal, 0.0 when the list holds none.
    double PriceOf(TMetal Metal) const;
    // Replaces the list from a feed text whose prices are in currency, then calls OnChange. An
    // empty text counts as "{}"; a text that is not JSON leaves the list empty and raises
    // EJSONError before OnChange.
    void ParsePrices(const QString& Text, const QString& currency);

    int Count() const { return int(m_items.size()); }
    const TSpotPrice& Items(int index) const { return *m_items.at(size_t(index)); }
    void Clear() { m_items.clear(); }
    // A refresh is running.
    bool Busy() const { return m_busy; }

    // Called after every answer whose text was read.
    TSpotPricesEvent OnChange;

    // The address of the feed for a currency.
    static QString FeedURL(const QString& currency);
    static bool IsCurrencyCode(const QString& code);

private:
    void FeedReceived(const QStringList& List, const QString& currency);
    void FeedDone();

    std::vector<std::unique_ptr<TSpotPrice>> m_items;
    bool m_busy = false;
    // The running worker; it exists until FeedDone has run.
    TCustomDownloader* m_worker = nullptr;
    // What the worker's handlers hold: it tells them whether the list is still there.
    std::shared_ptr<TSpotPrices*> m_self;
};

// "XAU" gold, "XAG" silver, "XPT" platinum, "XPD" palladium, "XRH" rhodium, "XCU" copper
// (exactly); none for any other text.
std::optional<TMetal> MetalIndex(const QString& Code);

// The one price list, between InitializeSpot and FinalizeSpot.
extern TSpotPrices* SpotPrices;
void InitializeSpot();
void FinalizeSpot();
