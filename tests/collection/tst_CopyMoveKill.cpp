// A move of 200 items with photos killed at random moments and right after its copy was committed:
// both files stay whole, every item is in the source or the target (all of its columns, pictures by
// their bytes), and the target holds all of the move's items or none.

#include "CollectionFixture.h"
#include "uBlankDatabase.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

constexpr int Items = 200;
constexpr int RandomKills = 40;

// Each item of a file: its name and a digest of every other column (storage class and bytes), the key
// left out.
QMultiMap<QString, QByteArray> Contents(const QString& path) {
    TSQLiteConnection db;
    // Read-write, so that the journal a killed writer left is rolled back first.
    db.Open(path, SQLITE_OPEN_READWRITE);
    TSQLiteStatement s(db, QStringLiteral("SELECT * FROM tblCoins"));
    QMultiMap<QString, QByteArray> items;
    while (s.Step()) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        QString name;
        for (int c = 0; c < s.ColumnCount(); ++c) {
            const QString column = s.ColumnName(c);
            if (column == QLatin1String("ID"))
                continue;
            if (column == QLatin1String("Name"))
                name = s.ColumnText(c);
            const int type = s.ColumnType(c);
            hash.addData(column.toUtf8() + char(type));
            if (type == SQLITE_BLOB)
                hash.addData(s.ColumnBlob(c));
            else if (type != SQLITE_NULL)
                hash.addData(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s.Handle(), c))));
            hash.addData(QByteArrayView("|"));
        }
        items.insert(name, hash.result());
    }
    return items;
}

QString IntegrityOf(const QString& path) {
    TSQLiteConnection db;
    db.Open(path, SQLITE_OPEN_READWRITE);
    TSQLiteStatement s(db, QStringLiteral("PRAGMA integrity_check"));
    return s.Step() ? s.ColumnText(0) : QString();
}

bool CopyFile(const QString& from, const QString& to) {
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace

class TestCopyMoveKill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void moveKilledAnywhereLosesNothing();

private:
    // Starts the child on fresh copies of the two files.
    void Start(QProcess& child);
    // Kills a child that still runs and checks both files.
    void Check(QProcess& child, const QString& when);

    QTemporaryDir m_dir;
    QString m_sourceTemplate, m_targetTemplate, m_source, m_target, m_child;
    QMultiMap<QString, QByteArray> m_original;
    int m_targetFull = 0, m_targetEmpty = 0;
};

void TestCopyMoveKill::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_child = QCoreApplication::applicationDirPath() + QStringLiteral("/lw_copymove_child");
    QVERIFY2(QFile::exists(m_child), qPrintable(m_child));
    m_sourceTemplate = m_dir.filePath(QStringLiteral("source-template.db"));
    QVERIFY(QFile::rename(CollectionFixture::Create(m_dir, Items, 20000), m_sourceTemplate));
    m_targetTemplate = m_dir.filePath(QStringLiteral("target-template.db"));
    CreateBlankDatabase(m_targetTemplate);
    m_source = m_dir.filePath(QStringLiteral("source.db"));
    m_target = m_dir.filePath(QStringLiteral("target.db"));
    m_original = Contents(m_sourceTemplate);
    QCOMPARE(m_original.size(), Items);
    QCOMPARE(QSet<QString>(m_original.keyBegin(), m_original.keyEnd()).size(), Items);
}

void TestCopyMoveKill::init() {
    for (const QString& path : {m_source, m_target})
        for (const QString& suffix : {QString(), QStringLiteral("-journal")})
            QFile::remove(path + suffix);
}

void TestCopyMoveKill::Start(QProcess& child) {
    init();
    QVERIFY(CopyFile(m_sourceTemplate, m_source));
    QVERIFY(CopyFile(m_targetTemplate, m_target));
    child.setProgram(m_child);
    child.setArguments({m_source, m_target, QStringLiteral("move"), QStringLiteral("all")});
    child.start();
    QVERIFY(child.waitForStarted());
}

void TestCopyMoveKill::Check(QProcess& child, const QString& when) {
    if (child.state() != QProcess::NotRunning) {
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished(10000));
    }
    const QByteArray what = when.toUtf8();
    QCOMPARE(IntegrityOf(m_source), QStringLiteral("ok"));
    QCOMPARE(IntegrityOf(m_target), QStringLiteral("ok"));
    const QMultiMap<QString, QByteArray> source = Contents(m_source);
    const QMultiMap<QString, QByteArray> target = Contents(m_target);
    QVERIFY2(target.isEmpty() || target.size() == Items,
             qPrintable(QStringLiteral("%1: the target holds %2 items").arg(when).arg(target.size())));
    (target.isEmpty() ? m_targetEmpty : m_targetFull)++;
    for (auto it = m_original.begin(); it != m_original.end(); ++it) {
        const bool inSource = source.contains(it.key(), it.value());
        const bool inTarget = target.contains(it.key(), it.value());
        QVERIFY2(inSource || inTarget, qPrintable(QStringLiteral("%1: %2 is lost").arg(when, it.key())));
    }
    // Nothing else appears, nothing twice in one file.
    for (const auto* file : {&source, &target})
        for (auto it = file->begin(); it != file->end(); ++it) {
            QVERIFY2(m_original.contains(it.key(), it.value()), what.constData());
            QCOMPARE(file->count(it.key()), 1);
        }
}

void TestCopyMoveKill::moveKilledAnywhereLosesNothing() {
    // A whole run first: what it prints, what it leaves, and how long it takes here.
    QProcess whole;
    Start(whole);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(whole.waitForFinished(120000));
    const qint64 runMs = timer.elapsed();
    QCOMPARE(whole.exitStatus(), QProcess::NormalExit);
    QVERIFY2(whole.exitCode() == 0, whole.readAllStandardError().constData());
    QCOMPARE(whole.readAllStandardOutput(), QByteArray("committed 200\ndeleted 200\n"));
    Check(whole, QStringLiteral("after a whole run"));
    QCOMPARE(Contents(m_source).size(), 0);
    m_targetFull = m_targetEmpty = 0;

    // Right after the copy is committed: the items are in both files.
    {
        QProcess child;
        Start(child);
        QByteArray out;
        while (!out.contains("committed") && child.state() != QProcess::NotRunning) {
            child.waitForReadyRead(50);
            out += child.readAllStandardOutput();
        }
        if (child.state() != QProcess::NotRunning)
            child.kill();
        QVERIFY2(out.contains("committed 200"), out.constData());
        Check(child, QStringLiteral("after committed"));
        QCOMPARE(m_targetFull, 1);
    }

    // At random moments over the run's length (and a little past it).
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("run %lld ms, seed %u", runMs, seed);
    QRandomGenerator random(seed);
    for (int k = 0; k < RandomKills; ++k) {
        const qint64 at = qint64(random.bounded(double(runMs) * 1.1));
        QProcess child;
        Start(child);
        QElapsedTimer since;
        since.start();
        while (since.elapsed() < at && child.state() != QProcess::NotRunning)
            QThread::usleep(200);
        Check(child, QStringLiteral("killed at %1 ms (seed %2)").arg(at).arg(seed));
    }
    qInfo("target held every item after %d kills, none after %d", m_targetFull, m_targetEmpty);
}

QTEST_MAIN(TestCopyMoveKill)
#include "tst_CopyMoveKill.moc"
