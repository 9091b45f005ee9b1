/*
 * Checks the typed settings layer, the Reg functions and TZTRegistrySettings, against raw registry
 * data kept as folders under a temporary root. Store() and Stored() go straight to TRegistry, so
 * reads are tested on data that the tested writers did not produce, and writes on the exact type
 * and bytes they leave. A read of a wrong stored type raises ERegistryException, which ErrorOf()
 * turns into a string to compare, while a write that cannot be done must stay silent.
 * FolderSnapshot() taken before and after shows that reads and refused writes leave the disk as it
 * was.
 */
#include "FolderTree.h"
#include "TRegistry.h"
#include "TTempSettingsRoot.h"
#include "uErrors.h"
#include "uRegistry.h"
#include "uZTSettings.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QtTest>

#include <bit>
#include <cmath>
#include <functional>
#include <optional>
#include <unistd.h>

// Lets test columns and QFETCH carry TRegData inside a QVariant. The macro has to stand at global
// scope, outside the namespace below.
Q_DECLARE_METATYPE(TRegData)

using TestSupport::FolderSnapshot;

namespace {

// "Software" has no folder of its own: on disk this key is Acme/Vault below the root, which the
// tests that look at folders rely on.
const QString kKey = QStringLiteral("Software\\Acme\\Vault");
const QString kName = QStringLiteral("Value");

// The byte order is fixed, so expected data is the same on any host: the pattern 1 gives a byte 01
// followed by seven zero bytes.
QByteArray Le64(quint64 pattern) {
    QByteArray bytes(8, '\0');
    qToLittleEndian(pattern, bytes.data());
    return bytes;
}

// Keeps the bit pattern of the double, so comparisons are exact: 0.1 comes back as the very same
// double, with no rounding through text.
TRegData DoubleData(double number) {
    return TRegData::FromBinary(Le64(std::bit_cast<quint64>(number)));
}

// Passing true creates the key path when it is missing. Raw data of any type can be stored, also
// types that the kinds in writeKinds_data() do not produce, such as a QWORD.
void Store(const QString& name, const TRegData& data) {
    TRegistry registry;
    QVERIFY(registry.OpenKey(kKey, true));
    QVERIFY(registry.WriteData(name, data));
}

// A missing key gives nullopt instead of an error, so writeKinds() can test for "not stored" with
// has_value(). Tests that dereference the result directly have written that name before.
std::optional<TRegData> Stored(const QString& name) {
    TRegistry registry;
    return registry.OpenKeyReadOnly(kKey) ? registry.ReadData(name) : std::nullopt;
}

// An empty result means that nothing was raised. Exceptions other than ERegistryException pass
// through.
QString ErrorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const ERegistryException& error) {
        return error.message();
    }
    return QString();
}

} // namespace

// Each test declares its own TTempSettingsRoot as a local, so rows start from an empty store and
// do not depend on their order.
class TestSettingsStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readRules_data();
    void readRules();
    void absentValuesGiveEmptyValuesAndDefaults_data();
    void absentValuesGiveEmptyValuesAndDefaults();
    void typedReads();
    void typedReadErrors_data();
    void typedReadErrors();
    void writeKinds_data();
    void writeKinds();
    void firstWriteCreatesWholePath();
    void writesNeverRaise_data();
    void writesNeverRaise();
    void writeWithoutAccessChangesNothing();
    void storeReadsAndWrites();
    void settersIgnoreDefault();
    void indexedProperties();
    void unsetRootKeyStoresNothing();
};

