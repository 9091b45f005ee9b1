// The blank collection database and the creation of new collection files from it.

#include "TestSupport.h"
#include "uBlankDatabase.h"
#include "uErrors.h"
#include "uResources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sqlite3.h>

#include <iterator>
#include <memory>
#include <optional>

namespace {

// A plain connection for looking into a collection file; values come back as QVariant with an
// invalid QVariant for NULL.
class SqlFile {
public:
    // Neither mode includes SQLITE_OPEN_CREATE, so a wrong path is an error and not a new empty
    // file. SQLite reads the file lazily: one that is no database can open without error and fail
    // at the first query.
    explicit SqlFile(const QString& path, bool writable = false) {
        const int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK)
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
    }
    // A failed open usually leaves a handle that must be closed too, and closing a null one does
    // nothing. SQLite refuses to close while a statement is open, which is why rows() finalizes
    // its own before returning.
    ~SqlFile() { sqlite3_close(m_db); }
    // The handle has one owner; a copy would close it a second time.
    SqlFile(const SqlFile&) = delete;
    SqlFile& operator=(const SqlFile&) = delete;

    bool isOpen() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    // The number belongs to this connection, so it has to be asked of the same SqlFile that did
    // the INSERT.
    qint64 lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

    // SQL that does not compile gives an empty list and sets the error text, so a caller that
    // expects rows fails on the comparison.
    QList<QVariantList> rows(const QString& sql) {
        QList<QVariantList> result;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return result;
        }
        // The loop ends at the last row and also at an error, and the two look alike here; the
        // result of sqlite3_finalize below tells them apart.
        while (sqlite3_step(st) == SQLITE_ROW) {
            QVariantList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                row.append(columnValue(st, i));
            result.append(row);
        }
        // Finalizing returns the error of the last step, if there was one. The rows read before it
        // are still returned.
        if (sqlite3_finalize(st) != SQLITE_OK)
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return result;
    }

    QVariant value(const QString& sql) {
        const QList<QVariantList> r = rows(sql);
        return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
    }

    bool exec(const QString& sql) {
        char* msg = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK)
            return true;
        // SQLite allocates the message, so it is copied first and then released with sqlite3_free.
        m_error = QString::fromUtf8(msg);
        sqlite3_free(msg);
        return false;
    }

private:
    static QVariant columnValue(sqlite3_stmt* st, int i) {
        // The storage class of the value decides, not the declared type of the column, so a number
        // stored as text comes back as a QString.
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
            return qlonglong(sqlite3_column_int64(st, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(st, i);
        case SQLITE_TEXT:
            // The pointer from SQLite is good until the next step or finalize, so text and blobs
            // are copied out at once.
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        case SQLITE_BLOB:
            // The size is passed because image data contains zero bytes. An empty blob gives an
            // empty but valid value, which keeps it apart from NULL.
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)),
                              sqlite3_column_bytes(st, i));
        default:
            return QVariant();
        }
    }

    sqlite3* m_db = nullptr;
    // The last error from opening, a query or exec. It is empty until the first one, and a later
    // success does not clear it.
    QString m_error;
};

// A file that cannot be opened reads as empty. The callers compare with content that is not empty,
// so a missing file still fails their checks.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly empties a file that is already there. The QFile closes on return, so the bytes are
// written out before the caller goes on.
bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Reads a big-endian number of up to 4 bytes: 0x10 0x00 gives (0x10 << 8) | 0x00 = 4096. The cast
// to quint8 matters because char may be signed, and 0xff would then set all the higher bits. The
// caller must make sure that offset + size lies within the bytes.
quint32 headerNumber(const QByteArray& bytes, int offset, int size) {
    quint32 v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | quint8(bytes.at(offset + i));
    return v;
}

// Creates a new file and reports the error text instead of raising, for QCOMPARE.
std::optional<QString> tryCreate(const QString& fileName) {
    // Other exception types pass through and fail the test. Even an empty message counts as a
    // failure to create, since success is nullopt.
    try {
        CreateBlankDatabase(fileName);
        return std::nullopt;
    } catch (const EFCreateError& e) {
        return e.message();
    }
}

// Hidden and system entries are listed so that a leftover with a dot name shows as well. The fixed
// order lets two lists be compared directly.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// An expected row of tblMints. mints() pairs the array with the rows by position, so entries must
// stay in the order of their IDs. The last ID, 67, also appears as the counter in contents(), and
// newKeys() expects 68 after it; a new mint changes all three.
struct Mint {
    int id;
    const char* name;
    const char* country;
    // True stands for a stored 1 and false for NULL, so a stored 0 matches neither.
    bool isPrivate;
};

