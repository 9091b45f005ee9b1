// The vertical grid over a model with the grid roles: rows bound to fields by name, captions from
// the model, categories that fold, hidden rows, the record following the model, long texts wrapped
// and cut, picture rows painted from the picture source and their clicks.

#include "TGridRoles.h"
#include "TVerticalGrid.h"

#include <QImage>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

namespace {

// Records with the fields Name, Year, Notes and Photo; each record's photo is a red picture twice
// as wide as high, except record 1, which has none.
class TRecordModel : public QStandardItemModel, public TGridPictureSource {
public:
    // Each column gets two header texts. The one under TGridRole::FieldName is what grid rows bind
    // to, the one under DisplayRole is the label they show: column 0 is the field "Name" with the
    // label "The name".
    explicit TRecordModel(int rows) : QStandardItemModel(rows, 4) {
        static const char* names[] = {"Name", "Year", "Notes", "Photo"};
        for (int c = 0; c < 4; ++c) {
            setHeaderData(c, Qt::Horizontal, QString::fromLatin1(names[c]), TGridRole::FieldName);
            setHeaderData(c, Qt::Horizontal,
                          QStringLiteral("The %1").arg(QString::fromLatin1(names[c]).toLower()),
                          Qt::DisplayRole);
        }
        // The numbers make each value tell its record: record 2 holds "Item 2" and 2002. Notes and
        // Photo stay empty until a test fills them.
        for (int r = 0; r < rows; ++r) {
            setData(index(r, 0), QStringLiteral("Item %1").arg(r));
            setData(index(r, 1), QString::number(2000 + r));
        }
    }

    // Mutable because CellPicture is const and still counts its calls here.
    mutable int PictureRequests = 0;
    // While false, CellPicture answers with a null image for every record, as a source does whose
    // picture is not decoded yet.
    bool PicturesAtHand = true;

    // The request is counted before the decision, so one answered with a null image counts too.
    // Only the width of size is used: a width of 100 gives a picture of 100 by 50, whatever height
    // was asked for.
    QImage CellPicture(const QModelIndex& index, const QSize& size) const override {
        ++PictureRequests;
        if (!PicturesAtHand || index.row() == 1)
            return {};
        QImage image(size.width(), size.width() / 2, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    }
};

// The grid with a category "Main" (Name, Year), a category "More" (Notes, Photo) over model.
struct TShownGrid {
    TVerticalGrid Grid;
    // The indexes the Add calls return. Categories and rows share one numbering, so either kind
    // can go to RowCaption, RowRect or FindRow's result.
    int Main, Name, Year, More, Notes, Photo;
    // The grid is handed the model's address, so the model has to outlive it. The tests declare
    // the model first, which destroys it last.
    explicit TShownGrid(QAbstractItemModel& model) {
        // The order of the Add calls builds the tree: a row belongs to the category added last
        // before it.
        Main = Grid.AddCategory(QStringLiteral("Main"), QStringLiteral("Main things"));
        Name = Grid.AddRow(QStringLiteral("rowName"), QStringLiteral("Name"));
        // The third argument is a caption of the row's own, which wins over the model's label.
        Year = Grid.AddRow(QStringLiteral("rowYear"), QStringLiteral("Year"), QStringLiteral("Minted"));
        More = Grid.AddCategory(QStringLiteral("More"), QStringLiteral("More things"));
        Notes = Grid.AddRow(QStringLiteral("rowNotes"), QStringLiteral("Notes"));
        Photo = Grid.AddPictureRow(QStringLiteral("rowPhoto"), QStringLiteral("Photo"));
        // This selects no record. A test that wants values calls SetRecord afterwards.
        Grid.SetModel(&model);
        Grid.resize(400, 500);
        Grid.show();
    }
};

} // namespace

// Every test builds its own model and grid, so no state passes from one to the next. The slot
// ending in _data supplies the table for the slot of the same name, which Qt Test runs once per
// table row.
class TestVerticalGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsShowTheRecordsFields();
    void shownRowsFollowVisibilityAndFolding_data();
    void shownRowsFollowVisibilityAndFolding();
    void clickOnACategoryFoldsIt();
    void recordFollowsTheModel();
    void longTextsGrowTheRowUpToTheLimit();
    void picturesArePaintedAndClicked();
    void aDecodedPictureRepaints();
};

