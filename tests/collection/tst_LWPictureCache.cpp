// The one cache of a data set's pictures and the loader that decodes pictures into it for the
// views: the byte bound and what goes first, the decoded sizes, stale decodes after a change,
// pictures that cannot be decoded, and the model that reports a picture ready to paint.

#include "PictureSamples.h"
#include "uLWDataSet.h"
#include "uLWDataSetModel.h"
#include "uLWPictureCache.h"
#include "uLWPictureLoader.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using PictureSamples::Encode;
using PictureSamples::Filled;

// The colour in the middle of a picture; invalid for none.
QColor Middle(const QImage& image) {
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

// A small file with a table of pictures, and a data set over it that reads them by key and keeps
// them in its cache, as the items' thumbnails are read.
struct TPictureFile {
    QTemporaryDir Dir;
    TSQLiteConnection Db;
    TLWDataSet Pictures{&Db};

    explicit TPictureFile(const QList<QByteArray>& pictures) {
        Db.Open(Dir.filePath(QStringLiteral("pictures.db")));
        Db.Execute(QStringLiteral(
            "CREATE TABLE tblPics (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, Pic BLOB)"));
        for (const QByteArray& bytes : pictures) {
            TSQLiteStatement insert(Db, QStringLiteral("INSERT INTO tblPics (Name, Pic) VALUES ('p', :Pic)"));
            insert.BindValue(1, bytes.isNull() ? QVariant() : QVariant(bytes));
            insert.Step();
        }
        Pictures.SetUpdateTable(QStringLiteral("tblPics"));
        Pictures.SetOrderedByKey(true);
        Pictures.SetPictureLoad(QStringLiteral("Pic"), TLWPictureLoad::Cached);
        Pictures.Open();
    }
    int PicField() const { return Pictures.FieldByName(QStringLiteral("Pic"))->Index(); }
};

} // namespace

