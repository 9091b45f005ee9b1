/*
 * Exercises a settings store that speaks in registry keys and values but keeps each key as a
 * folder and its values in one JSON file. The tests put the store on a temporary root, open a key,
 * write through TRegistry and then check both what the registry calls report and which names,
 * modes and bytes are on disk. A write needs a key opened for writing and goes to the key opened
 * last, so the order of the opens decides where a value lands. Failure tests take the bytes
 * beforehand and demand the same bytes afterwards.
 */
#include "FolderTree.h"
#include "TRegValues.h"
#include "TRegistry.h"
#include "TSyncRecorder.h"
#include "TTempSettingsRoot.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Lets TRegData travel through the test table's columns. The macro has to stand at global scope,
// outside any namespace.
Q_DECLARE_METATYPE(TRegData)

using TestSupport::FolderEntries;

namespace {

// "Software" maps to the root folder itself, so this key lives in Acme/Vault below it.
const QString kKey = QStringLiteral("Software\\Acme\\Vault");

// A file that can't be opened gives a marker instead of no bytes, so a missing file does not
// compare equal to an empty one; the row with an empty damaged file depends on that.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Here an unopenable file reads as empty, which suits the batch test: it only searches the text
// for names.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content, behind the store's back. A failing check inside returns from this
// helper only: the test is marked as failed, but its next lines still run.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky. A
// failing stat gives -1, which no real mode equals.
int Mode(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The folder must end in a slash, since the name is simply appended: "Acme/Vault/" gives
// "Acme/Vault/regvalues.json".
QString ValuesFile(const QString& keyFolder) {
    return keyFolder + TRegValues::FileName();
}

// Limits the size of the files this process writes; the signal for an oversized write is ignored so the
// write fails with an error instead. Works for root too, unlike permission bits.
class TFileSizeLimit {
public:
    // The limit holds for the whole process, so every file written while the object lives is under
    // it. Keep its scope as small as the one write to be tested.
    explicit TFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        // Ignored before the limit is lowered: by default this signal ends the process, and no
        // write may meet the limit while that still applies.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        // Only the soft limit goes down. The hard limit stays, so the destructor may raise the
        // soft one again without privileges.
        limit.rlim_cur = bytes;
        m_active = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Undone in the opposite order: the limit is lifted first, and only then does the signal get
    // its old handler back.
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // False if the system refused the limit. A test has to ask, or a write that succeeds would be
    // blamed on the store.
    bool IsActive() const { return m_active; }

private:
    rlimit m_previous{};
    // What std::signal returned for the handler in force before; the destructor hands it back.
    void (*m_previousHandler)(int) = nullptr;
    bool m_active = false;
};

} // namespace

// Tests that use the store make their own temporary root, so no test builds on values left by an
// earlier one.
class TestRegistryStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dataRoundTrip_data();
    void dataRoundTrip();
    void storeLayoutOnDisk();
    void readsCreateNothing();
    void namesIgnoreCaseAndKeepSpelling();
    void invalidKeyPaths_data();
    void invalidKeyPaths();
    void readOnlyKeyRefusesWrites();
    void valuesAreListedAndDeleted();
    void deleteKeyKeepsForeignFiles();
    void corruptFileIsSetAside_data();
    void corruptFileIsSetAside();
    void handEditedFileIsRead();
    void largeFilesAreRead_data();
    void largeFilesAreRead();
    void leftoverTempFilesAreRemoved_data();
    void leftoverTempFilesAreRemoved();
    void failedWriteKeepsPreviousFile_data();
    void failedWriteKeepsPreviousFile();
    void writeWithoutPermissionKeepsPreviousFile();
    void unreadableValuesFileIsNeverReplaced_data();
    void unreadableValuesFileIsNeverReplaced();
    void defaultRootFolder_data();
    void defaultRootFolder();
    void keyFolder();
    void batchWritesEachKeyOnce();
    void folderIsSyncedAfterEachWrite();
};

// The sizes are those of the registry's in-memory form, not of the JSON text. Strings count two
// bytes per UTF-16 unit plus a closing NUL: the first row has 8 units, so (8 + 1) * 2 = 18, and an
// empty string still takes 2.
void TestRegistryStore::dataRoundTrip_data() {
    QTest::addColumn<TRegData>("data");
    QTest::addColumn<qint64>("size");

    QTest::newRow("REG_SZ") << TRegData::FromString(QStringLiteral("Grüße, 金")) << qint64(18);
    QTest::newRow("REG_SZ empty") << TRegData::FromString(QString()) << qint64(2);
    // The length of 3 is passed because the text would otherwise end at the NUL inside it. Size:
    // (3 + 1) * 2 = 8.
    QTest::newRow("REG_SZ with NUL") << TRegData::FromString(QString::fromUtf16(u"a\0b", 3)) << qint64(8);
    // Half a surrogate pair has no valid UTF-8 form, yet it must come back unchanged from a file
    // that is UTF-8 text.
    QTest::newRow("REG_SZ lone surrogate") << TRegData::FromString(QString(QChar(0xD800))) << qint64(4);
    QTest::newRow("REG_EXPAND_SZ") << TRegData::FromExpandString(QStringLiteral("%HOME%/x")) << qint64(18);
    // The explicit length keeps the leading zero byte from ending the array at once.
    QTest::newRow("REG_BINARY") << TRegData::FromBinary(QByteArray("\x00\xff\x10", 3)) << qint64(3);
    QTest::newRow("REG_BINARY empty") << TRegData::FromBinary(QByteArray()) << qint64(0);
    QTest::newRow("REG_DWORD max") << TRegData::FromDword(0xFFFFFFFFu) << qint64(4);
    QTest::newRow("REG_QWORD max") << TRegData::FromQword(0xFFFFFFFFFFFFFFFFull) << qint64(8);
    // Each string has its own NUL and the list one more: 2 + 3 + 1 + 1 = 7 units, 14 bytes. The
    // empty string at the end must survive as an entry and not be taken for the end of the list.
    QTest::newRow("REG_MULTI_SZ") << TRegData::FromMultiString(
                                         {QStringLiteral("a"), QStringLiteral("bc"), QString()})
                                  << qint64(14);
    // REG_NONE can carry bytes too, so the type alone does not mean that there is no value.
    QTest::newRow("REG_NONE") << TRegData::FromNone(QByteArray("\x01\x02", 2)) << qint64(2);
}