// The mints every new file starts with.
const Mint kMints[] = {
    {1, "Royal Canadian mint", "CA", false},
    {2, "Perth Mint", "AU", false},
    {3, "Austrian mint", "AT", false},
    {4, "The Royal Mint", "GB", false},
    {5, "9Fine Mint", "US", true},
    {6, "Argor-Heraeus Mint", "CH", true},
    {7, "British Pobjoy Mint", "GB", true},
    {8, "China Coin corp", "CN", false},
    {9, "Credit Suisse", "CH", true},
    {10, "Czech Mint", "CZ", false},
    {11, "Engelhard Mint", "US", true},
    {12, "Geiger Edelmetalle Mint", "DE", true},
    {13, "Golden State Mint", "US", true},
    {14, "Highland Mint", "US", true},
    {15, "Holy Land Mint of Israel", "IL", false},
    {16, "Istanbul Gold Refinery Mint", "TR", false},
    {17, "Johnson Matthey Mint", "GB", true},
    {18, "Mennica Polska", "PL", false},
    {19, "Casa de Moneda de Mexico", "MX", false},
    {20, "Narodowy Bank Polski", "PL", false},
    {21, "New Zealand mint", "NZ", false},
    {22, "PAMP Suisse", "CH", true},
    {23, "Paris Mint", "FR", false},
    {24, "Prospector's Gold & Gems", "US", true},
    {25, "Royal Australian mint", "AU", false},
    {26, "Royal Dutch Mint", "NL", false},
    {27, "Scottsdale mint", "US", true},
    {28, "St. Petersburg mint", "RU", false},
    {29, "Sunshine minting", "US", true},
    {30, "The Singapore mint", "SG", false},
    {31, "The South African mint", "ZA", false},
    {32, "United States mint", "US", false},
    {33, "Valcambi Mint", "CH", true},
    {34, "Bavarian state mint", "DE", false},
    {35, "B.H. Mayers", "DE", true},
    {36, "Provident mint", "US", true},
    {37, "OPM (Ohio Precious Metals)", "US", true},
    {38, "NTR metals", "US", true},
    {39, "SilverTowne", "US", true},
    {40, "Atlantis mint", "US", true},
    {41, "Rand refinery", "ZA", true},
    {42, "Armenian mint", "AM", false},
    {43, "Baird & Co", "GB", true},
    {44, "A-Mark", "US", true},
    {45, "ABC Bullion and Refinery", "AU", true},
    {46, "Anonymous Mint", "US", true},
    {47, "Asahi Refining", "US", true},
    {48, "Elemetal", "US", true},
    {49, "Franklin Mint", "US", true},
    {50, "Grove Minting", "US", true},
    {51, "MK Barz", "US", true},
    {52, "Monarch Precious Metals", "US", true},
    {53, "Osborne Coinage", "US", true},
    {54, "Japan Mint", "JP", false},
    {55, "Royal Norwegian Mint", "NO", false},
    {56, "Kremnica Mint", "SK", false},
    {57, "Sveriges Riksbank", "SE", false},
    {58, "Svenska Myntverket", "SE", true},
    {59, "Royal Thai Mint", "TH", false},
    {60, "Royal Mint of Belgium", "BE", false},
    {61, "Croatian Mint", "HR", false},
    {62, "Danmarks Nationalbank", "DK", false},
    {63, "Mint of Finland", "FI", false},
    {64, "South Korean Mint", "KR", false},
    {65, "The Royal Mint of Malaysia", "MY", false},
    {66, "Spanish Royal Mint", "ES", false},
    {67, "CIT (Coin Invest Trust)", "LI", true},
};

struct Column {
    const char* name;
    // Compared as text with the declaration, so the space in "VARCHAR (500)" counts.
    const char* type;
    bool notNull;
    // The default as SQL text, so the number 0 is the string "0".
    const char* defaultValue; // nullptr: none
    bool primaryKey;
};