// Kinds are given by number: 0 string, 1 integer, 2 currency, 3 float, 4 boolean, 5 date, 6 time,
// 7 date-time. For kinds 1 to 7 the size comes first: data larger than the buffer gives "Failed to
// get data", and data that fits but has the wrong type or length gives "Invalid data type".
void TestSettingsStore::readRules_data() {
    QTest::addColumn<TRegData>("stored");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("error");

    const QString invalid = QStringLiteral("Invalid data type for 'Value'");
    const QString failed = QStringLiteral("Failed to get data for 'Value'");
    // The literal is split because a hex escape takes in every hex digit that follows, so "\x9fe"
    // would be read as a single escape.
    const QByteArray ansi("Gr\xc3\xbc\xc3\x9f"
                          "e");

    // Text: every type converts, none raises.
    QTest::newRow("SZ as string") << TRegData::FromString(QStringLiteral("Gold")) << 0
                                  << QVariant(QStringLiteral("Gold")) << QString();
    QTest::newRow("empty SZ as string")
        << TRegData::FromString(QString()) << 0 << QVariant(QString()) << QString();
    // The explicit length 5 gets the NUL and the "cd" behind it into the store; the read then has
    // to stop at "ab".
    QTest::newRow("SZ up to its first NUL") << TRegData::FromString(QString::fromUtf16(u"ab\0cd", 5)) << 0
                                            << QVariant(QStringLiteral("ab")) << QString();
    QTest::newRow("EXPAND_SZ unexpanded") << TRegData::FromExpandString(QStringLiteral("%HOME%/coins")) << 0
                                          << QVariant(QStringLiteral("%HOME%/coins")) << QString();
    QTest::newRow("DWORD as string") << TRegData::FromDword(5) << 0 << QVariant(QStringLiteral("5"))
                                     << QString();
    // A DWORD is turned into text as a signed 32-bit number, so 0xFFFFFFFE reads as -2 and not as
    // 4294967294.
    QTest::newRow("negative DWORD as string")
        << TRegData::FromDword(0xFFFFFFFEu) << 0 << QVariant(QStringLiteral("-2")) << QString();
    QTest::newRow("BINARY as string")
        << TRegData::FromBinary(ansi) << 0 << QVariant(QString::fromLocal8Bit(ansi)) << QString();
    QTest::newRow("MULTI_SZ as string")
        << TRegData::FromMultiString({QStringLiteral("a")}) << 0 << QVariant(QString()) << QString();
    QTest::newRow("QWORD as string") << TRegData::FromQword(5) << 0 << QVariant(QString()) << QString();
    QTest::newRow("NONE as string") << TRegData::FromNone(QByteArray("x")) << 0 << QVariant(QString())
                                    << QString();

    // Integer and boolean: a 4-byte buffer, REG_DWORD only.
    QTest::newRow("DWORD as integer") << TRegData::FromDword(42) << 1 << QVariant(42) << QString();
    QTest::newRow("DWORD as negative integer")
        << TRegData::FromDword(0xFFFFFFFFu) << 1 << QVariant(-1) << QString();
    QTest::newRow("empty SZ as integer") << TRegData::FromString(QString()) << 1 << QVariant() << invalid;
    // Text takes two bytes per character plus a two-byte terminator. "7" is 4 bytes, fits the
    // integer buffer and is refused for its type; "12" is 6 bytes and is refused for its size.
    QTest::newRow("4-byte SZ as integer")
        << TRegData::FromString(QStringLiteral("7")) << 1 << QVariant() << invalid;
    QTest::newRow("6-byte SZ as integer")
        << TRegData::FromString(QStringLiteral("12")) << 1 << QVariant() << failed;
    QTest::newRow("4-byte BINARY as integer")
        << TRegData::FromBinary(QByteArray(4, '\1')) << 1 << QVariant() << invalid;
    QTest::newRow("5-byte BINARY as integer")
        << TRegData::FromBinary(QByteArray(5, '\1')) << 1 << QVariant() << failed;
    // Eight bytes do not fit the integer buffer, hence the size error. Read as a float further
    // down, the same type does fit and gives the type error instead.
    QTest::newRow("QWORD as integer") << TRegData::FromQword(1) << 1 << QVariant() << failed;
    QTest::newRow("NONE as integer") << TRegData::FromNone(QByteArray()) << 1 << QVariant() << invalid;
    // Any DWORD other than 0 counts as true, which a row with 1 would not show.
    QTest::newRow("DWORD 2 as boolean") << TRegData::FromDword(2) << 4 << QVariant(true) << QString();
    QTest::newRow("DWORD 0 as boolean") << TRegData::FromDword(0) << 4 << QVariant(false) << QString();
    QTest::newRow("SZ as boolean") << TRegData::FromString(QStringLiteral("1")) << 4 << QVariant() << invalid;

    // Currency, float and dates: an 8-byte buffer, REG_BINARY of exactly 8 bytes.
    QTest::newRow("currency") << TRegData::FromBinary(Le64(quint64(123456789))) << 2 << QVariant(12345.6789)
                              << QString();
    // Currency is a signed 64-bit count of ten-thousandths: -15000 / 10000 = -1.5, and in the row
    // above 123456789 / 10000 = 12345.6789. The double cast keeps the two's complement bits of the
    // negative number.
    QTest::newRow("negative currency")
        << TRegData::FromBinary(Le64(quint64(qint64(-15000)))) << 2 << QVariant(-1.5) << QString();
    QTest::newRow("DWORD as currency") << TRegData::FromDword(1) << 2 << QVariant() << invalid;
    QTest::newRow("float") << DoubleData(0.1) << 3 << QVariant(0.1) << QString();
    QTest::newRow("4-byte BINARY as float")
        << TRegData::FromBinary(QByteArray(4, '\0')) << 3 << QVariant() << invalid;
    QTest::newRow("empty BINARY as float")
        << TRegData::FromBinary(QByteArray()) << 3 << QVariant() << invalid;
    QTest::newRow("9-byte BINARY as float")
        << TRegData::FromBinary(QByteArray(9, '\0')) << 3 << QVariant() << failed;
    QTest::newRow("DWORD as float") << TRegData::FromDword(1) << 3 << QVariant() << invalid;
    QTest::newRow("QWORD as float") << TRegData::FromQword(1) << 3 << QVariant() << invalid;
    // With its terminator "abc" is exactly 8 bytes, so it passes the size check and fails on its
    // type; "abcd" is 10 bytes and fails on size.
    QTest::newRow("8-byte SZ as float")
        << TRegData::FromString(QStringLiteral("abc")) << 3 << QVariant() << invalid;
    QTest::newRow("10-byte SZ as float")
        << TRegData::FromString(QStringLiteral("abcd")) << 3 << QVariant() << failed;
    QTest::newRow("date") << DoubleData(45000.75) << 5 << QVariant(45000.75) << QString();
    QTest::newRow("time") << DoubleData(0.5) << 6 << QVariant(0.5) << QString();
    QTest::newRow("date-time") << DoubleData(45000.25) << 7 << QVariant(45000.25) << QString();
    QTest::newRow("SZ as time") << TRegData::FromString(QString()) << 6 << QVariant() << invalid;

    // Kinds outside the table read nothing.
    QTest::newRow("kind 8") << TRegData::FromString(QStringLiteral("Gold")) << 8 << QVariant(QString())
                            << QString();
    // Below the range the result is the integer 0, not the stored 5; above it the result is an
    // empty string.
    QTest::newRow("kind -1") << TRegData::FromDword(5) << -1 << QVariant(0) << QString();
}

