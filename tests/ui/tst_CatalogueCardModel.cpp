// The cards of a result tab: the cells a card shows, ids that stay with their cards while others
// come and go, items freed with their cards unless handed over, thumbnails, and Qt's model checks.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "PictureSamples.h"
#include "TImageComboItem.h"
#include "dmImages.h"
#include "uCatalogueCardModel.h"
#include "uDefaults.h"
#include "uObjs.h"
#include "uZTStrings.h"

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Metal and coin type are set to code 0, and a caller can pass 0 for year or weight to get empty
// cells. The caller holds the only reference until it hands the item to a model.
std::shared_ptr<TMetalAsset> coin(const QString& name, int year = 2019, double grams = 31.1035) {
    auto item = std::make_shared<TMetalAsset>();
    item->Name = name;
    item->Year = year;
    item->WeightG = grams;
    item->Metal = 0;
    item->CoinType = 0;
    return item;
}

// The picture is loaded from encoded bytes. PNG is lossless, so the tests can compare pixel
// colours exactly after decoding.
TImagePicture picture(const QColor& colour, int width = 40, int height = 20) {
    TImagePicture result;
    result.LoadFromData(PictureSamples::Encode(PictureSamples::Filled(width, height, colour), "png"));
    return result;
}

QVariant cell(const TCatalogueCardModel& model, int row, int column, int role = TGridRole::DisplayText) {
    return model.data(model.index(row, column), role);
}

} // namespace

class TestCatalogueCardModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void cellsOfACard();
    void idsStayWithTheirCards();
    void cardsFreeTheirItemsUnlessHandedOver();
    void thumbnails();
    void passesTheModelChecks();

private:
    // Owns the image module, while the global DataModuleImages only points to it. The two must be
    // set and cleared together.
    std::unique_ptr<TDataModuleImages> m_images;
};

void TestCatalogueCardModel::initTestCase() {
    CreateLanguageObject();
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    InitializeObjs();
    m_images = std::make_unique<TDataModuleImages>();
    DataModuleImages = m_images.get();
}

// The global pointer is cleared before the module is destroyed, so it never points to a dead
// object. The rest is undone in the reverse order of initTestCase.
void TestCatalogueCardModel::cleanupTestCase() {
    DataModuleImages = nullptr;
    m_images.reset();
    FinalizeObjs();
    FreeLanguageObject();
}

void TestCatalogueCardModel::cellsOfACard() {
    TCatalogueCardModel model;
    auto item = coin(QStringLiteral("Maple Leaf"));
    item->Purity = QStringLiteral(".9999");
    item->MintName = QStringLiteral("Royal Canadian Mint");
    item->Series = QStringLiteral("   ");
    item->Country = QStringLiteral("CA");
    item->Relevance = 31;
    // The shared pointer is copied, not moved, so the test can still ask the same item for its
    // caption below.
    const quint64 id = model.AddCard(item, picture(Qt::yellow));
    QCOMPARE(model.CardCount(), 1);
    QCOMPARE(model.columnCount(), int(TCatalogueCardModel::ColumnCount));

    using M = TCatalogueCardModel;
    QCOMPARE(cell(model, 0, M::colName).toString(), QStringLiteral("Maple Leaf"));
    QCOMPARE(cell(model, 0, M::colCaption).toString(), item->GetCaption());
    // One cell answers differently by role: the display role gives formatted text, the sort role
    // the bare number, so weights sort by value and not as text.
    QCOMPARE(cell(model, 0, M::colWeight).toString(), WeightToText(31.1035));
    QCOMPARE(cell(model, 0, M::colWeight, TGridRole::SortValue).toDouble(), 31.1035);
    QCOMPARE(cell(model, 0, M::colYear, TGridRole::SortValue).toInt(), 2019);
    QCOMPARE(cell(model, 0, M::colPurity).toString(), QStringLiteral(".9999"));
    QCOMPARE(cell(model, 0, M::colMint).toString(), QStringLiteral("Royal Canadian Mint"));
    // A text that is blank once trimmed is an empty cell.
    QVERIFY(!cell(model, 0, M::colSeries, TGridRole::EditValue).isValid());
    // The country as its flag and name.
    QCOMPARE(cell(model, 0, M::colCountry, TGridRole::EditValue).toString(), QStringLiteral("CA"));
    QCOMPARE(cell(model, 0, M::colCountry).toString(),
             DataModuleImages->ImageComboBoxItemCountries->DisplayText(QStringLiteral("CA")));
    // The comparison above would also pass if both sides were empty, so the text is checked on its
    // own.
    QVERIFY(!cell(model, 0, M::colCountry).toString().isEmpty());
    QVERIFY(!cell(model, 0, M::colCountry, Qt::DecorationRole).value<QIcon>().isNull());
    QCOMPARE(cell(model, 0, M::colRelevance, TGridRole::SortValue).toInt(), 31);
    // The key role returns the card's id, even when asked through the name column.
    QCOMPARE(cell(model, 0, M::colName, TGridRole::Key).toLongLong(), qint64(id));
    QCOMPARE(model.headerData(M::colDataPointer, Qt::Horizontal, TGridRole::FieldName).toString(),
             QStringLiteral("DataPointer"));
    QCOMPARE(M::FieldName(M::colThumb), QStringLiteral("Thumb"));
    QVERIFY(!(model.flags(model.index(0, M::colName)) & Qt::ItemIsEditable));

    // A year and a weight of 0 are empty cells, sorted as no value.
    model.AddCard(coin(QStringLiteral("Bar"), 0, 0.0), TImagePicture());
    QVERIFY(!cell(model, 1, M::colYear, TGridRole::SortValue).isValid());
    QVERIFY(!cell(model, 1, M::colWeight, TGridRole::SortValue).isValid());
    QCOMPARE(cell(model, 1, M::colWeight).toString(), QString());

    // A server's text is never read as markup in a hint.
    model.AddCard(coin(QStringLiteral("<b>Bold</b> & <i>co</i>")), TImagePicture());
    // The name holds both tags and an ampersand. Each must arrive escaped, because a tool tip that
    // looks like rich text would be rendered as such.
    const QString hint = cell(model, 2, M::colName, Qt::ToolTipRole).toString();
    QVERIFY(hint.contains(QStringLiteral("&lt;b&gt;Bold&lt;/b&gt; &amp;")));
    QVERIFY(!hint.contains(QStringLiteral("<b>")));
}

