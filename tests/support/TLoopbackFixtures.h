#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TLoopbackServer;

// Sample answers of the price and catalogue server, and the key texts tests encrypt them with.
namespace LoopbackFixtures {

// Key texts of the exchange for tests, in the form real ones have ("{XXXXXXXX-XXXX-...}").
QByteArray TestKey1();
QByteArray TestKey2();

// The price feed's plain text: a JSON array with one quote of each of the six metals.
QByteArray SpotPricesJson();
// The metal codes of SpotPricesJson() in its order, and each one's price.
QStringList SpotMetalCodes();
double SpotPrice(const QString& metalCode);

// Some hundred lines of text that compress well.
QByteArray CompressibleText();

// The loopback catalogue (TLoopbackCatalogue) as an answer lists it: a JSON array of every item
// (coins and bars of every metal and item type, with and without pictures, a mint mark of 1 and
// of 2, a mint no collection knows, a null member, a description of several lines).
QByteArray CatalogueJson();
// Every picture file name the catalogue refers to.
QStringList PictureNames();
// A thumbnail (200 pixels high) and a large picture (800 pixels) for a picture file name,
// PNG or JPEG by the name's extension, drawn by the catalogue.
QByteArray ThumbnailPicture(const QString& name);
QByteArray LargePicture(const QString& name);
// "image/png" or "image/jpeg" by the name's extension.
QByteArray PictureContentType(const QString& name);

// Sets the server's answer for "/lgw/spot.php" (the sample above, encrypted with the key texts
// through openssl) and installs the loopback catalogue: "/lgw/search.php" answered by its search
// rule, encrypted alike, and its pictures under "/lgw/Images_Thumbs/" and "/lgw/Images_Large/".
// False when openssl fails (see `error`).
bool InstallSampleAnswers(TLoopbackServer& server, const QByteArray& key1, const QByteArray& key2,
                          QString* error = nullptr);

// Starts server with the sample answers made with the test key texts, and points this process's
// build configuration at it (server host and key texts; BuildConfig::Reset undoes it). False when
// the server cannot start or openssl fails (see `error`).
bool StartSampleServer(TLoopbackServer& server, QString* error = nullptr);

} // namespace LoopbackFixtures