void TestSettingsStore::readRules() {
    QFETCH(TRegData, stored);
    QFETCH(int, kind);
    QFETCH(QVariant, expected);
    QFETCH(QString, error);
    TTempSettingsRoot root;
    Store(kName, stored);

    QVariant result;
    // result is assigned inside the lambda and stays an invalid QVariant when the read raises, so
    // it is compared just for rows that expect no error.
    QCOMPARE(ErrorOf([&] { result = RegReadValue(HKEY_CURRENT_USER, kKey, kName, TRegValueKind(kind)); }),
             error);
    if (error.isEmpty()) {
        // QVariant compares numbers by value across types, so 0 would equal 0.0. Comparing the
        // type first catches an integer returned where a double is due.
        QCOMPARE(result.typeId(), expected.typeId());
        QCOMPARE(result, expected);
    }
}

// An absent value gives the empty value of the kind's own type: currency and the date kinds are
// the double 0.0, and a kind above 7 gives an empty string.
void TestSettingsStore::absentValuesGiveEmptyValuesAndDefaults_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("string") << 0 << QVariant(QString());
    QTest::newRow("integer") << 1 << QVariant(0);
    QTest::newRow("currency") << 2 << QVariant(0.0);
    QTest::newRow("float") << 3 << QVariant(0.0);
    QTest::newRow("boolean") << 4 << QVariant(false);
    QTest::newRow("date") << 5 << QVariant(0.0);
    QTest::newRow("time") << 6 << QVariant(0.0);
    QTest::newRow("date-time") << 7 << QVariant(0.0);
    QTest::newRow("above 7") << 8 << QVariant(QString());
}

