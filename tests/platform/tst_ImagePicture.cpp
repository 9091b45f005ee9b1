#include "PictureSamples.h"
#include "TImagePicture.h"

#include <QBuffer>
#include <QtTest>
#include <atomic>
#include <thread>
#include <vector>

using namespace PictureSamples;

class TestImagePicture : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A picture saves in its own format; a format without an encoder becomes PNG.
    void savesInItsOwnFormat_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("png") << QByteArray("png") << QByteArray("png");
        QTest::newRow("jpeg") << QByteArray("jpeg") << QByteArray("jpeg");
        QTest::newRow("bmp") << QByteArray("bmp") << QByteArray("bmp");
        QTest::newRow("gif") << QByteArray("gif") << QByteArray("png");
        if (TImagePicture::CanWriteFormat("tiff"))
            QTest::newRow("tiff") << QByteArray("tiff") << QByteArray("tiff");
    }
    void savesInItsOwnFormat() {
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, saved);
        // Qt writes no GIF: the sample is a one-colour GIF of our own.
        const QByteArray bytes =
            format == "gif"
                ? QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==")
                : Encoded(30, 20, format.constData());
        TImagePicture picture;
        QVERIFY(picture.LoadFromData(bytes));
        QCOMPARE(picture.Format(), format);
        QCOMPARE(picture.SaveFormat(), saved);
        // Unchanged, the bytes it came from.
        QCOMPARE(picture.SaveToData(), bytes);
        picture.Resize(12, 8);
        QCOMPARE(picture.Width(), 12);
        QVERIFY(picture.Data().isEmpty());
        const QByteArray resized = picture.SaveToData();
        QCOMPARE(FormatOf(resized), saved);
        QCOMPARE(SizeOf(resized), QSize(12, 8));
        QBuffer stream;
        stream.open(QIODevice::WriteOnly);
        QVERIFY(picture.SaveToStream(stream));
        QCOMPARE(stream.data(), resized);
    }

    // Bytes that are no picture, a damaged one or one too large to decode leave the picture as
    // it was and say why.
    void refusesWhatItCannotDecode_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("text") << QByteArray("not a picture") << "no picture of a known format";
        QTest::newRow("cut off") << Encoded(40, 40, "png").left(60) << "damaged";
        QTest::newRow("claims 100000 x 100000") << ClaimedPng(100000, 100000) << "too large";
        QTest::newRow("claims 9000 x 8000") << ClaimedPng(9000, 8000) << "too large";
    }
    void refusesWhatItCannotDecode() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        TImagePicture picture;
        QVERIFY(picture.LoadFromData(Encoded(3, 2, "png")));
        QVERIFY(!picture.LoadFromData(bytes));
        QVERIFY2(picture.ErrorString().contains(reason), qPrintable(picture.ErrorString()));
        QCOMPARE(picture.Width(), 3);
        QCOMPARE(picture.Format(), QByteArray("png"));
        QCOMPARE(picture.SaveToData(), Encoded(3, 2, "png"));
    }

    void fieldValues() {
        TImagePicture picture;
        QVERIFY(picture.LoadFromValue(QVariant(Encoded(5, 4, "jpeg"))));
        QCOMPARE(picture.Height(), 4);
        QCOMPARE(picture.SaveToValue(), QVariant(Encoded(5, 4, "jpeg")));
        // Null empties the picture; an empty picture is Null.
        QVERIFY(picture.LoadFromValue(QVariant()));
        QVERIFY(picture.Empty());
        QVERIFY(picture.Format().isEmpty());
        QVERIFY(!picture.SaveToValue().isValid());
        QVERIFY(picture.SaveToData().isEmpty());
        QVERIFY(!picture.LoadFromValue(QVariant(QByteArray("junk"))));
        QVERIFY(picture.Empty());
        // Resizing nothing, or to nothing, does nothing.
        picture.Resize(10, 10);
        QVERIFY(picture.Empty());
        QVERIFY(picture.LoadFromValue(QVariant(Encoded(5, 4, "png"))));
        picture.Resize(0, 3);
        QCOMPARE(picture.SaveToData(), Encoded(5, 4, "png"));
    }

    // A GIF of 35 bytes whose screen is 8192 x 8192 reports a 1 x 1 picture and decodes into the
    // whole screen: it is decoded as the screen it is, fitted with its proportions kept.
    void aGifIsTheSizeOfItsScreen_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("8192 x 8192") << 8192 << 8192 << QSize(200, 200);
        QTest::newRow("8192 x 2048") << 8192 << 2048 << QSize(200, 50);
        QTest::newRow("one pixel") << 1 << 1 << QSize(200, 200);
    }
    void aGifIsTheSizeOfItsScreen() {
        QFETCH(int, width);
        QFETCH(int, height);
        const QByteArray gif = GifScreen(quint16(width), quint16(height));
        QCOMPARE(gif.size(), 35);
        TImagePicture::TDecodeInfo info;
        const QImage image = TImagePicture::DecodeFitted(
            gif, [](QSize own) { return own.scaled(QSize(200, 200), Qt::KeepAspectRatio); }, &info);
        QTEST(image.size(), "fitted");
        QCOMPARE(info.Size, QSize(width, height));
        QCOMPARE(info.Format, QByteArray("gif"));
        // Loaded at a size of its own, the picture keeps no bytes that show another size.
        TImagePicture picture;
        QVERIFY(picture.LoadFromData(gif, [](QSize) { return QSize(20, 20); }));
        QCOMPARE(picture.Width(), 20);
        QVERIFY(picture.Data().isEmpty());
    }

    // A picture is read at the size asked for where its format can (JPEG), otherwise whole and
    // then fitted; either way at the size asked for, and whole bytes only at its own size.
    void decodesAtTheSizeAskedFor_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("jpeg") << QByteArray("jpeg");
        QTest::newRow("png") << QByteArray("png");
        QTest::newRow("bmp") << QByteArray("bmp");
    }
    void decodesAtTheSizeAskedFor() {
        QFETCH(QByteArray, format);
        const QByteArray bytes = Encoded(640, 480, format.constData());
        TImagePicture::TDecodeInfo info;
        const QImage image = TImagePicture::DecodeFitted(
            bytes, [](QSize own) { return own.scaled(QSize(100, 100), Qt::KeepAspectRatio); }, &info);
        QCOMPARE(image.size(), QSize(100, 75));
        QCOMPARE(info.Size, QSize(640, 480));
        TImagePicture same;
        QVERIFY(same.LoadFromData(bytes, [](QSize own) { return own; }));
        QCOMPARE(same.Data(), bytes);
        // Beyond the bounds, or no picture: nothing, and why.
        QVERIFY(TImagePicture::DecodeFitted(
                    ClaimedPng(9000, 8000), [](QSize own) { return own; }, &info)
                    .isNull());
        QVERIFY(info.Error.contains(QStringLiteral("too large")));
        QVERIFY(TImagePicture::DecodeFitted(
                    "junk", [](QSize own) { return own; }, &info)
                    .isNull());
        QVERIFY(info.Error.contains(QStringLiteral("no picture")));
    }

    // Large pictures that cannot be read at a smaller size are read whole one at a time, however
    // many threads decode them.
    void largeDecodesTakeTurns() {
        const QByteArray gif = GifScreen(4096, 4096);
        std::vector<std::thread> threads;
        std::atomic<int> decoded{0};
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < 2; ++i) {
                    if (!TImagePicture::DecodeFitted(gif, [](QSize) { return QSize(50, 50); }).isNull())
                        ++decoded;
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(decoded.load(), 8);
        QCOMPARE(TImagePicture::MostLargeDecodesAtOnce(), 1);
    }
};

QTEST_GUILESS_MAIN(TestImagePicture)
#include "tst_ImagePicture.moc"
