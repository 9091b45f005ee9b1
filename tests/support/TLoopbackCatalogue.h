#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class TLoopbackServer;

// The loopback server's own small catalogue: some fifty coins and bars of every metal and every
// item type, with pictures drawn here, and the rule by which a search request finds its items.
//
// The search rule (request "/lgw/search.php?action=search-coins&<parameters>"):
//  1. Filters. "metals=[...]", "coin_types=[...]", "years_filter=[...]", "years_range=[from,to]",
//     "weight_oz_range=[from,to]" and "weight_g_range=[from,to]" each keep only the items that pass
//     them: the item's code or year is in the list, or its year or weight lies within the range (a
//     bound of 0 leaves that side open; an item without a year fails every year filter).
//  2. Matches. An item that passed matches when it belongs to one of the mints of "mints=[...]" (the
//     catalogue's mint numbers) and its name, series or mint name holds every word of "keywords"
//     (double quotes dropped, blanks between words, case ignored); a parameter not given does not
//     narrow the match. "keywords" arrives form-encoded ("+" for a blank) or with %XX escapes.
//  3. The answer lists the matching items; when none matches and the request names metals (every
//     quick-search preset does), it lists every item that passed the filters instead, so that each
//     preset finds cards.
//  The items keep the catalogue's order; each carries its relevance in "weight": 1, plus 10 for
//  every keyword word it holds, plus 20 when its mint was asked for. A parameter the rule does not
//  know is ignored; an "action" other than "search-coins" or a list that cannot be read gets 400.
//
// Pictures: "/lgw/Images_Thumbs/<name>" is a thumbnail 200 pixels high and "/lgw/Images_Large/
// <name>" the same picture 800 pixels high, PNG or JPEG by the name's extension. Every picture has
// a colour of its own that fills most of it (a coin as a disc, a bar as an upright block), so a
// test can tell which picture landed where, at any size (IdentifyPicture).
class TLoopbackCatalogue {
public:
    static const TLoopbackCatalogue& Instance();

    // The items as the catalogue keeps them, in its order, as the server sends them (without "weight").
    const QJsonArray& Items() const { return m_items; }
    // The catalogue's mint number of an item (-1 for a mint the catalogue does not number).
    int MintNumber(int index) const { return m_mintNumbers.value(index, -1); }
    // The whole catalogue as an answer lists it: a JSON array, every item with relevance 1.
    QByteArray Json() const;

    // The plain text of the answer to a search query (the part of the target after "?"); no value
    // when the server refuses the query (400).
    std::optional<QByteArray> Search(const QByteArray& query) const;
    // The catalogue indexes of the items the query finds, in answer order; no value when refused.
    std::optional<QList<int>> Find(const QByteArray& query) const;

    // Every picture file name the catalogue refers to, in catalogue order.
    const QStringList& PictureNames() const { return m_pictureNames; }
    // The colour a picture is filled with; invalid for a name not in the catalogue.
    QColor PictureColour(const QString& name) const;
    // The picture drawn `height` pixels high in the format of its name; empty for an unknown name.
    QByteArray Picture(const QString& name, int height) const;
    // The name of the catalogue picture whose colour fills most of image; empty when none does.
    QString IdentifyPicture(const QImage& image) const;

    // Answers the search with the encrypted answers of Search (made with the key texts through
    // openssl) and the two picture folders. False when openssl cannot be run (see error).
    bool Install(TLoopbackServer& server, const QByteArray& key1, const QByteArray& key2,
                 QString* error = nullptr) const;

private:
    TLoopbackCatalogue();
    // The found items' indexes with their relevance, in answer order.
    std::optional<QList<std::pair<int, int>>> Answer(const QByteArray& query) const;

    QJsonArray m_items;
    QList<int> m_mintNumbers;
    QStringList m_pictureNames;
    QHash<QString, int> m_pictureIndex;    // picture name -> its place in m_pictureNames
    QHash<QString, int> m_pictureItem;     // picture name -> the item it shows
    QHash<QString, QString> m_pictureSide; // picture name -> "PhotoFront", "PhotoBack", ...
    mutable QMutex m_cacheLock;
    mutable QHash<QString, QByteArray> m_cache; // drawn pictures by "<height>/<name>"
};