// RegReadValue() falls back to the kind's empty value, the typed readers to the caller's default.
// The defaults here, such as -7 and 2.5, differ from those empty values, so one fallback cannot
// pass for the other.
void TestSettingsStore::absentValuesGiveEmptyValuesAndDefaults() {
    QFETCH(int, kind);
    QFETCH(QVariant, expected);
    TTempSettingsRoot root;

    // First without the key, then with the key holding another value: reads change nothing on disk.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            Store(QStringLiteral("Other"), TRegData::FromDword(1));
        // Taken after the second pass has stored its value, so that write is not mistaken for a
        // change made by a read.
        const QStringList before = FolderSnapshot(root.Path());
        QVERIFY(!RegValueExists(HKEY_CURRENT_USER, kKey, kName));
        const QVariant result = RegReadValue(HKEY_CURRENT_USER, kKey, kName, TRegValueKind(kind));
        QCOMPARE(result.typeId(), expected.typeId());
        QCOMPARE(result, expected);
        QCOMPARE(RegReadString(HKEY_CURRENT_USER, kKey, kName, QStringLiteral("dflt")),
                 QStringLiteral("dflt"));
        QCOMPARE(RegReadInteger(HKEY_CURRENT_USER, kKey, kName, -7), -7);
        QCOMPARE(RegReadBool(HKEY_CURRENT_USER, kKey, kName, true), true);
        QCOMPARE(RegReadFloat(HKEY_CURRENT_USER, kKey, kName, 2.5), 2.5);
        QCOMPARE(FolderSnapshot(root.Path()), before);
    }
}

void TestSettingsStore::typedReads() {
    TTempSettingsRoot root;
    Store(QStringLiteral("Empty"), TRegData::FromString(QString()));
    Store(QStringLiteral("Number"), TRegData::FromDword(5));
    Store(QStringLiteral("Binary"), TRegData::FromBinary(QByteArray("abc")));
    Store(QStringLiteral("List"), TRegData::FromMultiString({QStringLiteral("a")}));
    Store(QStringLiteral("Two"), TRegData::FromDword(2));
    Store(QStringLiteral("Zoom"), DoubleData(1.25));

    // An empty text is a value: it does not give the default.
    QCOMPARE(RegReadString(HKEY_CURRENT_USER, kKey, QStringLiteral("Empty"), QStringLiteral("dflt")),
             QString());
    // The value was stored as "Number": names are found without regard to case. The DWORD 5 is
    // turned into text here.
    QCOMPARE(RegReadString(HKEY_CURRENT_USER, kKey, QStringLiteral("number"), QStringLiteral("dflt")),
             QStringLiteral("5"));
    QCOMPARE(RegReadString(HKEY_CURRENT_USER, kKey, QStringLiteral("Binary"), QString()),
             QStringLiteral("abc"));
    // A list has no text form, but it does exist, so the result is an empty string and not the
    // default.
    QCOMPARE(RegReadString(HKEY_CURRENT_USER, kKey, QStringLiteral("List"), QStringLiteral("dflt")),
             QString());
    QCOMPARE(RegReadInteger(HKEY_CURRENT_USER, kKey, QStringLiteral("Number"), 0), 5);
    QCOMPARE(RegReadBool(HKEY_CURRENT_USER, kKey, QStringLiteral("Two"), false), true);
    QCOMPARE(RegReadFloat(HKEY_CURRENT_USER, kKey, QStringLiteral("Zoom"), 0.0), 1.25);
}