void TestRegistryStore::dataRoundTrip() {
    QFETCH(TRegData, data);
    QFETCH(qint64, size);
    TTempSettingsRoot root;
    {
        // The writer is gone before the reader is made, so the value can't come from the writing
        // object's own state.
        TRegistry writer;
        QVERIFY(writer.OpenKey(kKey, true));
        QVERIFY(writer.WriteData(QStringLiteral("Value"), data));
    }
    TRegistry reader;
    QVERIFY(reader.OpenKeyReadOnly(kKey));
    QVERIFY(reader.ValueExists(QStringLiteral("Value")));
    QCOMPARE(reader.GetDataType(QStringLiteral("Value")), data.Type());
    QCOMPARE(reader.GetDataSize(QStringLiteral("Value")), size);
    const std::optional<TRegData> read = reader.ReadData(QStringLiteral("Value"));
    // Checked before the comparison below dereferences it.
    QVERIFY(read.has_value());
    QVERIFY(*read == data);
}

void TestRegistryStore::storeLayoutOnDisk() {
    TTempSettingsRoot root;
    TRegistry registry;
    QVERIFY(registry.OpenKey(kKey, true));
    QVERIFY(registry.WriteData(QStringLiteral("ThumbSize"), TRegData::FromDword(96)));
    QVERIFY(registry.WriteData(QStringLiteral("Big"), TRegData::FromQword(0xFFFFFFFFFFFFFFFFull)));
    QVERIFY(registry.WriteData(QStringLiteral("Blob"), TRegData::FromBinary(QByteArray("\x0a\xff", 2))));
    QVERIFY(registry.WriteData(QStringLiteral("List"), TRegData::FromMultiString({QStringLiteral("x")})));
    // Creates the subkey's folder at once, without a values file, since none is written there. It
    // also moves the registry object away from kKey.
    QVERIFY(registry.OpenKey(kKey + QStringLiteral("\\Layout"), true));

    // "Software" is the root itself; the product's key and its subkeys are nested folders.
    QCOMPARE(FolderEntries(root.Path()),
             QStringList({QStringLiteral("Acme"), QStringLiteral("Acme/Vault"),
                          QStringLiteral("Acme/Vault/Layout"), QStringLiteral("Acme/Vault/regvalues.json")}));
    // Folders are for the owner alone, and so is the values file with 0600.
    QCOMPARE(Mode(root.Path() + QStringLiteral("Acme")), 0700);
    QCOMPARE(Mode(root.Path() + QStringLiteral("Acme/Vault/Layout")), 0700);
    const QString valuesFile = ValuesFile(root.Path() + QStringLiteral("Acme/Vault/"));
    QCOMPARE(Mode(valuesFile), 0600);

    // The file is plain JSON a person can read, with 64-bit numbers kept whole.
    const QJsonObject values = QJsonDocument::fromJson(FileBytes(valuesFile)).object();
    QCOMPARE(
        values.value(QStringLiteral("ThumbSize")).toObject(),
        QJsonObject({{QStringLiteral("type"), QStringLiteral("REG_DWORD")}, {QStringLiteral("data"), 96}}));
    // 64-bit numbers are stored as decimal text, because a JSON number held as a double is exact
    // only up to 2^53.
    QCOMPARE(values.value(QStringLiteral("Big")).toObject().value(QStringLiteral("data")).toString(),
             QStringLiteral("18446744073709551615"));
    // Bytes are stored as lower-case hex, two digits each: 0x0a 0xff becomes "0aff".
    QCOMPARE(values.value(QStringLiteral("Blob")).toObject().value(QStringLiteral("data")).toString(),
             QStringLiteral("0aff"));

    // A file left readable by others is tightened by the next write.
    QVERIFY(QFile::setPermissions(valuesFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadOther | QFileDevice::ReadGroup));
    // The object still stands on the Layout subkey; without opening kKey again the write would go
    // to a different file and leave these permissions alone.
    QVERIFY(registry.OpenKey(kKey, false));
    QVERIFY(registry.WriteData(QStringLiteral("ThumbSize"), TRegData::FromDword(128)));
    QCOMPARE(Mode(valuesFile), 0600);
}

void TestRegistryStore::readsCreateNothing() {
    TTempSettingsRoot root;
    TRegistry registry;
    // None of these calls may leave a folder behind, not even the writable open, because its
    // second argument forbids creating.
    QVERIFY(!registry.OpenKeyReadOnly(kKey));
    QVERIFY(!registry.OpenKey(kKey, false));
    QVERIFY(!registry.KeyExists(kKey));
    QVERIFY(!registry.ValueExists(QStringLiteral("Value")));
    QVERIFY(!registry.WriteData(QStringLiteral("Value"), TRegData::FromDword(1))); // no key open
    QCOMPARE(FolderEntries(root.Path()), QStringList());

    QVERIFY(registry.OpenKey(kKey, true));
    // A key exists as soon as its folder does; the values file comes only with the first write, as
    // the last check shows.
    QVERIFY(registry.KeyExists(kKey));
    QVERIFY(registry.OpenKeyReadOnly(kKey));
    QVERIFY(!registry.ValueExists(QStringLiteral("Value")));
    // A missing value reports the same type as a stored REG_NONE value. The size tells them apart:
    // -1 for missing, 0 for present but empty.
    QCOMPARE(registry.GetDataType(QStringLiteral("Value")), REG_NONE);
    QCOMPARE(registry.GetDataSize(QStringLiteral("Value")), qint64(-1));
    QVERIFY(!registry.ReadData(QStringLiteral("Value")).has_value());
    QCOMPARE(registry.GetValueNames(), QStringList());
    QVERIFY(!QFile::exists(ValuesFile(root.Path() + QStringLiteral("Acme/Vault/"))));
}