void TestVerticalGrid::rowsShowTheRecordsFields() {
    TRecordModel model(3);
    TShownGrid shown(model);
    // A model with records is not enough: until SetRecord the record is -1 and the texts are
    // empty.
    QCOMPARE(shown.Grid.Record(), -1);
    QCOMPARE(shown.Grid.RowText(shown.Name), QString());
    shown.Grid.SetRecord(2);
    QCOMPARE(shown.Grid.RowText(shown.Name), QStringLiteral("Item 2"));
    QCOMPARE(shown.Grid.RowText(shown.Year), QStringLiteral("2002"));
    // The model's label, unless the row has a caption of its own.
    QCOMPARE(shown.Grid.RowCaption(shown.Name), QStringLiteral("The name"));
    QCOMPARE(shown.Grid.RowCaption(shown.Year), QStringLiteral("Minted"));
    QCOMPARE(shown.Grid.RowCaption(shown.Main), QStringLiteral("Main things"));
    QCOMPARE(shown.Grid.FindRow(QStringLiteral("rowNotes")), shown.Notes);
    // Names are matched with case, and -1 reports that none was found.
    QCOMPARE(shown.Grid.FindRow(QStringLiteral("rownotes")), -1);
    QVERIFY(shown.Grid.IsPicture(shown.Photo));
    // A picture row has no text, even with a record selected.
    QCOMPARE(shown.Grid.RowText(shown.Photo), QString());
    // A field the model lacks shows nothing; out of range shows no record.
    const int missing = shown.Grid.AddRow(QStringLiteral("rowGone"), QStringLiteral("Gone"));
    QCOMPARE(shown.Grid.RowText(missing), QString());
    // With neither a caption of its own nor a label in the model, the row falls back to its field
    // name.
    QCOMPARE(shown.Grid.RowCaption(missing), QStringLiteral("Gone"));
    // Three records have the indexes 0 to 2, so 3 is the first one out of range. It ends as -1 and
    // is not clamped to 2.
    shown.Grid.SetRecord(3);
    QCOMPARE(shown.Grid.Record(), -1);
    // A changed value shows at once.
    shown.Grid.SetRecord(0);
    model.setData(model.index(0, 0), QStringLiteral("Renamed"));
    QCOMPARE(shown.Grid.RowText(shown.Name), QStringLiteral("Renamed"));
}

void TestVerticalGrid::shownRowsFollowVisibilityAndFolding_data() {
    // All three columns hold row names, not indexes. The test turns the first two into indexes
    // with FindRow.
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("folded");
    QTest::addColumn<QStringList>("expected");
    // This is the order in which TShownGrid adds them, and the shown rows must keep it.
    const QStringList all{"Main", "rowName", "rowYear", "More", "rowNotes", "rowPhoto"};
    QTest::newRow("all") << QStringList{} << QStringList{} << all;
    QTest::newRow("a row hidden") << QStringList{"rowYear"} << QStringList{}
                                  << QStringList{"Main", "rowName", "More", "rowNotes", "rowPhoto"};
    // A folded category stays visible itself and only its rows go, while a hidden one in the next
    // case goes together with its rows.
    QTest::newRow("a category folded")
        << QStringList{} << QStringList{"Main"} << QStringList{"Main", "More", "rowNotes", "rowPhoto"};
    QTest::newRow("a category hidden hides its rows")
        << QStringList{"More"} << QStringList{} << QStringList{"Main", "rowName", "rowYear"};
    QTest::newRow("both folded") << QStringList{} << QStringList{"Main", "More"}
                                 << QStringList{"Main", "More"};
}

void TestVerticalGrid::shownRowsFollowVisibilityAndFolding() {
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, folded);
    QFETCH(QStringList, expected);
    TRecordModel model(1);
    TShownGrid shown(model);
    shown.Grid.SetRecord(0);
    // Hiding and folding happen inside one update block, so the shown rows are read only after
    // EndUpdate has closed it.
    shown.Grid.BeginUpdate();
    for (const QString& name : hidden)
        shown.Grid.SetRowVisible(shown.Grid.FindRow(name), false);
    for (const QString& name : folded)
        shown.Grid.SetExpanded(shown.Grid.FindRow(name), false);
    shown.Grid.EndUpdate();
    QStringList names;
    for (int row : shown.Grid.ShownRows())
        names << shown.Grid.RowName(row);
    QCOMPARE(names, expected);
    // The rows lie one under the other, without gaps.
    int bottom = 0;
    // QRect::bottom() is the last line inside the rectangle, hence the + 1: a row with top 0 and
    // height 20 has bottom 19, and the next one must start at 20.
    for (int row : shown.Grid.ShownRows()) {
        const QRect rect = shown.Grid.RowRect(row);
        QCOMPARE(rect.top(), bottom);
        bottom = rect.bottom() + 1;
    }
    // A hidden row keeps its index and can still be found by name, but its rectangle is empty.
    for (const QString& name : hidden)
        QVERIFY(shown.Grid.RowRect(shown.Grid.FindRow(name)).isEmpty());
}