// The size rule again decides the message: "Gold" takes 10 bytes against an integer buffer of 4,
// and 12 bytes exceed the 8 of a float, while one byte for a boolean fits and fails on its type.
void TestSettingsStore::typedReadErrors_data() {
    QTest::addColumn<TRegData>("stored");
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("error");
    QTest::newRow("integer stored as SZ") << TRegData::FromString(QString()) << QStringLiteral("integer")
                                          << QStringLiteral("Invalid data type for 'Setting'");
    QTest::newRow("integer stored as long SZ")
        << TRegData::FromString(QStringLiteral("Gold")) << QStringLiteral("integer")
        << QStringLiteral("Failed to get data for 'Setting'");
    QTest::newRow("boolean stored as BINARY")
        << TRegData::FromBinary(QByteArray(1, '\1')) << QStringLiteral("boolean")
        << QStringLiteral("Invalid data type for 'Setting'");
    QTest::newRow("float stored as 4-byte BINARY")
        << TRegData::FromBinary(QByteArray(4, '\0')) << QStringLiteral("float")
        << QStringLiteral("Invalid data type for 'Setting'");
    QTest::newRow("float stored as 12-byte BINARY")
        << TRegData::FromBinary(QByteArray(12, '\0')) << QStringLiteral("float")
        << QStringLiteral("Failed to get data for 'Setting'");
}

// Each row runs through the plain function and then through the TZTRegistrySettings getter. Both
// must raise the same text, so the class may neither swallow the error nor answer a wrong type
// with the default.
void TestSettingsStore::typedReadErrors() {
    QFETCH(TRegData, stored);
    QFETCH(QString, reader);
    QFETCH(QString, error);
    TTempSettingsRoot root;
    Store(QStringLiteral("Setting"), stored);
    TZTRegistrySettings settings;
    settings.RootKey = HKEY_CURRENT_USER;
    settings.KeyPath = kKey;
    // The error names the value as the caller spelled it.
    const QString name = QStringLiteral("Setting");
    QCOMPARE(ErrorOf([&] {
                 // A reader name other than "integer" and "boolean" is taken as float, so a row
                 // for a further type needs a new branch in both lambdas.
                 if (reader == u"integer")
                     RegReadInteger(HKEY_CURRENT_USER, kKey, name, 0);
                 else if (reader == u"boolean")
                     RegReadBool(HKEY_CURRENT_USER, kKey, name, false);
                 else
                     RegReadFloat(HKEY_CURRENT_USER, kKey, name, 0.0);
             }),
             error);
    QCOMPARE(ErrorOf([&] {
                 if (reader == u"integer")
                     settings.GetIntValue(name, 0);
                 else if (reader == u"boolean")
                     settings.GetBoolValue(name, false);
                 else
                     settings.GetFloatValue(name, 0.0);
             }),
             error);
}

// Where stores is false, the expected and readBack columns are fillers that writeKinds() does not
// look at.
void TestSettingsStore::writeKinds_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("stores");
    QTest::addColumn<TRegData>("expected");
    QTest::addColumn<QVariant>("readBack");

    QTest::newRow("string") << 0 << QVariant(QStringLiteral("Gold")) << true
                            << TRegData::FromString(QStringLiteral("Gold"))
                            << QVariant(QStringLiteral("Gold"));
    QTest::newRow("number as string") << 0 << QVariant(5) << true << TRegData::FromString(QStringLiteral("5"))
                                      << QVariant(QStringLiteral("5"));
    // A negative integer is kept as its 32-bit two's complement: 4294967296 - 5 = 0xFFFFFFFB.
    QTest::newRow("integer") << 1 << QVariant(-5) << true << TRegData::FromDword(0xFFFFFFFBu) << QVariant(-5);
    QTest::newRow("currency") << 2 << QVariant(12.3456) << true << TRegData::FromBinary(Le64(123456))
                              << QVariant(12.3456);
    QTest::newRow("negative currency")
        << 2 << QVariant(-1.5) << true << TRegData::FromBinary(Le64(quint64(qint64(-15000))))
        << QVariant(-1.5);
    QTest::newRow("float") << 3 << QVariant(2.5) << true << DoubleData(2.5) << QVariant(2.5);
    QTest::newRow("boolean true") << 4 << QVariant(true) << true << TRegData::FromDword(1) << QVariant(true);
    QTest::newRow("boolean false") << 4 << QVariant(false) << true << TRegData::FromDword(0)
                                   << QVariant(false);
    QTest::newRow("date") << 5 << QVariant(45000.0) << true << DoubleData(45000.0) << QVariant(45000.0);
    QTest::newRow("time") << 6 << QVariant(0.75) << true << DoubleData(0.75) << QVariant(0.75);
    QTest::newRow("date-time") << 7 << QVariant(45000.75) << true << DoubleData(45000.75)
                               << QVariant(45000.75);

    // What does not convert to the kind is not stored.
    QTest::newRow("text as integer") << 1 << QVariant(QStringLiteral("abc")) << false << TRegData()
                                     << QVariant();
    QTest::newRow("text as float") << 3 << QVariant(QStringLiteral("abc")) << false << TRegData()
                                   << QVariant();
    QTest::newRow("NaN as currency") << 2 << QVariant(std::nan("")) << false << TRegData() << QVariant();
    // 1e300 * 10000 lies far beyond a signed 64-bit integer, which ends near 9.2e18. NaN has no
    // integer form at all, so neither is stored.
    QTest::newRow("currency out of range") << 2 << QVariant(1e300) << false << TRegData() << QVariant();
    QTest::newRow("kind 8") << 8 << QVariant(QStringLiteral("x")) << false << TRegData() << QVariant();
}