void TestRegistryStore::namesIgnoreCaseAndKeepSpelling() {
    TTempSettingsRoot root;
    TRegistry registry;
    QVERIFY(registry.OpenKey(kKey, true));
    QVERIFY(registry.WriteData(QStringLiteral("ThumbSize"), TRegData::FromDword(1)));

    // The spelling differs in every part of the path, and the key is found all the same.
    QVERIFY(registry.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\acme\\VAULT")));
    QCOMPARE(registry.ReadData(QStringLiteral("THUMBSIZE"))->Number(), quint64(1));

    // Opening with permission to create must find the existing Acme/Vault despite the other letter
    // case. On a file system that tells case apart, a plain path would make a second folder beside
    // it.
    QVERIFY(registry.OpenKey(QStringLiteral("software\\ACME\\vault\\Layout"), true));
    QVERIFY(registry.OpenKey(QStringLiteral("Software\\acme\\vault"), false));
    // Replaces the value written as "ThumbSize" and does not add a second one; the spelling of the
    // first write stays, as the list of names shows.
    QVERIFY(registry.WriteData(QStringLiteral("thumbsize"), TRegData::FromDword(2)));
    QCOMPARE(registry.GetValueNames(), QStringList({QStringLiteral("ThumbSize")}));
    QCOMPARE(registry.ReadData(QStringLiteral("ThumbSize"))->Number(), quint64(2));
    QCOMPARE(registry.GetKeyNames(), QStringList({QStringLiteral("Layout")}));
    QCOMPARE(FolderEntries(root.Path()),
             QStringList({QStringLiteral("Acme"), QStringLiteral("Acme/Vault"),
                          QStringLiteral("Acme/Vault/Layout"), QStringLiteral("Acme/Vault/regvalues.json")}));
}

// A key's name becomes a folder's name, so whatever could leave the root or clash with the store's
// own files has to be refused before a path is built.
void TestRegistryStore::invalidKeyPaths_data() {
    QTest::addColumn<QString>("keyPath");
    QTest::newRow("empty") << QString();
    QTest::newRow("leading backslash") << QStringLiteral("\\Software\\Acme");
    QTest::newRow("trailing backslash") << QStringLiteral("Software\\Acme\\");
    QTest::newRow("empty segment") << QStringLiteral("Software\\\\Acme");
    QTest::newRow("dot") << QStringLiteral("Software\\.\\Acme");
    QTest::newRow("dot dot") << QStringLiteral("Software\\..\\Acme");
    QTest::newRow("dot dot last") << QStringLiteral("Software\\Acme\\..");
    // The backslash is the only separator of a key path, but a slash would separate folders on
    // disk and carry the path elsewhere.
    QTest::newRow("slash") << QStringLiteral("Software\\Acme/..\\..\\Evil");
    // A NUL would end the path early once it reaches a system call, which would then act on
    // another folder.
    QTest::newRow("NUL") << (QStringLiteral("Software\\Ac") + QChar(0) + QStringLiteral("me"));
    // A subkey with this name would need a folder where its parent keeps its values file. The name
    // is refused in any letter case, as this spelling shows.
    QTest::newRow("values file name") << QStringLiteral("Software\\Acme\\RegValues.json");
    QTest::newRow("set-aside name") << QStringLiteral("Software\\Acme\\regvalues.json.corrupt");
    QTest::newRow("outside Software") << QStringLiteral("Control Panel\\Desktop");
}

void TestRegistryStore::invalidKeyPaths() {
    QFETCH(QString, keyPath);
    TTempSettingsRoot outer;
    // The root one level down, so that a path escaping it would show up beside it.
    TRegistry::SetUserRootFolder(outer.Path() + QStringLiteral("root"));
    TRegistry registry;
    // A valid key is opened first, so the refused open below has something to drop.
    QVERIFY(registry.OpenKey(QStringLiteral("Software\\Acme"), true));
    const QStringList before = FolderEntries(outer.Path());

    QVERIFY(!registry.OpenKey(keyPath, true));
    // A failed open also closes the key opened before. Otherwise the write further down would
    // silently land in Acme.
    QVERIFY(!registry.HasOpenKey());
    QVERIFY(!registry.OpenKeyReadOnly(keyPath));
    QVERIFY(!registry.KeyExists(keyPath));
    QVERIFY(!registry.DeleteKey(keyPath));
    QVERIFY(!registry.WriteData(QStringLiteral("Value"), TRegData::FromDword(1)));
    // The path function answers an invalid key with an empty string, so callers must check for it
    // before they append a file name.
    QCOMPARE(RegistryKeyFolder(HKEY_CURRENT_USER, keyPath), QString());
    QCOMPARE(FolderEntries(outer.Path()), before);
}

void TestRegistryStore::readOnlyKeyRefusesWrites() {
    TTempSettingsRoot root;
    TRegistry registry;
    QVERIFY(registry.OpenKey(kKey, true));
    QVERIFY(registry.WriteData(QStringLiteral("Value"), TRegData::FromDword(1)));
    const QString valuesFile = ValuesFile(root.Path() + QStringLiteral("Acme/Vault/"));
    const QByteArray before = FileBytes(valuesFile);

    // Opening the same key again read-only takes the write access away from this object, though it
    // had it a moment ago.
    QVERIFY(registry.OpenKeyReadOnly(kKey));
    QVERIFY(!registry.WriteData(QStringLiteral("Value"), TRegData::FromDword(2)));
    QVERIFY(!registry.DeleteValue(QStringLiteral("Value")));
    QCOMPARE(FileBytes(valuesFile), before);

    // Only the current user's root is kept.
    registry.SetRootKey(0);
    // Changing the root key closes the open key, and with a root other than the current user's no
    // key opens, not even one that exists on disk.
    QVERIFY(!registry.HasOpenKey());
    QVERIFY(!registry.OpenKeyReadOnly(kKey));
    QVERIFY(!registry.OpenKey(kKey, true));
}

void TestRegistryStore::valuesAreListedAndDeleted() {
    TTempSettingsRoot root;
    TRegistry registry;
    // One call creates both levels, Layout and Main below it.
    QVERIFY(registry.OpenKey(kKey + QStringLiteral("\\Layout\\Main"), true));
    QVERIFY(registry.WriteData(QStringLiteral("Grid"), TRegData::FromString(QStringLiteral("<layout/>"))));
    QVERIFY(registry.OpenKey(kKey + QStringLiteral("\\Stats"), true));
    QVERIFY(registry.OpenKey(kKey, false));
    // Written b first and A second, but listed A, b: the names come back sorted and not in the
    // order of writing.
    QVERIFY(registry.WriteData(QStringLiteral("b"), TRegData::FromDword(1)));
    QVERIFY(registry.WriteData(QStringLiteral("A"), TRegData::FromDword(2)));
    QCOMPARE(registry.GetValueNames(), QStringList({QStringLiteral("A"), QStringLiteral("b")}));
    QCOMPARE(registry.GetKeyNames(), QStringList({QStringLiteral("Layout"), QStringLiteral("Stats")}));

    // Finds "b" despite the letter case. The second call returns false, so deleting what is
    // already gone counts as a failure.
    QVERIFY(registry.DeleteValue(QStringLiteral("B")));
    QVERIFY(!registry.DeleteValue(QStringLiteral("B")));
    QCOMPARE(registry.GetValueNames(), QStringList({QStringLiteral("A")}));

    // Takes the full path, independent of the key that is open, and removes the subkey Main and
    // its value along with Layout. The sibling Stats is left alone.
    QVERIFY(registry.DeleteKey(QStringLiteral("software\\acme\\vault\\layout")));
    QVERIFY(!registry.KeyExists(kKey + QStringLiteral("\\Layout")));
    QVERIFY(registry.KeyExists(kKey + QStringLiteral("\\Stats")));
    QVERIFY(!registry.DeleteKey(kKey + QStringLiteral("\\Layout")));

    // The key being deleted is the one this object has open. Its parent stays, even though it is
    // empty now.
    QVERIFY(registry.DeleteKey(kKey));
    QVERIFY(!registry.KeyExists(kKey));
    QVERIFY(registry.KeyExists(QStringLiteral("Software\\Acme")));
    // "Software" is the root folder shared by everything in the store, so it can't be deleted as a
    // key.
    QVERIFY(!registry.DeleteKey(QStringLiteral("Software")));
    QCOMPARE(FolderEntries(root.Path()), QStringList({QStringLiteral("Acme")}));
}

void TestRegistryStore::deleteKeyKeepsForeignFiles() {
    TTempSettingsRoot root;
    TRegistry registry;
    QVERIFY(registry.OpenKey(kKey + QStringLiteral("\\Layout"), true));
    QVERIFY(registry.WriteData(QStringLiteral("Grid"), TRegData::FromDword(1)));
    QVERIFY(registry.OpenKey(kKey, false));
    QVERIFY(registry.WriteData(QStringLiteral("Value"), TRegData::FromDword(1)));
    const QString folder = root.Path() + QStringLiteral("Acme/Vault/");
    // A file the store did not write and therefore may not delete.
    WriteFile(folder + QStringLiteral("notes.txt"), "mine");

    // Reports success although the folder stays: the key's values and subkeys are gone, and only
    // the foreign file and the folders leading to it are left.
    QVERIFY(registry.DeleteKey(kKey));
    QCOMPARE(FolderEntries(root.Path()), QStringList({QStringLiteral("Acme"), QStringLiteral("Acme/Vault"),
                                                      QStringLiteral("Acme/Vault/notes.txt")}));
    QCOMPARE(FileBytes(folder + QStringLiteral("notes.txt")), QByteArray("mine"));
}

void TestRegistryStore::corruptFileIsSetAside_data() {
    QTest::addColumn<QByteArray>("content");
    // Cut off in the middle of an entry, as a broken write would leave it.
    QTest::newRow("not JSON") << QByteArray("{ \"A\": { \"type\": \"REG_SZ\", \"da");
    // An empty file counts as damaged, not as a key without values.
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("array") << QByteArray("[]");
    // One bad entry spoils the whole file; the store does not pick out the entries it could still
    // read.
    QTest::newRow("entry not an object") << QByteArray(R"({"A": 5})");
    QTest::newRow("unknown type") << QByteArray(R"({"A": {"type": "REG_LINK", "data": ""}})");
    QTest::newRow("type not a text") << QByteArray(R"({"A": {"type": 1, "data": ""}})");
    QTest::newRow("no data") << QByteArray(R"({"A": {"type": "REG_SZ"}})");
    QTest::newRow("fractional DWORD") << QByteArray(R"({"A": {"type": "REG_DWORD", "data": 1.5}})");
    // 4294967296 is 2^32, one more than a DWORD can hold.
    QTest::newRow("DWORD too large") << QByteArray(R"({"A": {"type": "REG_DWORD", "data": 4294967296}})");
    // One below -2^31, the smallest signed 32-bit number. A negative DWORD is not wrong in itself:
    // handEditedFileIsRead has -1 accepted.
    QTest::newRow("DWORD too small") << QByteArray(R"({"A": {"type": "REG_DWORD", "data": -2147483649}})");
    QTest::newRow("DWORD as text") << QByteArray(R"({"A": {"type": "REG_DWORD", "data": "5"}})");
    // Three digits make no whole number of bytes.
    QTest::newRow("odd hex") << QByteArray(R"({"A": {"type": "REG_BINARY", "data": "abc"}})");
    QTest::newRow("not hex") << QByteArray(R"({"A": {"type": "REG_NONE", "data": "zz"}})");
    // A QWORD is read from text only, even where the number would be small enough to be exact.
    QTest::newRow("QWORD as number") << QByteArray(R"({"A": {"type": "REG_QWORD", "data": 5}})");
    QTest::newRow("QWORD negative") << QByteArray(R"({"A": {"type": "REG_QWORD", "data": "-1"}})");
    // 2^64, one past the largest QWORD.
    QTest::newRow("QWORD too large") << QByteArray(
        R"({"A": {"type": "REG_QWORD", "data": "18446744073709551616"}})");
    QTest::newRow("multi-string holding a number")
        << QByteArray(R"({"A": {"type": "REG_MULTI_SZ", "data": [1]}})");
    // Lookups ignore case, so it would be undecided which of the two "a" stands for.
    QTest::newRow("names differing in case only")
        << QByteArray(R"({"A": {"type": "REG_SZ", "data": "x"}, "a": {"type": "REG_SZ", "data": "y"}})");
    // Well-formed, but larger than any file the store writes.
    const QByteArray valid = R"({"A": {"type": "REG_SZ", "data": "x"}})";
    // Trailing spaces are allowed in JSON, so the size, MaxFileBytes + 1, is the only reason to
    // refuse this file.
    QTest::newRow("past the size cap")
        << valid + QByteArray(TRegValues::MaxFileBytes + 1 - valid.size(), ' ');
}

void TestRegistryStore::corruptFileIsSetAside() {
    QFETCH(QByteArray, content);
    TTempSettingsRoot root;
    TRegistry registry;
    QVERIFY(registry.OpenKey(kKey, true));
    const QString folder = root.Path() + QStringLiteral("Acme/Vault/");
    const QString valuesFile = ValuesFile(folder);
    // Written after the key was opened, so the store has to look at the file again when it is
    // asked for values.
    WriteFile(valuesFile, content);

    // Reading treats a damaged file as one without values and leaves it where it is. So does a
    // delete: there is no such value to remove, and no reason to write.
    QVERIFY(!registry.ValueExists(QStringLiteral("A")));
    QCOMPARE(registry.GetValueNames(), QStringList());
    QVERIFY(!registry.DeleteValue(QStringLiteral("A")));
    QCOMPARE(FileBytes(valuesFile), content);

    // The first write is what moves the damaged content to ".corrupt"; the new file starts with
    // this one value.
    QVERIFY(registry.WriteData(QStringLiteral("B"), TRegData::FromDword(7)));
    QCOMPARE(FileBytes(valuesFile + QStringLiteral(".corrupt")), content);
    QCOMPARE(registry.GetValueNames(), QStringList({QStringLiteral("B")}));

    // A second damaged file does not replace the first one set aside.
    WriteFile(valuesFile, "second");
    // B was in the file that "second" overwrote, so after this write C is the only value left. The
    // numbered suffix keeps both damaged files.
    QVERIFY(registry.WriteData(QStringLiteral("C"), TRegData::FromDword(8)));
    QCOMPARE(FileBytes(valuesFile + QStringLiteral(".corrupt")), content);
    QCOMPARE(FileBytes(valuesFile + QStringLiteral(".corrupt.2")), QByteArray("second"));
    QCOMPARE(registry.GetValueNames(), QStringList({QStringLiteral("C")}));
}

void TestRegistryStore::handEditedFileIsRead() {
    TTempSettingsRoot root;
    TRegistry registry;
    QVERIFY(registry.OpenKey(kKey, true));
    WriteFile(ValuesFile(root.Path() + QStringLiteral("Acme/Vault/")),
              R"({"Signed": {"type": "REG_DWORD", "data": -1},
                  "Upper": {"type": "REG_BINARY", "data": "0AFF"},
                  "Extra": {"type": "REG_SZ", "data": "x", "note": "typed by hand"}})");
    // Read as the same 32 bits without a sign: -1 becomes 4294967295.
    QCOMPARE(registry.ReadData(QStringLiteral("Signed"))->Number(), quint64(0xFFFFFFFFu));
    // The store writes lower-case hex but accepts upper case.
    QCOMPARE(registry.ReadData(QStringLiteral("Upper"))->Bytes(), QByteArray("\x0a\xff", 2));
    // An unknown member such as "note" is ignored and does not make the entry damaged.
    QCOMPARE(registry.ReadData(QStringLiteral("Extra"))->Text(), QStringLiteral("x"));
}