// The order matters twice: the position is the cid in tableColumns(), and viewColumns() expects
// the view to begin with these names in this order. A column added in the middle moves the cid of
// all that follow.
const Column kCoinColumns[] = {
    {"ID", "INTEGER", false, nullptr, true},
    {"Name", "VARCHAR (500)", true, nullptr, false},
    {"Metal", "INTEGER", true, nullptr, false},
    {"ObverseDesc", "VARCHAR (1000)", false, nullptr, false},
    {"ReverseDesc", "VARCHAR (1000)", false, nullptr, false},
    {"Series", "VARCHAR (300)", false, nullptr, false},
    {"Year", "INTEGER", false, nullptr, false},
    {"WeightG", "DOUBLE", true, nullptr, false},
    {"MintID", "INTEGER", false, nullptr, false},
    {"CoinType", "INTEGER", true, "0", false},
    {"FaceValue", "DOUBLE", false, nullptr, false},
    {"FaceValueCurrency", "VARCHAR (3)", false, nullptr, false},
    {"Purity", "VARCHAR (30)", false, nullptr, false},
    {"Thickness", "DOUBLE", false, nullptr, false},
    {"Diameter", "DOUBLE", false, nullptr, false},
    {"Width", "DOUBLE", false, nullptr, false},
    {"Height", "DOUBLE", false, nullptr, false},
    {"Edge", "VARCHAR (100)", false, nullptr, false},
    {"MintMark", "BOOLEAN", false, "0", false},
    {"Country", "VARCHAR (2)", false, nullptr, false},
    {"Mintage", "INTEGER", false, nullptr, false},
    {"Artist", "VARCHAR (1000)", false, nullptr, false},
    {"Description", "TEXT", false, nullptr, false},
    {"ThumbFront", "BLOB", false, nullptr, false},
    {"ThumbBack", "BLOB", false, nullptr, false},
    {"PhotoFront", "BLOB", false, nullptr, false},
    {"PhotoBack", "BLOB", false, nullptr, false},
    {"PhotoSide", "BLOB", false, nullptr, false},
    {"PhotoInBox", "BLOB", false, nullptr, false},
    {"ExpectedPremium", "DOUBLE", false, nullptr, false},
    {"Rating", "DOUBLE", false, nullptr, false},
    {"Rare", "BOOLEAN", false, nullptr, false},
    {"Condition", "VARCHAR (500)", false, nullptr, false},
    {"Status", "VARCHAR (500)", false, nullptr, false},
    {"Owner", "VARCHAR (500)", false, nullptr, false},
    {"Packaging", "VARCHAR (500)", false, nullptr, false},
    {"Location", "VARCHAR (500)", false, nullptr, false},
    {"Grade", "VARCHAR (500)", false, nullptr, false},
    {"GradeService", "VARCHAR (500)", false, nullptr, false},
    {"SerialNumbers", "TEXT", false, nullptr, false},
    {"Qty", "INTEGER", false, nullptr, false},
    {"Price", "DOUBLE", false, nullptr, false},
    {"PurchaseDate", "DATE", false, nullptr, false},
    {"Store", "VARCHAR (500)", false, nullptr, false},
    {"Custom1", "NONE", false, nullptr, false},
    {"Custom2", "NONE", false, nullptr, false},
    {"Custom3", "NONE", false, nullptr, false},
    {"Custom4", "NONE", false, nullptr, false},
    {"Custom5", "NONE", false, nullptr, false},
    {"Custom6", "NONE", false, nullptr, false},
    {"Custom7", "NONE", false, nullptr, false},
    {"Custom8", "NONE", false, nullptr, false},
    {"Custom9", "NONE", false, nullptr, false},
    {"Custom10", "NONE", false, nullptr, false},
};

const Column kMintColumns[] = {
    {"ID", "INTEGER", false, nullptr, true},          {"Name", "VARCHAR (300)", true, nullptr, false},
    {"Logo", "BLOB", false, nullptr, false},          {"Country", "VARCHAR (2)", false, nullptr, false},
    {"URL", "VARCHAR (5000)", false, nullptr, false}, {"IsPrivate", "BOOLEAN", false, nullptr, false},
    {"Description", "TEXT", false, nullptr, false},
};

// The version is text, so contents() expects the string "101" and not a number.
const Column kVerColumns[] = {{"Version", "VARCHAR (20)", false, nullptr, false}};

} // namespace

// The tests look at one database in two forms: m_resource holds the embedded bytes and m_blank is
// a file made from them. Tests that just read share m_blank; those that insert rows take a file of
// their own from copyOfBlank(), so no test depends on what another one wrote.
class TestBlankDb : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void newFileIsTheResource_data();
    void newFileIsTheResource();
    void fileHeader();
    void pragmas();
    void schemaObjects();
    void readableByOldEngines();
    void tableColumns_data();
    void tableColumns();
    void viewColumns();
    void contents();
    void mints();
    void logos();
    void addresses();
    void newKeys();
    void viewValues_data();
    void viewValues();
    void buildIsDeterministic();

    void createFails_data();
    void createFails();
    void createFailsInReadOnlyFolder();

private:
    QString copyOfBlank(const QString& name);

    // Lives as long as the test object. newFileIsTheResource() compares listings of it, so files
    // of other tests may lie there as long as they do not change in between.
    QTemporaryDir m_dir;
    // The embedded database, loaded once. It is the reference both for new files and for the
    // rebuilt one.
    QByteArray m_resource;
    QString m_blank; // a file made by CreateBlankDatabase, only read
};

void TestBlankDb::initTestCase() {
    QVERIFY(m_dir.isValid());
    // Loaded before any data function runs: newFileIsTheResource_data() takes the size of its
    // larger file from it.
    m_resource = LoadResourceBytes(QStringLiteral("NEW_BLANK_DB"));
    QVERIFY(!m_resource.isEmpty());
    m_blank = m_dir.filePath(QStringLiteral("blank.db"));
    CreateBlankDatabase(m_blank);
}

