// The image and editor module: its pictures and image lists, the country list, the texts every
// field shows, the check lists' values, the size and weight editors' value-from-text rule, the
// pick-lists and their buttons, localisation, and the picture editor's messages.

#include "MessageDlgAnswer.h"
#include "PictureSamples.h"
#include "TCheckBoxItem.h"
#include "TCheckComboEdit.h"
#include "TCheckComboItem.h"
#include "TComboEdit.h"
#include "TComboItem.h"
#include "TCurrencyItem.h"
#include "TImageComboItem.h"
#include "TLookupComboEdit.h"
#include "TLookupComboItem.h"
#include "TPictureEdit.h"
#include "TPictureItem.h"
#include "TSpinItem.h"
#include "TTempSettingsRoot.h"
#include "TTextItem.h"
#include "TWebCamDialog.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "uBlankDatabase.h"
#include "uCoinPresetImages.h"
#include "uDefaults.h"
#include "uFileUtils.h"
#include "uPictureRules.h"
#include "uRegistry.h"
#include "uToolbarImages.h"
#include "uZTStrings.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Has to match the company and product in the branding line that initTestCase writes.
// editDictionary uses it to look into the store.
const QString kKey = QStringLiteral("Software\\Test Co\\Test Product");

// A failing check in here leaves only this helper: the test is marked as failed, but its caller
// goes on. The file is closed on return, so the caller can read it at once.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Appends an item with the required fields and the given ones, posts it; returns its key.
qint64 AddItem(TLWDataSet& items, const QList<QPair<QString, QVariant>>& values) {
    // The required fields are set first and the given ones after them, so a caller may replace,
    // say, the metal by passing a pair of that name. The key is read after Post, while the new row
    // is still the current one.
    items.Append();
    items.SetValue(QStringLiteral("Name"), QStringLiteral("Maple Leaf"));
    items.SetValue(QStringLiteral("Metal"), 0);
    items.SetValue(QStringLiteral("WeightG"), 31.1035);
    items.SetValue(QStringLiteral("CoinType"), 0);
    for (const auto& v : values)
        items.SetValue(v.first, v.second);
    items.Post();
    return items.GetValue(QStringLiteral("ID")).toLongLong();
}

// The codes of the country list in the order of their flags.
QStringList CountryCodes() {
    // The empty entry has image index -1 and is passed over. Sorting the rest by code gives the
    // order in which flagsOrder expects the flags, so a code's position in the result is its
    // flag's index.
    QStringList codes;
    for (const TImageComboItem::TEntry& e : DataModuleImages->ImageComboBoxItemCountries->Items())
        if (e.ImageIndex >= 0)
            codes << e.Value.toString();
    codes.sort();
    return codes;
}

} // namespace

