#include "ItemsFixture.h"
#include "StatsFixture.h"
#include "uSQLiteStatement.h"
#include "uStatsShadow.h"
#include "uZTStrings.h"

#include <QFile>
#include <QtTest>
#include <stdexcept>

Q_DECLARE_METATYPE(TStatsShadow::TFill)

namespace {

qint64 TempStore(TSQLiteConnection& db) {
    TSQLiteStatement s(db, QStringLiteral("PRAGMA temp_store"));
    return s.Step() ? s.ColumnInt64(0) : -1;
}

// The table an unqualified vCoinsStats column comes from: "tblCoins" through the file's view,
// "vCoinsStats" from the shadow.
QString Source(TSQLiteConnection& db) {
    TSQLiteStatement s(db, QStringLiteral("SELECT Metal FROM vCoinsStats"));
    return s.ColumnTableName(0);
}

} // namespace

class TestStatsShadow : public QObject {
    Q_OBJECT

private:
    QTemporaryDir* m_dir = nullptr;
    TStatsShadow::TFill m_fill = TStatsShadow::TFill::None;
    int m_hookCalls = 0;

private Q_SLOTS:
    void initTestCase() {
        CreateLanguageObject();
        QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
        TStatsShadow::TestHookFill = [this](TStatsShadow::TFill fill) {
            m_fill = fill;
            ++m_hookCalls;
        };
    }
    void cleanupTestCase() {
        TStatsShadow::TestHookFill = nullptr;
        FreeLanguageObject();
    }
    void init() {
        m_dir = new QTemporaryDir();
        m_hookCalls = 0;
        m_fill = TStatsShadow::TFill::None;
    }
    void cleanup() {
        TStatsShadow::TestHookRow = nullptr;
        delete m_dir;
        m_dir = nullptr;
    }