// The file comes from CreateBlankDatabase and not from copying m_blank. Removing the old one first
// matters for viewValues(), which uses "view.db" for each of its three rows and expects a single
// coin with ID 265 every time.
QString TestBlankDb::copyOfBlank(const QString& name) {
    const QString path = m_dir.filePath(name);
    QFile::remove(path);
    CreateBlankDatabase(path);
    return path;
}

void TestBlankDb::newFileIsTheResource_data() {
    QTest::addColumn<QByteArray>("previous"); // what lay at the target before; empty: nothing
    QTest::newRow("new file") << QByteArray();
    // More than twice the size of the database, so overwriting without truncating would leave a
    // tail of x behind and the sizes would differ.
    QTest::newRow("replaces a larger file") << QByteArray(m_resource.size() * 2 + 123, 'x');
    // 15 bytes that look like the start of a database file but are too few for a header.
    QTest::newRow("replaces a smaller file") << QByteArray("SQLite format 3");
}

void TestBlankDb::newFileIsTheResource() {
    QFETCH(QByteArray, previous);
    const QString target = m_dir.filePath(QStringLiteral("target.db"));
    // The previous row of the data table left its target here.
    QFile::remove(target);
    if (!previous.isEmpty())
        QVERIFY(writeAll(target, previous));
    // Taken after the earlier file is written, so the listing contains target.db in the two
    // replacing rows and not in the first.
    const QStringList before = entriesOf(m_dir.path());

    CreateBlankDatabase(target);

    QCOMPARE(readAll(target), m_resource);
    QCOMPARE(QFileInfo(target).size(), qint64(m_resource.size()));
    // Nothing left aside.
    QStringList after = entriesOf(m_dir.path());
    // In the "new file" row the target is the one entry allowed to be new. In the other rows it
    // was there before, and the listings must match as they are.
    if (previous.isEmpty())
        after.removeOne(QStringLiteral("target.db"));
    QCOMPARE(after, before);
}

// Reads the bytes directly, so the values are those stored in the file and not what an open
// connection makes of them. Offsets and meanings are those of the SQLite file format.
void TestBlankDb::fileHeader() {
    const QByteArray& db = m_resource;
    // The header is 100 bytes long. Without this check headerNumber() could read past the end of a
    // short resource.
    QVERIFY(db.size() >= 100);
    // The length is given because the header string ends with a zero byte, which belongs to the 16
    // and would otherwise be cut off.
    QCOMPARE(db.left(16), QByteArray("SQLite format 3\0", 16));
    QCOMPARE(headerNumber(db, 16, 2), 4096u);                       // page size
    // 2 in this byte or the next would mean write-ahead logging.
    QCOMPARE(int(db.at(18)), 1);                                    // write version: rollback journal
    QCOMPARE(int(db.at(19)), 1);                                    // read version: rollback journal
    // With 10 pages, for example, the file must be exactly 40960 bytes; a cut file or extra bytes
    // at the end would fail here.
    QCOMPARE(qsizetype(headerNumber(db, 28, 4)) * 4096, db.size()); // page count covers the file
    QCOMPARE(headerNumber(db, 32, 4), 0u);                          // no free pages
    // Offset 32 names the first page of the free list and 36 holds its length; for an empty list
    // both are 0.
    QCOMPARE(headerNumber(db, 36, 4), 0u);
    QCOMPARE(headerNumber(db, 44, 4), 4u); // schema format
    // This field holds the largest root page in auto-vacuum files and 0 in all others.
    QCOMPARE(headerNumber(db, 52, 4), 0u); // auto-vacuum off
    QCOMPARE(headerNumber(db, 56, 4), 1u); // UTF-8
    QCOMPARE(headerNumber(db, 64, 4), 0u); // no incremental vacuum
}

// Asks the engine for much of what fileHeader() reads from the bytes, this time on a file that
// CreateBlankDatabase has written.
void TestBlankDb::pragmas() {
    SqlFile db(m_blank);
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    QCOMPARE(db.value(QStringLiteral("PRAGMA page_size")), QVariant(qlonglong(4096)));
    QCOMPARE(db.value(QStringLiteral("PRAGMA encoding")), QVariant(QStringLiteral("UTF-8")));
    QCOMPARE(db.value(QStringLiteral("PRAGMA journal_mode")), QVariant(QStringLiteral("delete")));
    QCOMPARE(db.value(QStringLiteral("PRAGMA auto_vacuum")), QVariant(qlonglong(0)));
    QCOMPARE(db.value(QStringLiteral("PRAGMA freelist_count")), QVariant(qlonglong(0)));
    // A sound file gives the single row "ok". Otherwise the first row describes a problem, and
    // QCOMPARE prints it.
    QCOMPARE(db.value(QStringLiteral("PRAGMA integrity_check")), QVariant(QStringLiteral("ok")));
    QCOMPARE(db.value(QStringLiteral("PRAGMA foreign_key_list(tblCoins)")), QVariant());
}

