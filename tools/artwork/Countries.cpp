// The country list: the officially assigned ISO 3166-1 alpha-2 codes without AQ, BL, BQ, CW, GG,
// IM, JE, MF, SS and SX, with the withdrawn AN and CS: 241 codes. Each gets the common English
// short name: iso-codes' common name where it has one, else its name, except where a table below
// gives the name people use.

#include "Artwork.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPainter>
#include <QSet>

namespace Artwork {

namespace {

constexpr int FlagCount = 241;

const char* const Left[] = {"AQ", "BL", "BQ", "CW", "GG", "IM", "JE", "MF", "SS", "SX"};

// Names as the program's users know them, where iso-codes gives an official or inverted form.
struct Name {
    const char* Code;
    const char* Text;
};
const Name Names[] = {
    {"CI", "Ivory Coast"},
    {"VA", "Holy See"},
    {"MK", "Macedonia"},
    {"SZ", "Swaziland"},
    {"BN", "Brunei"},
    {"CD", "Democratic Republic of the Congo"},
    {"FK", "Falkland Islands"},
    {"FM", "Micronesia"},
    {"PS", "Palestine"},
    {"RU", "Russia"},
    {"SH", "Saint Helena"},
    {"VG", "British Virgin Islands"},
    {"VI", "U.S. Virgin Islands"},
};

QJsonArray readList(const QString& path, const char* key) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("cannot read %1").arg(path));
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    const QJsonArray list = doc.object().value(QLatin1String(key)).toArray();
    if (list.isEmpty())
        Fail(QStringLiteral("%1 holds no list %2").arg(path, QLatin1String(key)));
    return list;
}

} // namespace

void BuildCountries(const QString& isoFolder, const QString& flagFolder, const QString& outFolder) {
    QMap<QString, QString> names; // by code, sorted
    for (const QJsonValue& v : readList(isoFolder + QStringLiteral("/iso_3166-1.json"), "3166-1")) {
        const QJsonObject o = v.toObject();
        const QString common = o.value(QLatin1String("common_name")).toString();
        names.insert(o.value(QLatin1String("alpha_2")).toString(),
                     common.isEmpty() ? o.value(QLatin1String("name")).toString() : common);
    }
    if (names.size() != 249)
        Fail(QStringLiteral("iso_3166-1.json lists %1 codes, not the 249 assigned ones").arg(names.size()));
    for (const char* code : Left)
        names.remove(QLatin1String(code));
    // The withdrawn codes, by their four-letter entries (CS was also Czechoslovakia's once).
    for (const QJsonValue& v : readList(isoFolder + QStringLiteral("/iso_3166-3.json"), "3166-3")) {
        const QJsonObject o = v.toObject();
        const QString alpha4 = o.value(QLatin1String("alpha_4")).toString();
        if (alpha4 == QLatin1String("ANHH") || alpha4 == QLatin1String("CSXX"))
            names.insert(alpha4.left(2), o.value(QLatin1String("name")).toString());
    }
    for (const Name& n : Names) {
        if (!names.contains(QLatin1String(n.Code)))
            Fail(QStringLiteral("no country %1").arg(QLatin1String(n.Code)));
        names[QLatin1String(n.Code)] = QString::fromUtf8(n.Text);
    }
    if (names.size() != FlagCount)
        Fail(QStringLiteral("%1 countries, not %2").arg(names.size()).arg(FlagCount));

    QByteArray tsv;
    // Copied as they are, half-transparent edges included.
    QImage strip(16 * FlagCount, 16, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    int i = 0;
    for (auto it = names.cbegin(); it != names.cend(); ++it, ++i) {
        tsv += it.key().toUtf8() + '\t' + it.value().toUtf8() + '\n';
        const QString flagFile = flagFolder + QLatin1Char('/') + it.key().toLower() + QStringLiteral(".png");
        QImage flag(flagFile);
        if (flag.isNull() || flag.width() > 16 || flag.height() > 16)
            Fail(QStringLiteral("no 16 x 11 flag %1").arg(flagFile));
        // The 16 x 11 flag sits in the middle of its 16 x 16 cell.
        painter.drawImage(16 * i + (16 - flag.width()) / 2, (16 - flag.height()) / 2, flag);
    }
    painter.end();
    WriteFile(outFolder + QStringLiteral("/countries.tsv"), tsv);
    WritePng(outFolder + QStringLiteral("/flags16.png"), strip);
}

} // namespace Artwork
