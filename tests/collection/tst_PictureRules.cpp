/*
 * Checks the thumbnails made from pictures and the built-in picture chosen for a metal, a type and
 * a side. Qt Test calls a slot ending in _data to fill a table, then runs the slot of the same
 * name once per row. The size arithmetic is tested on bare numbers first, then through
 * MakeThumbnail on encoded bytes, whose result is read back for its format and size. The last test
 * joins the two halves by making thumbnails of the built-in pictures. The class keeps no state
 * between tests.
 */
#include "PictureSamples.h"
#include "uPictureRules.h"
#include "uResources.h"

#include <QtTest>

using namespace PictureSamples;

Q_DECLARE_METATYPE(TMetal)
Q_DECLARE_METATYPE(TCoinType)

class TestPictureRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The width is picture width * 200 / picture height, rounded to the nearest whole number: 1000
    // x 600 gives 333.3, so 333. An exact half goes to the even neighbour: 301 x 400 gives 150.5
    // and becomes 150, while 303 x 400 gives 151.5 and becomes 152.
    void thumbnailSize_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("thumbnail");
        QTest::newRow("square") << QSize(450, 450) << QSize(200, 200);
        QTest::newRow("wide") << QSize(1000, 600) << QSize(333, 200);
        QTest::newRow("enlarged") << QSize(100, 50) << QSize(400, 200);
        QTest::newRow("half to even, down") << QSize(301, 400) << QSize(150, 200);
        QTest::newRow("half to even, up") << QSize(303, 400) << QSize(152, 200);
        QTest::newRow("one and a half") << QSize(3, 400) << QSize(2, 200);
        // The bare arithmetic may end at width 0; raising it to one pixel is left to
        // MakeThumbnail, as its thin strip row shows.
        QTest::newRow("a half") << QSize(1, 400) << QSize(0, 200);
        QTest::newRow("tall") << QSize(50, 100) << QSize(100, 200);
        // Without a height there is no ratio to scale by. The answer is a default QSize, which is
        // invalid (-1 x -1), not an empty 0 x 0.
        QTest::newRow("no height") << QSize(50, 0) << QSize();
    }
    void thumbnailSize() {
        QFETCH(QSize, picture);
        QTEST(ThumbnailSize(picture.width(), picture.height()), "thumbnail");
    }

    // A thumbnail is 200 high and in its source's format; GIF, which cannot be written, gives PNG.
    void makeThumbnail_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::newRow("jpeg") << Encoded(1000, 600, "jpeg") << QByteArray("jpeg") << QSize(333, 200);
        QTest::newRow("png") << Encoded(50, 100, "png") << QByteArray("png") << QSize(100, 200);
        QTest::newRow("bmp") << Encoded(40, 40, "bmp") << QByteArray("bmp") << QSize(200, 200);
        QTest::newRow("gif") << QByteArray::fromBase64(
                                    "R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==")
                             << QByteArray("png") << QSize(200, 200);
        // 1 * 200 / 900 is 0.2 and rounds to 0, which no image can have as its width, so 1 is
        // expected.
        QTest::newRow("a thin strip keeps a pixel")
            << Encoded(1, 900, "png") << QByteArray("png") << QSize(1, 200);
        // In proportion this strip would be 4200 * 200 / 10 = 84000 wide. The width stops at the
        // limit while the height stays 200, so the proportions are given up here.
        QTest::newRow("a wide strip is squeezed")
            << Encoded(4200, 10, "png") << QByteArray("png") << QSize(MaxThumbnailWidth, 200);
        // A GIF's size is its screen's, whatever its decoder says of its one small frame.
        QTest::newRow("gif of a large screen")
            << GifScreen(8192, 8192) << QByteArray("png") << QSize(200, 200);
        QTest::newRow("gif of a wide screen")
            << GifScreen(8000, 2000) << QByteArray("png") << QSize(800, 200);
        QTest::newRow("large jpeg") << Encoded(4000, 3000, "jpeg") << QByteArray("jpeg") << QSize(267, 200);
    }
    void makeThumbnail() {
        QFETCH(QByteArray, source);
        const QVariant thumbnail = MakeThumbnail(QVariant(source));
        // The type is checked before the conversion, since toByteArray would also turn a string
        // into bytes and hide a wrong type.
        QCOMPARE(thumbnail.typeId(), QMetaType::QByteArray);
        QTEST(FormatOf(thumbnail.toByteArray()), "format");
        QTEST(SizeOf(thumbnail.toByteArray()), "size");
    }

    // A null value and an empty byte array both count as no picture: the result is an invalid
    // QVariant and no exception, unlike bytes that are there but cannot be decoded.
    void nothingGivesNothing() {
        QVERIFY(!MakeThumbnail(QVariant()).isValid());
        QVERIFY(!MakeThumbnail(QVariant(QByteArray())).isValid());
    }

    void undecodablePicturesAreRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("text") << QByteArray("a photo, honest") << "no picture of a known format";
        // The first 200 bytes still begin as a JPEG does, so the format is recognised and the
        // reason must be damage, not an unknown format.
        QTest::newRow("cut off") << Encoded(300, 300, "jpeg").left(200) << "damaged";
        QTest::newRow("too large") << ClaimedPng(60000, 60000) << "too large";
    }
    void undecodablePicturesAreRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        try {
            MakeThumbnail(QVariant(bytes));
            // Reached only if nothing was thrown; the catch below takes EPictureError alone, so an
            // exception of another type fails the test too.
            QFAIL("made a thumbnail");
        } catch (const EPictureError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Cannot make a thumbnail: ")),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
    }

    // Metals and types are plain ints here so that rows can hold values outside the enumerations,
    // such as 9 or -1. Types 0 to 2 take a coin picture and 3 and 4 a bar picture. If either value
    // is unknown, the gold coin is given, still on the side asked for.
    void blankPicture_data() {
        QTest::addColumn<int>("metal");
        QTest::addColumn<int>("coinType");
        QTest::addColumn<bool>("obverse");
        QTest::addColumn<QString>("resource");
        // A bar has one picture for both sides, so this row and the next name the same resource.
        QTest::newRow("silver bar") << 1 << 3 << true << "BLANK_BAR_SILVER";
        QTest::newRow("silver bar, reverse") << 1 << 3 << false << "BLANK_BAR_SILVER";
        QTest::newRow("copper divisible bar") << 5 << 4 << true << "BLANK_BAR_COPPER";
        // An unknown metal loses the bar shape as well: the fallback is the gold coin, not a gold
        // bar.
        QTest::newRow("unknown metal bar") << 9 << 3 << false << "BLANK_COIN_GOLD_REVERSE";
        QTest::newRow("unknown metal coin") << -1 << 0 << true << "BLANK_COIN_GOLD_OBVERSE";
        // The metal is a known one here, yet the unknown type alone is enough to lead to gold.
        QTest::newRow("negative type") << 2 << -1 << true << "BLANK_COIN_GOLD_OBVERSE";
        QTest::newRow("unknown type") << 2 << 5 << false << "BLANK_COIN_GOLD_REVERSE";
        QTest::newRow("rhodium round, reverse") << 4 << 2 << false << "BLANK_COIN_RHODIUM_REVERSE";
        QTest::newRow("gold coin") << 0 << 0 << true << "BLANK_COIN_GOLD_OBVERSE";
        QTest::newRow("silver coin, reverse") << 1 << 0 << false << "BLANK_COIN_SILVER_REVERSE";
        QTest::newRow("platinum rectangular") << 2 << 1 << true << "BLANK_COIN_PLATINUM_OBVERSE";
        QTest::newRow("palladium coin, reverse") << 3 << 0 << false << "BLANK_COIN_PALLADIUM_REVERSE";
        QTest::newRow("copper coin") << 5 << 0 << true << "BLANK_COIN_COPPER_OBVERSE";
    }
    void blankPicture() {
        QFETCH(int, metal);
        QFETCH(int, coinType);
        QFETCH(bool, obverse);
        QFETCH(QString, resource);
        const TImagePicture& picture = BlankPicture(TMetal(metal), TCoinType(coinType), obverse);
        QCOMPARE(picture.Data(), LoadResourceBytes(resource));
        // The program's own object, the same at every call.
        QCOMPARE(&BlankPicture(TMetal(metal), TCoinType(coinType), obverse), &picture);
    }

    // Eighteen different 450 x 450 PNG pictures, transparent around the piece; their thumbnails
    // are 200 x 200 PNG.
    void blankPicturesAreWhole() {
        QSet<QByteArray> seen;
        // Two sides of a coin and one bar for each metal; the bar's reverse is left out because it
        // would repeat the same bytes.
        for (int metal = 0; metal < MetalCount; ++metal)
            for (const auto& [type, obverse] :
                 {std::pair{TCoinType::Coin, true}, {TCoinType::Coin, false}, {TCoinType::Bar, true}}) {
                const TImagePicture& picture = BlankPicture(TMetal(metal), type, obverse);
                QCOMPARE(picture.Format(), QByteArray("png"));
                QCOMPARE(picture.Image().size(), QSize(450, 450));
                QVERIFY(picture.Image().hasAlphaChannel());
                // A point near the corner must be fully transparent and the centre fully opaque;
                // an alpha channel alone would not prove that the background is cut out.
                QCOMPARE(qAlpha(picture.Image().pixel(2, 2)), 0);
                QCOMPARE(qAlpha(picture.Image().pixel(225, 225)), 255);
                seen.insert(picture.Data());
                const QByteArray thumbnail = MakeThumbnail(QVariant(picture.Data())).toByteArray();
                QCOMPARE(FormatOf(thumbnail), QByteArray("png"));
                QCOMPARE(SizeOf(thumbnail), QSize(200, 200));
            }
        // The set drops equal pictures, so 18 entries from 6 metals * 3 pictures mean that no two
        // are the same.
        QCOMPARE(seen.size(), 18);
    }
};

QTEST_GUILESS_MAIN(TestPictureRules)
#include "tst_PictureRules.moc"
