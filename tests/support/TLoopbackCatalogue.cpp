/*
 * Serves a fixed coin catalogue to tests: a search answers with JSON items, and pictures are drawn
 * on demand. The constructor reads the items from a resource and gives each picture an index, from
 * which its fill colour follows; IdentifyPicture goes the other way and finds the name from an
 * image's dominant colour. Install ties both to a server: search requests pass through Search,
 * Answer and readQuery and are encrypted, picture requests go to Picture at a height set by the
 * folder. The picture cache changes after construction, and a mutex guards it.
 */
#include "TLoopbackCatalogue.h"

#include "TLoopbackServer.h"
#include "TOpensslTool.h"

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

const char* const kPictureMembers[] = {"PhotoFront", "PhotoBack", "PhotoSide", "PhotoInBox"};
constexpr double kGramsPerOunce = 31.1035;
constexpr int kMaxPictureHeight = 1200;

// Colours far enough apart to be told from each other after JPEG and scaling: five levels a
// channel, without the light grey that would pass for the background.
QList<QColor> palette() {
    // Five levels on three channels give 125 colours; without the lightest, 124 remain. The order
    // of the loops fixes each colour's position, on which PictureColour relies.
    const int levels[] = {30, 75, 120, 165, 210};
    QList<QColor> colours;
    for (int r : levels)
        for (int g : levels)
            for (int b : levels)
                if (!(r == 210 && g == 210 && b == 210))
                    colours.append(QColor(r, g, b));
    return colours;
}

// One parameter of a query: "+" is a blank, %XX an escaped byte.
QString decodeValue(QByteArray value) {
    // The plus signs go first: replaced after the decoding, an escaped %2B would turn into a blank
    // too.
    value.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
}

// "[1,2]" as numbers; no value when the text is no such list.
std::optional<QList<double>> readList(const QString& text) {
    const QString inner = text.trimmed();
    if (!inner.startsWith(u'[') || !inner.endsWith(u']'))
        return std::nullopt;
    QList<double> numbers;
    const QString items = inner.mid(1, inner.size() - 2).trimmed();
    // An empty list is a value, not a failure: "[]" sent as metals lets no item through, whereas
    // "[1,,2]" is rejected because its middle item is no number.
    if (items.isEmpty())
        return numbers;
    for (const QString& item : items.split(u',')) {
        bool ok = false;
        const double number = item.trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        numbers.append(number);
    }
    return numbers;
}

// A list without a value was not sent and does not filter. readQuery makes sure that a range holds
// exactly two bounds, so inRange can index them without asking.
struct TSearchParameters {
    std::optional<QList<double>> metals, coinTypes, mints, years, yearRange, ounceRange, gramRange;
    QStringList words;
    bool hasKeywords = false;
};

// Splits at "&" before decoding, so an escaped %26 stays inside its value. Names it does not know
// are ignored and a repeated one replaces the earlier value, but a malformed list or an action
// other than "search-coins" rejects the whole query.
std::optional<TSearchParameters> readQuery(const QByteArray& query) {
    TSearchParameters parameters;
    bool searchAction = false;
    for (const QByteArray& part : query.split('&')) {
        if (part.isEmpty())
            continue;
        const qsizetype equals = part.indexOf('=');
        const QString name = decodeValue(equals < 0 ? part : part.left(equals));
        const QString value = equals < 0 ? QString() : decodeValue(part.mid(equals + 1));
        const auto list = [&value](std::optional<QList<double>>& target) {
            target = readList(value);
            return target.has_value();
        };
        bool ok = true;
        if (name == u"action") {
            searchAction = value == u"search-coins";
        } else if (name == u"keywords") {
            parameters.hasKeywords = true;
            // Quotes are dropped, so a quoted phrase counts as separate words: "maple leaf" in
            // quotes gives maple and leaf.
            parameters.words = QString(value).remove(u'"').split(u' ', Qt::SkipEmptyParts);
        } else if (name == u"metals") {
            ok = list(parameters.metals);
        } else if (name == u"coin_types") {
            ok = list(parameters.coinTypes);
        } else if (name == u"mints") {
            ok = list(parameters.mints);
        } else if (name == u"years_filter") {
            ok = list(parameters.years);
        } else if (name == u"years_range") {
            ok = list(parameters.yearRange) && parameters.yearRange->size() == 2;
        } else if (name == u"weight_oz_range") {
            ok = list(parameters.ounceRange) && parameters.ounceRange->size() == 2;
        } else if (name == u"weight_g_range") {
            ok = list(parameters.gramRange) && parameters.gramRange->size() == 2;
        }
        if (!ok)
            return std::nullopt;
    }
    if (!searchAction)
        return std::nullopt;
    return parameters;
}