// One settings root, one image module and one database serve the whole run, so what a test changes
// stays changed for the tests after it. The order of the slots therefore matters:
// modelDisplayAndSortRoles renames a mint that displayTexts expects under its first name.
class TestDmImages : public QObject {
    Q_OBJECT

private:
    // Declared first and so destroyed last: the database and the language files lie in this folder
    // and must outlast the modules below.
    QTemporaryDir m_dir;
    std::unique_ptr<TTempSettingsRoot> m_root;
    // Owns the object behind the global DataModuleImages, as m_data does for DM_InternalData. The
    // tests work through the globals.
    std::unique_ptr<TDataModuleImages> m_images;
    std::unique_ptr<TDM_InternalData> m_data;

private Q_SLOTS:
    // Builds from the ground up: language, settings root, settings, image module, then the
    // database. Each global pointer is set as soon as its module exists, so the steps that follow
    // can use it.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        CreateLanguageObject();
        SetLangFolderOverride(m_dir.filePath(QStringLiteral("Lang/")));
        QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
        // The expected texts below, such as "1,234.5" and "3/5/24", are those of this locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_root = std::make_unique<TTempSettingsRoot>();
        const QString branding = m_dir.filePath(QStringLiteral("reg.enc"));
        WriteFile(branding, "<OEM Name=\"Test\" Company=\"Test Co\" Product=\"Test Product\" />");
        InitializeDefaults(branding);
        m_images = std::make_unique<TDataModuleImages>();
        DataModuleImages = m_images.get();
        m_data = std::make_unique<TDM_InternalData>();
        DM_InternalData = m_data.get();
        const QString file = m_dir.filePath(QStringLiteral("collection.db"));
        // The blank database brings its own mints, which the tests look up by key, such as 2 for
        // "Perth Mint".
        CreateBlankDatabase(file);
        QVERIFY(m_data->OpenDatabase(file));
    }

    // Takes things down in the reverse order. Each global is cleared before its object is deleted,
    // so code that runs during the deletion finds null and not a dying object, and the settings
    // are closed while their root still exists.
    void cleanupTestCase() {
        DM_InternalData = nullptr;
        m_data.reset();
        DataModuleImages = nullptr;
        m_images.reset();
        FinalizeDefaults();
        m_root.reset();
    }

    // Runs before each test and each data row, and undoes the two settings that
    // currencyAndCustomFields and others change. The pick-lists and the database are not reset.
    void init() {
        Currency = QStringLiteral("USD");
        for (TLGWCustomField& f : CustomFields)
            f.DataType = cfdtText;
    }

    // 241 countries and the empty entry, sorted by name, with the names people use.
    void countryList() {
        const TImageComboItem& countries = *DataModuleImages->ImageComboBoxItemCountries;
        QCOMPARE(countries.Items().size(), 242);
        const QStringList codes = CountryCodes();
        QCOMPARE(codes.size(), 241);
        QCOMPARE(codes.first(), QStringLiteral("AD"));
        QCOMPARE(codes.last(), QStringLiteral("ZW"));
        // These codes must be absent from the list. The code itself is the failure message, so a
        // failing run names the one that slipped in.
        for (const char* left : {"AQ", "BL", "BQ", "CW", "GG", "IM", "JE", "MF", "SS", "SX"})
            QVERIFY2(!codes.contains(QLatin1String(left)), left);
        const QList<QPair<const char*, const char*>> names = {{"GB", "United Kingdom"},
                                                              {"US", "United States"},
                                                              {"KR", "South Korea"},
                                                              {"CI", "Ivory Coast"},
                                                              {"VA", "Holy See"},
                                                              {"MK", "Macedonia"},
                                                              {"SZ", "Swaziland"},
                                                              {"AN", "Netherlands Antilles"},
                                                              {"CS", "Serbia and Montenegro"},
                                                              {"DE", "Germany"},
                                                              {"RU", "Russia"},
                                                              {"TW", "Taiwan"}};
        for (const auto& n : names)
            QCOMPARE(countries.DisplayText(QString::fromLatin1(n.first)), QString::fromUtf8(n.second));
        // Sorted by name; the empty entry between El Salvador and Equatorial Guinea.
        QStringList shown;
        for (const TImageComboItem::TEntry& e : countries.Items())
            shown << e.Description;
        // If there were no such entry the index would be -1, and value() would answer an empty
        // string for the positions around it, so the next two comparisons fail without reading
        // outside the list.
        const int empty = int(shown.indexOf(QStringLiteral("Empty")));
        QCOMPARE(shown.value(empty - 1), QStringLiteral("El Salvador"));
        QCOMPARE(shown.value(empty + 1), QStringLiteral("Equatorial Guinea"));
        // The value of this entry is an empty string that is not null. The difference counts: an
        // empty code reads "Empty", but no value at all reads "N/A", as the end of the test shows.
        QCOMPARE(countries.Items()[empty].Value, QVariant(QString(QLatin1String(""))));
        QCOMPARE(countries.Items()[empty].ImageIndex, -1);
        QCOMPARE(shown.first(), QStringLiteral("Afghanistan"));
        // The ring on the first letter is ignored when sorting, so the name stands among the As.
        // By plain character codes it would come after Z.
        QVERIFY(shown.indexOf(QStringLiteral("\u00C5land Islands")) <
                shown.indexOf(QStringLiteral("Albania")));
        // A code not in the list, and no code at all, read "N/A"; the empty code is the empty entry.
        QCOMPARE(countries.DisplayText(QStringLiteral("ZZ")), QStringLiteral("N/A"));
        QCOMPARE(countries.DisplayText(QVariant()), QStringLiteral("N/A"));
        QCOMPARE(countries.DisplayText(QString(QLatin1String(""))), QStringLiteral("Empty"));
    }

    // Each code's flag is the famfamfam flag of that code, at the code's alphabetical position.
    void flagsOrder() {
        // Compares every flag pixel by pixel with the picture of the same code in the system's
        // flag folder, which has to be installed for this test to pass.
        const TImageComboItem& countries = *DataModuleImages->ImageComboBoxItemCountries;
        const TImageList& flags = DataModuleImages->ilCountries;
        QCOMPARE(flags.Count(), 241);
        QCOMPARE(flags.Size(), QSize(16, 16));
        const QStringList codes = CountryCodes();
        for (const TImageComboItem::TEntry& e : countries.Items()) {
            if (e.ImageIndex < 0)
                continue;
            const QString code = e.Value.toString();
            QCOMPARE(e.ImageIndex, int(codes.indexOf(code)));
            const QImage source(
                QStringLiteral("/usr/share/flags/countries/16x11/%1.png").arg(code.toLower()));
            QVERIFY2(!source.isNull(), qPrintable(code));
            const QImage flag = flags.Image(e.ImageIndex).convertToFormat(QImage::Format_ARGB32);
            const QImage expected = source.convertToFormat(QImage::Format_ARGB32);
            // The flag is centred in its 16 by 16 cell. A picture 11 pixels high starts at row (16
            // - 11) / 2 = 2, and one 16 wide at column 0.
            const int top = (16 - expected.height()) / 2, left = (16 - expected.width()) / 2;
            // The same pixels, but for the rounding of half-transparent ones on the way to the screen.
            const auto near = [](QRgb a, QRgb b) {
                // A fully transparent pixel has no visible colour, so only its transparency is
                // compared.
                if (qAlpha(b) == 0)
                    return qAlpha(a) == 0;
                // Colours are stored multiplied by their alpha on the way, and at low alpha much
                // is lost. At alpha 2 a value of 100 becomes 1 and comes back as 127, hence the
                // wide margin below 64 and the narrow one above.
                const int tolerance = qAlpha(b) < 64 ? 64 : 3;
                return qAbs(qAlpha(a) - qAlpha(b)) <= 1 && qAbs(qRed(a) - qRed(b)) <= tolerance &&
                       qAbs(qGreen(a) - qGreen(b)) <= tolerance && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
            };
            for (int y = 0; y < expected.height(); ++y)
                for (int x = 0; x < expected.width(); ++x)
                    QVERIFY2(near(flag.pixel(x + left, y + top), expected.pixel(x, y)), qPrintable(code));
            // Row 0 lies in the empty band above the flag and has to stay transparent.
            QCOMPARE(qAlpha(flag.pixel(8, 0)), 0);
        }
        QCOMPARE(countries.Items()[countries.IndexOfValue(QStringLiteral("AD"))].ImageIndex, 0);
        QCOMPARE(countries.Items()[countries.IndexOfValue(QStringLiteral("ZW"))].ImageIndex, 240);
    }

    void imageListsAndShelves() {
        const TDataModuleImages& m = *DataModuleImages;
        QCOMPARE(m.ilToolbarSmall.Count(), ToolbarImageCount);
        QCOMPARE(m.ilToolbarLarge.Count(), ToolbarImageCount);
        QCOMPARE(ToolbarImageCount, 71);
        for (int i = 0; i < ToolbarImageCount; ++i) {
            QCOMPARE(m.ilToolbarSmall.Image(i).size(), QSize(16, 16));
            QCOMPARE(m.ilToolbarLarge.Image(i).size(), QSize(32, 32));
            // Every icon draws something.
            const QImage icon = m.ilToolbarLarge.Image(i).convertToFormat(QImage::Format_ARGB32);
            // Counts the pixels that are more than half opaque. More than 40 of the 1024 are asked
            // for, so an icon that is blank or nearly so fails, and its index is the message.
            int opaque = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    opaque += qAlpha(icon.pixel(x, y)) > 128;
            QVERIFY2(opaque > 40, qPrintable(QString::number(i)));
        }
        // The valid indexes end at ToolbarImageCount - 1. One past that gives a null icon.
        QVERIFY(m.ilToolbarSmall.Icon(ToolbarImageCount).isNull());
        QCOMPARE(m.ilCoins.Count(), 71);
        QCOMPARE(m.ilCoins.Image(70).size(), QSize(100, 100));
        QCOMPARE(CoinPresetImageIndex(2, 1), 0);
        // The pair (2, 4) has no picture of its own. CoinPresetImageIndex then gives 0, the index
        // that (2, 1) has too, so callers still get a picture.
        QCOMPARE(CoinPresetOwnImageIndex(2, 4), -1);
        QCOMPARE(CoinPresetImageIndex(2, 4), 0);
        QCOMPARE(CoinPresetImageIndex(4, 1), 22);
        QCOMPARE(CoinPresetImageIndex(3, 1), 43);
        // 70 is the last of the 71 pictures, so the highest index still lies inside the list. The
        // next check shows that a first number outside the known ones gives -1.
        QCOMPARE(CoinPresetImageIndex(5, 14), 70);
        QCOMPARE(CoinPresetImageIndex(6, 1), -1);

        // The order is that of the index ShelveImage takes: 0 small, 1 medium, 2 large. The number
        // is the height, while the width is 512 for each.
        const QList<QPair<const TImagePicture*, int>> shelves = {
            {&m.ImageShelveSmall, 112}, {&m.ImageShelveMedium, 192}, {&m.ImageShelveLarge, 272}};
        for (int s = 0; s < 3; ++s) {
            const TImagePicture& shelf = *shelves[s].first;
            QCOMPARE(shelf.Format(), QByteArray("jpeg"));
            QCOMPARE(shelf.Width(), 512);
            QCOMPARE(shelf.Height(), shelves[s].second);
            // Compares addresses, so ShelveImage must hand out the module's own picture and not a
            // copy.
            QCOMPARE(&m.ShelveImage(s), &shelf);
        }
        // The picture tiles side by side: its two edges are of one wood.
        const QImage medium = m.ImageShelveMedium.Image();
        // In a picture 512 wide, columns 2 and 509 both lie two pixels in from their edge. Their
        // lightness may differ by less than 40 of 255, so that no seam shows where one tile meets
        // the next.
        const QColor left = medium.pixelColor(2, 100), right = medium.pixelColor(509, 100);
        QVERIFY(qAbs(left.lightness() - right.lightness()) < 40);
    }

    // The picture collection's blank pictures are the rules' own, by metal, type and side.
    void blankPictures() {
        const TDataModuleImages& m = *DataModuleImages;
        // The arguments are the metal, the type and whether the obverse is wanted. Addresses are
        // compared, so the module's own picture has to come back.
        QCOMPARE(&m.BlankPicture(1, 3, true), &m.iBlankBarSilver);
        // An unknown metal gives the gold coin even though type 3 is a bar. The next line shows
        // the same for an unknown type with a known metal: only the side is still followed.
        QCOMPARE(&m.BlankPicture(9, 3, false), &m.iBlankCoinGoldReverse);
        QCOMPARE(&m.BlankPicture(2, -1, true), &m.iBlankCoinGoldObverse);
        QCOMPARE(&m.BlankPicture(4, 2, false), &m.iBlankCoinRhodiumReverse);
        QCOMPARE(&m.BlankPicture(5, 0, true), &m.iBlankCoinCopperObverse);
        // A bar has one picture for both sides, so the side asked for makes no difference here.
        QCOMPARE(&m.BlankPicture(3, 4, false), &m.iBlankBarPalladium);
        for (const TImagePicture* p : {&m.iBlankCoinPlatinumObverse, &m.iBlankBarCopper}) {
            QCOMPARE(p->Format(), QByteArray("png"));
            QCOMPARE(p->Image().size(), QSize(450, 450));
        }
        // The thumbnail is 200 high and keeps the proportions: 600 / 3 = 200 and 1000 / 3 = 333.
        QCOMPARE(TDataModuleImages::ThumbnailSize(1000, 600), QSize(333, 200));
        // No picture gives no thumbnail, so an invalid value comes back and not an empty image.
        QVERIFY(!TDataModuleImages::MakeThumbnail(QVariant()).isValid());
    }

    // The text every view, export and statistic shows for a value of each kind of field.
    void displayTexts_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        // Builds one table row. The kind is put in the table as an int, and displayTexts turns it
        // back into the enumeration.
        const auto row = [](const char* name, const char* field, TLWFieldKind kind, const QVariant& value,
                            const QString& text) {
            QTest::newRow(name) << QString::fromLatin1(field) << int(kind) << value << text;
        };
        using K = TLWFieldKind;
        row("metal", "Metal", K::Integer, 1, QStringLiteral("Silver"));
        row("metal unknown", "Metal", K::Integer, 9, QStringLiteral("N/A"));
        // A metal the file holds as no code is none, never the code it would be cut to.
        row("metal fraction", "Metal", K::Integer, 1.5, QStringLiteral("N/A"));
        row("metal text", "Metal", K::Integer, QStringLiteral("gold"), QStringLiteral("N/A"));
        row("item type", "CoinType", K::Integer, 4, QStringLiteral("Divisible bar"));
        // Looked up in the mints table by key. An unknown key and a null both read as empty text,
        // unlike an unknown metal, which reads "N/A".
        row("mint", "MintID", K::Integer, 2, QStringLiteral("Perth Mint"));
        row("mint unknown", "MintID", K::Integer, -1, QString());
        row("mint null", "MintID", K::Integer, QVariant(), QString());
        row("weight ounce", "WeightG", K::Float, 31.1035, QStringLiteral("1 oz"));
        row("weight tenth", "WeightG", K::Float, 3.11035, QStringLiteral("1/10 oz"));
        row("weight kilogram", "WeightG", K::Float, 1000.0, QStringLiteral("1 kg"));
        row("weight grams", "WeightG", K::Float, 2.5, QStringLiteral("2.5 g"));
        // A missing weight is empty in this column, while the plain gram and size columns show
        // "N/A".
        row("weight null", "WeightG", K::Float, QVariant(), QString());
        row("grams", "WeightGram", K::Float, 62.207, QStringLiteral("62.21 g"));
        row("grams null", "WeightGram", K::Float, QVariant(), QStringLiteral("N/A"));
        // The plain gram columns stay in grams: the weight column's rule would turn the same
        // 1244.14 into "40 oz".
        row("grams times quantity", "WeightGxQty", K::Float, 1244.14, QStringLiteral("1244.14 g"));
        row("ounces", "WeightOz", K::Float, 2.0, QStringLiteral("2 oz"));
        row("ounces times quantity", "WeightOZxQty", K::Float, 0.5, QStringLiteral("0.5 oz"));
        // Sizes are rounded to one decimal here, so 38.61 becomes 38.6.
        row("size", "Diameter", K::Float, 38.61, QStringLiteral("38.6 mm"));
        row("size null", "Thickness", K::Float, QVariant(), QStringLiteral("N/A"));
        row("year", "Year", K::Integer, 2019, QStringLiteral("2019"));
        row("year null", "Year", K::Integer, QVariant(), QStringLiteral("N/A"));
        row("purchase year", "PurchaseYear", K::Text, QStringLiteral("2021"), QStringLiteral("2021"));
        row("quantity", "Qty", K::Integer, 12345, QStringLiteral("12,345"));
        row("mintage", "Mintage", K::Integer, 1000000, QStringLiteral("1,000,000"));
        row("mintage null", "Mintage", K::Integer, QVariant(), QStringLiteral("N/A"));
        row("face value", "FaceValue", K::Float, 1234.5, QStringLiteral("1,234.5"));
        // The face value puts a negative number in parentheses, while the percentage two rows down
        // keeps its minus sign and always shows two decimals.
        row("face value negative", "FaceValue", K::Float, -50.0, QStringLiteral("(50)"));
        row("percent", "ROIPercent", K::Float, 23.333333, QStringLiteral("23.33%"));
        row("percent negative", "ROIPercent", K::Float, -5.0, QStringLiteral("-5.00%"));
        row("money", "Price", K::Float, 1500.0, QStringLiteral("$1,500.00"));
        // The locale's own form of a negative amount (in parentheses for English, United States).
        row("money negative", "ROI", K::Currency, -350.5, QStringLiteral("($350.50)"));
        row("money null", "SpotValue", K::Currency, QVariant(), QString());
        row("country", "Country", K::Text, QStringLiteral("CH"), QStringLiteral("Switzerland"));
        row("country unknown", "Country", K::Text, QStringLiteral("XX"), QStringLiteral("N/A"));
        row("check box", "MintMark", K::Boolean, true, QStringLiteral("True"));
        // A check box has no third state to show, so a null reads as "False".
        row("check box null", "Rare", K::Boolean, QVariant(), QStringLiteral("False"));
        row("rating", "Rating", K::Float, 4.5, QStringLiteral("4.5"));
        row("date", "PurchaseDate", K::Date, QDate(2024, 3, 5), QStringLiteral("3/5/24"));
        row("year and month", "PurchaseYearMonth", K::Text, QStringLiteral("2024-03"),
            QStringLiteral("2024-03"));
        row("text", "Name", K::Text, QStringLiteral("Maple & Leaf"), QStringLiteral("Maple & Leaf"));
        row("caption", "Caption", K::Text, QStringLiteral("1 oz Gold"), QStringLiteral("1 oz Gold"));
        row("memo", "Description", K::Memo, QStringLiteral("a\r\nb"), QStringLiteral("a\r\nb"));
        row("pick-list", "Condition", K::Text, QStringLiteral("Proof"), QStringLiteral("Proof"));
        row("link", "URL", K::Text, QStringLiteral("www.example.com"), QStringLiteral("www.example.com"));
        row("picture", "ThumbFront", K::Blob, QByteArray("\x89PNG"), QString());
        // A key is shown without grouping, unlike the quantity and mintage rows, where 12345
        // becomes "12,345".
        row("key", "ID", K::Integer, qlonglong(1234567), QStringLiteral("1234567"));
        // A field name the module does not know falls back to the plain text of the number.
        row("plain number", "Unknown", K::Float, 0.1, QStringLiteral("0.1"));
    }
    void displayTexts() {
        QFETCH(QString, field);
        QFETCH(int, kind);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(DataModuleImages->FieldDisplayText(field, TLWFieldKind(kind), value), text);
    }

    // Money shows the sign of the currency the prices are in; custom fields follow their type.
    void currencyAndCustomFields() {
        Currency = QStringLiteral("EUR");
        QCOMPARE(DataModuleImages->FieldDisplayText(QStringLiteral("Price"), TLWFieldKind::Float, 1500.0),
                 QStringLiteral("\u20AC1,500.00"));
        // A code that has no sign is shown itself, directly before the amount.
        Currency = QStringLiteral("XYZ");
        QCOMPARE(DataModuleImages->FieldDisplayText(QStringLiteral("Price"), TLWFieldKind::Float, 2.0),
                 QStringLiteral("XYZ2.00"));
        Currency = QStringLiteral("USD");
        // Element 2 belongs to the field "Custom3", since the field names count from one. The type
        // is set just before each call, because it decides how the same text column is read.
        const auto custom = [](int type, const QVariant& value) {
            CustomFields[2].DataType = type;
            return DataModuleImages->FieldDisplayText(QStringLiteral("Custom3"), TLWFieldKind::Text, value);
        };
        QCOMPARE(custom(cfdtText, QStringLiteral("some text")), QStringLiteral("some text"));
        QCOMPARE(custom(cfdtInteger, QStringLiteral("12")), QStringLiteral("12"));
        QCOMPARE(custom(cfdtFloat, QStringLiteral("2.25")), QStringLiteral("2.25"));
        QCOMPARE(custom(cfdtCurrency, QStringLiteral("12.5")), QStringLiteral("$12.50"));
        QCOMPARE(custom(cfdtBoolean, QStringLiteral("1")), QStringLiteral("True"));
        QCOMPARE(custom(cfdtBoolean, QStringLiteral("0")), QStringLiteral("False"));
        // A type outside the known ones leaves the text as it was stored.
        QCOMPARE(custom(7, QStringLiteral("as typed")), QStringLiteral("as typed"));
    }

    // The items model: the display role is the field's text, the sort role its value, and a mint
    // renamed shows by its new name.
    void modelDisplayAndSortRoles() {
        TLWDataSet& items = DM_InternalData->qDS_Items;
        TLWDataSetModel& model = DM_InternalData->dsMain;
        const qint64 key = AddItem(items, {{QStringLiteral("MintID"), 2},
                                           {QStringLiteral("Country"), QStringLiteral("AU")},
                                           {QStringLiteral("Price"), 1999.5},
                                           {QStringLiteral("PurchaseDate"), QDate(2023, 12, 24)}});
        // The row is looked up by key, so the test does not rely on where the new item lands in
        // the list.
        const int row = items.RowOfKey(key);
        // Asks the model afresh at each call, so the same helper can show the mint's name before
        // and after it is renamed.
        const auto cell = [&](const char* field, int role) {
            return model.data(model.index(row, model.ColumnOfField(QLatin1String(field))), role);
        };
        QCOMPARE(cell("Metal", Qt::DisplayRole), QVariant(QStringLiteral("Gold")));
        // Sorting goes by the code and not by the name shown. The same split appears for the
        // weight, which shows "1 oz" but sorts by 31.1035.
        QCOMPARE(cell("Metal", TGridRole::SortValue).toInt(), 0);
        QCOMPARE(cell("WeightG", Qt::DisplayRole), QVariant(QStringLiteral("1 oz")));
        QCOMPARE(cell("WeightG", TGridRole::SortValue).toDouble(), 31.1035);
        QCOMPARE(cell("MintID", Qt::DisplayRole), QVariant(QStringLiteral("Perth Mint")));
        QCOMPARE(cell("MintID", TGridRole::SortValue).toInt(), 2);
        QCOMPARE(cell("Country", Qt::DisplayRole), QVariant(QStringLiteral("Australia")));
        QCOMPARE(cell("Price", Qt::DisplayRole), QVariant(QStringLiteral("$1,999.50")));
        QCOMPARE(cell("Price", TGridRole::SortValue).toDouble(), 1999.5);
        QCOMPARE(cell("PurchaseDate", Qt::DisplayRole), QVariant(QStringLiteral("12/24/23")));
        QCOMPARE(cell("PurchaseDate", TGridRole::SortValue), QVariant(QDate(2023, 12, 24)));
        QCOMPARE(cell("Year", Qt::DisplayRole), QVariant(QStringLiteral("N/A")));
        // The missing year shows "N/A" but has no sort value, so the shown text cannot get among
        // the numbers.
        QVERIFY(!cell("Year", TGridRole::SortValue).isValid());

        TLWDataSet& mints = DM_InternalData->tblMints;
        // Puts the mints table on the record with key 2, the mint of the item added above. Edit
        // and Post then work on that record.
        QVERIFY(mints.Locate(2));
        mints.Edit();
        mints.SetValue(QStringLiteral("Name"), QStringLiteral("The Perth Mint"));
        mints.Post();
        // Only the mints table has changed, not the item. The cell must therefore look the name up
        // again and not keep the earlier text.
        QCOMPARE(cell("MintID", Qt::DisplayRole), QVariant(QStringLiteral("The Perth Mint")));
        QCOMPARE(DataModuleImages->lcbMints->DisplayText(2), QStringLiteral("The Perth Mint"));
    }

    // The two check lists: one "0" or "1" per entry, shown by the ticked names.
    void checkListValues_data() {
        // The position of a character is the code of its entry: "101000" ticks 0 and 2, Gold and
        // Platinum. Nothing ticked reads "Any", as does a null.
        QTest::addColumn<bool>("metals");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("none ticked") << true << QVariant(QStringLiteral("000000")) << QStringLiteral("Any");
        QTest::newRow("null") << true << QVariant() << QStringLiteral("Any");
        QTest::newRow("gold and platinum")
            << true << QVariant(QStringLiteral("101000")) << QStringLiteral("Gold,Platinum");
        // Characters missing at the end count as unticked, so "01" ticks Silver alone.
        QTest::newRow("short value") << true << QVariant(QStringLiteral("01")) << QStringLiteral("Silver");
        QTest::newRow("other characters")
            << true << QVariant(QStringLiteral("x1?1001")) << QStringLiteral("Silver,Palladium");
        // The names of types are joined by semicolons, those of metals by commas.
        QTest::newRow("bars") << false << QVariant(QStringLiteral("00011"))
                              << QStringLiteral("Bar;Divisible bar");
        QTest::newRow("all types") << false << QVariant(QStringLiteral("11111"))
                                   << QStringLiteral("Coin;Rectangular coin;Round;Bar;Divisible bar");
    }
    void checkListValues() {
        QFETCH(bool, metals);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        const TCheckComboItem& item = metals ? *DataModuleImages->ccbMetals : *DataModuleImages->ccbCoinTypes;
        QCOMPARE(item.DisplayText(value), text);
        // The value written back has one character per entry.
        const QString written = item.ValueOfStates(item.StatesOfValue(value));
        // A short or odd value comes back in its full form: "01" as "010000", and "x1?1001" as
        // "010100", where the seventh character is dropped because there are only six metals.
        QCOMPARE(written.size(), metals ? 6 : 5);
        QCOMPARE(item.DisplayText(written), text);
    }

    void checkListEditor() {
        // Declared before the editor, so the editor is deleted first and leaves its parent's list
        // of children. The other way round, both would try to delete it.
        QWidget parent;
        std::unique_ptr<TCustomEdit> edit(DataModuleImages->ccbMetals->CreateEditor(&parent));
        auto* checks = qobject_cast<TCheckComboEdit*>(edit.get());
        QVERIFY(checks);
        QCOMPARE(checks->EditValue(), QVariant(QStringLiteral("000000")));
        // The spy tells a change made by the user from one made by code: the two toggles are
        // reported, while SetEditValue below leaves the count at 2.
        QSignalSpy changed(checks, &TCustomEdit::EditValueChanged);
        checks->Toggle(1);
        checks->Toggle(5);
        QCOMPARE(changed.count(), 2);
        // Entries 1 and 5 are ticked, so the second and the sixth character are "1".
        QCOMPARE(checks->EditValue(), QVariant(QStringLiteral("010001")));
        checks->SetEditValue(QStringLiteral("100000"));
        QCOMPARE(checks->EditValue(), QVariant(QStringLiteral("100000")));
        QCOMPARE(changed.count(), 2);
        // The clear key unticks everything.
        checks->ComboBox()->setFocus();
        QTest::keyClick(checks->ComboBox(), Qt::Key_Backspace, Qt::AltModifier);
        QCOMPARE(checks->EditValue(), QVariant(QStringLiteral("000000")));
    }

    // The size and weight editors read a number from the text with its unit.
    void valueFromText_data() {
        // The locale decides which character is the decimal separator and which only groups
        // digits. The error column marks texts from which no single number can be read.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("error");
        QTest::addColumn<double>("value");
        QTest::newRow("thousands and unit") << "en_US"
                                            << "1,234.5 g" << false << 1234.5;
        // The sign is skipped together with the other characters that are no part of a number, so
        // "-3 oz" gives 3.
        QTest::newRow("minus dropped") << "en_US"
                                       << "-3 oz" << false << 3.0;
        QTest::newRow("unit alone") << "en_US"
                                    << " oz" << true << 0.0;
        QTest::newRow("empty") << "en_US"
                               << "" << true << 0.0;
        QTest::newRow("two separators") << "en_US"
                                        << "1.2.3 mm" << true << 0.0;
        QTest::newRow("size") << "en_US"
                              << "38.6 mm" << false << 38.6;
        QTest::newRow("comma decimal") << "de_DE"
                                       << "1.234,5 g" << false << 1234.5;
        // In German the point groups digits and is dropped, so "2.5" reads as 25.
        QTest::newRow("point is grouping there") << "de_DE"
                                                 << "2.5 oz" << false << 25.0;
    }
    void valueFromText() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, error);
        QFETCH(double, value);
        QLocale::setDefault(QLocale(locale));
        // Both outputs start out wrong on purpose: the result holds a text and the flag is the
        // opposite of what is expected. The checks pass only if the call sets them both.
        QVariant result = QStringLiteral("before");
        bool failed = !error;
        TDataModuleImages::seWeightOzPropertiesGetValue(text, result, failed);
        // The three editors read their text by the rule.
        QVariant typed;
        const bool taken = DataModuleImages->seWeightOz->ValueFromText(text, typed);
        // Put back before the first comparison, since a failing one leaves the function and later
        // tests would run under the row's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(failed, error);
        QCOMPARE(taken, !error);
        if (error) {
            // On an error the old value must be gone, so that no caller goes on with it.
            QVERIFY(!result.isValid());
        } else {
            QCOMPARE(result.toDouble(), value);
            QCOMPARE(typed.toDouble(), value);
        }
    }

    void customFieldItems() {
        const TDataModuleImages& m = *DataModuleImages;
        // The index is the custom field's data type. The casts give both sides the same pointer
        // type, which QCOMPARE needs.
        QCOMPARE(m.CustomFieldRepositoryItem(0), static_cast<TEditRepositoryItem*>(m.repCustomTextEdit));
        QCOMPARE(m.CustomFieldRepositoryItem(1), static_cast<TEditRepositoryItem*>(m.repCustomNumberEdit));
        QCOMPARE(m.CustomFieldRepositoryItem(2), static_cast<TEditRepositoryItem*>(m.repCustomFloatEdit));
        QCOMPARE(m.CustomFieldRepositoryItem(3), static_cast<TEditRepositoryItem*>(m.edUsersCurrency));
        QCOMPARE(m.CustomFieldRepositoryItem(4), static_cast<TEditRepositoryItem*>(m.cbNotNull));
        // A type just outside either end of the range has no editor item, so callers have to be
        // ready for null.
        QVERIFY(!m.CustomFieldRepositoryItem(5));
        QVERIFY(!m.CustomFieldRepositoryItem(-1));
        QCOMPARE(m.cbCustomFields->DisplayText(2), QStringLiteral("Floating number (float)"));
        // FieldItem starts from the field's name and follows the type set for it. "Custom1"
        // belongs to element 0.
        QCOMPARE(m.FieldItem(QStringLiteral("Custom1")),
                 m.CustomFieldRepositoryItem(CustomFields[0].DataType));
    }

    // The drop-down lists hold the pick-lists' lines and a second button that edits them.
    void pickListsAndTheirButtons() {
        TDataModuleImages& m = *DataModuleImages;
        // The order is that of the index into Dicts, so actions[i] must edit the list that
        // Dicts[i] holds. A new pick-list needs its action in the same place.
        QAction* const actions[DictCount] = {
            m.actEditPurity,   m.actEditEdge,  m.actEditCondition, m.actEditStatus, m.actEditPackaging,
            m.actEditLocation, m.actEditOwner, m.actEditStore,     m.actEditGrade,  m.actEditGradeService};
        for (int i = 0; i < DictCount; ++i) {
            const TComboItem& list = *m.PickListItem(i);
            QCOMPARE(list.Items(), DictLines(Dicts[i].Current));
            QCOMPARE(list.Buttons().size(), 2);
            QCOMPARE(list.Buttons()[0].Kind, TEditButtonKind::DropDown);
            QCOMPARE(list.Buttons()[1].Kind, TEditButtonKind::Ellipsis);
            QCOMPARE(list.Buttons()[1].Action, actions[i]);
            // The tag points back to the list the button belongs to, so each button can be traced
            // to its own list.
            QCOMPARE(list.Buttons()[1].Tag, &list);
        }
        QCOMPARE(m.cbPurity->Items().first(), QStringLiteral(".999"));
        QCOMPARE(m.lcbMints->Buttons().size(), 2);
        QCOMPARE(m.lcbMints->Buttons()[1].Action, m.actEditMints);
        QCOMPARE(TDataModuleImages::PickListCaption(4), QStringLiteral("Packaging"));
        QCOMPARE(TDataModuleImages::PickListCaption(9), QStringLiteral("Grade services"));
        // Attaching again reuses the ellipsis button.
        m.AttachDictionaryButton(*m.cbEdge, m.actEditEdge);
        QCOMPARE(m.cbEdge->Buttons().size(), 2);
        // A lone line feed ends a line just as the pair does. The blank line in the middle is kept
        // as an empty entry, while the break at the very end adds none.
        QCOMPARE(DictLines(QStringLiteral("a\r\nb\n\r\nc\r\n")),
                 QStringList({QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("c")}));
    }

    // Cancel changes nothing; OK changes the list, the setting and the stored settings.
    void editDictionary() {
        TDataModuleImages& m = *DataModuleImages;
        const QString before = Dicts.Stores.Current;
        const QStringList entries = m.cbStore->Items();
        QString askedCaption;
        bool shownBefore = false;
        TDataModuleImages::SetDictionaryEditor(
            [&](const TDict& dict, const QString& caption) -> std::optional<QString> {
                askedCaption = caption;
                // Notes whether the dialog is given the list as it stands, before any change.
                shownBefore = dict.Current == before;
                return std::nullopt;
            });
        m.actEditStore->trigger();
        QCOMPARE(askedCaption, QStringLiteral("Stores"));
        QVERIFY(shownBefore);
        QCOMPARE(Dicts.Stores.Current, before);
        QCOMPARE(m.cbStore->Items(), entries);
        // The fallback "unset" shows that the value does not exist in the store. This holds only
        // while no earlier test in the run has saved the settings.
        QCOMPARE(
            RegReadString(HKEY_CURRENT_USER, kKey, QStringLiteral("Dict.Stores"), QStringLiteral("unset")),
            QStringLiteral("unset"));

        const QString edited = QStringLiteral("Corner shop\r\nOnline dealer\r\n");
        TDataModuleImages::SetDictionaryEditor(
            [&](const TDict&, const QString&) -> std::optional<QString> { return edited; });
        // Through an editor's second button: the editor shows the new entries at once.
        QWidget parent;
        // Made before the list is changed, so the check of its entries shows that an editor
        // already open follows the edit.
        std::unique_ptr<TCustomEdit> edit(m.cbStore->CreateEditor(&parent));
        auto* combo = qobject_cast<TComboEdit*>(edit.get());
        QVERIFY(combo);
        combo->SetEditValue(QStringLiteral("Corner shop"));
        // Button 0 opens the drop-down and button 1 is the ellipsis that starts the list's action.
        combo->ClickButton(1);
        QCOMPARE(Dicts.Stores.Current, edited);
        QCOMPARE(m.cbStore->Items(),
                 QStringList({QStringLiteral("Corner shop"), QStringLiteral("Online dealer")}));
        QCOMPARE(combo->Entries(), m.cbStore->Items());
        // The value set before the edit must survive the refilling of the entries.
        QCOMPARE(combo->EditValue(), QVariant(QStringLiteral("Corner shop")));
        // The edit is stored at once. FinalizeDefaults has not run yet, so a later crash would not
        // lose the list.
        QCOMPARE(RegReadString(HKEY_CURRENT_USER, kKey, QStringLiteral("Dict.Stores"), QString()), edited);
        // The functions set here refer to local variables of this test, so the last one has to be
        // taken out before they go out of scope.
        TDataModuleImages::SetDictionaryEditor({});
    }

    // The mints list button and the full-size command reach the windows registered for them.
    void mintsListAndFullSize() {
        TDataModuleImages& m = *DataModuleImages;
        int shown = 0;
        // Counts the calls instead of opening a window. It refers to a local variable and is
        // therefore removed again further down, like the picture viewer.
        TDataModuleImages::SetMintsList([&] { ++shown; });
        QWidget parent;
        std::unique_ptr<TCustomEdit> edit(m.lcbMints->CreateEditor(&parent));
        auto* mints = qobject_cast<TLookupComboEdit*>(edit.get());
        QVERIFY(mints);
        QCOMPARE(mints->ComboBox()->count(), DM_InternalData->tblMints.RecordCount());
        // Listed by name.
        QVERIFY(mints->ComboBox()->itemText(0).compare(mints->ComboBox()->itemText(1), Qt::CaseInsensitive) <=
                0);
        // The editor takes the mint's key and shows its name, so 4 must select "The Royal Mint"
        // wherever sorting has put it.
        mints->SetEditValue(4);
        QCOMPARE(mints->ComboBox()->currentText(), QStringLiteral("The Royal Mint"));
        mints->ClickButton(1);
        QCOMPARE(shown, 1);
        TDataModuleImages::SetMintsList({});

        QSize seen;
        TDataModuleImages::SetPictureViewer(
            [&](const TImagePicture& picture) { seen = picture.Image().size(); });
        // A fresh editor is needed, as the command sits in the context menu that the picture
        // editor builds.
        std::unique_ptr<TCustomEdit> pictureEdit(m.ImageCoinEdit->CreateEditor(&parent));
        auto* picture = qobject_cast<TPictureEdit*>(pictureEdit.get());
        QVERIFY(picture);
        picture->SetEditValue(PictureSamples::Encoded(30, 20, "png"));
        QMenu* menu = picture->CreateContextMenu();
        QVERIFY(menu);
        // The command is expected as the last entry of the menu. Its text is checked first, so
        // that a changed order does not trigger something else.
        QAction* fullSize = menu->actions().last();
        QCOMPARE(fullSize->text(), QStringLiteral("Show full size"));
        fullSize->trigger();
        // The viewer has received the full picture of 30 by 20, not a reduced one.
        QCOMPARE(seen, QSize(30, 20));
        // The menu is made for the caller, and this test deletes it once the command has run.
        delete menu;
        TDataModuleImages::SetPictureViewer({});
    }

    // A file that is no picture, and capturing without a camera: the user is told, the picture
    // stays as it was.
    void pictureEditorTellsAndKeepsItsValue() {
        QWidget parent;
        std::unique_ptr<TCustomEdit> edit(DataModuleImages->ImageCoinEdit->CreateEditor(&parent));
        auto* picture = qobject_cast<TPictureEdit*>(edit.get());
        QVERIFY(picture);
        const QByteArray jpeg = PictureSamples::Encoded(8, 8, "jpeg");
        picture->SetEditValue(jpeg);
        // Created after the first value is set, so it counts only what the two failing attempts
        // would report.
        QSignalSpy changed(picture, &TCustomEdit::EditValueChanged);

        // The name promises a picture but the contents are text, so the refusal has to come from
        // looking at the bytes and not at the extension.
        const QString notPicture = m_dir.filePath(QStringLiteral("notes.png"));
        WriteFile(notPicture, "these are notes, not a picture");
        // Has to exist before the load is tried: it answers the message box, which would otherwise
        // wait for a user, and keeps the text for the checks.
        TMessageDlgAnswerer answerer;
        QVERIFY(!picture->LoadFromFile(notPicture));
        QCOMPARE(answerer.Seen().size(), 1);
        QCOMPARE(answerer.Last().Text, QStringLiteral("The file is not a picture of a known format."));
        QCOMPARE(picture->EditValue(), QVariant(jpeg));
        QCOMPARE(changed.count(), 0);

        // Without this the next call would open a real camera. The skip ends the test here, after
        // the checks on the file have been made.
        if (TWebCamDialog::CameraAvailable())
            QSKIP("This machine has a camera; the rest needs one without.");
        QVERIFY(!picture->CaptureFromCamera());
        QCOMPARE(answerer.Seen().size(), 2);
        QCOMPARE(answerer.Last().Text, QStringLiteral("No web camera was found."));
        QCOMPARE(picture->EditValue(), QVariant(jpeg));
        QCOMPARE(picture->Picture().Format(), QByteArray("jpeg"));
        QCOMPARE(changed.count(), 0);
    }

    // Another language replaces the names, "Any", "N/A" and the formats; the data-type names and
    // the pick-list captions stay English.
    void localize() {
        // This is the folder that initTestCase named to the language code, so LoadLanguage finds
        // the file by its name there.
        const QString folder = m_dir.filePath(QStringLiteral("Lang"));
        QDir().mkpath(folder);
        WriteFile(folder + QStringLiteral("/Testish.xml"),
                  "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<Language name=\"Testish\">\n"
                  "<String name=\"cS_AU\">Or</String><String name=\"cS_PT\">Platine</String>"
                  "<String name=\"cS_Bar\">Lingot</String><String name=\"cS_Round\">Rond</String>"
                  "<String name=\"cSAny\">Tous</String><String name=\"cSNA\">n.d.</String>"
                  "<String name=\"cSFmtMM\">0.## 'mm'</String><String name=\"cSFmtWeightG\">0.0 'gr'</String>"
                  "<String name=\"cSFmtQty\">0</String><String name=\"cSImgEditShowFullSize\">Taille "
                  "reelle</String>"
                  "</Language>\n");
        QVERIFY(LoadLanguage(QStringLiteral("Testish")));
        TDataModuleImages& m = *DataModuleImages;
        // Loading the language alone does not reach the lists and formats the module has already
        // built. Localize carries the new texts into them.
        m.Localize();
        QCOMPARE(m.cbMetalTypes->DisplayText(0), QStringLiteral("Or"));
        QCOMPARE(m.cbCoinTypes->DisplayText(3), QStringLiteral("Lingot"));
        QCOMPARE(m.ccbMetals->DisplayText(QStringLiteral("101000")), QStringLiteral("Or,Platine"));
        QCOMPARE(m.ccbCoinTypes->DisplayText(QStringLiteral("00110")), QStringLiteral("Rond;Lingot"));
        QCOMPARE(m.ccbMetals->DisplayText(QStringLiteral("000000")), QStringLiteral("Tous"));
        QCOMPARE(m.FieldDisplayText(QStringLiteral("Year"), TLWFieldKind::Integer, QVariant()),
                 QStringLiteral("n.d."));
        QCOMPARE(m.FieldDisplayText(QStringLiteral("Country"), TLWFieldKind::Text, QStringLiteral("QQ")),
                 QStringLiteral("n.d."));
        // The format comes from the language file and allows up to two decimals, so 38.612 is cut
        // to 38.61 where English shows one decimal.
        QCOMPARE(m.FieldDisplayText(QStringLiteral("Diameter"), TLWFieldKind::Float, 38.612),
                 QStringLiteral("38.61 mm"));
        QCOMPARE(m.FieldDisplayText(QStringLiteral("WeightGram"), TLWFieldKind::Float, 5.0),
                 QStringLiteral("5.0 gr"));
        // The format "0" has no grouping, so 1500 stays without a separator. Back in English
        // below, the same value reads "1,500".
        QCOMPARE(m.FieldDisplayText(QStringLiteral("Qty"), TLWFieldKind::Integer, 1500),
                 QStringLiteral("1500"));
        QCOMPARE(m.ImageCoinEdit->CustomCaption(), QStringLiteral("Taille reelle"));
        // These names do not come from the language, so they are the same before and after the
        // switch.
        QCOMPARE(m.cbCustomFields->DisplayText(4), QStringLiteral("Boolean"));
        QCOMPARE(TDataModuleImages::PickListCaption(0), QStringLiteral("Purities"));

        // Back to English, with a second Localize, so that the module does not keep the test
        // language. It also shows that the switch works in both directions.
        QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
        m.Localize();
        QCOMPARE(m.cbMetalTypes->DisplayText(0), QStringLiteral("Gold"));
        QCOMPARE(m.FieldDisplayText(QStringLiteral("Qty"), TLWFieldKind::Integer, 1500),
                 QStringLiteral("1,500"));
    }
};

QTEST_MAIN(TestDmImages)
#include "tst_dmImages.moc"