void TestBlankDb::schemaObjects() {
    SqlFile db(m_blank);
    // The whole list is compared, so an added index, trigger or view fails here until it is
    // entered below. SQLite makes sqlite_sequence itself for AUTOINCREMENT tables.
    const QList<QVariantList> objects =
        db.rows(QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master ORDER BY type, name"));
    const QList<QVariantList> expected = {
        {QStringLiteral("index"), QStringLiteral("sqlite_autoindex_tblCoins_1"), QStringLiteral("tblCoins")},
        {QStringLiteral("table"), QStringLiteral("sqlite_sequence"), QStringLiteral("sqlite_sequence")},
        {QStringLiteral("table"), QStringLiteral("tblCoins"), QStringLiteral("tblCoins")},
        {QStringLiteral("table"), QStringLiteral("tblMints"), QStringLiteral("tblMints")},
        {QStringLiteral("table"), QStringLiteral("tblVer"), QStringLiteral("tblVer")},
        {QStringLiteral("view"), QStringLiteral("vCoinsStats"), QStringLiteral("vCoinsStats")},
    };
    QCOMPARE(objects, expected);
    // The automatic index is the UNIQUE on ID.
    QCOMPARE(db.rows(QStringLiteral("SELECT name FROM pragma_index_info('sqlite_autoindex_tblCoins_1')")),
             QList<QVariantList>{{QStringLiteral("ID")}});
    // Both keys count with AUTOINCREMENT, so keys are never reused.
    for (const char* table : {"tblCoins", "tblMints"}) {
        const QString sql =
            db.value(
                  QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(QLatin1String(table)))
                .toString();
        // SQLite keeps the text of the declaration, so this search depends on its exact spacing
        // and case.
        QVERIFY2(sql.contains(QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")), qPrintable(sql));
    }
    const QString view =
        db.value(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'vCoinsStats'")).toString();
    // 31.1035 is the number of grams in a troy ounce; viewValues() checks the division with 62.207
    // g, which is 2 ounces.
    QVERIFY2(view.contains(QStringLiteral("C.WeightG / 31.1035 AS WeightOZ")), qPrintable(view));
    QVERIFY2(view.contains(QStringLiteral("strftime('%Y', PurchaseDate) AS PurchaseYear")), qPrintable(view));
    QVERIFY2(view.contains(QStringLiteral("strftime('%Y-%m', PurchaseDate) AS PurchaseYearMonth")),
             qPrintable(view));
    QVERIFY2(view.contains(QStringLiteral("FROM tblCoins C")), qPrintable(view));
}

void TestBlankDb::readableByOldEngines() {
    SqlFile db(m_blank);
    // Tables an older engine cannot read: WITHOUT ROWID, STRICT, or with generated columns.
    const QList<QVariantList> tables =
        db.rows(QStringLiteral("SELECT name, wr, strict FROM pragma_table_list "
                               "WHERE schema = 'main' AND type = 'table' AND name <> 'sqlite_schema'"));
    // tblCoins, tblMints, tblVer and sqlite_sequence. If the query failed, the list would be empty
    // and the loop below would check nothing, so the count also guards against that.
    QCOMPARE(tables.size(), 4);
    for (const QVariantList& t : tables) {
        QCOMPARE(t.at(1).toInt(), 0);
        QCOMPARE(t.at(2).toInt(), 0);
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM pragma_table_xinfo('%1') WHERE hidden <> 0")
                              .arg(t.at(0).toString())),
                 QVariant(qlonglong(0)));
    }
    // Nothing in the stored SQL that arrived after 3.7.15.
    const QList<QVariantList> sql =
        db.rows(QStringLiteral("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL"));
    for (const QVariantList& s : sql) {
        // Keywords may be written in any case. The search is for plain substrings, so a column
        // name containing one of these words would fail too.
        const QString text = s.first().toString().toUpper();
        for (const char* newer :
             {"WITHOUT ROWID", "STRICT", "GENERATED", "WITH ", "OVER (", "FILTER (", "IIF(", "->"})
            QVERIFY2(!text.contains(QLatin1String(newer)), qPrintable(text));
    }
}

void TestBlankDb::tableColumns_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("cid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("notNull");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<bool>("primaryKey");
    // Taking the array by reference keeps its length, which the range loop needs; passed by value
    // it would turn into a pointer.
    auto add = [](const char* table, const auto& columns) {
        // Counts up with each column, so after the loop it is one past the last. For tblMints the
        // columns have 0 to 6, and the extra row asks for 7.
        int cid = 0;
        for (const Column& c : columns) {
            QTest::addRow("%s.%s", table, c.name)
                << QString::fromLatin1(table) << cid++ << QString::fromLatin1(c.name)
                << QString::fromLatin1(c.type) << c.notNull
                << (c.defaultValue ? QVariant(QString::fromLatin1(c.defaultValue)) : QVariant())
                << c.primaryKey;
        }
        // One more row per table: the column count.
        QTest::addRow("%s has no further column", table)
            << QString::fromLatin1(table) << cid << QString() << QString() << false << QVariant() << false;
    };
    add("tblCoins", kCoinColumns);
    add("tblMints", kMintColumns);
    add("tblVer", kVerColumns);
}

void TestBlankDb::tableColumns() {
    QFETCH(QString, table);
    QFETCH(int, cid);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(bool, notNull);
    QFETCH(QVariant, defaultValue);
    QFETCH(bool, primaryKey);

    SqlFile db(m_blank);
    // The name notnull is quoted because NOTNULL is an operator in SQLite. Filtering by cid gives
    // one row for an existing column and none for a number past the end.
    const QList<QVariantList> info = db.rows(
        QStringLiteral(
            "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('%1') WHERE cid = %2")
            .arg(table)
            .arg(cid));
    // An empty name marks the extra row of each table: nothing may be found at that cid. For
    // tblVer this is cid 1.
    if (name.isEmpty()) {
        QCOMPARE(info.size(), 0);
        return;
    }
    QCOMPARE(info.size(), 1);
    const QVariantList& c = info.first();
    QCOMPARE(c.at(0).toString(), name);
    QCOMPARE(c.at(1).toString(), type);
    QCOMPARE(c.at(2).toBool(), notNull);
    // Compared as QVariant and not as text, so that no default, an invalid value, differs from a
    // default that is an empty string.
    QCOMPARE(c.at(3), defaultValue);
    QCOMPARE(c.at(4).toBool(), primaryKey);
}

void TestBlankDb::viewColumns() {
    SqlFile db(m_blank);
    QStringList expected;
    for (const Column& c : kCoinColumns)
        expected << QString::fromLatin1(c.name);
    // The computed columns must follow all the table's own, in this order.
    expected << QStringLiteral("WeightOZ") << QStringLiteral("PurchaseYear")
             << QStringLiteral("PurchaseYearMonth");
    QStringList actual;
    for (const QVariantList& r : db.rows(QStringLiteral("SELECT name FROM pragma_table_info('vCoinsStats')")))
        actual << r.first().toString();
    QCOMPARE(actual, expected);
}

void TestBlankDb::contents() {
    SqlFile db(m_blank);
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM tblCoins")), QVariant(qlonglong(0)));
    QCOMPARE(db.rows(QStringLiteral("SELECT Version FROM tblVer")),
             QList<QVariantList>{{QStringLiteral("101")}});
    // A counter holds the highest key given so far. tblCoins is empty yet stands at 264, so the
    // first new coin gets 265, as newKeys() checks.
    const QList<QVariantList> counters =
        db.rows(QStringLiteral("SELECT name, seq FROM sqlite_sequence ORDER BY name"));
    const QList<QVariantList> expected = {{QStringLiteral("tblCoins"), qlonglong(264)},
                                          {QStringLiteral("tblMints"), qlonglong(67)}};
    QCOMPARE(counters, expected);
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM tblMints WHERE Description IS NOT NULL AND "
                                     "length(trim(Description)) > 0")),
             QVariant(qlonglong(27)));
    // The same 27 as with the condition on length above: a description either has text or is NULL,
    // and none is blank.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM tblMints WHERE Description IS NOT NULL")),
             QVariant(qlonglong(27)));
}