bool inList(const std::optional<QList<double>>& list, double value) {
    return !list || list->contains(value);
}

// A bound of 0 leaves its side open.
bool inRange(const std::optional<QList<double>>& range, double value, double slack) {
    if (!range)
        return true;
    const double from = range->at(0);
    const double to = range->at(1);
    // Slack widens both bounds: for the range [1,0] in ounces with slack 0.005, an item of 31.1 g
    // counts as 0.9999 oz and passes, and the upper side is open.
    return (from == 0 || value >= from - slack) && (to == 0 || value <= to + slack);
}

QByteArray encode(const QImage& image, bool png) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, png ? "PNG" : "JPEG", png ? -1 : 90);
    return bytes;
}

} // namespace

// The shared catalogue is built on the first call and lives until the program ends, so responders
// that hold a pointer to it stay valid while tests run.
const TLoopbackCatalogue& TLoopbackCatalogue::Instance() {
    static const TLoopbackCatalogue catalogue;
    return catalogue;
}

TLoopbackCatalogue::TLoopbackCatalogue() {
    QFile file(QStringLiteral(":/loopback/catalogue/items.json"));
    const QJsonArray stored =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).array() : QJsonArray();
    if (stored.isEmpty())
        qWarning("loopback catalogue: the item list is missing or unreadable");
    for (const QJsonValue& value : stored) {
        QJsonObject item = value.toObject();
        // take removes MintNumber from the item, so the JSON answers do not show it; the number
        // goes to a list that runs parallel to m_items, with -1 where it is missing or no number.
        m_mintNumbers.append(item.take(QStringLiteral("MintNumber")).toInt(-1));
        for (const char* member : kPictureMembers) {
            const QJsonValue picture = item.value(QLatin1String(member));
            if (!picture.isString())
                continue;
            const QString name = picture.toString();
            m_pictureIndex.insert(name, int(m_pictureNames.size()));
            // The item is appended after this loop, so the present size is the index it will get.
            m_pictureItem.insert(name, int(m_items.size()));
            m_pictureSide.insert(name, QLatin1String(member));
            m_pictureNames.append(name);
        }
        m_items.append(item);
    }
    // Beyond 124 pictures PictureColour would hand out a colour twice, and IdentifyPicture could
    // not tell the two apart.
    if (m_pictureNames.size() > palette().size())
        qWarning("loopback catalogue: more pictures than colours");
}

QByteArray TLoopbackCatalogue::Json() const {
    QJsonArray answer;
    for (const QJsonValue& value : m_items) {
        QJsonObject item = value.toObject();
        item.insert(QStringLiteral("weight"), 1);
        answer.append(item);
    }
    return QJsonDocument(answer).toJson(QJsonDocument::Indented);
}