void TestVerticalGrid::clickOnACategoryFoldsIt() {
    TRecordModel model(1);
    TShownGrid shown(model);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.Grid));
    // Taken before the click and used for the second one too: Main is the first row, so folding
    // what lies under it does not move it.
    const QRect main = shown.Grid.RowRect(shown.Main);
    QTest::mouseClick(shown.Grid.viewport(), Qt::LeftButton, {}, main.center());
    QVERIFY(!shown.Grid.Expanded(shown.Main));
    QVERIFY(shown.Grid.RowRect(shown.Name).isEmpty());
    // With Name and Year gone, the next category closes up directly under Main.
    QCOMPARE(shown.Grid.RowRect(shown.More).top(), main.bottom() + 1);
    QTest::mouseClick(shown.Grid.viewport(), Qt::LeftButton, {}, main.center());
    QVERIFY(shown.Grid.Expanded(shown.Main));
    QVERIFY(!shown.Grid.RowRect(shown.Name).isEmpty());
}

void TestVerticalGrid::recordFollowsTheModel() {
    TRecordModel model(5);
    TShownGrid shown(model);
    shown.Grid.SetRecord(3);
    // Two records above the current one go, so its index drops from 3 to 1 while it stays the same
    // record, "Item 3".
    model.removeRows(0, 2);
    QCOMPARE(shown.Grid.Record(), 1);
    QCOMPARE(shown.Grid.RowText(shown.Name), QStringLiteral("Item 3"));
    // A record inserted above pushes the index up again, from 1 to 2.
    model.insertRows(0, 1);
    QCOMPARE(shown.Grid.Record(), 2);
    // This removes the current record itself. The grid then has no record and does not move on to
    // a neighbour.
    model.removeRows(2, 1);
    QCOMPARE(shown.Grid.Record(), -1);
    QCOMPARE(shown.Grid.RowText(shown.Name), QString());
    // Columns moved or renamed: rows stay with their fields.
    shown.Grid.SetRecord(0);
    // The new first column shifts the fields one place to the right, so Year moves from column 1
    // to column 2.
    model.insertColumns(0, 1);
    QCOMPARE(shown.Grid.RowText(shown.Year), model.index(0, 2).data().toString());
    model.setHeaderData(2, Qt::Horizontal, QStringLiteral("Other"), TGridRole::FieldName);
    QCOMPARE(shown.Grid.RowText(shown.Year), QString());
    // A null model is accepted and drops the record with it.
    shown.Grid.SetModel(nullptr);
    QCOMPARE(shown.Grid.Record(), -1);
    QCOMPARE(shown.Grid.RowText(shown.Name), QString());
}

void TestVerticalGrid::longTextsGrowTheRowUpToTheLimit() {
    TRecordModel model(1);
    TShownGrid shown(model);
    shown.Grid.SetRecord(0);
    // The empty Notes row is already one line high, the same as a row with a short text. All later
    // heights are counted from this one.
    const int one = shown.Grid.RowRect(shown.Notes).height();
    QCOMPARE(shown.Grid.RowRect(shown.Name).height(), one);
    model.setData(model.index(0, 2), QStringLiteral("first\nsecond\nthird"));
    const int spacing = QFontMetrics(shown.Grid.font()).lineSpacing();
    // Three lines need two more than the one line already in the base height. The height is read
    // straight after setData, so the layout may not wait for the event loop.
    QCOMPARE(shown.Grid.RowRect(shown.Notes).height(), one + 2 * spacing);
    QStringList many;
    for (int i = 0; i < 100; ++i)
        many << QStringLiteral("line %1").arg(i);
    model.setData(model.index(0, 2), many.join(QLatin1Char('\n')));
    // A hundred lines are cut to MaxLines. The base height already includes the first of them, so
    // MaxLines - 1 are added.
    QCOMPARE(shown.Grid.RowRect(shown.Notes).height(), one + (TVerticalGrid::MaxLines - 1) * spacing);
    // The rows under it move down.
    QCOMPARE(shown.Grid.RowRect(shown.Photo).top(), shown.Grid.RowRect(shown.Notes).bottom() + 1);
}