// Files past the size the store once had as its cap are its own and are read: a long pick-list
// takes some hundred KiB.
void TestRegistryStore::largeFilesAreRead_data() {
    QTest::addColumn<bool>("written");
    QTest::addColumn<int>("fileBytes");
    // 262144 bytes. The first row's file has 262145 bytes, the second row's text is sized for
    // 1048576.
    const int oldCap = 256 * 1024;
    QTest::newRow("a file of the old cap and one byte") << false << oldCap + 1;
    QTest::newRow("a value larger than the old cap, written") << true << 4 * oldCap;
}

void TestRegistryStore::largeFilesAreRead() {
    QFETCH(bool, written);
    QFETCH(int, fileBytes);
    TTempSettingsRoot root;
    TRegistry registry;
    QVERIFY(registry.OpenKey(kKey, true));
    const QString folder = root.Path() + QStringLiteral("Acme/Vault/");
    const QByteArray frame = R"({"Big": {"type": "REG_SZ", "data": ""}})";
    // Filling up what the frame leaves gives a file of exactly the wanted size: the frame has 39
    // characters, so 262145 needs a text of 262106.
    const QString text(fileBytes - frame.size(), u'x');
    if (written) {
        QVERIFY(registry.WriteData(QStringLiteral("Big"), TRegData::FromString(text)));
        // Only a lower bound, since the store lays out its JSON in its own way and may use more
        // characters than the frame.
        QVERIFY(QFileInfo(ValuesFile(folder)).size() >= fileBytes);
    } else {
        QByteArray content = frame;
        // The frame's last three characters are the closing quote and two braces, so this spot
        // lies between the quotes of the empty data.
        content.insert(frame.size() - 3, text.toLatin1());
        WriteFile(ValuesFile(folder), content);
        QCOMPARE(QFileInfo(ValuesFile(folder)).size(), qint64(fileBytes));
    }

    const std::optional<TRegData> read = registry.ReadData(QStringLiteral("Big"));
    QVERIFY(read.has_value());
    QCOMPARE(read->Text(), text);
    // Not taken as damaged: the next write keeps the value and sets nothing aside.
    QVERIFY(registry.WriteData(QStringLiteral("Small"), TRegData::FromDword(1)));
    QCOMPARE(registry.ReadData(QStringLiteral("Big"))->Text(), text);
    // A single entry in the folder: no ".corrupt" file and no temporary copy.
    QCOMPARE(FolderEntries(folder), QStringList({TRegValues::FileName()}));
}

