#include "PictureSamples.h"
#include "TImagePicture.h"

#include <QBuffer>
#include <QtTest>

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
};

QTEST_GUILESS_MAIN(TestImagePicture)
#include "tst_ImagePicture.moc"