// The stored type and bytes are checked before reading back, so a mistake made alike in writer and
// reader cannot cancel out.
void TestSettingsStore::writeKinds() {
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(bool, stores);
    QFETCH(TRegData, expected);
    QFETCH(QVariant, readBack);
    TTempSettingsRoot root;

    RegWriteValue(HKEY_CURRENT_USER, kKey, kName, TRegValueKind(kind), value);
    const std::optional<TRegData> stored = Stored(kName);
    QCOMPARE(stored.has_value(), stores);
    if (stores) {
        QVERIFY(*stored == expected);
        QCOMPARE(RegReadValue(HKEY_CURRENT_USER, kKey, kName, TRegValueKind(kind)), readBack);
    }
}

// The first read shows that a missing path gives the default; the write then has to create all
// four folder levels in one go, and the last check confirms where they lie on disk.
void TestSettingsStore::firstWriteCreatesWholePath() {
    TTempSettingsRoot root;
    const QString key = kKey + QStringLiteral("\\Deep\\Deeper");
    QCOMPARE(RegReadString(HKEY_CURRENT_USER, key, kName, QStringLiteral("dflt")), QStringLiteral("dflt"));
    RegWriteString(HKEY_CURRENT_USER, key, kName, QStringLiteral("x"));
    QCOMPARE(RegReadString(HKEY_CURRENT_USER, key, kName, QStringLiteral("dflt")), QStringLiteral("x"));
    QVERIFY(QFileInfo(root.Path() + QStringLiteral("Acme/Vault/Deep/Deeper")).isDir());
}

void TestSettingsStore::writesNeverRaise_data() {
    QTest::addColumn<quintptr>("rootKey");
    QTest::addColumn<QString>("keyPath");
    QTest::newRow("root key not the user's") << quintptr(0) << kKey;
    QTest::newRow("path escaping the root")
        << quintptr(HKEY_CURRENT_USER) << QStringLiteral("Software\\..\\Evil");
    QTest::newRow("path outside Software") << quintptr(HKEY_CURRENT_USER) << QStringLiteral("Acme\\Vault");
    // Depends on writesNeverRaise() placing a plain file named File in the root, under which no
    // folder for Key can be made.
    QTest::newRow("key folder is a file")
        << quintptr(HKEY_CURRENT_USER) << QStringLiteral("Software\\File\\Key");
}