// A write killed part-way leaves its temporary copy of the values beside the values file. The
// store removes those of its key and subkeys, and nothing that is named otherwise, lies elsewhere or
// is reached through a link. "@" stands for a folder outside the store.
void TestRegistryStore::leftoverTempFilesAreRemoved_data() {
    // A file counts as left over only if its name is "regvalues.json." followed by exactly six
    // letters. The rows change one condition at a time: name, place, kind or the way it is
    // reached.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("isFolder");
    QTest::addColumn<QString>("link");       // a link made at this path, relative to the root...
    QTest::addColumn<QString>("linkTarget"); // ...to this one
    QTest::addColumn<bool>("removed");
    const QString none;
    QTest::newRow("beside the values file")
        << "Acme/Vault/regvalues.json.aBcDeF" << false << none << none << true;
    QTest::newRow("in a subkey") << "Acme/Vault/Layout/regvalues.json.QWERTY" << false << none << none
                                 << true;
    QTest::newRow("two subkeys down")
        << "Acme/Vault/Layout/Grids/regvalues.json.qwerty" << false << none << none << true;
    // "corrupt" has seven letters, which is what keeps a set-aside file out of the pattern.
    QTest::newRow("a damaged file set aside")
        << "Acme/Vault/regvalues.json.corrupt" << false << none << none << false;
    QTest::newRow("a digit in the suffix")
        << "Acme/Vault/regvalues.json.abc1ef" << false << none << none << false;
    QTest::newRow("five letters") << "Acme/Vault/regvalues.json.abcde" << false << none << none << false;
    QTest::newRow("seven letters") << "Acme/Vault/regvalues.json.abcdefg" << false << none << none << false;
    // Unlike key and value names, the file name is compared with its letter case.
    QTest::newRow("other letter case")
        << "Acme/Vault/RegValues.json.abcdef" << false << none << none << false;
    QTest::newRow("another file's copy") << "Acme/Vault/secret.key.abcdef" << false << none << none << false;
    QTest::newRow("a file of the user's") << "Acme/Vault/notes.txt" << false << none << none << false;
    QTest::newRow("a folder so named") << "Acme/Vault/regvalues.json.abcdef" << true << none << none << false;
    QTest::newRow("the parent key's folder")
        << "Acme/regvalues.json.abcdef" << false << none << none << false;
    QTest::newRow("another program's folder")
        << "Other/regvalues.json.abcdef" << false << none << none << false;
    // The link's own name fits the pattern, but it is no regular file: neither it nor the file
    // behind it may go.
    QTest::newRow("a link so named, and what it leads to")
        << "@/regvalues.json.abcdef" << false << "Acme/Vault/regvalues.json.ghijkl"
        << "@/regvalues.json.abcdef" << false;
    // The cleaning goes down into real subkey folders but does not follow a link to one.
    QTest::newRow("a linked subkey folder") << "@/regvalues.json.abcdef" << false << "Acme/Vault/Linked"
                                            << "@" << false;
    QTest::newRow("a linked key folder") << "@/regvalues.json.abcdef" << false << "Acme/Linked"
                                         << "@" << false;
}

