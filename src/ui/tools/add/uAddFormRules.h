#pragma once

#include <QString>
#include <Qt>

class TMetalAsset;

// The add-items window's rules that need none of its widgets: which commands are enabled, the card
// zoom, the progress of its downloads, the texts of its tabs and status bar, and which rows the
// detail pane shows for an item.

// What the window's commands depend on.
struct TAddFormState {
    // Workers of the window's download queue that run.
    int RunningDownloads = 0;
    // Selected cards of the active tab.
    int SelectedCards = 0;
    // Add and close tab waits for the pictures of the chosen items.
    bool AddAndCloseWaiting = false;
    // The search box's text as typed.
    QString SearchText;
};

// Which commands are enabled. While Add and close tab waits, nothing that would change the tabs
// or their cards is, since the tab is about to close.
struct TAddFormCommands {
    bool Search = false;
    bool Galleries = false;
    bool NewTab = false;
    bool CloseTab = false;
    bool CloseAllTabs = false;
    bool Clear = false;
    bool ClearAllTabs = false;
    bool RemoveSelection = false;
    bool AddSelected = false;
    bool AddAndClose = false;
    bool Stop = false;

    static TAddFormCommands Of(const TAddFormState& state);
};

// Card zoom: the wheel zooms only while Ctrl alone is held and no mouse button is down.
bool IsCardZoomWheel(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// Card widths stay within these bounds: below some ten pixels a step up would round back to the
// same width, and the cards could never grow again.
constexpr int MinCardWidth = 100;
constexpr int MaxCardWidth = 3000;
// The card width after one wheel step: up multiplies by 1.05, down by 0.95, rounded to the nearest
// integer with halves to the even neighbour, then kept within the bounds.
int ZoomedCardWidth(int width, bool wheelUp);
// The thumbnail row's width for a card width: 0.4 times it, rounded the same way.
int CardThumbnailWidth(int cardWidth);

// "Tab #%d" with the grid level's index (the template is level 0).
QString ResultTabCaption(int levelIndex);
// A status panel's text: one blank, then the text.
QString StatusPanelText(const QString& text);
// The status once the queue has emptied, with the number of cards in the active tab.
QString DownloadsDoneText(int cards);

// The progress bar of the window's downloads. Its maximum starts at 1 and never shrinks during the
// window's life, so after a run of 20 downloads the first report of a run of 5 shows the bar three
// quarters full.
class TDownloadProgress {
public:
    TDownloadProgress();

    // A worker ended with `total` workers still listed, itself included; false (nothing changes)
    // when total is 0 or less.
    bool Report(int total);

    int Maximum() const { return m_maximum; }
    int Position() const { return m_position; }
    // "Left: %d downloads", or "Preparing to download..." before the first report.
    const QString& Text() const { return m_text; }

private:
    int m_maximum = 1;
    int m_position = 0;
    QString m_text;
};

// The rows of the detail pane that depend on the item.
enum class TDetailRow {
    Type,
    Metal,
    Name,
    Series,
    Year,
    Weight,
    Purity,
    Country,
    Mint,
    MintLogo,
    Obverse,
    Reverse,
    FaceValue,
    Thickness,
    Diameter,
    Width,
    Height,
    Edge,
    MintMark,
    Mintage,
    Artist,
    Description,
    DescriptionCategory
};

// Whether the detail pane shows a row for item: only rows whose value is set. Only item type 3
// counts as a bar here (width and height instead of diameter and edge); a divisible bar shows
// diameter and edge like a coin. hasMintLogo: the mint's logo is not empty.
bool DetailRowShown(TDetailRow row, const TMetalAsset& item, bool hasMintLogo);
