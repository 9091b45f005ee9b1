/*
 * Decides which items are shown for the checked metal and type boxes, in two forms: a SQL
 * condition and a test on the rows of a data set. ApplyItemsFilter installs the test, while Text
 * only builds the condition. They differ for codes outside the lists, which pass the test while
 * all boxes of their list are checked but never match the text.
 */
#include "uItemsFilter.h"

#include "uLWDataSet.h"
#include "uLWField.h"

#include <algorithm>

namespace {

// The stored code of a value, or nothing for Null and for what is no whole number.
bool CodeOf(const QVariant& value, qint64& code) {
    if (!value.isValid() || value.isNull())
        return false;
    bool ok = false;
    code = value.toLongLong(&ok);
    return ok;
}

bool IsCoinTypeCoin(qint64 code) {
    return code >= qint64(TCoinType::Coin) && code <= qint64(TCoinType::Round);
}

bool IsCoinTypeBar(qint64 code) {
    return code == qint64(TCoinType::Bar) || code == qint64(TCoinType::DivisibleBar);
}

} // namespace

QString TItemsFilter::Text() const {
    // The leading -1 lets each code follow with a comma and keeps the list filled when no box is
    // checked. Metal 1 and coins alone give "(Metal IN (-1, 1)) AND (CoinType IN (-1, 0, 1, 2))".
    QString text = QStringLiteral("(Metal IN (-1");
    for (int metal = 0; metal < MetalCount; ++metal)
        if (Metals[size_t(metal)])
            text += QStringLiteral(", ") + QString::number(metal);
    text += QStringLiteral(")) AND (CoinType IN (-1");
    if (Coins)
        text += QStringLiteral(", 0, 1, 2");
    if (Bars)
        text += QStringLiteral(", 3, 4");
    text += QStringLiteral("))");
    return text;
}

bool TItemsFilter::AllMetals() const {
    return std::all_of(Metals.begin(), Metals.end(), [](bool on) { return on; });
}

bool TItemsFilter::AllTypes() const {
    return Coins && Bars;
}

bool TItemsFilter::Passes(const QVariant& metal, const QVariant& coinType) const {
    if (!AllMetals()) {
        // As the filter's statement compares: a fraction or a text names no metal.
        const int metalCode = MetalCodeOf(metal);
        // The sign is tested first because a negative code must not index the array.
        if (metalCode < 0 || !Metals[size_t(metalCode)])
            return false;
    }
    if (!AllTypes()) {
        qint64 code = 0;
        if (!CodeOf(coinType, code))
            return false;
        if (!(Coins && IsCoinTypeCoin(code)) && !(Bars && IsCoinTypeBar(code)))
            return false;
    }
    return true;
}

void ApplyItemsFilter(TLWDataSet& items, const TItemsFilter& filter) {
    const TLWField* metal = items.FindField(QStringLiteral("Metal"));
    const TLWField* coinType = items.FindField(QStringLiteral("CoinType"));
    // The filter is captured by copy, so later changes to the caller's object need another call.
    // The field pointers must stay valid as long as the filter is installed.
    items.SetFilter([filter, metal, coinType](TLWDataSet&) {
        return filter.Passes(metal ? metal->Value() : QVariant(), coinType ? coinType->Value() : QVariant());
    });
    items.SetFiltered(true);
}