// The user root is moved one level down into "root", and the snapshot covers the folder above it.
// A key path that climbed out through ".." would therefore show up as a change.
void TestSettingsStore::writesNeverRaise() {
    QFETCH(quintptr, rootKey);
    QFETCH(QString, keyPath);
    TTempSettingsRoot outer;
    TRegistry::SetUserRootFolder(outer.Path() + QStringLiteral("root"));
    QVERIFY(QDir().mkdir(outer.Path() + QStringLiteral("root")));
    QFile file(outer.Path() + QStringLiteral("root/File"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QStringList before = FolderSnapshot(outer.Path());

    // Runs to 8, one past the last valid kind. No call here is wrapped in ErrorOf(), so an
    // exception from any of them would fail the test.
    for (int kind = 0; kind <= 8; ++kind)
        RegWriteValue(rootKey, keyPath, kName, TRegValueKind(kind), QVariant(1));
    RegWriteString(rootKey, keyPath, kName, QStringLiteral("x"));
    RegWriteInteger(rootKey, keyPath, kName, 1);
    RegWriteBool(rootKey, keyPath, kName, true);
    RegWriteFloat(rootKey, keyPath, kName, 1.0);
    QCOMPARE(FolderSnapshot(outer.Path()), before);
    // Reading through the same bad root key or path must not raise either; it gives the caller's
    // default.
    QCOMPARE(RegReadInteger(rootKey, keyPath, kName, 9), 9);
}

void TestSettingsStore::writeWithoutAccessChangesNothing() {
    if (::geteuid() == 0)
        QSKIP("Permission bits do not stop root; the store's own tests cover a failing write.");
    TTempSettingsRoot root;
    RegWriteInteger(HKEY_CURRENT_USER, kKey, kName, 1);
    const QString folder = root.Path() + QStringLiteral("Acme/Vault");
    const QStringList before = FolderSnapshot(root.Path());
    // Takes away just the write right. Read and execute stay, so the snapshot can still list the
    // folder while it is locked.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    RegWriteInteger(HKEY_CURRENT_USER, kKey, kName, 2);
    RegWriteString(HKEY_CURRENT_USER, kKey, QStringLiteral("Other"), QStringLiteral("x"));
    const QStringList after = FolderSnapshot(root.Path());
    // Given back before the comparisons, which return from the test when they fail; files in a
    // folder without write permission could not be removed afterwards.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(after, before);
    QCOMPARE(RegReadInteger(HKEY_CURRENT_USER, kKey, kName, 0), 1);
}

// Calls go through a TZTCustomSettings reference, so the general interface is tested and not just
// the registry class behind it.
void TestSettingsStore::storeReadsAndWrites() {
    TTempSettingsRoot root;
    TZTRegistrySettings store;
    store.RootKey = HKEY_CURRENT_USER;
    store.KeyPath = kKey;
    TZTCustomSettings& settings = store;

    QCOMPARE(settings.GetIntValue(QStringLiteral("ThumbSize"), 96), 96);
    QCOMPARE(settings.GetStringValue(QStringLiteral("Language"), QStringLiteral("English")),
             QStringLiteral("English"));
    QCOMPARE(settings.GetBoolValue(QStringLiteral("CustomFieldsEnabled"), true), true);
    QCOMPARE(settings.GetFloatValue(QStringLiteral("Zoom"), 1.5), 1.5);
    // Reading four absent values must not create even the key's own folder.
    QCOMPARE(FolderSnapshot(root.Path()), QStringList());

    // Setters take the name, the default and then the value, so this stores -3 and not 96.
    // Swapping the last two arguments still compiles.
    settings.SetIntValue(QStringLiteral("ThumbSize"), 96, -3);
    settings.SetStringValue(QStringLiteral("Language"), QStringLiteral("English"), QString());
    settings.SetBoolValue(QStringLiteral("CustomFieldsEnabled"), true, false);
    settings.SetFloatValue(QStringLiteral("Zoom"), 1.5, 0.1);
    settings.SetStringValue(QStringLiteral("Inet.ProxyHost"), QString(), QStringLiteral("proxy.example"));

    QCOMPARE(settings.GetIntValue(QStringLiteral("thumbsize"), 96), -3);
    // An empty string that was saved is a real value and wins over the default "English".
    QCOMPARE(settings.GetStringValue(QStringLiteral("Language"), QStringLiteral("English")), QString());
    QCOMPARE(settings.GetBoolValue(QStringLiteral("CustomFieldsEnabled"), true), false);
    QCOMPARE(settings.GetFloatValue(QStringLiteral("Zoom"), 1.5), 0.1);
    QVERIFY(*Stored(QStringLiteral("Zoom")) == DoubleData(0.1));
    QVERIFY(*Stored(QStringLiteral("CustomFieldsEnabled")) == TRegData::FromDword(0));

    // Dotted names are plain value names of the one key.
    TRegistry registry;
    QVERIFY(registry.OpenKeyReadOnly(kKey));
    // A dot does not split the name the way a backslash splits a key path, so "Inet.ProxyHost"
    // must not give a subkey Inet.
    QCOMPARE(registry.GetKeyNames(), QStringList());
    QVERIFY(registry.GetValueNames().contains(QStringLiteral("Inet.ProxyHost")));
}

void TestSettingsStore::settersIgnoreDefault() {
    TTempSettingsRoot root;
    TZTRegistrySettings settings;
    settings.RootKey = HKEY_CURRENT_USER;
    settings.KeyPath = kKey;
    // Writing the default itself stores it: the default never means "remove".
    settings.SetIntValue(QStringLiteral("A"), 5, 5);
    // Default and value differ here, so the stored 5 shows which argument is written. Reading with
    // yet another default, 7, still gives 5.
    settings.SetIntValue(QStringLiteral("B"), 99, 5);
    settings.SetBoolValue(QStringLiteral("C"), true, true);
    settings.SetStringValue(QStringLiteral("D"), QStringLiteral("x"), QStringLiteral("x"));
    settings.SetFloatValue(QStringLiteral("E"), 1.0, 1.0);
    QVERIFY(*Stored(QStringLiteral("A")) == TRegData::FromDword(5));
    QVERIFY(*Stored(QStringLiteral("B")) == TRegData::FromDword(5));
    QVERIFY(*Stored(QStringLiteral("C")) == TRegData::FromDword(1));
    QVERIFY(*Stored(QStringLiteral("D")) == TRegData::FromString(QStringLiteral("x")));
    QVERIFY(*Stored(QStringLiteral("E")) == DoubleData(1.0));
    QCOMPARE(settings.GetIntValue(QStringLiteral("B"), 7), 5);
}

// IntValue() and its siblings return an object that reads the store when converted and writes to
// it when assigned; the default matters just for reading. Assigning one such object to another has
// to be defined by its class as well, since an implicit copy assignment would copy its fields and
// store nothing.
void TestSettingsStore::indexedProperties() {
    TTempSettingsRoot root;
    TZTRegistrySettings settings;
    settings.RootKey = HKEY_CURRENT_USER;
    settings.KeyPath = kKey;

    // The cast triggers the read, and gives QCOMPARE two operands of the same type.
    QCOMPARE(int(settings.IntValue(QStringLiteral("Count"), 4)), 4);
    settings.IntValue(QStringLiteral("Count"), 4) = 9;
    settings.StringValue(QStringLiteral("Name"), QString()) = QStringLiteral("Eagle");
    settings.BoolValue(QStringLiteral("Flag"), false) = true;
    settings.FloatValue(QStringLiteral("Weight"), 0.0) = 31.1035;
    const int count = settings.IntValue(QStringLiteral("Count"), 4);
    const QString name = settings.StringValue(QStringLiteral("Name"), QString());
    const bool flag = settings.BoolValue(QStringLiteral("Flag"), false);
    const double weight = settings.FloatValue(QStringLiteral("Weight"), 0.0);
    QCOMPARE(count, 9);
    QCOMPARE(name, QStringLiteral("Eagle"));
    QCOMPARE(flag, true);
    QCOMPARE(weight, 31.1035);

    // One property assigned from another copies the stored value.
    settings.IntValue(QStringLiteral("Copy"), 0) = settings.IntValue(QStringLiteral("Count"), 4);
    QCOMPARE(settings.GetIntValue(QStringLiteral("Copy"), 0), 9);
}

// RootKey starts as 0, which is not the user's root, so the 5 is dropped and the read gives its
// default 7. RootKey and KeyPath both have to be set before settings are kept.
void TestSettingsStore::unsetRootKeyStoresNothing() {
    TTempSettingsRoot root;
    TZTRegistrySettings settings;
    QCOMPARE(settings.RootKey, HKEY(0));
    settings.KeyPath = kKey;
    settings.SetIntValue(QStringLiteral("A"), 0, 5);
    QCOMPARE(settings.GetIntValue(QStringLiteral("A"), 7), 7);
    QCOMPARE(FolderSnapshot(root.Path()), QStringList());
}

// No widgets are used here, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