// Works in two passes. Metal, type, year and weight exclude an item outright; words and mint only
// decide whether it matches fully. When no item does and the query names metals, the items that
// passed the filters are returned instead, with their partial relevance. The result keeps
// catalogue order, and no value means a query that readQuery rejected.
std::optional<QList<std::pair<int, int>>> TLoopbackCatalogue::Answer(const QByteArray& query) const {
    const std::optional<TSearchParameters> parameters = readQuery(query);
    if (!parameters)
        return std::nullopt;
    struct TPassed {
        int index;
        int relevance;
        bool matches;
    };
    QList<TPassed> passed;
    for (int i = 0; i < m_items.size(); ++i) {
        const QJsonObject item = m_items[i].toObject();
        const int year = item.value(QStringLiteral("Year")).toInt();
        const double grams = item.value(QStringLiteral("WeightG")).toDouble();
        // An item without a year reads as 0, which a range with an open lower bound would let
        // through; any year filter therefore drops it explicitly.
        const bool yearFiltered = parameters->years || parameters->yearRange;
        if (!inList(parameters->metals, item.value(QStringLiteral("Metal")).toInt()) ||
            !inList(parameters->coinTypes, item.value(QStringLiteral("CoinType")).toInt()) ||
            (yearFiltered && year == 0) || !inList(parameters->years, year) ||
            !inRange(parameters->yearRange, year, 0) ||
            !inRange(parameters->ounceRange, grams / kGramsPerOunce, 0.005) ||
            !inRange(parameters->gramRange, grams, 0.005))
            continue;
        const QString text = item.value(QStringLiteral("Name")).toString() + QLatin1Char(' ') +
                             item.value(QStringLiteral("Series")).toString() + QLatin1Char(' ') +
                             item.value(QStringLiteral("MintName")).toString();
        const int words = int(
            std::count_if(parameters->words.cbegin(), parameters->words.cend(),
                          [&text](const QString& word) { return text.contains(word, Qt::CaseInsensitive); }));
        const bool mintAsked = parameters->mints && parameters->mints->contains(MintNumber(i));
        const bool matches = words == parameters->words.size() && (!parameters->mints || mintAsked);
        // With the words maple and leaf and a requested mint, an item of that mint holding only
        // maple gets 1 + 10 + 20 = 31 but does not match; one holding both gets 41.
        passed.append({i, 1 + 10 * words + (mintAsked ? 20 : 0), matches});
    }
    const bool anyMatch =
        std::any_of(passed.cbegin(), passed.cend(), [](const TPassed& item) { return item.matches; });
    QList<std::pair<int, int>> answer;
    for (const TPassed& item : passed)
        if (item.matches || (!anyMatch && parameters->metals))
            answer.append({item.index, item.relevance});
    return answer;
}

std::optional<QList<int>> TLoopbackCatalogue::Find(const QByteArray& query) const {
    const auto answer = Answer(query);
    if (!answer)
        return std::nullopt;
    QList<int> indexes;
    for (const auto& [index, relevance] : *answer)
        indexes.append(index);
    return indexes;
}

std::optional<QByteArray> TLoopbackCatalogue::Search(const QByteArray& query) const {
    const auto found = Answer(query);
    if (!found)
        return std::nullopt;
    QJsonArray answer;
    for (const auto& [index, relevance] : *found) {
        QJsonObject item = m_items[index].toObject();
        item.insert(QStringLiteral("weight"), relevance);
        answer.append(item);
    }
    return QJsonDocument(answer).toJson(QJsonDocument::Indented);
}

QColor TLoopbackCatalogue::PictureColour(const QString& name) const {
    const int index = m_pictureIndex.value(name, -1);
    if (index < 0)
        return QColor();
    // 47 shares no factor with 124, so the first 124 indexes get different colours: index 0 gets
    // entry 0 (30, 30, 30), index 1 entry 47 (75, 210, 120).
    const QList<QColor> colours = palette();
    // Neighbours in the catalogue get colours far apart.
    return colours[(index * 47) % colours.size()];
}