void TestCatalogueCardModel::idsStayWithTheirCards() {
    TCatalogueCardModel model;
    QList<quint64> ids;
    for (int i = 0; i < 6; ++i)
        ids.append(model.AddCard(coin(QStringLiteral("Coin %1").arg(i)), TImagePicture()));
    // A set drops duplicates, so a size of 6 proves that all six ids differ.
    QCOMPARE(QSet<quint64>(ids.begin(), ids.end()).size(), 6);

    // The rows are unsorted, one is given twice, and 99 and -1 do not exist. All numbers mean rows
    // as they were before the call: 1, 2 and 4 go, so cards 0, 3 and 5 end up in rows 0, 1 and 2.
    // Removing them one after another in the given order would hit shifted rows.
    model.RemoveCards({4, 1, 1, 2, 99, -1});
    QCOMPARE(model.CardCount(), 3);
    for (int removed : {1, 2, 4})
        QCOMPARE(model.RowOfCard(ids[removed]), -1);
    QCOMPARE(model.RowOfCard(ids[0]), 0);
    QCOMPARE(model.RowOfCard(ids[3]), 1);
    QCOMPARE(model.RowOfCard(ids[5]), 2);
    QCOMPARE(model.Item(1)->Name, QStringLiteral("Coin 3"));

    // An id is never given again, not even after the model was emptied.
    model.Clear();
    QCOMPARE(model.CardCount(), 0);
    // Restarting the count after Clear() would let an old id find a new card.
    const quint64 later = model.AddCard(coin(QStringLiteral("Later")), TImagePicture());
    QVERIFY(!ids.contains(later));
    QCOMPARE(model.RowOfCard(ids[0]), -1);
}

