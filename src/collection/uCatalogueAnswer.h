#pragma once

#include "uObjs.h"

#include <QJsonObject>
#include <QString>
#include <Qt>
#include <memory>
#include <vector>

// How far the catalogue's answer to a search could be read.
enum class TCatalogueAnswerStatus {
    Items,        // a list of items (possibly none, possibly with some elements refused)
    Empty,        // no text at all: nothing arrived, or it could not be decrypted
    NotAList,     // valid JSON whose top level is not a list
    Unreadable,   // not valid JSON
    TooLarge,     // more text than an answer may have
    TooManyItems, // more elements than an answer may have
};

// The catalogue's answer to one search, read into catalogue items in the server's order.
struct TCatalogueAnswer {
    TCatalogueAnswerStatus Status = TCatalogueAnswerStatus::Empty;
    std::vector<std::shared_ptr<TMetalAsset>> Items;
    // Elements of the list that were refused: not an object, a member of another type than it must
    // have, a number out of range, or a text longer than allowed. They give no item.
    int Refused = 0;
    // The JSON reader's complaint for an unreadable answer.
    QString ParseError;

    // True when every element of a non-empty list became an item.
    bool Complete() const {
        return Status == TCatalogueAnswerStatus::Items && Refused == 0 && !Items.empty();
    }
    // A sentence for the status bar, in the loaded language, saying what went wrong or that the
    // search found nothing; empty for a complete answer.
    QString StatusText() const;
};

// Bounds on what an answer may hold; past them the answer or the element is refused, so the
// server never decides how much is allocated.
constexpr qsizetype MaxCatalogueAnswerChars = 16 * 1024 * 1024;
constexpr int MaxCatalogueItems = 5000;
constexpr qsizetype MaxCatalogueTextChars = 4096;
constexpr qsizetype MaxCatalogueDescriptionChars = 65536;
constexpr int MaxCatalogueDescriptionLines = 1000;
constexpr qsizetype MaxCataloguePictureNameChars = 1024;

// Reads the plain text of a catalogue answer: a JSON list with one object per item. An empty text
// counts as an empty object (no list). host: the catalogue server the pictures come from; empty
// for the build's.
TCatalogueAnswer ReadCatalogueAnswer(const QString& text, const QString& host = QString());

// Fills item from one answer object: absent and null members read as empty text, 0 or 0.0, other
// members are ignored, and the pictures get their addresses on host. False when the object is
// refused (see TCatalogueAnswer::Refused); item is then partly filled and not to be used.
bool FillItemFromJSON(TMetalAsset& item, const QJsonObject& element, const QString& host = QString());

// The order of the result cards: relevance, then year, then weight, each in `order` (descending by
// default). A year or weight of 0 is an empty cell and comes after every number when descending,
// before every number when ascending. <0, 0 or >0 as a comes before, with or after b.
int CompareCatalogueItems(const TMetalAsset& a, const TMetalAsset& b,
                          Qt::SortOrder order = Qt::DescendingOrder);
// Sorts items by CompareCatalogueItems; items that compare equal keep their order.
void SortCatalogueItems(std::vector<std::shared_ptr<TMetalAsset>>& items,
                        Qt::SortOrder order = Qt::DescendingOrder);