    void sameAsView_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<TStatsShadow::TFill>("fill");
        using F = TStatsShadow::TFill;
        QTest::newRow("empty") << "empty" << false << F::FromMemory;
        QTest::newRow("edge cases") << "edge" << false << F::FromMemory;
        QTest::newRow("read-only file") << "edge" << true << F::FromMemory;
        QTest::newRow("text in INTEGER") << "edge+year text" << false << F::FromView;
        QTest::newRow("2.5 in INTEGER") << "edge+qty 2.5" << false << F::FromView;
        QTest::newRow("text in REAL") << "edge+price text" << false << F::FromView;
        QTest::newRow("no such date") << "edge+bad date" << false << F::FromView;
        QTest::newRow("odd column not read") << "edge+mintmark 2" << false << F::FromMemory;
        QTest::newRow("odd and read-only") << "edge+qty 2.5" << true << F::FromView;
        QTest::newRow("other view") << "other view" << false << F::None;
        QTest::newRow("collation in a type") << "declared series nocase" << false << F::None;
        QTest::newRow("constraint in a type") << "declared metal unique" << false << F::None;
        QTest::newRow("other type") << "declared qty bigint" << false << F::None;
        QTest::newRow("same type spaced otherwise") << "declared series spaced" << false << F::None;
    }
    // Every statement gives over the shadow what it gives over the file's view: names, declared
    // types, rows, storage classes and bits.
    void sameAsView() {
        QFETCH(QString, kind);
        QFETCH(bool, readOnly);
        QFETCH(TStatsShadow::TFill, fill);
        const QString path = StatsFixture::Create(*m_dir, kind);
        if (readOnly)
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QByteArray bytes = StatsFixture::FileBytes(path);
        TItemsFixture f(path);
        TStatsShadow shadow;
        shadow.Build(f.Db, f.Items);
        QCOMPARE(m_hookCalls, 1);
        QCOMPARE(m_fill, fill);
        QCOMPARE(shadow.Fill(), fill);
        QCOMPARE(Source(f.Db), fill == TStatsShadow::TFill::None ? QStringLiteral("tblCoins")
                                                                 : QStringLiteral("vCoinsStats"));
        if (fill != TStatsShadow::TFill::None)
            QCOMPARE(TempStore(f.Db), 2);
        for (const QString& sql : StatsFixture::AllStatements()) {
            const QString difference = StatsFixture::CompareWithFile(f.Db, sql);
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
        shadow.Drop();
        QVERIFY(StatsFixture::TempObjects(f.Db).isEmpty());
        QCOMPARE(TempStore(f.Db), 0);
        QCOMPARE(Source(f.Db), QStringLiteral("tblCoins"));
        QCOMPARE(StatsFixture::FileBytes(path), bytes);
    }

    // Made and dropped twice, and by two at once: the second finds a temp object that is not its own.
    void openTwice() {
        const QString path = StatsFixture::Create(*m_dir, QStringLiteral("edge"));
        const QByteArray bytes = StatsFixture::FileBytes(path);
        TItemsFixture f(path);
        QString schema = StatsFixture::MainSchema(f.Db);
        for (int i = 0; i < 2; ++i) {
            TStatsShadow shadow;
            shadow.Build(f.Db, f.Items);
            QCOMPARE(shadow.Fill(), TStatsShadow::TFill::FromMemory);
            TStatsShadow second;
            second.Build(f.Db, f.Items);
            QCOMPARE(second.Fill(), TStatsShadow::TFill::None);
            second.Drop();
            QCOMPARE(StatsFixture::TempObjects(f.Db),
                     (QStringList{QStringLiteral("vCoinsStats"), QStringLiteral("vCoinsStats_Metal")}));
        }
        QVERIFY(StatsFixture::TempObjects(f.Db).isEmpty());
        QCOMPARE(StatsFixture::MainSchema(f.Db), schema);
        QCOMPARE(Source(f.Db), QStringLiteral("tblCoins"));
        QCOMPARE(StatsFixture::FileBytes(path), bytes);
    }

    void errorMidFill() {
        const QString path = StatsFixture::Create(*m_dir, QStringLiteral("edge"));
        const QByteArray bytes = StatsFixture::FileBytes(path);
        TItemsFixture f(path);
        TStatsShadow::TestHookRow = [](int row) {
            if (row == 2)
                throw std::runtime_error("disk full");
        };
        TStatsShadow shadow;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, shadow.Build(f.Db, f.Items));
        QCOMPARE(shadow.Fill(), TStatsShadow::TFill::None);
        QVERIFY(StatsFixture::TempObjects(f.Db).isEmpty());
        QCOMPARE(TempStore(f.Db), 0);
        QVERIFY(!f.Db.InTransaction());
        QCOMPARE(Source(f.Db), QStringLiteral("tblCoins"));
        QCOMPARE(StatsFixture::FileBytes(path), bytes);
    }

    // The connection closed under the shadow: dropping is no error, and the file opens as it was.
    void closedConnection() {
        const QString path = StatsFixture::Create(*m_dir, QStringLiteral("edge"));
        const QByteArray bytes = StatsFixture::FileBytes(path);
        TItemsFixture f(path);
        {
            TStatsShadow shadow;
            shadow.Build(f.Db, f.Items);
            QCOMPARE(shadow.Fill(), TStatsShadow::TFill::FromMemory);
            f.Db.Close();
            QCOMPARE(shadow.Fill(), TStatsShadow::TFill::None);
            shadow.Drop();
        }
        f.Db.Open(path);
        QVERIFY(StatsFixture::TempObjects(f.Db).isEmpty());
        QCOMPARE(Source(f.Db), QStringLiteral("tblCoins"));
        QCOMPARE(f.CountOf(QStringLiteral("SELECT COUNT(*) FROM vCoinsStats")), 6);
        QCOMPARE(StatsFixture::FileBytes(path), bytes);
    }
};

QTEST_GUILESS_MAIN(TestStatsShadow)
#include "tst_StatsShadow.moc"
