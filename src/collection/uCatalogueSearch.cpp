/*
 * Turns a search request into the address the catalogue server is asked for and into the caption
 * of the result tab, and decides whether a command or a gallery click may start a search.
 * BuildSearchURL writes the fixed start of the address and appends a query chosen by the mode:
 * typed text with the filter, a handed-over keyword, or a preset found by mode and tag.
 * SearchTabCaption looks presets up by the same pair, so caption and address speak of the same
 * preset.
 */
#include "uCatalogueSearch.h"

#include "uBuildConfig.h"
#include "uDefaults.h"
#include "uFormat.h"
#include "uQuickSearchPresets.h"
#include "uStringUtils.h"
#include "uZTStrings.h"

namespace {

// The positions of the "1"s of a value text of exactly `length` characters.
QString tickedPositions(const QString& value, qsizetype length) {
    // A text of any other length gives an empty list, which keywordsQuery treats as nothing
    // ticked: the search then runs without that filter.
    if (value.size() != length)
        return QString();
    QString list;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // Any character but "1" counts as unticked: "010010" gives "1,4".
        if (value[i] != u'1')
            continue;
        if (!list.isEmpty())
            list += QLatin1Char(',');
        list += QString::number(i);
    }
    return list;
}

// A weight bound as the server reads it: two decimals and a point, whatever the user's locale.
QString weightBound(double value) {
    return FormatText(QStringLiteral("%.2f"), {value}, EnglishFormatSettings);
}

QString keywordsQuery(const TSearchRequest& request) {
    const TSearchFilter& filter = request.Filter;
    QString query = QStringLiteral("keywords=") + URLEncode(request.SearchText);
    const QString metals = GetMetalsFilter(filter.Metals);
    if (!metals.isEmpty())
        query += QStringLiteral("&metals=[") + metals + QLatin1Char(']');
    const QString coinTypes = GetCoinTypesFilter(filter.CoinTypes);
    if (!coinTypes.isEmpty())
        query += QStringLiteral("&coin_types=[") + coinTypes + QLatin1Char(']');
    // Tests whether an ID is present, not its value, so an ID of 0 would still be sent.
    if (filter.MintID)
        query += QStringLiteral("&mints=[") + QString::number(*filter.MintID) + QLatin1Char(']');
    // One bound above 0 is enough to send both: 0 to 2.5 grams gives
    // "&weight_g_range=[0.00,2.50]".
    if (filter.WeightFrom > 0 || filter.WeightTo > 0) {
        query += filter.WeightUnit == TWeightUnit::Gram ? QStringLiteral("&weight_g_range=[")
                                                        : QStringLiteral("&weight_oz_range=[");
        query += weightBound(filter.WeightFrom) + QLatin1Char(',') + weightBound(filter.WeightTo) +
                 QLatin1Char(']');
    }
    // Compared with 0 for inequality, so a negative year counts as a bound too; 1990 with no end
    // year gives [1990,0].
    if (filter.YearFrom != 0 || filter.YearTo != 0)
        query += QStringLiteral("&years_range=[") + QString::number(filter.YearFrom) + QLatin1Char(',') +
                 QString::number(filter.YearTo) + QLatin1Char(']');
    return query;
}

bool isPresetMode(TSearchMode mode) {
    // Relies on the preset modes being numbered without a gap, 2 to 6; a new mode placed between
    // them would be looked up as a preset.
    return mode >= TSearchMode::GoldCoins && mode <= TSearchMode::OtherMetals;
}

} // namespace

void TSearchFilter::Clear() {
    // Leaves an empty text, not "000000"; tickedPositions returns an empty list for both, so
    // either way no metals part is sent.
    Metals.clear();
    CoinTypes.clear();
    MintID.reset();
    WeightFrom = 0.0;
    WeightTo = 0.0;
    YearFrom = 0;
    YearTo = 0;
}

QString GetMetalsFilter(const QString& metals) {
    return tickedPositions(metals, 6);
}

QString GetCoinTypesFilter(const QString& coinTypes) {
    return tickedPositions(coinTypes, 5);
}

QString BuildSearchURL(const TSearchRequest& request, const QString& host) {
    QString url = QStringLiteral("https://") + (host.isEmpty() ? BuildConfig::ServerHost() : host) +
                  QStringLiteral("/lgw/search.php?action=search-coins&");
    switch (request.SearchMode) {
    case TSearchMode::Keywords:
        return url + keywordsQuery(request);
    case TSearchMode::CallerKeyword:
        return url + QStringLiteral("keywords=") + URLEncode(request.SearchKeyword);
    default:
        break;
    }
    if (!isPresetMode(request.SearchMode))
        return url;
    const TQuickSearchPreset* preset = FindQuickSearchPreset(request.SearchMode, request.QuickSearchTag);
    return preset ? url + preset->Query() : url;
}

QString SearchTabCaption(const TSearchRequest& request) {
    const char* prefixId = nullptr;
    switch (request.SearchMode) {
    case TSearchMode::Keywords:
        return LangText(QStringLiteral("cSAddDlgKeywordSearch")) + request.SearchText;
    case TSearchMode::CallerKeyword:
        return LangText(QStringLiteral("cSAddDlgKeywordSearch")) + request.SearchKeyword;
    // Returns before the preset lookup, so in this mode the caption is the same for every tag.
    case TSearchMode::OtherMetals:
        return LangText(QStringLiteral("cSAddDlgQSOtherMetals"));
    case TSearchMode::GoldCoins:
        prefixId = "cSAddDlgGoldCoins";
        break;
    case TSearchMode::GoldBars:
        prefixId = "cSAddDlgGoldBars";
        break;
    case TSearchMode::SilverCoins:
        prefixId = "cSAddDlgSilverCoins";
        break;
    case TSearchMode::SilverBars:
        prefixId = "cSAddDlgSilverBars";
        break;
    default:
        return QString();
    }
    QString caption = LangText(QLatin1String(prefixId));
    const TQuickSearchPreset* preset = FindQuickSearchPreset(request.SearchMode, request.QuickSearchTag);
    // An unknown tag, or a preset without a suffix, leaves the bare gallery name as the caption.
    if (preset && preset->TabSuffix)
        caption += QString::fromUtf8(preset->TabSuffix);
    return caption;
}

// One character above the blank (code 32) is enough. A no-break space (code 160) therefore counts
// as text, while tabs and line ends do not.
bool SearchActionEnabled(int runningDownloads, const QString& searchText) {
    if (runningDownloads != 0)
        return false;
    // Blanks and control characters alone do not make a search.
    for (const QChar c : searchText)
        if (c.unicode() > u' ')
            return true;
    return false;
}

bool GalleryClickStartsSearch(bool hasItem, int tag) {
    return hasItem && tag > 0;
}

std::optional<TWeightUnit> WeightUnitOfIndex(int index) {
    switch (index) {
    case 0:
        return TWeightUnit::TroyOunce;
    case 1:
        return TWeightUnit::Gram;
    default:
        return std::nullopt;
    }
}