void TestRegistryStore::leftoverTempFilesAreRemoved() {
    QFETCH(QString, path);
    QFETCH(bool, isFolder);
    QFETCH(QString, link);
    QFETCH(QString, linkTarget);
    QFETCH(bool, removed);
    TTempSettingsRoot root;
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    // Takes its argument by value because replace() changes the string in place. "@/x" becomes a
    // path in the outside folder, any other a path below the root.
    const auto place = [&root, &outside](QString relative) {
        return relative.startsWith(u'@') ? relative.replace(0, 1, outside.path()) : root.Path() + relative;
    };
    TRegistry registry;
    // Creates the subkey folders that some rows put their file into, and gives the cleaning two
    // levels to walk.
    QVERIFY(registry.OpenKey(kKey + QStringLiteral("\\Layout\\Grids"), true));
    QVERIFY(registry.OpenKey(kKey, false));
    QVERIFY(registry.WriteData(QStringLiteral("Value"), TRegData::FromDword(1)));
    const QString entry = place(path);
    // Needed for rows outside the key, such as Other/; a folder that exists already is fine.
    QVERIFY(QDir().mkpath(QFileInfo(entry).path()));
    if (isFolder)
        QVERIFY(QDir().mkdir(entry));
    else
        WriteFile(entry, "left behind");
    // The target comes first and the link's own path second.
    if (!link.isEmpty())
        QVERIFY(QFile::link(place(linkTarget), place(link)));
    const QString values = ValuesFile(root.Path() + QStringLiteral("Acme/Vault/"));
    const QByteArray valuesBefore = FileBytes(values);

    RemoveRegistryTempFiles(HKEY_CURRENT_USER, kKey);
    // The key whose folder is a link in the last row; in the other rows it does not exist, and the
    // call must cope with that too.
    RemoveRegistryTempFiles(HKEY_CURRENT_USER, QStringLiteral("Software\\Acme\\Linked"));
    // Called for the root itself, this must not clean the folders below it: the copies in Acme/
    // and Other/ belong to keys that were not asked for.
    RemoveRegistryTempFiles(HKEY_CURRENT_USER, QStringLiteral("Software"));

    QCOMPARE(QFileInfo::exists(entry), !removed);
    // The link itself is examined here, while exists() above would look at what it leads to.
    if (!link.isEmpty())
        QVERIFY(QFileInfo(place(link)).isSymLink());
    QCOMPARE(FileBytes(values), valuesBefore);
    // A read-only open does not create, so this shows that the cleaning left the subkey folders
    // standing.
    QVERIFY(registry.OpenKeyReadOnly(kKey + QStringLiteral("\\Layout\\Grids")));
}

