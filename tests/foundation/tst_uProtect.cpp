/*
 * Tests ProtectText and UnprotectText, which seal a text with a key kept in a file and open it
 * again. A stored value is a prefix followed by base64 of nonce, ciphertext and tag; helpers take
 * that apart and rebuild it so that tests can damage single bytes. ProtectText makes the key file
 * when there is none, while UnprotectText must get by without making one. The other tests cover
 * the key file itself: its mode and size, the paths that are refused, the folder sync and several
 * threads making the key at once.
 */
#include "TSyncRecorder.h"
#include "uProtect.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// Mode 0 stands for a failed stat, so a missing file fails a comparison with 0600. The mask 07777
// drops the file type bits and keeps the permission bits along with setuid, setgid and sticky.
mode_t modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// Works on values that carry the prefix: it cuts by length and does not check what it cuts. The
// first 12 bytes of the result are the nonce.
QByteArray sealedBytes(const QString& stored) {
    return QByteArray::fromBase64(stored.mid(int(strlen(ProtectedPrefix))).toLatin1());
}

QString withSealedBytes(const QByteArray& sealed) {
    return QLatin1String(ProtectedPrefix) + QString::fromLatin1(sealed.toBase64());
}

} // namespace

class TestProtect : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before each test function and each data row, so every one starts without a
    // key. The settings folder is not made here, which leaves it to the first ProtectText call to
    // create it with the key. Replacing m_dir removes the previous temporary folder.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_keyFile = m_dir->filePath(QStringLiteral("settings/protect.key"));
    }

    void roundTrip_data();
    void roundTrip();
    void newNonceEachTime();
    void plainValueIsTakenAsItIs();
    void damagedValuesGiveEmptyText_data();
    void damagedValuesGiveEmptyText();
    void keyFolderIsSynced();
    void keyFileIsTheUsersAlone();
    void looseKeyFileIsTightened();
    void unusableKeyFiles();
    void keyMadeOnceWhenWritersRace();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_keyFile;
};

void TestProtect::roundTrip_data() {
    QTest::addColumn<QString>("plain");
    QTest::newRow("ascii") << QStringLiteral("proxy-secret");
    QTest::newRow("one character") << QStringLiteral("x");
    QTest::newRow("non-ascii") << QStringLiteral("P\u00e4ss w\u00f6rd \u20ac \U0001F512");
    // The sealed value has no line or length limit that a long text would run into: 5000
    // characters must come back whole.
    QTest::newRow("long") << QString(5000, QLatin1Char('k'));
    // Text that begins like a stored value is sealed like any other, so it comes back with its own
    // "lwp1:" intact.
    QTest::newRow("looks like a prefix") << QStringLiteral("lwp1:abc");
}

void TestProtect::roundTrip() {
    QFETCH(QString, plain);
    const std::optional<QString> stored = ProtectText(plain, m_keyFile);
    QVERIFY(stored);
    QVERIFY(stored->startsWith(QLatin1String(ProtectedPrefix)));
    QVERIFY(IsProtectedText(*stored));
    // A text as short as "x" can turn up in the base64 by chance, so the check for leaked clear
    // text is left to longer ones.
    if (plain.size() > 4)
        QVERIFY(!stored->contains(plain));
    // Starts as the opposite of the expected answer, so the check below passes only if
    // UnprotectText really sets it.
    bool wasProtected = false;
    QCOMPARE(UnprotectText(*stored, m_keyFile, &wasProtected), plain);
    QVERIFY(wasProtected);
}

void TestProtect::newNonceEachTime() {
    const QString plain = QStringLiteral("same every time");
    const QString first = ProtectText(plain, m_keyFile).value();
    const QString second = ProtectText(plain, m_keyFile).value();
    QVERIFY(first != second);
    // Compares the 12 nonce bytes alone. Two different stored values would not be enough proof, as
    // the difference could lie elsewhere.
    QVERIFY(sealedBytes(first).left(12) != sealedBytes(second).left(12));
    QCOMPARE(UnprotectText(first, m_keyFile), plain);
    QCOMPARE(UnprotectText(second, m_keyFile), plain);
    // Empty stays empty and needs no key.
    QCOMPARE(ProtectText(QString(), m_dir->filePath(QStringLiteral("unused.key"))), std::optional(QString()));
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("unused.key"))));
}