void TestBlankDb::mints() {
    SqlFile db(m_blank);
    const QList<QVariantList> rows =
        db.rows(QStringLiteral("SELECT ID, Name, Country, IsPrivate FROM tblMints ORDER BY ID"));
    // Must come before the loop, which uses the row number as an index into kMints.
    QCOMPARE(rows.size(), int(std::size(kMints)));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Mint& m = kMints[i];
        const QVariantList& r = rows.at(i);
        QCOMPARE(r.at(0), QVariant(qlonglong(m.id)));
        QCOMPARE(r.at(1), QVariant(QString::fromUtf8(m.name)));
        QCOMPARE(r.at(2), QVariant(QString::fromLatin1(m.country)));
        // Private mints hold 1, the others NULL (not 0).
        QCOMPARE(r.at(3), m.isPrivate ? QVariant(qlonglong(1)) : QVariant());
    }
}

void TestBlankDb::logos() {
    SqlFile db(m_blank);
    const QList<QVariantList> rows = db.rows(QStringLiteral("SELECT ID, Logo FROM tblMints ORDER BY ID"));
    QSet<qlonglong> withoutLogo;
    int png = 0;
    int jpeg = 0;
    for (const QVariantList& r : rows) {
        const qlonglong id = r.at(0).toLongLong();
        // A missing logo is NULL and not an empty blob; an empty blob would go on to the decoding
        // and fail there.
        if (!r.at(1).isValid()) {
            withoutLogo.insert(id);
            continue;
        }
        const QByteArray bytes = r.at(1).toByteArray();
        // The format is recognised from the bytes, so this needs a Qt that can read both PNG and
        // JPEG. A signature alone would not show that the image is complete enough to load.
        const QImage image = QImage::fromData(bytes);
        QVERIFY2(!image.isNull(), qPrintable(QStringLiteral("logo of mint %1 does not decode").arg(id)));
        QVERIFY(image.width() > 0 && image.height() > 0);
        if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
            ++png;
        else if (bytes.startsWith("\xff\xd8\xff"))
            ++jpeg;
        else
            QFAIL(qPrintable(QStringLiteral("logo of mint %1 is neither PNG nor JPEG").arg(id)));
    }
    QCOMPARE(png, 54);
    QCOMPARE(jpeg, 8);
    // 54 PNG, 8 JPEG and these 5 without a logo make up the 67 mints. The IDs are compared, not
    // just their number, so a logo moved to another mint is noticed.
    QCOMPARE(withoutLogo, (QSet<qlonglong>{35, 44, 58, 60, 65}));
}

