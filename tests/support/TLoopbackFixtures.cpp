#include "TLoopbackFixtures.h"

#include "TLoopbackServer.h"
#include "TOpensslTool.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QtMath>

namespace LoopbackFixtures {

namespace {

struct Quote {
    const char* code;
    double price;
    const char* date;
    double changeAbs;
    const char* changePerc;
};

// One quote per metal; falls and rises both, so both pictures of a price button show.
const Quote kQuotes[] = {
    {"XAU", 2331.45, "2024-05-17 21:59:00", -8.2, "-0.35%"},
    {"XAG", 31.27, "2024-05-17 21:59:00", 0.84, "2.76%"},
    {"XPT", 1081.5, "2024-05-17 21:58:00", 14.0, "1.31%"},
    {"XPD", 1026.75, "2024-05-17 21:58:00", -3.25, "-0.32%"},
    {"XRH", 4725, "2024-05-17 16:00:00", 0, "0.00%"},
    {"XCU", 0.3093, "2024-05-17 21:55:00", 0.0061, "2.01%"},
};

// The catalogue answer as the server sends it: members in the server's spelling, a member that
// is null, a MintMark of 2 (which reads as "no mark"), and one item without any picture.
const char kCatalogue[] = R"([
  {
    "Name": "Maple Leaf 1 oz", "Series": "Maple Leaf", "Metal": 0, "Year": 2019, "WeightG": 31.1035,
    "MintName": "Royal Canadian mint", "CoinType": 0, "FaceValue": 50, "FaceValueCurrency": "CAD",
    "Purity": "999.9", "Thickness": 2.87, "Diameter": 30.0, "Width": 0, "Height": 0, "Mintage": 0,
    "Edge": "Reeded", "MintMark": 1, "Country": "CA",
    "Description": "The gold bullion coin of Canada.\r\nStruck since 1979.\nRadial lines since 2014.",
    "ObverseDesc": "Effigy of the Queen", "ReverseDesc": "A single maple leaf", "Artist": "E. Carver",
    "weight": 97,
    "PhotoFront": "maple-gold-1oz-obverse.jpg", "PhotoBack": "maple-gold-1oz-reverse.jpg",
    "PhotoSide": "maple-gold-1oz-side.jpg", "PhotoInBox": null
  },
  {
    "Name": "Britannia 1 oz", "Series": "Britannia", "Metal": 1, "Year": 2021, "WeightG": 31.1035,
    "MintName": "The Royal Mint", "CoinType": 0, "FaceValue": 2, "FaceValueCurrency": "GBP",
    "Purity": "999", "Thickness": 3.0, "Diameter": 38.61, "Mintage": 5000000, "Edge": "Reeded",
    "MintMark": 2, "Country": "GB", "Description": "Britannia standing.", "ObverseDesc": "Effigy",
    "ReverseDesc": "Britannia with trident and shield", "Artist": "M. Engraver", "weight": 64,
    "PhotoFront": "britannia-silver-1oz-obverse.png", "PhotoBack": "britannia-silver-1oz-reverse.png",
    "PhotoInBox": "britannia-silver-1oz-box.png"
  },
  {
    "Name": "Fortuna 10 g bar", "Series": "Fortuna", "Metal": 0, "Year": 2023, "WeightG": 10,
    "MintName": "PAMP Suisse", "CoinType": 3, "Purity": "999.9", "Thickness": 1.6, "Width": 15.5,
    "Height": 26.3, "Country": "CH", "Description": "Minted bar in an assay card.", "weight": 41,
    "PhotoFront": "fortuna-gold-10g-bar-front.jpg", "PhotoBack": "fortuna-gold-10g-bar-back.jpg"
  },
  {
    "Name": "Platinum Noble 1 oz", "Series": null, "Metal": 2, "Year": 2017, "WeightG": 31.1035,
    "MintName": "Example Private Mint", "CoinType": 2, "Purity": "999.5", "Diameter": 32.7,
    "Country": "IM", "weight": 12
  }
]
)";

// Colours of the drawn pictures by the metal their name mentions.
QColor metalColour(const QString& name) {
    if (name.contains(QLatin1String("silver")))
        return QColor(192, 194, 201);
    if (name.contains(QLatin1String("platinum")))
        return QColor(160, 168, 176);
    return QColor(212, 175, 55);
}