class TestLWPictureCache : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void boundInBytesLeastRecentFirst() {
        TLWPictureCache cache(1000);
        cache.Insert(1, 10, QByteArray(300, 'a'));
        cache.InsertImage(1, 10, QSize(8, 8), Filled(8, 8, Qt::blue)); // 256 bytes of pixels
        cache.Insert(1, 11, QByteArray(300, 'b'));
        QCOMPARE(cache.Bytes(), 856);
        QCOMPARE(cache.Count(), 3);
        // Using the first picture makes it the most recent: the decoded one goes first.
        QVERIFY(cache.Find(1, 10).has_value());
        cache.Insert(2, 12, QByteArray(300, 'c'));
        QVERIFY(!cache.FindImage(1, 10, QSize(8, 8)).has_value());
        QVERIFY(cache.Find(1, 10).has_value());
        QVERIFY(cache.Find(1, 11).has_value());
        QVERIFY(cache.Bytes() <= 1000);
        // Sizes are apart: the same picture at another size is another entry.
        cache.InsertImage(1, 10, QSize(4, 4), Filled(4, 4, Qt::red));
        QVERIFY(!cache.FindImage(1, 10, QSize(8, 8)).has_value());
        QCOMPARE(cache.FindImage(1, 10, QSize(4, 4))->pixelColor(0, 0), QColor(Qt::red));
        // Larger than the whole bound: not kept, and nothing else is pushed out for it.
        const int count = cache.Count();
        cache.InsertImage(3, 13, QSize(40, 40), Filled(40, 40, Qt::green));
        QCOMPARE(cache.Count(), count);
        // A smaller bound shrinks at once; a count bound applies too.
        cache.SetLimits(1000, 1);
        QCOMPARE(cache.Count(), 1);
        cache.SetLimits(50, 0);
        QCOMPARE(cache.Count(), 0);
        QCOMPARE(cache.Bytes(), 0);
    }

    void removingAKeyDropsEverySizeAndMovesTheGeneration() {
        TLWPictureCache cache;
        cache.Insert(1, 10, QByteArray("bytes"));
        cache.InsertImage(1, 10, QSize(8, 8), Filled(8, 8, Qt::blue));
        cache.InsertImage(2, 10, QSize(4, 4), Filled(4, 4, Qt::blue));
        cache.InsertImage(1, 11, QSize(8, 8), Filled(8, 8, Qt::blue));
        const quint64 before = cache.Generation();
        cache.RemoveKey(10);
        QVERIFY(cache.Generation() != before);
        QCOMPARE(cache.Count(), 1);
        QVERIFY(cache.FindImage(1, 11, QSize(8, 8)).has_value());
        QCOMPARE(cache.Bytes(), qint64(Filled(8, 8, Qt::blue).sizeInBytes()));
        const quint64 cleared = cache.Generation();
        cache.Clear();
        QVERIFY(cache.Generation() != cleared);
        QCOMPARE(cache.Count(), 0);
    }

    void fittedSizes_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("square in square") << QSize(450, 450) << QSize(200, 200) << QSize(200, 200);
        QTest::newRow("wide") << QSize(1000, 600) << QSize(200, 200) << QSize(200, 120);
        QTest::newRow("tall") << QSize(300, 600) << QSize(150, 150) << QSize(75, 150);
        QTest::newRow("enlarged") << QSize(50, 100) << QSize(200, 200) << QSize(100, 200);
        QTest::newRow("thin line stays visible") << QSize(5000, 1) << QSize(100, 100) << QSize(100, 1);
    }
    void fittedSizes() {
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QFETCH(QSize, fitted);
        QCOMPARE(TLWPictureLoader::FittedSize(picture, box), fitted);
    }

    void decodeRefusesWhatIsNoPictureOrTooLarge() {
        QVERIFY(TLWPictureLoader::Decode(QByteArray("no picture at all"), QSize(100, 100)).isNull());
        QVERIFY(TLWPictureLoader::Decode(QByteArray(), QSize(100, 100)).isNull());
        QVERIFY(TLWPictureLoader::Decode(PictureSamples::ClaimedPng(60000, 60000), QSize(100, 100)).isNull());
        const QImage jpeg =
            TLWPictureLoader::Decode(Encode(Filled(400, 200, Qt::darkGreen), "jpeg"), QSize(100, 100));
        QCOMPARE(jpeg.size(), QSize(100, 50));
        const QImage gif =
            TLWPictureLoader::Decode(Encode(Filled(30, 60, Qt::yellow), "png"), QSize(100, 100));
        QCOMPARE(gif.size(), QSize(50, 100));
    }

    // A view asks for a picture: none at first, the decode in the background, the model reports
    // the cell, and the next request gives the picture from the cache at the size asked for.
    void modelPaintsDecodedPictures() {
        TPictureFile file({Encode(Filled(400, 200, Qt::red), "png"),
                           Encode(Filled(100, 100, Qt::blue), "jpeg"), QByteArray(),
                           QByteArray("not a picture")});
        TLWDataSetModel model(&file.Pictures);
        const int column = model.ColumnOfField(QStringLiteral("Pic"));
        QVERIFY(column >= 0);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        const QSize box(80, 80);

        QModelIndex first = model.index(0, column);
        TGridPictureSource* source = FindGridPictureSource(&model, first);
        QCOMPARE(source, static_cast<TGridPictureSource*>(&model));
        QVERIFY(source->CellPicture(first, box).isNull());
        // Asking again while the decode runs starts no second one.
        QVERIFY(source->CellPicture(first, box).isNull());
        QVERIFY(TLWPictureLoader::Of(file.Pictures).Pending() <= 1);
        QTRY_COMPARE(changed.count(), 1);
        const QList<QVariant> args = changed.takeFirst();
        QCOMPARE(args.at(0).toModelIndex(), first);
        QVERIFY(args.at(2).value<QList<int>>().contains(TGridRole::Picture));
        const QImage red = source->CellPicture(first, box);
        QCOMPARE(red.size(), QSize(80, 40));
        QCOMPARE(Middle(red), QColor(Qt::red));
        // Another size is decoded anew and kept apart.
        QVERIFY(source->CellPicture(first, QSize(20, 20)).isNull());
        QTRY_COMPARE(source->CellPicture(first, QSize(20, 20)).size(), QSize(20, 10));
        QCOMPARE(source->CellPicture(first, box).size(), QSize(80, 40));

        // No picture: nothing to decode and nothing reported.
        changed.clear();
        QVERIFY(source->CellPicture(model.index(2, column), box).isNull());
        QCOMPARE(TLWPictureLoader::Of(file.Pictures).Pending(), 0);
        // Bytes that are no picture: reported once, then left alone.
        QVERIFY(source->CellPicture(model.index(3, column), box).isNull());
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(source->CellPicture(model.index(3, column), box).isNull());
        QCOMPARE(TLWPictureLoader::Of(file.Pictures).Pending(), 0);
        // Only picture cells have pictures.
        QVERIFY(
            source->CellPicture(model.index(0, model.ColumnOfField(QStringLiteral("Name"))), box).isNull());
        QVERIFY(!model.data(first).isValid());
        QVERIFY(!model.data(first, TGridRole::SortValue).isValid());
    }

    // A picture changed while it was decoded is not kept in its old form; the cell is reported
    // and the next request decodes the new picture.
    void aChangedPictureIsDecodedAgain() {
        TPictureFile file({Encode(Filled(64, 64, Qt::red), "png")});
        TLWDataSetModel model(&file.Pictures);
        const QModelIndex cell = model.index(0, model.ColumnOfField(QStringLiteral("Pic")));
        QTRY_COMPARE(Middle(model.CellPicture(cell, QSize(32, 32))), QColor(Qt::red));

        file.Pictures.First();
        file.Pictures.Edit();
        file.Pictures.SetValue(QStringLiteral("Pic"), Encode(Filled(64, 64, Qt::green), "png"));
        file.Pictures.Post();
        QTRY_COMPARE(Middle(model.CellPicture(cell, QSize(32, 32))), QColor(Qt::green));
    }

    // Many requests while the threads are busy: the newest are served, the oldest dropped, and
    // the number waiting stays bounded.
    void waitingRequestsAreBounded() {
        QList<QByteArray> pictures;
        const QByteArray png = Encode(Filled(32, 32, Qt::magenta), "png");
        for (int i = 0; i < 40; ++i)
            pictures << png;
        TPictureFile file(pictures);
        TLWDataSetModel model(&file.Pictures);
        const int column = model.ColumnOfField(QStringLiteral("Pic"));
        for (int size = 1; size <= 20; ++size)
            for (int row = 0; row < 40; ++row)
                model.CellPicture(model.index(row, column), QSize(size, size));
        QVERIFY(TLWPictureLoader::Of(file.Pictures).Waiting() <= TLWPictureLoader::MaxWaiting);
        QTRY_COMPARE(TLWPictureLoader::Of(file.Pictures).Pending(), 0);
        // The last asked for is there.
        QVERIFY(!model.CellPicture(model.index(39, column), QSize(20, 20)).isNull());
    }
};

QTEST_MAIN(TestLWPictureCache)
#include "tst_LWPictureCache.moc"