// A password stored in clear by an earlier version is still read.
void TestProtect::plainValueIsTakenAsItIs() {
    bool wasProtected = true;
    QCOMPARE(UnprotectText(QStringLiteral("clear-password"), m_keyFile, &wasProtected),
             QStringLiteral("clear-password"));
    QVERIFY(!wasProtected);
    QCOMPARE(UnprotectText(QString(), m_keyFile, &wasProtected), QString());
    QVERIFY(!wasProtected);
    QVERIFY(!QFile::exists(m_keyFile)); // reading never makes a key
}

void TestProtect::damagedValuesGiveEmptyText_data() {
    QTest::addColumn<int>("flipAt"); // byte of nonce | ciphertext | tag to change, or -1
    QTest::addColumn<QString>("replacement");
    QTest::newRow("nonce changed") << 0 << QString();
    // Offset 14 lies behind the 12-byte nonce, at the third byte of ciphertext. The next row's -2
    // counts from the end and hits the last but one byte, inside the tag.
    QTest::newRow("ciphertext changed") << 14 << QString();
    QTest::newRow("tag changed") << -2 << QString();
    QTest::newRow("not base64") << -1 << QStringLiteral("lwp1:***not base64***");
    // With 12 bytes taken by the nonce, 27 leave 15, which is too few for the tag even with no
    // ciphertext at all.
    QTest::newRow("too short for nonce and tag") << -1 << withSealedBytes(QByteArray(27, 'a'));
    QTest::newRow("prefix only") << -1 << QStringLiteral("lwp1:");
}

void TestProtect::damagedValuesGiveEmptyText() {
    QFETCH(int, flipAt);
    QFETCH(QString, replacement);
    QString stored = ProtectText(QStringLiteral("hunter2hunter2"), m_keyFile).value();
    // An empty replacement selects the byte flip. The rows with -1 all bring a replacement, so -1
    // is not used as an offset.
    if (replacement.isEmpty()) {
        QByteArray sealed = sealedBytes(stored);
        const qsizetype at = flipAt >= 0 ? flipAt : sealed.size() + flipAt;
        // XOR with 1 changes the byte whatever its value, where writing a fixed byte could by
        // chance leave it as it was.
        sealed[at] = char(sealed[at] ^ 0x01);
        stored = withSealedBytes(sealed);
    } else {
        stored = replacement;
    }
    bool wasProtected = false;
    QCOMPARE(UnprotectText(stored, m_keyFile, &wasProtected), QString());
    // The flag stays true when opening fails. That is how a caller tells a damaged value from a
    // stored text that is really empty.
    QVERIFY(wasProtected);
}

// A key made and reported lasts through a power cut: its folder is synced after it got its name.
void TestProtect::keyFolderIsSynced() {
    // Set up before the key is made, so that the rename and the folder sync both happen while it
    // is recording.
    const TSyncRecorder recorder(m_keyFile);
    QVERIFY(ProtectText(QStringLiteral("secret"), m_keyFile));
    QVERIFY(recorder.FolderSyncedAfterRename());
}

