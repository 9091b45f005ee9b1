/*
 * Turns plain values into decisions and texts for the add-items window: which commands are
 * enabled, how wide a card becomes, which captions appear and which detail rows show. The
 * functions work from their arguments and the texts LangText looks up, so they can be called in
 * any order. Only TDownloadProgress carries state from one call to the next, namely the largest
 * total reported so far. Both width functions share one exact integer rounding, and the category
 * row of the detail pane is decided by asking the same function about its child rows.
 */
#include "uAddFormRules.h"

#include "uCatalogueSearch.h"
#include "uFormat.h"
#include "uObjs.h"
#include "uZTStrings.h"

#include <algorithm>

namespace {

// numerator / denominator (both positive) rounded to the nearest integer, a half to the even
// neighbour; exact, so 330 * 1.05 = 346.5 gives 346.
qint64 roundHalfEven(qint64 numerator, qint64 denominator) {
    // Comparing twice the remainder with the denominator finds the half without fractions. For 350
    // * 1.05 the call gets 36750 and 100: whole is 367, twice the rest is 100, a tie, and as 367
    // is odd the result is 368.
    const qint64 whole = numerator / denominator;
    const qint64 twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && whole % 2 != 0))
        return whole + 1;
    return whole;
}

// The rows gathered under the category "Description".
constexpr TDetailRow kDescriptionRows[] = {
    TDetailRow::Obverse,  TDetailRow::Reverse, TDetailRow::FaceValue, TDetailRow::Thickness,
    TDetailRow::Diameter, TDetailRow::Width,   TDetailRow::Height,    TDetailRow::Edge,
    TDetailRow::MintMark, TDetailRow::Mintage, TDetailRow::Artist,    TDetailRow::Description};

} // namespace

// Two conditions combine here: no running workers, and no Add and close tab waiting. Commands that
// only remove cards or tabs need just the second, so they stay usable during downloads.
TAddFormCommands TAddFormCommands::Of(const TAddFormState& state) {
    const bool idle = state.RunningDownloads == 0;
    const bool tabsFree = !state.AddAndCloseWaiting;
    TAddFormCommands commands;
    commands.Search = tabsFree && SearchActionEnabled(state.RunningDownloads, state.SearchText);
    // Gallery clicks start whether or not downloads run.
    commands.Galleries = tabsFree;
    commands.NewTab = tabsFree && idle;
    commands.CloseTab = tabsFree;
    commands.CloseAllTabs = tabsFree;
    commands.Clear = tabsFree && idle;
    commands.ClearAllTabs = tabsFree;
    commands.RemoveSelection = tabsFree;
    commands.AddSelected = tabsFree && idle && state.SelectedCards > 0;
    commands.AddAndClose = commands.AddSelected;
    // Depends on the workers alone, so downloads can still be stopped while Add and close tab
    // waits for them.
    commands.Stop = !idle;
    return commands;
}

// The comparison is for equality, so Ctrl+Shift or Ctrl+Alt does not zoom, while Ctrl with the
// keypad flag does.
bool IsCardZoomWheel(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    // The keypad flag says where a key was, not that another key is held.
    return (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier && buttons == Qt::NoButton;
}

int ZoomedCardWidth(int width, bool wheelUp) {
    // The product is taken in 64 bits, so a large width cannot overflow before it is clamped. A
    // width of 2900 stepped up gives 3045 and is cut to 3000; 100 stepped down gives 95 and stays
    // 100.
    const qint64 zoomed = roundHalfEven(qint64(std::max(width, 0)) * (wheelUp ? 105 : 95), 100);
    return int(std::clamp<qint64>(zoomed, MinCardWidth, MaxCardWidth));
}

int CardThumbnailWidth(int cardWidth) {
    // Four times an integer never leaves a remainder of 5, so no ties arise here: 102 gives 408 /
    // 10, hence 41.
    return int(roundHalfEven(qint64(std::max(cardWidth, 0)) * 4, 10));
}

QString ResultTabCaption(int levelIndex) {
    return FormatText(LangText(QStringLiteral("cSAddDlgcSTabFmt")), {levelIndex});
}

QString StatusPanelText(const QString& text) {
    return QLatin1Char(' ') + text;
}

QString DownloadsDoneText(int cards) {
    return FormatText(LangText(QStringLiteral("cSDownloadCompleteExFmt")), {cards});
}

TDownloadProgress::TDownloadProgress() : m_text(LangText(QStringLiteral("cSPreparingToDownload"))) {}

bool TDownloadProgress::Report(int total) {
    if (total <= 0)
        return false;
    m_maximum = std::max(m_maximum, total);
    // The maximum has to be raised first, or a total above it would give a negative position.
    // After 20, a total of 5 gives position 15; a later total of 8 moves the bar back to 12.
    m_position = m_maximum - total;
    m_text = FormatText(LangText(QStringLiteral("cSLeftDownloadsFmt")), {total});
    return true;
}

bool DetailRowShown(TDetailRow row, const TMetalAsset& item, bool hasMintLogo) {
    const bool bar = item.CoinType == 3;
    switch (row) {
    case TDetailRow::Metal:
        // Metal and type use -1 for "not set", so 0 is a real value and its row shows; for the
        // numeric rows below, 0 means "not set".
        return item.Metal != -1;
    case TDetailRow::Type:
        return item.CoinType != -1;
    case TDetailRow::Name:
        return !item.Name.isEmpty();
    case TDetailRow::Series:
        return !item.Series.isEmpty();
    case TDetailRow::Purity:
        return !item.Purity.isEmpty();
    case TDetailRow::Country:
        return !item.Country.isEmpty();
    case TDetailRow::Artist:
        return !item.Artist.isEmpty();
    case TDetailRow::Obverse:
        return !item.ObverseDesc.isEmpty();
    case TDetailRow::Reverse:
        return !item.ReverseDesc.isEmpty();
    case TDetailRow::Year:
        return item.Year != 0;
    case TDetailRow::Mintage:
        return item.Mintage != 0;
    case TDetailRow::Weight:
        return item.WeightG != 0;
    case TDetailRow::FaceValue:
        return item.FaceValue != 0;
    case TDetailRow::Thickness:
        return item.Thickness != 0;
    case TDetailRow::Diameter:
        return !bar && item.Diameter != 0;
    case TDetailRow::Edge:
        return !bar && !item.Edge.isEmpty();
    case TDetailRow::Width:
        return bar && item.Width != 0;
    case TDetailRow::Height:
        return bar && item.Height != 0;
    case TDetailRow::Description:
        // Joined before the test, so a list that holds nothing but empty strings counts as empty.
        return !item.Description.join(QString()).isEmpty();
    case TDetailRow::Mint:
        return !item.MintName.isEmpty();
    case TDetailRow::MintLogo:
        return hasMintLogo;
    case TDetailRow::MintMark:
        return item.MintMark;
    case TDetailRow::DescriptionCategory:
        // The category shows as soon as one child row does. The recursion ends after one level
        // because kDescriptionRows does not contain DescriptionCategory; adding it there would
        // make the call endless.
        return std::any_of(std::begin(kDescriptionRows), std::end(kDescriptionRows),
                           [&](TDetailRow child) { return DetailRowShown(child, item, hasMintLogo); });
    }
    return false;
}