void TestCatalogueCardModel::cardsFreeTheirItemsUnlessHandedOver() {
    // Weak pointers watch the items without keeping them alive, so expired() tells whether the
    // last owner has let go.
    std::weak_ptr<TMetalAsset> removed, cleared, handed;
    // Declared outside the inner block so that the item taken from the model outlives it.
    std::shared_ptr<TMetalAsset> taken;
    {
        TCatalogueCardModel model;
        auto first = coin(QStringLiteral("Removed"));
        auto second = coin(QStringLiteral("Handed"));
        auto third = coin(QStringLiteral("Cleared"));
        removed = first;
        handed = second;
        cleared = third;
        // Moving gives up the test's own reference. With a copy, the item would stay alive in the
        // local variable and removed.expired() could not become true inside the block.
        model.AddCard(std::move(first), TImagePicture());
        model.AddCard(std::move(second), TImagePicture());
        model.AddCard(std::move(third), TImagePicture());
        // The temporary from lock() ends with this statement and leaves no extra owner behind.
        QCOMPARE(model.RowOfItem(handed.lock().get()), 1);

        // Taking hands over the item but leaves the card in its row. Item(1) and the data pointer
        // cell are empty afterwards, and a second TakeItem(1) returns null.
        taken = model.TakeItem(1);
        QCOMPARE(taken->Name, QStringLiteral("Handed"));
        QVERIFY(!model.Item(1));
        QVERIFY(!cell(model, 1, TCatalogueCardModel::colDataPointer, TGridRole::EditValue).isValid());
        QVERIFY(!model.TakeItem(1));
        // The card keeps showing what it showed.
        QCOMPARE(cell(model, 1, TCatalogueCardModel::colName).toString(), QStringLiteral("Handed"));

        // Removing both rows frees only the first item, since the second now belongs to the taken
        // pointer. The third card is untouched and keeps its item until the model is destroyed.
        model.RemoveCards({0, 1});
        QVERIFY(removed.expired());
        QVERIFY(!handed.expired());
        QVERIFY(!cleared.expired());
    }
    // The model's end frees what its cards still own.
    QVERIFY(cleared.expired());
    QVERIFY(!handed.expired());
}

void TestCatalogueCardModel::thumbnails() {
    TCatalogueCardModel model;
    model.AddCard(coin(QStringLiteral("A")), picture(Qt::yellow, 450, 450));
    model.AddCard(coin(QStringLiteral("B")), TImagePicture());
    // Created after both cards were added, so the spy counts only what SetThumbnail() causes.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    const QModelIndex thumb = model.index(0, TCatalogueCardModel::colThumb);
    // The square 450 x 450 picture is scaled down to fill the 150 x 150 box completely.
    QImage shown = model.CellPicture(thumb, QSize(150, 150));
    QCOMPARE(shown.size(), QSize(150, 150));
    QCOMPARE(shown.pixelColor(75, 75), QColor(Qt::yellow));
    // No picture, no image; other cells have none.
    QVERIFY(model.CellPicture(model.index(1, TCatalogueCardModel::colThumb), QSize(150, 150)).isNull());
    QVERIFY(model.CellPicture(model.index(0, TCatalogueCardModel::colName), QSize(150, 150)).isNull());

    // The downloaded thumbnail replaces the blank one, in proportion.
    model.SetThumbnail(0, picture(Qt::blue, 300, 200));
    // One replaced thumbnail must give exactly one dataChanged. Argument 0 is the top left index
    // and argument 2 the list of changed roles, which has to name the picture role for views that
    // watch it.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].value<QModelIndex>(), thumb);
    QVERIFY(changed[0][2].value<QList<int>>().contains(TGridRole::Picture));
    shown = model.CellPicture(thumb, QSize(150, 150));
    // Fitting 300 x 200 into 150 x 150 halves both sides to keep the proportion. The height is
    // then 100, so the centre pixel lies at (75, 50).
    QCOMPARE(shown.size(), QSize(150, 100));
    QCOMPARE(shown.pixelColor(75, 50), QColor(Qt::blue));
    // The edit value still holds the picture at its full size; scaling applies only to what
    // CellPicture() returns.
    QCOMPARE(PictureSamples::SizeOf(model.data(thumb, TGridRole::EditValue).toByteArray()), QSize(300, 200));
    // Pictures have no order, so the sort role gives no value.
    QVERIFY(!model.data(thumb, TGridRole::SortValue).isValid());
    // A row that is gone changes nothing.
    model.SetThumbnail(5, picture(Qt::red));
    QCOMPARE(changed.size(), 1);
}

void TestCatalogueCardModel::passesTheModelChecks() {
    TCatalogueCardModel model;
    // The tester follows the model's signals and checks its consistency at each change, reporting
    // problems as test failures. Declared after the model, it is destroyed before it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int i = 0; i < 10; ++i)
        model.AddCard(coin(QStringLiteral("Coin %1").arg(i), 2000 + i), TImagePicture());
    // The rows cover both ends and a neighbouring pair in the middle, so the removal cannot be one
    // single range. Six of the ten cards remain, enough for the rows used next.
    model.RemoveCards({0, 3, 4, 9});
    model.TakeItem(2);
    model.SetThumbnail(1, picture(Qt::green));
    model.Clear();
    // Adding after Clear() checks that the emptied model can start again at row 0.
    model.AddCard(coin(QStringLiteral("Again")), TImagePicture());
    QCOMPARE(model.rowCount(), 1);
}

// Unlike the rules test, this one needs a GUI application, because it works with icons.
QTEST_MAIN(TestCatalogueCardModel)
#include "tst_CatalogueCardModel.moc"