void TestRegistryStore::failedWriteKeepsPreviousFile_data() {
    QTest::addColumn<bool>("diskLimit");
    // In the first row 65536 bytes become 131072 hex digits against a limit of 4096. In the
    // second, MaxFileBytes / 2 bytes already fill the cap with digits, and names and quotes push
    // the file past it.
    QTest::addColumn<int>("bytes");
    // The new file would be far larger than the limit, so writing it fails part-way.
    QTest::newRow("the disk refuses") << true << 64 * 1024;
    // The file would be larger than the store reads back (hex doubles the bytes).
    QTest::newRow("past the size cap") << false << int(TRegValues::MaxFileBytes / 2);
}

void TestRegistryStore::failedWriteKeepsPreviousFile() {
    QFETCH(bool, diskLimit);
    QFETCH(int, bytes);
    TTempSettingsRoot root;
    TRegistry registry;
    QVERIFY(registry.OpenKey(kKey, true));
    QVERIFY(registry.WriteData(QStringLiteral("Value"), TRegData::FromString(QStringLiteral("kept"))));
    const QString folder = root.Path() + QStringLiteral("Acme/Vault/");
    const QByteArray before = FileBytes(ValuesFile(folder));
    {
        // Optional, so that only one row sets the limit; the block ends it before the checks below
        // and before the next test.
        std::optional<TFileSizeLimit> limit;
        if (diskLimit) {
            limit.emplace(4096);
            QVERIFY(limit->IsActive());
        }
        QVERIFY(!registry.WriteData(QStringLiteral("Big"), TRegData::FromBinary(QByteArray(bytes, 'x'))));
    }
    QCOMPARE(FileBytes(ValuesFile(folder)), before);
    QCOMPARE(FolderEntries(folder),
             QStringList({TRegValues::FileName()})); // nothing half-written left behind
    // The failed value must not be visible to readers either, as it would be if it stayed in
    // memory.
    QVERIFY(!registry.ValueExists(QStringLiteral("Big")));
}

void TestRegistryStore::writeWithoutPermissionKeepsPreviousFile() {
    // Root may write despite the permission bits, so the write below would succeed.
    if (::geteuid() == 0)
        QSKIP("Permission bits do not stop root; failedWriteKeepsPreviousFile covers a failing write.");
    TTempSettingsRoot root;
    TRegistry registry;
    QVERIFY(registry.OpenKey(kKey, true));
    QVERIFY(registry.WriteData(QStringLiteral("Value"), TRegData::FromDword(1)));
    const QString folder = root.Path() + QStringLiteral("Acme/Vault/");
    const QByteArray before = FileBytes(ValuesFile(folder));
    // The folder loses its write permission while the file keeps its own, so a write that puts a
    // new file in place through the folder has to fail.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const bool written = registry.WriteData(QStringLiteral("Value"), TRegData::FromDword(2));
    // Given back before the result is checked: a failing check returns at once, and the folder
    // would stay locked when the temporary root is cleaned up.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!written);
    QCOMPARE(FileBytes(ValuesFile(folder)), before);
}

// What stands in place of the values file and is no regular file is not read (a named pipe would
// block the read, a device would never end it) and never replaced.
void TestRegistryStore::unreadableValuesFileIsNeverReplaced_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "folder";
    QTest::newRow("named pipe") << "pipe";
    QTest::newRow("link to an endless device") << "device";
}

void TestRegistryStore::unreadableValuesFileIsNeverReplaced() {
    QFETCH(QString, kind);
    TTempSettingsRoot root;
    TRegistry registry;
    QVERIFY(registry.OpenKey(kKey, true));
    const QString folder = root.Path() + QStringLiteral("Acme/Vault/");
    const QString path = ValuesFile(folder);
    QStringList entries{TRegValues::FileName()};
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
        // Content inside, to show that the folder is neither emptied nor removed.
        WriteFile(path + QStringLiteral("/inside"), "data");
        entries << TRegValues::FileName() + QStringLiteral("/inside");
    } else if (kind == QLatin1String("pipe")) {
        // Opening a pipe for reading waits for a writer, and none ever comes: a store that opened
        // it would hang here.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    }

    QVERIFY(!registry.ValueExists(QStringLiteral("A")));
    QVERIFY(!registry.WriteData(QStringLiteral("A"), TRegData::FromDword(1)));
    // With a folder in place of the values file the key can't be removed, and the call says so.
    // Compare deleteKeyKeepsForeignFiles, where an ordinary foreign file does not make it fail.
    if (kind == QLatin1String("folder"))
        QVERIFY(!registry.DeleteKey(kKey));
    QCOMPARE(FolderEntries(folder), entries);
    const QFileInfo info(path);
    // For the device the link itself must still be there with its old target; for the others it is
    // enough that no regular file took their place.
    QVERIFY(kind == QLatin1String("device")
                ? info.isSymLink() && info.symLinkTarget() == QLatin1String("/dev/zero")
                : !info.isFile());
}