QByteArray drawPicture(const QString& name, int height) {
    const bool bar = name.contains(QLatin1String("-bar-"));
    const int width = bar ? height * 3 / 5 : height;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(245, 245, 245));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = metalColour(name);
        const QRectF outer =
            QRectF(image.rect()).adjusted(width * 0.06, height * 0.06, -width * 0.06, -height * 0.06);
        painter.setPen(QPen(colour.darker(140), height * 0.02));
        painter.setBrush(colour);
        if (bar)
            painter.drawRoundedRect(outer, width * 0.05, width * 0.05);
        else
            painter.drawEllipse(outer);
        // A pattern of its own per name, so that no two sample pictures look alike.
        const uint seed = qHash(name);
        const int rays = 3 + int(seed % 9);
        const QPointF centre = outer.center();
        painter.setPen(QPen(colour.darker(170), height * 0.015));
        for (int i = 0; i < rays; ++i) {
            const double angle = 2 * M_PI * i / rays + (seed % 360) * M_PI / 180;
            painter.drawLine(centre,
                             centre + QPointF(std::cos(angle), std::sin(angle)) * outer.width() * 0.35);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool png = name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    image.save(&buffer, png ? "PNG" : "JPEG", png ? -1 : 85);
    return bytes;
}

} // namespace

QByteArray TestKey1() {
    return QByteArrayLiteral("{6F2A9C41-0B7E-4D3A-9E58-C1D04B7A2E96}");
}
QByteArray TestKey2() {
    return QByteArrayLiteral("{B83E15D7-4A62-4F09-8C2B-7D9E30A1F546}");
}

QByteArray SpotPricesJson() {
    QJsonArray quotes;
    for (const Quote& quote : kQuotes)
        quotes.append(QJsonObject{{QStringLiteral("BaseCurrency"), QString::fromLatin1(quote.code)},
                                  {QStringLiteral("Price"), quote.price},
                                  {QStringLiteral("DateC"), QString::fromLatin1(quote.date)},
                                  {QStringLiteral("ChangeAbs"), quote.changeAbs},
                                  {QStringLiteral("ChangePerc"), QString::fromLatin1(quote.changePerc)}});
    return QJsonDocument(quotes).toJson(QJsonDocument::Compact);
}

QStringList SpotMetalCodes() {
    QStringList codes;
    for (const Quote& quote : kQuotes)
        codes.append(QString::fromLatin1(quote.code));
    return codes;
}

double SpotPrice(const QString& metalCode) {
    for (const Quote& quote : kQuotes)
        if (metalCode == QLatin1String(quote.code))
            return quote.price;
    return 0.0;
}

QByteArray CompressibleText() {
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += "line " + QByteArray::number(i) + " of a body that compresses well\n";
    return text;
}

QByteArray CatalogueJson() {
    return QByteArray(kCatalogue);
}

QStringList PictureNames() {
    QStringList names;
    const QJsonArray items = QJsonDocument::fromJson(CatalogueJson()).array();
    for (const QJsonValue& item : items)
        for (const char* member : {"PhotoFront", "PhotoBack", "PhotoSide", "PhotoInBox"}) {
            const QJsonValue value = item.toObject().value(QLatin1String(member));
            if (value.isString())
                names.append(value.toString());
        }
    return names;
}

QByteArray ThumbnailPicture(const QString& name) {
    return drawPicture(name, 200);
}
QByteArray LargePicture(const QString& name) {
    return drawPicture(name, 800);
}

QByteArray PictureContentType(const QString& name) {
    return name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? "image/png" : "image/jpeg";
}

bool InstallSampleAnswers(TLoopbackServer& server, const QByteArray& key1, const QByteArray& key2,
                          QString* error) {
    const QByteArray spot = OpensslTool::EncryptForClient(SpotPricesJson(), key1, key2, {}, error);
    const QByteArray catalogue =
        spot.isEmpty() ? QByteArray() : OpensslTool::EncryptForClient(CatalogueJson(), key1, key2, {}, error);
    if (catalogue.isEmpty())
        return false;
    server.SetAnswer("/lgw/spot.php", TLoopbackAnswer::Ok(spot));
    server.SetAnswer("/lgw/search.php", TLoopbackAnswer::Ok(catalogue));
    for (const QString& name : PictureNames()) {
        const QByteArray encoded = QUrl::toPercentEncoding(name);
        server.SetAnswer("/lgw/Images_Thumbs/" + encoded,
                         TLoopbackAnswer::Ok(ThumbnailPicture(name), PictureContentType(name)));
        server.SetAnswer("/lgw/Images_Large/" + encoded,
                         TLoopbackAnswer::Ok(LargePicture(name), PictureContentType(name)));
    }
    return true;
}

} // namespace LoopbackFixtures