// Looks in the cache, otherwise draws the picture from its name, item and side and stores the
// bytes. An unknown name or a height outside 16 to 1200 gives an empty array, which Install's
// responder passes on as no answer.
QByteArray TLoopbackCatalogue::Picture(const QString& name, int height) const {
    const int itemIndex = m_pictureItem.value(name, -1);
    if (itemIndex < 0 || height < 16 || height > kMaxPictureHeight)
        return QByteArray();
    const QString key = QString::number(height) + QLatin1Char('/') + name;
    {
        // The lock covers the lookup alone, not the drawing. Two threads may thus draw the same
        // picture at once; both arrive at the same bytes, so the second insert changes nothing.
        QMutexLocker lock(&m_cacheLock);
        const auto cached = m_cache.constFind(key);
        if (cached != m_cache.constEnd())
            return *cached;
    }

    const QJsonObject item = m_items[itemIndex].toObject();
    const int coinType = item.value(QStringLiteral("CoinType")).toInt();
    const QString side = m_pictureSide.value(name);
    const bool png = name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    const bool upright = coinType == 1 || coinType == 3 || coinType == 4;
    // Upright pieces are 3 to 5, so a height of 800 gives a width of 480; their side view is
    // square like a coin's pictures.
    const int width = upright && side != u"PhotoSide" ? height * 3 / 5 : height;
    QImage image(width, height, png ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // JPEG has no transparency, hence the light grey; at 245 it stays above the limit of 232 by
    // which IdentifyPicture recognises background.
    image.fill(png ? QColor(Qt::transparent) : QColor(245, 245, 245));

    const QColor colour = PictureColour(name);
    const QColor line = colour.darker(160);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area =
        QRectF(image.rect()).adjusted(width * 0.06, height * 0.06, -width * 0.06, -height * 0.06);
    const double stroke = height * 0.015;
    painter.setPen(QPen(line, stroke * 1.5));
    painter.setBrush(colour);
    const uint seed = qHash(name);

    if (side == u"PhotoSide") {
        // The edge seen from the side: a flat band with reeding.
        const QRectF band(area.left(), height * 0.3, area.width(), height * 0.4);
        painter.drawRoundedRect(band, height * 0.05, height * 0.05);
        painter.setPen(QPen(line, stroke * 0.6));
        for (double x = band.left() + stroke * 3; x < band.right() - stroke * 2; x += stroke * 3)
            painter.drawLine(QPointF(x, band.top() + stroke * 2), QPointF(x, band.bottom() - stroke * 2));
    } else if (!upright) {
        if (side == u"PhotoInBox") {
            // A case around the coin: only its outline, so the coin keeps most of the picture.
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(image.rect()).adjusted(2, 2, -2, -2), height * 0.08,
                                    height * 0.08);
            painter.setBrush(colour);
        }
        painter.drawEllipse(area);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(line, coinType == 2 ? stroke * 3 : stroke));
        const QPointF centre = area.center();
        painter.drawEllipse(centre, area.width() * 0.4, area.height() * 0.4);
        painter.setPen(QPen(line, stroke));
        if (side == u"PhotoBack") {
            // The reverse: rings.
            for (double r = 0.1; r < 0.35; r += 0.08)
                painter.drawEllipse(centre, area.width() * r, area.height() * r);
        } else {
            // The obverse: rays, as many as the name decides.
            const int rays = 3 + int(seed % 9);
            for (int i = 0; i < rays; ++i) {
                // A seed of 25 gives 3 + 25 % 9 = 10 rays, the first turned by 25 degrees.
                const double angle = 2 * M_PI * i / rays + (seed % 360) * M_PI / 180;
                painter.drawLine(centre,
                                 centre + QPointF(std::cos(angle), std::sin(angle)) * area.width() * 0.3);
            }
        }
    } else {
        // Bars and rectangular coins stand upright; a divisible bar shows its pieces.
        painter.drawRoundedRect(area, width * (coinType == 1 ? 0.12 : 0.04),
                                width * (coinType == 1 ? 0.12 : 0.04));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(line, stroke));
        const QRectF frame = area.adjusted(width * 0.08, width * 0.08, -width * 0.08, -width * 0.08);
        painter.drawRect(frame);
        if (coinType == 4) {
            painter.setPen(QPen(line, stroke * 0.5));
            painter.drawLine(QPointF(frame.center().x(), frame.top()),
                             QPointF(frame.center().x(), frame.bottom()));
            for (int row = 1; row < 5; ++row) {
                const double y = frame.top() + frame.height() * row / 5;
                painter.drawLine(QPointF(frame.left(), y), QPointF(frame.right(), y));
            }
        } else {
            // Two to five bands, 6% of the frame apart: the first lies at 21% of its height on the
            // back and at 61% elsewhere, so even a fifth, at 85%, stays inside.
            const int bands = 2 + int(seed % 4);
            for (int i = 1; i <= bands; ++i) {
                const double y = frame.top() + frame.height() * (side == u"PhotoBack" ? 0.15 : 0.55) +
                                 i * frame.height() * 0.06;
                painter.drawLine(QPointF(frame.left() + width * 0.1, y),
                                 QPointF(frame.right() - width * 0.1, y));
            }
        }
    }
    painter.end();

    const QByteArray bytes = encode(image, png);
    QMutexLocker lock(&m_cacheLock);
    m_cache.insert(key, bytes);
    return bytes;
}