void TestVerticalGrid::picturesArePaintedAndClicked() {
    TRecordModel model(2);
    TShownGrid shown(model);
    shown.Grid.SetPictureHeight(100);
    shown.Grid.SetRecord(0);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.Grid));
    const QRect photo = shown.Grid.RowRect(shown.Photo);
    // The row may be higher than the picture height, for example by margins, so only the lower
    // bound is checked.
    QVERIFY(photo.height() >= 100);
    const QImage painted = shown.Grid.viewport()->grab().toImage();
    // A point 20 pixels into the value column, at half the row's height, where the painted picture
    // must cover it.
    const QPoint inside(shown.Grid.HeaderWidth() + 20, photo.center().y());
    // The grabbed image counts device pixels and the point logical ones. At a ratio of 2, the
    // point (150, 200) is pixel (300, 400).
    QCOMPARE(painted.pixelColor(inside * painted.devicePixelRatio()), QColor(Qt::red));

    QSignalSpy clicked(&shown.Grid, &TVerticalGrid::PictureClicked);
    // On the header: nothing.
    QTest::mouseClick(shown.Grid.viewport(), Qt::LeftButton, {}, QPoint(10, photo.center().y()));
    QCOMPARE(clicked.count(), 0);
    QTest::mouseClick(shown.Grid.viewport(), Qt::LeftButton, {}, inside);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().at(0).toInt(), shown.Photo);
    // The signal carries the grid row first and then the model index of the picture's cell: record
    // 0, column 3.
    QCOMPARE(clicked.first().at(1).value<QModelIndex>(), model.index(0, 3));
    // A record without a picture: nothing to open.
    shown.Grid.SetRecord(1);
    // The source gives record 1 a null image, so the same click that counted before adds nothing
    // and the count stays 1.
    QTest::mouseClick(shown.Grid.viewport(), Qt::LeftButton, {}, inside);
    QCOMPARE(clicked.count(), 1);
    // Nor a text row.
    shown.Grid.SetRecord(0);
    QTest::mouseClick(shown.Grid.viewport(), Qt::LeftButton, {}, shown.Grid.RowRect(shown.Name).center());
    QCOMPARE(clicked.count(), 1);
}

void TestVerticalGrid::aDecodedPictureRepaints() {
    TRecordModel model(1);
    // Set before the grid exists, so that no early paint can get hold of the red picture.
    model.PicturesAtHand = false;
    TShownGrid shown(model);
    shown.Grid.SetRecord(0);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.Grid));
    const QRect photo = shown.Grid.RowRect(shown.Photo);
    const QPoint inside(shown.Grid.HeaderWidth() + 20, photo.center().y());
    QImage painted = shown.Grid.viewport()->grab().toImage();
    QVERIFY(painted.pixelColor(inside * painted.devicePixelRatio()) != QColor(Qt::red));
    // A folded category's picture is not asked for.
    shown.Grid.SetExpanded(shown.More, false);
    // Reset only after folding, because the paints before it have already asked for the picture.
    // The grab then paints at once, without waiting for the event loop.
    model.PictureRequests = 0;
    shown.Grid.viewport()->grab();
    QCOMPARE(model.PictureRequests, 0);
    shown.Grid.SetExpanded(shown.More, true);
    model.PicturesAtHand = true;
    // Flipping the flag tells the grid nothing, so the signal is sent by hand for the Photo cell,
    // with the picture role alone.
    Q_EMIT model.dataChanged(model.index(0, 3), model.index(0, 3), {TGridRole::Picture});
    // The arriving picture must not change the row's place or height, which also keeps the point
    // taken earlier valid.
    QCOMPARE(shown.Grid.RowRect(shown.Photo), photo);
    painted = shown.Grid.viewport()->grab().toImage();
    QCOMPARE(painted.pixelColor(inside * painted.devicePixelRatio()), QColor(Qt::red));
}

// QTEST_MAIN creates the application object that widgets need. The moc file is included below it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestVerticalGrid)
#include "tst_VerticalGrid.moc"