void TestBlankDb::addresses() {
    SqlFile db(m_blank);
    const QList<QVariantList> rows = db.rows(QStringLiteral("SELECT ID, URL FROM tblMints ORDER BY ID"));
    QSet<qlonglong> withoutUrl;
    for (const QVariantList& r : rows) {
        if (!r.at(1).isValid()) {
            withoutUrl.insert(r.at(0).toLongLong());
            continue;
        }
        // Strict mode refuses characters that the default mode would quietly correct, such as a
        // space in the address.
        const QUrl url(r.at(1).toString(), QUrl::StrictMode);
        QVERIFY2(url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty(),
                 qPrintable(r.at(1).toString()));
    }
    // 67 mints less the 5 without an address.
    QCOMPARE(rows.size() - withoutUrl.size(), 62);
    QCOMPARE(withoutUrl, (QSet<qlonglong>{8, 35, 37, 38, 42}));
}

void TestBlankDb::newKeys() {
    const QString path = copyOfBlank(QStringLiteral("keys.db"));
    SqlFile db(path, true);
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    // Gives just the columns that are NOT NULL and have no default. CoinType is NOT NULL as well,
    // but its default of 0 fills it in.
    const QString insertItem =
        QStringLiteral("INSERT INTO tblCoins (Name, Metal, WeightG) VALUES ('Item', 0, 31.1)");
    QVERIFY2(db.exec(insertItem), qPrintable(db.error()));
    // The counter stood at 264.
    QCOMPARE(db.lastInsertId(), qint64(265));
    // This empties the table. Without AUTOINCREMENT SQLite would take the highest existing ID plus
    // one and start again at 1.
    QVERIFY2(db.exec(QStringLiteral("DELETE FROM tblCoins WHERE ID = 265")), qPrintable(db.error()));
    QVERIFY2(db.exec(insertItem), qPrintable(db.error()));
    QCOMPARE(db.lastInsertId(), qint64(266)); // never reused after deletion

    QVERIFY2(db.exec(QStringLiteral("INSERT INTO tblMints (Name) VALUES ('New mint')")),
             qPrintable(db.error()));
    QCOMPARE(db.lastInsertId(), qint64(68));
}

// A missing date has to give NULL for both derived columns, since strftime returns NULL for NULL.
void TestBlankDb::viewValues_data() {
    QTest::addColumn<QVariant>("purchaseDate");
    QTest::addColumn<QVariant>("year");
    QTest::addColumn<QVariant>("yearMonth");
    QTest::newRow("no date") << QVariant() << QVariant() << QVariant();
    QTest::newRow("date") << QVariant(QStringLiteral("2023-05-17")) << QVariant(QStringLiteral("2023"))
                          << QVariant(QStringLiteral("2023-05"));
    // A shift by one day, as from a time zone, would turn this into 2000 and 2000-01.
    QTest::newRow("last day of year")
        << QVariant(QStringLiteral("1999-12-31")) << QVariant(QStringLiteral("1999"))
        << QVariant(QStringLiteral("1999-12"));
}