void TestRegistryStore::defaultRootFolder_data() {
    QTest::addColumn<QByteArray>("configHome");
    QTest::addColumn<bool>("configHomeSet");
    QTest::addColumn<QString>("expected");
    // The fallback whenever the variable gives no absolute path, be it unset, empty or relative.
    // The expected folder ends in exactly one slash, whether or not the variable had one.
    const QString homeConfig = QDir::homePath() + QStringLiteral("/.config/");
    QTest::newRow("XDG_CONFIG_HOME") << QByteArray("/srv/cfg/") << true << QStringLiteral("/srv/cfg/");
    QTest::newRow("XDG_CONFIG_HOME without slash")
        << QByteArray("/srv/cfg") << true << QStringLiteral("/srv/cfg/");
    QTest::newRow("XDG_CONFIG_HOME empty") << QByteArray() << true << homeConfig;
    QTest::newRow("XDG_CONFIG_HOME relative") << QByteArray("cfg") << true << homeConfig;
    QTest::newRow("XDG_CONFIG_HOME unset") << QByteArray() << false << homeConfig;
}

void TestRegistryStore::defaultRootFolder() {
    QFETCH(QByteArray, configHome);
    QFETCH(bool, configHomeSet);
    QFETCH(QString, expected);
    // Both are needed to restore the variable, because qgetenv returns an empty array for an unset
    // variable and for an empty one.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    const QString previousRoot = TRegistry::UserRootFolderOverride();
    // An override would win over the environment, so it is cleared first.
    TRegistry::SetUserRootFolder(QString());
    if (configHomeSet)
        qputenv("XDG_CONFIG_HOME", configHome);
    else
        qunsetenv("XDG_CONFIG_HOME");

    // Both results are only collected here and compared at the end: a failing check returns at
    // once and would leave the changed environment and root to the tests after it.
    const QString folder = TRegistry::UserRootFolder();
    // Set without a slash at the end; the folder returned has one.
    TRegistry::SetUserRootFolder(QStringLiteral("/srv/tests"));
    const QString injected = TRegistry::UserRootFolder();

    TRegistry::SetUserRootFolder(previousRoot);
    if (wasSet)
        qputenv("XDG_CONFIG_HOME", previous);
    else
        qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(folder, expected);
    QCOMPARE(injected, QStringLiteral("/srv/tests/"));
}

void TestRegistryStore::keyFolder() {
    TTempSettingsRoot root;
    TRegistry registry;
    QVERIFY(registry.OpenKey(kKey, true));
    // Parts that exist take their spelling from the disk, Acme/Vault, while the missing Layout
    // keeps the one given. Asking for the path creates no folder, as the last check shows.
    QCOMPARE(RegistryKeyFolder(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\acme\\vault\\Layout")),
             root.Path() + QStringLiteral("Acme/Vault/Layout/"));
    QCOMPARE(RegistryKeyFolder(HKEY_CURRENT_USER, QStringLiteral("Software")), root.Path());
    QCOMPARE(RegistryKeyFolder(0, kKey), QString());
    QVERIFY(!QFileInfo::exists(root.Path() + QStringLiteral("Acme/Vault/Layout")));
}

// A value reported written lasts through a power cut: the key's folder is synced after the values
// file was renamed into place, for a first write and for one that replaces the file.
void TestRegistryStore::folderIsSyncedAfterEachWrite() {
    TTempSettingsRoot root;
    TRegistry registry;
    QVERIFY(registry.OpenKey(kKey, true));
    const QString values = RegistryKeyFolder(HKEY_CURRENT_USER, kKey) + TRegValues::FileName();
    // The first round creates the values file, the second replaces it.
    for (const quint32 value : {1u, 2u}) {
        // Has to exist before the write to see its calls, and is made anew in each round, so the
        // second can't pass on what the first one did.
        const TSyncRecorder recorder(values);
        QVERIFY(registry.WriteData(QStringLiteral("Value"), TRegData::FromDword(value)));
        QVERIFY(recorder.FolderSyncedAfterRename());
    }
}

// Runs without a display, as the store needs no windows. The slot defined below it is already
// declared in the class, which is all the .moc code needs.
QTEST_GUILESS_MAIN(TestRegistryStore)
#include "tst_registrystore.moc"

void TestRegistryStore::batchWritesEachKeyOnce() {
    TTempSettingsRoot root;
    // The key does not exist yet; its path is known all the same, spelled as given.
    const QString file = RegistryKeyFolder(HKEY_CURRENT_USER, kKey) + QStringLiteral("regvalues.json");
    {
        TRegistry first;
        QVERIFY(first.OpenKey(kKey, true));
        // Written before any batch begins, so the batch later has to add to a file that already
        // holds a value.
        QVERIFY(first.WriteData(QStringLiteral("Kept"), TRegData::FromDword(1)));
    }
    {
        // Writes are held back while a batch lives and reach the file when the outermost one ends.
        const TRegistryBatch outer;
        {
            // Ends at the inner brace, but that alone must not write, because the outer batch is
            // still alive.
            const TRegistryBatch inner;
            TRegistry registry;
            QVERIFY(registry.OpenKey(kKey, true));
            QVERIFY(registry.WriteData(QStringLiteral("A"), TRegData::FromString(QStringLiteral("x"))));
            QVERIFY(registry.WriteData(QStringLiteral("B"), TRegData::FromDword(7)));
        }
        // Still gathered while the outer batch lives, yet every reader sees the new values.
        QVERIFY(!ReadAll(file).contains("\"B\""));
        // A separate object that wrote none of the values itself, so the gathered ones must be
        // shared between registry objects and not kept in the one that wrote.
        TRegistry reader;
        QVERIFY(reader.OpenKeyReadOnly(kKey));
        QCOMPARE(reader.ReadData(QStringLiteral("b"))->Number(), quint64(7));
        // Kept from the file plus A and B from the batch: readers get both merged.
        QCOMPARE(reader.GetValueNames().size(), 3);
    }
    // Read only after the outer batch has ended. All three names in the file mean that the
    // gathered values were added to the old content and did not replace it.
    const QByteArray json = ReadAll(file);
    QVERIFY(json.contains("\"A\"") && json.contains("\"B\"") && json.contains("\"Kept\""));
}
