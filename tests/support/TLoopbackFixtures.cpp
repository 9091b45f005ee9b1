/*
 * Supplies the sample data for tests and puts it on a loopback server. The price texts, codes and
 * single prices all come from one table, so they agree with each other; catalogue and pictures are
 * passed on from TLoopbackCatalogue. StartSampleServer ties it together: it starts the server,
 * installs the encrypted answers and then points the build configuration at it.
 */
#include "TLoopbackFixtures.h"

#include "TLoopbackCatalogue.h"
#include "TLoopbackServer.h"
#include "TOpensslTool.h"
#include "uBuildConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace LoopbackFixtures {

namespace {

struct Quote {
    const char* code;
    double price;
    const char* date;
    // Signed, and kept beside its percentage by hand, as nothing computes one from the other. For
    // XAG, 0.84 on an earlier price of 31.27 - 0.84 = 30.43 gives "2.76%"; a changed price needs
    // both adjusted.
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
    // The code must match exactly, so "xau" gives 0.0 like an unknown one. No quote in the table
    // has the price 0, which keeps that result unambiguous.
    for (const Quote& quote : kQuotes)
        if (metalCode == QLatin1String(quote.code))
            return quote.price;
    return 0.0;
}

QByteArray CompressibleText() {
    QByteArray text;
    // The line numbers make every line different, so a lost or repeated part shows in a
    // comparison. The text comes to 7890 bytes.
    for (int i = 0; i < 200; ++i)
        text += "line " + QByteArray::number(i) + " of a body that compresses well\n";
    return text;
}

QByteArray CatalogueJson() {
    return TLoopbackCatalogue::Instance().Json();
}

QStringList PictureNames() {
    return TLoopbackCatalogue::Instance().PictureNames();
}

QByteArray ThumbnailPicture(const QString& name) {
    return TLoopbackCatalogue::Instance().Picture(name, 200);
}
QByteArray LargePicture(const QString& name) {
    return TLoopbackCatalogue::Instance().Picture(name, 800);
}

QByteArray PictureContentType(const QString& name) {
    // Goes by the name alone; whatever does not end in ".png", in either case, counts as JPEG.
    return name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? "image/png" : "image/jpeg";
}

bool InstallSampleAnswers(TLoopbackServer& server, const QByteArray& key1, const QByteArray& key2,
                          QString* error) {
    const QByteArray spot = OpensslTool::EncryptForClient(SpotPricesJson(), key1, key2, {}, error);
    // The prices are encrypted before the server is touched, so a failure there leaves its answers
    // as they were.
    if (spot.isEmpty() || !TLoopbackCatalogue::Instance().Install(server, key1, key2, error))
        return false;
    server.SetAnswer("/lgw/spot.php", TLoopbackAnswer::Ok(spot));
    return true;
}

bool StartSampleServer(TLoopbackServer& server, QString* error) {
    if (!server.Start()) {
        if (error)
            *error = server.ErrorText();
        return false;
    }
    if (!InstallSampleAnswers(server, TestKey1(), TestKey2(), error))
        return false;
    // The host is known only now, since the system chose the port in Start. The configuration
    // changes last, so a failure above leaves it alone, though the server may then still be
    // listening.
    BuildConfig::SetServerHost(server.Host());
    BuildConfig::SetExchangeKeys(TestKey1(), TestKey2());
    return true;
}

} // namespace LoopbackFixtures