void TestBlankDb::viewValues() {
    QFETCH(QVariant, purchaseDate);
    QFETCH(QVariant, year);
    QFETCH(QVariant, yearMonth);
    const QString path = copyOfBlank(QStringLiteral("view.db"));
    SqlFile db(path, true);
    // The value goes into the SQL as a literal, so a date needs its quotes and a missing one must
    // be the bare word NULL; 'NULL' in quotes would be stored as text.
    const QString date =
        purchaseDate.isValid() ? QStringLiteral("'%1'").arg(purchaseDate.toString()) : QStringLiteral("NULL");
    QVERIFY2(db.exec(QStringLiteral("INSERT INTO tblCoins (Name, Metal, WeightG, PurchaseDate) "
                                    "VALUES ('Item', 1, 62.207, %1)")
                         .arg(date)),
             qPrintable(db.error()));
    const QList<QVariantList> rows =
        db.rows(QStringLiteral("SELECT ID, WeightOZ, PurchaseYear, PurchaseYearMonth FROM vCoinsStats"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().at(0), QVariant(qlonglong(265)));
    // 62.207 / 31.1035 is 2, but the division is done in floating point, so the last bits are
    // allowed to differ.
    QVERIFY(qFuzzyCompare(rows.first().at(1).toDouble(), 2.0));
    QCOMPARE(rows.first().at(2), year);
    QCOMPARE(rows.first().at(3), yearMonth);
}

void TestBlankDb::buildIsDeterministic() {
    // Building again from the same sources gives the same bytes as the embedded database.
    const QString tool = TestSupport::BinaryDir() + QStringLiteral("/tools/lw_mkblankdb");
    // The tool is a separate program and has to be built before this test runs; the message gives
    // the path where it was expected.
    QVERIFY2(QFileInfo::exists(tool), qPrintable(tool));
    const QString out = m_dir.filePath(QStringLiteral("rebuilt.db"));
    QProcess p;
    p.start(tool, {TestSupport::SourceDir() + QStringLiteral("/resources/blankdb"), out});
    // Also false when the tool could not be started, not just when the two minutes are over.
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
             p.readAllStandardError().constData());
    QVERIFY(readAll(out) == m_resource);
    // No temporary file may be left beside the result.
    QVERIFY(!QFileInfo::exists(out + QStringLiteral(".tmp")));
}

// Each row is a target that cannot be created for a reason in the path itself, so the test needs
// no special permissions.
void TestBlankDb::createFails_data() {
    QTest::addColumn<QString>("relative"); // under a fresh folder; "" stands for an empty name
    QTest::newRow("empty name") << QString();
    QTest::newRow("missing folder") << QStringLiteral("no-such-folder/new.db");
    QTest::newRow("folder is a file") << QStringLiteral("plain.txt/new.db");
    QTest::newRow("target is a folder") << QStringLiteral("folder");
}

void TestBlankDb::createFails() {
    QFETCH(QString, relative);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeAll(dir.filePath(QStringLiteral("plain.txt")), "text"));
    // The subfolder makes the target "folder" a non-empty one, so removing or replacing it would
    // show in the last check.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder/inside")));
    // Taken once both obstacles are in place. A missing parent folder that was created along the
    // way would show up as a new entry.
    const QStringList before = entriesOf(dir.path());
    // filePath("") would give the folder itself, so the empty name is passed on as it is.
    const QString target = relative.isEmpty() ? QString() : dir.filePath(relative);

    const std::optional<QString> error = tryCreate(target);

    QVERIFY2(error.has_value(), "a failure was reported as success");
    // Just the fixed start of the message is compared; what follows is left open. For the empty
    // name it begins with: Cannot create file "".
    QVERIFY2(error->startsWith(
                 QStringLiteral("Cannot create file \"%1\". ").arg(QDir::toNativeSeparators(target))),
             qPrintable(*error));
    QCOMPARE(entriesOf(dir.path()), before);
    QCOMPARE(readAll(dir.filePath(QStringLiteral("plain.txt"))), QByteArray("text"));
    QCOMPARE(entriesOf(dir.filePath(QStringLiteral("folder"))), QStringList{QStringLiteral("inside")});
}

void TestBlankDb::createFailsInReadOnlyFolder() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("old.db"));
    QVERIFY(writeAll(target, "previous collection"));
    // Declared after dir and so destroyed before it; the restore guard below refers to this object
    // and to writable, and must come after both.
    QFile folder(dir.path());
    const QFileDevice::Permissions writable = folder.permissions();
    // Without write permission on the folder no entry can be added, renamed or removed, while the
    // execute bit still lets files in it be reached. The file old.db itself stays writable, so
    // code that wrote straight into it would succeed and fail the checks below.
    QVERIFY(folder.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Restore on every way out, so the temporary folder can be removed.
    const std::shared_ptr<void> restore(nullptr, [&](void*) { folder.setPermissions(writable); });
    {
        // Some users, such as root, are not held back by the permission bits. The probe finds that
        // out by trying; the test is then skipped, and the restore guard still runs.
        QFile probe(dir.filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("this user may write into a read-only folder");
        }
    }

    const std::optional<QString> error = tryCreate(target);

    QVERIFY2(error.has_value(), "a failure was reported as success");
    QVERIFY2(error->contains(QDir::toNativeSeparators(target)), qPrintable(*error));
    // A failed creation must leave the earlier collection whole: neither emptied nor partly
    // overwritten.
    QCOMPARE(readAll(target), QByteArray("previous collection"));
    // Neither the probe nor a temporary file may remain beside it.
    QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("old.db")});
}

QTEST_GUILESS_MAIN(TestBlankDb)
#include "tst_blankdb.moc"