void TestProtect::keyFileIsTheUsersAlone() {
    const QString stored = ProtectText(QStringLiteral("secret"), m_keyFile).value();
    QCOMPARE(modeOf(m_keyFile), mode_t(0600));
    QCOMPARE(QFileInfo(m_keyFile).size(), 32);
    // No temporary file is left beside it.
    QCOMPARE(QDir(QFileInfo(m_keyFile).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // The same key is used again, and another key does not open the value.
    QCOMPARE(UnprotectText(stored, m_keyFile), QStringLiteral("secret"));
    const QString otherKey = m_dir->filePath(QStringLiteral("other.key"));
    QVERIFY(ProtectText(QStringLiteral("x"), otherKey));
    QCOMPARE(UnprotectText(stored, otherKey), QString());
    // A missing key opens nothing.
    QCOMPARE(UnprotectText(stored, m_dir->filePath(QStringLiteral("missing.key"))), QString());
}

void TestProtect::looseKeyFileIsTightened() {
    const QString stored = ProtectText(QStringLiteral("secret"), m_keyFile).value();
    // Mode 0644 lets other users read the key. Merely opening a value must bring the file back to
    // 0600 and still succeed.
    QVERIFY(::chmod(QFile::encodeName(m_keyFile).constData(), 0644) == 0);
    QCOMPARE(UnprotectText(stored, m_keyFile), QStringLiteral("secret"));
    QCOMPARE(modeOf(m_keyFile), mode_t(0600));
}

void TestProtect::unusableKeyFiles() {
    // A key file of the wrong size is not used, and not replaced.
    const QString shortKey = m_dir->filePath(QStringLiteral("short.key"));
    {
        // The inner scope closes the file, so its 9 bytes are on disk before ProtectText looks at
        // it.
        QFile f(shortKey);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("too short");
    }
    QVERIFY(!ProtectText(QStringLiteral("secret"), shortKey));
    QCOMPARE(QFileInfo(shortKey).size(), 9);

    // Nor is a link to a key file.
    QVERIFY(ProtectText(QStringLiteral("x"), m_keyFile));
    const QString link = m_dir->filePath(QStringLiteral("link.key"));
    // The link points to a good key made just above, so a refusal can only be due to the link.
    QVERIFY(QFile::link(m_keyFile, link));
    QVERIFY(!ProtectText(QStringLiteral("secret"), link));

    // Nor a folder.
    QVERIFY(!ProtectText(QStringLiteral("secret"), m_dir->path()));

    // Nor a name relative to the working folder, nor none at all.
    const QString previous = QDir::currentPath();
    // The working folder belongs to the whole process. Results are therefore collected first and
    // checked after it is set back, since a failing QVERIFY returns at once and would leave later
    // tests in the wrong folder.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const std::optional<QString> relative =
        ProtectText(QStringLiteral("secret"), QStringLiteral("secret.key"));
    const std::optional<QString> unnamed = ProtectText(QStringLiteral("secret"), QString());
    // From this working folder the relative name leads to the very key that sealed the value. An
    // empty result thus shows that the form of the name is refused, not that the key is missing or
    // wrong.
    const QString fromRelative = UnprotectText(ProtectText(QStringLiteral("x"), m_keyFile).value(),
                                               QStringLiteral("settings/protect.key"));
    QDir::setCurrent(previous);
    QVERIFY(!relative);
    QVERIFY(!unnamed);
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("secret.key"))));
    QCOMPARE(fromRelative, QString());
}

// Two writers that find no key at the same time must end up with one key between them.
void TestProtect::keyMadeOnceWhenWritersRace() {
    constexpr int Writers = 8;
    // Sized before the threads start, so each thread writes an element of its own, nothing is
    // reallocated and no lock is needed.
    std::vector<std::optional<QString>> stored(Writers);
    std::vector<std::thread> threads;
    for (int i = 0; i < Writers; ++i)
        threads.emplace_back(
            [&, i] { stored[size_t(i)] = ProtectText(QStringLiteral("pw%1").arg(i), m_keyFile); });
    for (std::thread& t : threads)
        t.join();
    // Checks wait until all threads are joined, because a failing macro returns and destroying a
    // joinable std::thread ends the process. Each value is opened with the key now on disk: a
    // writer that had sealed with a key later replaced by another would get empty text here.
    for (int i = 0; i < Writers; ++i) {
        QVERIFY(stored[size_t(i)]);
        QCOMPARE(UnprotectText(*stored[size_t(i)], m_keyFile), QStringLiteral("pw%1").arg(i));
    }
}

QTEST_GUILESS_MAIN(TestProtect)
#include "tst_uProtect.moc"