// Scales the picture down, groups its pixels by similar colour, averages the largest group and
// looks for the nearest picture colour. An empty string means a null picture, nothing but
// background, or no colour near enough.
QString TLoopbackCatalogue::IdentifyPicture(const QImage& picture) const {
    if (picture.isNull())
        return QString();
    // Fast scaling picks existing pixels rather than blending neighbours, which would create
    // colours between fill and line.
    const QImage image = (picture.width() > 160 || picture.height() > 160
                              ? picture.scaled(160, 160, Qt::KeepAspectRatio, Qt::FastTransformation)
                              : picture)
                             .convertToFormat(QImage::Format_ARGB32);
    // The most frequent colour that is neither transparent nor background, by buckets of 16 levels.
    QHash<int, QList<QRgb>> buckets;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) < 200 || (qRed(pixel) > 232 && qGreen(pixel) > 232 && qBlue(pixel) > 232))
                continue;
            // Four bits a channel form the key: (75, 210, 120) gives 4, 13 and 7, that is 4 * 256
            // + 13 * 16 + 7 = 1239.
            buckets[(qRed(pixel) / 16) << 8 | (qGreen(pixel) / 16) << 4 | (qBlue(pixel) / 16)].append(pixel);
        }
    const QList<QRgb>* largest = nullptr;
    for (const QList<QRgb>& bucket : buckets)
        if (!largest || bucket.size() > largest->size())
            largest = &bucket;
    if (!largest)
        return QString();
    double r = 0, g = 0, b = 0;
    for (const QRgb pixel : *largest) {
        r += qRed(pixel);
        g += qGreen(pixel);
        b += qBlue(pixel);
    }
    const double n = double(largest->size());
    QString best;
    double bestDistance = 30.0; // the colours lie 45 apart in each channel
    for (const QString& name : m_pictureNames) {
        const QColor colour = PictureColour(name);
        const double distance =
            std::hypot(r / n - colour.red(), g / n - colour.green(), b / n - colour.blue());
        if (distance < bestDistance) {
            bestDistance = distance;
            best = name;
        }
    }
    return best;
}

// Registers responders that keep a pointer to this catalogue, so it must outlive the server's use
// of them. The keys are copied into the search responder.
bool TLoopbackCatalogue::Install(TLoopbackServer& server, const QByteArray& key1, const QByteArray& key2,
                                 QString* error) const {
    // Fails here rather than on every request when openssl cannot be run.
    if (OpensslTool::EncryptForClient("[]", key1, key2, {}, error).isEmpty())
        return false;
    server.SetResponder("/lgw/search.php", [this, key1, key2](const QByteArray& target) {
        const qsizetype question = target.indexOf('?');
        // A target without a query becomes an empty one, which lacks the action and so ends in
        // status 400.
        const std::optional<QByteArray> plain =
            Search(question < 0 ? QByteArray() : target.mid(question + 1));
        if (!plain)
            return std::optional<TLoopbackAnswer>(TLoopbackAnswer::Status(400));
        const QByteArray body = OpensslTool::EncryptForClient(*plain, key1, key2);
        return std::optional<TLoopbackAnswer>(body.isEmpty() ? TLoopbackAnswer::Status(500)
                                                             : TLoopbackAnswer::Ok(body));
    });
    const auto pictures = [this](const QByteArray& folder, int height) {
        return [this, folder, height](const QByteArray& target) -> std::optional<TLoopbackAnswer> {
            const qsizetype question = target.indexOf('?');
            const QByteArray path = question < 0 ? target : target.left(question);
            const QString name = QString::fromUtf8(QByteArray::fromPercentEncoding(path.mid(folder.size())));
            const QByteArray bytes = Picture(name, height);
            if (bytes.isEmpty())
                return std::nullopt;
            // The same suffix test picks the format in Picture; the two must agree, or the type
            // would not fit the bytes.
            return TLoopbackAnswer::Ok(bytes, name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)
                                                  ? "image/png"
                                                  : "image/jpeg");
        };
    };
    // The folder is given twice, as the server's route and as the prefix cut from the path, so
    // both must be equal, final slash included.
    server.SetResponder("/lgw/Images_Thumbs/", pictures("/lgw/Images_Thumbs/", 200));
    server.SetResponder("/lgw/Images_Large/", pictures("/lgw/Images_Large/", 800));
    return true;
}
