#include "uSpot.h"

#include "uBuildConfig.h"
#include "uDebug.h"
#include "uDefaults.h"
#include "uDownloader.h"
#include "uEncryptedDownloader.h"
#include "uErrors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>
#include <iterator>

TSpotPrices* SpotPrices = nullptr;

namespace {

// The JSON value of a whole text, scalars included; raises EJSONError when the text is not one.
QJsonValue parseJson(const QString& text) {
    // The document parser takes only arrays and objects at the top, so the text goes inside an
    // array: it is one JSON value exactly when that array is valid and holds one element.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QStringLiteral("[%1]").arg(text).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        throw EJSONError(QStringLiteral("Invalid JSON text: %1")
                             .arg(error.error != QJsonParseError::NoError ? error.errorString()
                                                                          : QStringLiteral("not one value")));
    return document.array().first();
}

} // namespace

TSpotPrices::TSpotPrices() : m_self(std::make_shared<TSpotPrices*>(this)) {}

TSpotPrices::~TSpotPrices() {
    // The worker exists until its end handler has run on this thread, which cannot happen while
    // this runs. Stopped and cut off, it ends soon and its handlers find the list gone.
    if (m_worker) {
        m_worker->Terminate();
        m_worker->Downloader()->Cancel();
    }
}

QString TSpotPrices::FeedURL(const QString& currency) {
    return QStringLiteral("https://") + BuildConfig::ServerHost() +
           QStringLiteral("/lgw/spot.php?currency=") + currency;
}

bool TSpotPrices::IsCurrencyCode(const QString& code) {
    if (code.size() != 3)
        return false;
    for (const QChar c : code)
        if (c < u'A' || c > u'Z')
            return false;
    return true;
}

void TSpotPrices::Refresh() {
    if (m_busy)
        return;
    // The code goes into the address as it stands: only a plain code may.
    const QString currency = Currency;
    if (!IsCurrencyCode(currency)) {
        DebugLogFmt(QStringLiteral("Spot prices not refreshed: \"%s\" is no currency code"), {currency});
        return;
    }
    TCustomDownloader* worker = TEncryptedTextDownloader::Create();
    auto* textWorker = static_cast<TTextDownloader*>(worker);
    worker->URL = FeedURL(currency);
    const std::weak_ptr<TSpotPrices*> self = m_self;
    textWorker->OnTextReady = [self, currency](TCustomDownloader*, const QStringList& List) {
        if (const auto list = self.lock())
            (*list)->FeedReceived(List, currency);
    };
    worker->OnTerminate = [self](TThread*) {
        if (const auto list = self.lock())
            (*list)->FeedDone();
    };
    worker->Start();
    m_worker = worker;
    m_busy = true;
}

void TSpotPrices::FeedReceived(const QStringList& List, const QString& currency) {
    ParsePrices(TTextDownloader::JoinLines(List), currency);
}

void TSpotPrices::FeedDone() {
    m_worker = nullptr;
    m_busy = false;
}

void TSpotPrices::ParsePrices(const QString& Text, const QString& currency) {
    m_items.clear();
    const QJsonValue root = parseJson(Text.isEmpty() ? QStringLiteral("{}") : Text);
    if (root.isArray()) {
        const QJsonArray elements = root.toArray();
        for (const QJsonValue& element : elements) {
            const QJsonObject quote = element.toObject();
            const std::optional<TMetal> metal =
                MetalIndex(quote.value(QStringLiteral("BaseCurrency")).toString());
            if (!metal)
                continue;
            auto price = std::make_unique<TSpotPrice>();
            price->Metal = *metal;
            price->Currency = currency;
            price->Price = quote.value(QStringLiteral("Price")).toDouble();
            price->DateC = quote.value(QStringLiteral("DateC")).toString();
            price->ChangeAbs = quote.value(QStringLiteral("ChangeAbs")).toDouble();
            price->ChangePerc = quote.value(QStringLiteral("ChangePerc")).toString();
            m_items.push_back(std::move(price));
        }
    }
    if (OnChange)
        OnChange(this);
}

const TSpotPrice* TSpotPrices::FindByMetal(TMetal Metal) const {
    for (const auto& price : m_items)
        if (price->Metal == Metal)
            return price.get();
    return nullptr;
}

double TSpotPrices::PriceOf(TMetal Metal) const {
    const TSpotPrice* price = FindByMetal(Metal);
    return price ? price->Price : 0.0;
}

std::optional<TMetal> MetalIndex(const QString& Code) {
    static const char16_t* const codes[MetalCount] = {u"XAU", u"XAG", u"XPT", u"XPD", u"XRH", u"XCU"};
    for (int i = 0; i < MetalCount; ++i)
        if (Code == QStringView(codes[i]))
            return TMetal(i);
    return std::nullopt;
}

void InitializeSpot() {
    SpotPrices = new TSpotPrices;
}

void FinalizeSpot() {
    delete SpotPrices;
    SpotPrices = nullptr;
}
