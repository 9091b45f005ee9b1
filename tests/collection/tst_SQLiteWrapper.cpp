/*
 * Exercises the SQLite wrapper against real database files: opening, binding and reading, error
 * texts, nested transactions, backups, close listeners and the bound on temporary space. Each test
 * works in a temporary folder of its own, so no database passes from one test to the next; the
 * current folder and the language object belong to the whole process. Failures arrive as
 * exceptions, EDatabaseError for what SQLite or the connection refuses and EFCreateError for a
 * backup target that cannot be made. The tests compare their message, and where it matters the
 * result code, with what SQLite reports.
 */
#include "CollectionFixture.h"
#include "uDatabaseError.h"
#include "uLWFieldTypes.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"
#include "uSQLiteTempSpace.h"
#include "uSQLiteTransaction.h"
#include "uZTStrings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

// Qt Test runs the private slots as tests, in the order they are declared. A slot whose name ends
// in _data is no test: it fills the table from which the slot of the same name without the suffix
// is run, once per row.
class TestSQLiteWrapper : public QObject {
    Q_OBJECT

private:
    // Reads the first column of the first row as an integer. -1 stands for "no row", which a
    // count(*) cannot give, so a query that returns nothing is not mistaken for a count of zero.
    static qint64 Count(TSQLiteConnection& db, const QString& sql) {
        TSQLiteStatement s(db, sql);
        return s.Step() ? s.ColumnInt64(0) : -1;
    }

private Q_SLOTS:
    // SQLite itself gives the first two names a special meaning: a "file:" name can be read as a
    // URI with options, and ":memory:" opens a database without a file. The third checks that an
    // ordinary relative path still works.
    void namesAreNeverURIs_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("uri") << QStringLiteral("file:plain.db?mode=memory");
        QTest::newRow("memory") << QStringLiteral(":memory:");
        QTest::newRow("relative") << QStringLiteral("sub/x.db");
    }
    void namesAreNeverURIs() {
        // Whatever the name looks like, it is a file beside the working folder.
        QFETCH(QString, name);
        QTemporaryDir dir;
        // SQLite creates a missing file but not a missing folder, so "sub/x.db" needs its folder
        // first.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
        const QString old = QDir::currentPath();
        QDir::setCurrent(dir.path());
        {
            // The connection lives in a block of its own, so it is gone before the working folder
            // changes back and before the file is looked for.
            TSQLiteConnection db;
            db.Open(name);
            db.Execute(QStringLiteral("CREATE TABLE t (a)"));
        }
        // Goes back before dir is destroyed, since Windows does not remove a folder that is the
        // current one of a process. The check below uses the full path and so does not depend on
        // the current folder.
        QDir::setCurrent(old);
        QVERIFY2(QFile::exists(dir.path() + QLatin1Char('/') + name), qPrintable(name));
    }

    void openErrorsCarrySQLiteMessage() {
        QTemporaryDir dir;
        TSQLiteConnection db;
        try {
            // The flags lack SQLITE_OPEN_CREATE and the folder is missing too; either is enough
            // for SQLITE_CANTOPEN.
            db.Open(dir.filePath(QStringLiteral("missing/x.db")), SQLITE_OPEN_READWRITE);
            QFAIL("opened a file in a missing folder");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.message(), QStringLiteral("unable to open database file"));
            QCOMPARE(e.ResultCode(), SQLITE_CANTOPEN);
        }
        // A failed Open leaves the object closed and usable: the same db opens another file below.
        QVERIFY(!db.IsOpen());

        // Not a database: the error shows at the first statement.
        QFile text(dir.filePath(QStringLiteral("notes.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        // The file must not be empty, because SQLite takes an empty file for a new database. 2048
        // bytes of 'x' are enough for a header to be read and refused.
        text.write(QByteArray(2048, 'x'));
        text.close();
        db.Open(text.fileName());
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, db.Execute(QStringLiteral("SELECT * FROM sqlite_master")));
        // The macro above has shown that the statement throws but looks only at the type of the
        // exception. Running it again gives access to the message, and shows that the error is
        // repeated and not reported just once.
        try {
            db.Execute(QStringLiteral("SELECT * FROM sqlite_master"));
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.message(), QStringLiteral("file is not a database"));
        }
    }

    void statementsBindAndRead() {
        QTemporaryDir dir;
        TSQLiteConnection db;
        db.Open(dir.filePath(QStringLiteral("a.db")));
        // One Execute runs both statements of the string. Column n has no declared type, so SQLite
        // keeps what is bound to it without converting it.
        db.Execute(QStringLiteral("CREATE TABLE t (i INTEGER, d DOUBLE, s TEXT, b BLOB, n); "
                                  "CREATE TABLE u (x)"));
        TSQLiteStatement insert(db, QStringLiteral("INSERT INTO t VALUES (:i, :d, :s, :b, :n)"));
        QCOMPARE(insert.ParameterCount(), 5);
        // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. If the value
        // passed through a double on its way in or out, it would come back as 9007199254740992.
        insert.BindInt64(QStringLiteral(":i"), Q_INT64_C(9007199254740993));
        insert.BindDouble(QStringLiteral(":d"), 2.5);
        insert.BindText(QStringLiteral(":s"), QStringLiteral("Zürich \"quoted\" 'x'"));
        // The length is given because the first byte is zero: without it the constructor would
        // stop there and make an empty array.
        insert.BindBlob(QStringLiteral(":b"), QByteArray("\0\1\2", 3));
        insert.BindNull(QStringLiteral(":n"));
        insert.Execute();
        QCOMPARE(db.LastInsertRowId(), 1);
        QCOMPARE(db.Changes(), 1);
        // A statement runs again after Reset with new bindings; an empty blob stays a blob.
        insert.Reset();
        // BindValue chooses the storage from the type in the QVariant: true is read back below as
        // the integer 1 and the date as the text 2020-01-02. Parameters are counted from 1, so 1
        // is :i here, while the columns of a result are counted from 0.
        insert.BindValue(1, QVariant(true));
        insert.BindValue(2, QVariant(1.25f));
        insert.BindValue(3, QVariant(QDate(2020, 1, 2)));
        // QByteArray() is null as well as empty. SQLite stores NULL when a blob is bound with a
        // null pointer, so the binding has to treat this case apart to keep the value a blob.
        insert.BindValue(4, QVariant(QByteArray()));
        insert.BindValue(5, QVariant());
        insert.Execute();
        // SQLite's own lookup returns 0 for an unknown name; here the name is refused with an
        // exception, so a misspelt parameter cannot stay unbound unnoticed.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, insert.ParameterIndex(QStringLiteral(":nope")));

        // Ordering by rowid returns the rows as they were inserted: first the one bound by name,
        // then the one bound by position.
        TSQLiteStatement select(db, QStringLiteral("SELECT i, d, s, b, n FROM t ORDER BY rowid"));
        QCOMPARE(select.ColumnCount(), 5);
        // SQLite knows a declared type, an origin column and a table only for a result column
        // taken straight from a table. For an expression such as i + 1 it has none.
        QCOMPARE(select.ColumnDeclType(0), QStringLiteral("INTEGER"));
        QCOMPARE(select.ColumnOriginName(2), QStringLiteral("s"));
        QCOMPARE(select.ColumnTableName(2), QStringLiteral("t"));
        QVERIFY(select.Step());
        QCOMPARE(select.ColumnInt64(0), Q_INT64_C(9007199254740993));
        QCOMPARE(select.ColumnDouble(1), 2.5);
        QCOMPARE(select.ColumnText(2), QStringLiteral("Zürich \"quoted\" 'x'"));
        QCOMPARE(select.ColumnBlob(3), QByteArray("\0\1\2", 3));
        QVERIFY(select.IsNull(4));
        // A NULL reads as an invalid QVariant, which keeps it apart from 0 and from an empty text.
        QVERIFY(!select.ColumnValue(4).isValid());
        QVERIFY(select.Step());
        QCOMPARE(select.ColumnValue(0), QVariant(qlonglong(1)));
        QCOMPARE(select.ColumnValue(2), QVariant(QStringLiteral("2020-01-02")));
        QCOMPARE(select.ColumnType(3), SQLITE_BLOB);
        // A null and an empty QByteArray compare equal, so it is the type check above that tells
        // the empty blob from a NULL.
        QCOMPARE(select.ColumnBlob(3), QByteArray(""));
        QVERIFY(!select.Step());
    }

    // A text is stored as the UTF-8 that Qt gives for it, whatever its length and characters; a
    // date is stored as the format "yyyy-MM-dd" gives it.
    void textsAndDatesAreStoredAsQtWritesThem() {
        TSQLiteConnection db;
        QTemporaryDir dir;
        db.Open(dir.filePath(QStringLiteral("a.db")));
        db.Execute(QStringLiteral("CREATE TABLE t (v)"));
        // The long texts lie on both sides of a length of 256: 256 letters, 257 letters, and 255
        // letters followed by U+00FC, which is 256 characters but 257 bytes in UTF-8.
        const QString longAscii(256, QLatin1Char('a'));
        // The other entries are edge cases of the encoding: a null string, a character outside the
        // 16-bit range, half of a surrogate pair, which has no UTF-8 form so that toUtf8 puts a
        // substitute, and U+007F beside U+0080, the last code of one byte and the first of two.
        const QStringList texts{QString(),
                                QStringLiteral("Maple Leaf"),
                                longAscii,
                                longAscii + QLatin1Char('b'),
                                longAscii.left(255) + QChar(0xFC),
                                QStringLiteral("Zürich"),
                                QString::fromUtf16(u"\U0001F600 coin"),
                                QString(QChar(0xD800)) + QStringLiteral("x"),
                                QStringLiteral("a\x7F\u0080")};
        for (const QString& text : texts) {
            db.Execute(QStringLiteral("DELETE FROM t"));
            TSQLiteStatement insert(db, QStringLiteral("INSERT INTO t VALUES (?1)"));
            insert.BindText(1, text);
            insert.Execute();
            // The cast to a blob returns the stored bytes without decoding them, so a wrong
            // encoding cannot be hidden by the same mistake on the way back. typeof shows that the
            // null string, too, is stored as an empty text and not as NULL.
            TSQLiteStatement read(db, QStringLiteral("SELECT CAST(v AS BLOB), typeof(v) FROM t"));
            QVERIFY(read.Step());
            QCOMPARE(read.ColumnText(1), QStringLiteral("text"));
            QCOMPARE(read.ColumnBlob(0), text.toUtf8());
        }
        // The dates cover years of fewer than four digits, a leap day, a year of five digits, a
        // negative year and a null date. What is expected comes from QDate::toString itself, so
        // the test holds the binding to Qt's output even for such years.
        for (const QDate& date : {QDate(1, 1, 1), QDate(999, 12, 31), QDate(2024, 2, 29), QDate(9999, 12, 31),
                                  QDate(10000, 1, 1), QDate(-5, 6, 7), QDate()}) {
            db.Execute(QStringLiteral("DELETE FROM t"));
            TSQLiteStatement insert(db, QStringLiteral("INSERT INTO t VALUES (?1)"));
            BindAsKind(insert, 1, TLWFieldKind::Date, QVariant(date));
            insert.Execute();
            TSQLiteStatement read(db, QStringLiteral("SELECT v FROM t"));
            QVERIFY(read.Step());
            QCOMPARE(read.ColumnText(0), date.toString(QStringLiteral("yyyy-MM-dd")));
        }
    }

    // The first two statements fail while SQLite prepares them, the other two only when they run.
    // The test therefore has both the constructor and Execute inside its try block.
    void statementErrorsCarrySQLiteMessage_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing table") << "SELECT * FROM nope"
                                       << "no such table: nope";
        QTest::newRow("syntax") << "SELEC 1"
                                << "near \"SELEC\": syntax error";
        QTest::newRow("not null") << "INSERT INTO t (a) VALUES (NULL)"
                                  << "NOT NULL constraint failed: t.a";
        QTest::newRow("unique") << "INSERT INTO t (a) VALUES (1)"
                                << "UNIQUE constraint failed: t.a";
    }
    void statementErrorsCarrySQLiteMessage() {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        QTemporaryDir dir;
        TSQLiteConnection db;
        db.Open(dir.filePath(QStringLiteral("a.db")));
        // The row with the value 1 is what the "unique" case collides with.
        db.Execute(QStringLiteral("CREATE TABLE t (a INTEGER NOT NULL UNIQUE); INSERT INTO t VALUES (1)"));
        try {
            TSQLiteStatement s(db, sql);
            s.Execute();
            QFAIL("no error");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.message(), message);
        }
        // Execute of several statements stops at the failing one.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, db.Execute(QStringLiteral("INSERT INTO t VALUES (2); ") +
                                                            sql + QLatin1Char(';')));
        // The two rows are the 1 from the setup and the 2 inserted just before the failing
        // statement. No transaction surrounds them, so the first insert is committed by itself and
        // the later error does not take it back.
        QCOMPARE(Count(db, QStringLiteral("SELECT count(*) FROM t")), 2);
    }

    // A failure that concerns the file as a whole (another program holds it locked, it is damaged,
    // its own view reads a value that is not JSON) is told in the language's sentence that names the
    // file, SQLite's words kept as the reason. Other failures, and a database in memory, which has
    // no file to name, keep SQLite's words.
    void fileFailuresNameTheFile_data() {
        // The text in "hostile" picks the damage in the test, partly by its beginning: "damaged"
        // and "bad json" each cover two rows. An empty textId means that the message is SQLite's
        // reason and nothing more.
        QTest::addColumn<QString>("hostile");
        QTest::addColumn<QString>("textId");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("code");
        QTest::newRow("locked by another program") << "locked"
                                                   << "cSDBFileBusyFmt"
                                                   << "database is locked" << SQLITE_BUSY;
        QTest::newRow("pages overwritten in the middle")
            << "damaged pages"
            << "cSDBFileDamagedFmt"
            << "database disk image is malformed" << SQLITE_CORRUPT;
        QTest::newRow("header overwritten") << "damaged header"
                                            << "cSDBFileDamagedFmt"
                                            << "file is not a database" << SQLITE_NOTADB;
        // Malformed JSON has the general code SQLITE_ERROR, the same as the missing table below,
        // so the code alone cannot decide which failures are told with the name of the file.
        QTest::newRow("view reads malformed JSON") << "bad json"
                                                   << "cSDBFileBadJSONFmt"
                                                   << "malformed JSON" << SQLITE_ERROR;
        QTest::newRow("malformed JSON in memory")
            << "bad json in memory" << QString() << "malformed JSON" << SQLITE_ERROR;
        QTest::newRow("other failure")
            << "missing table" << QString() << "no such table: nope" << SQLITE_ERROR;
    }
    void fileFailuresNameTheFile() {
        QFETCH(QString, hostile);
        QFETCH(QString, textId);
        QFETCH(QString, reason);
        QFETCH(int, code);
        CreateLanguageObject();
        // The checks below leave the function early when they fail; the destructor frees the
        // language object on those ways out as well.
        struct TFreeLanguage {
            ~TFreeLanguage() { FreeLanguageObject(); }
        } freeLanguage;
        QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.db"));
        int pageSize = 0;
        {
            // Some thirty pages of JSON texts, read through a view.
            TSQLiteConnection make;
            make.Open(path);
            // hex(zeroblob(300)) is a text of 600 zeros, so 200 rows of a little over 600 bytes
            // come to about 124,000 bytes. The LIMIT is what ends the recursion.
            make.Execute(QStringLiteral(
                "CREATE TABLE t (a TEXT); CREATE VIEW v AS SELECT json_extract(a, '$.x') AS x FROM t; "
                "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N LIMIT 200) "
                "INSERT INTO t SELECT printf('{\"x\": %d, \"pad\": \"%s\"}', I, hex(zeroblob(300))) FROM N"));
            // Storing the unclosed text succeeds because the table accepts any text; json_extract
            // fails on it only when the view is read. The prefix also matches the case in memory.
            if (hostile.startsWith(QLatin1String("bad json")))
                make.Execute(QStringLiteral("INSERT INTO t VALUES ('{\"x\": 1')"));
            pageSize = int(Count(make, QStringLiteral("PRAGMA page_size")));
        }
        if (hostile.startsWith(QLatin1String("damaged"))) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Makes sure that the damage falls inside the file: it starts at 9 * pageSize, the
            // beginning of the tenth page, and covers three pages. The header case overwrites the
            // first 100 bytes instead, the length of SQLite's file header.
            QVERIFY(file.size() > 20 * pageSize);
            const bool header = hostile == QLatin1String("damaged header");
            QVERIFY(file.seek(header ? 0 : 9 * pageSize));
            file.write(QByteArray(header ? 100 : 3 * pageSize, '\xff'));
        }
        // Declared before db and so destroyed after it: the bytes handed to OpenImage stay valid
        // for as long as the connection exists.
        QByteArray image;
        TSQLiteConnection other;
        TSQLiteConnection db;
        if (hostile == QLatin1String("bad json in memory")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            image = file.readAll();
            db.OpenImage(reinterpret_cast<const unsigned char*>(image.constData()), image.size());
        } else {
            db.Open(path);
        }
        if (hostile == QLatin1String("locked")) {
            // A second connection in the same process stands in for the other program, since
            // SQLite's locks hold between connections too. With a busy timeout of 0 the statement
            // fails at once instead of waiting for the lock.
            other.Open(path);
            other.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
            db.SetBusyTimeout(0);
        }
        try {
            // count(x) makes the view work out json_extract for each row, so the damaged pages and
            // the bad text are really read; count(*) would not need the value of x.
            TSQLiteStatement s(db, hostile == QLatin1String("missing table")
                                       ? QStringLiteral("SELECT * FROM nope")
                                       : QStringLiteral("SELECT count(x) FROM v"));
            while (s.Step()) {
            }
            QFAIL("the statement read the file");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.ResultCode(), code);
            QCOMPARE(e.Reason(), reason);
            if (textId.isEmpty()) {
                QCOMPARE(e.message(), reason);
            } else {
                const QString sentence = LangText(textId);
                // A text without a placeholder would make the comparison below fail in a confusing
                // way; this check names the text id first.
                QVERIFY2(sentence.contains(QLatin1String("%1")), qPrintable(textId));
                // arg with two strings fills both places in one pass, so a percent sign in the
                // path is not taken for a placeholder.
                QCOMPARE(e.message(), sentence.arg(QDir::toNativeSeparators(path), reason));
            }
        }
    }

    void transactionGuard() {
        QTemporaryDir dir;
        TSQLiteConnection db;
        db.Open(dir.filePath(QStringLiteral("a.db")));
        db.Execute(QStringLiteral("CREATE TABLE t (a)"));
        // An exception leaves the guard's scope: nothing it wrote stays.
        try {
            // The insert into the missing table throws before Commit is reached. Unwinding
            // destroys tx before the catch block is entered, and that rolls the first insert back.
            TSQLiteTransaction tx(db);
            db.Execute(QStringLiteral("INSERT INTO t VALUES (1)"));
            QVERIFY(db.InTransaction());
            db.Execute(QStringLiteral("INSERT INTO nope VALUES (1)"));
            tx.Commit();
        } catch (const EDatabaseError&) {
        }
        QVERIFY(!db.InTransaction());
        QCOMPARE(Count(db, QStringLiteral("SELECT count(*) FROM t")), 0);

        // Nested guards: the inner one rolls back alone, the outer one commits.
        {
            TSQLiteTransaction outer(db);
            db.Execute(QStringLiteral("INSERT INTO t VALUES (1)"));
            {
                // No Commit here, so the end of the block undoes the 2 while the 1 of the outer
                // guard stays. SQLite refuses a BEGIN inside a transaction, so an inner guard
                // cannot simply start another one.
                TSQLiteTransaction inner(db);
                db.Execute(QStringLiteral("INSERT INTO t VALUES (2)"));
            }
            {
                TSQLiteTransaction inner(db);
                db.Execute(QStringLiteral("INSERT INTO t VALUES (3)"));
                inner.Commit();
            }
            outer.Commit();
        }
        QVERIFY(!db.InTransaction());
        // The query gives the text "1,3", and SQLite turns a text into an integer from its leading
        // digits, hence 1. The full text is compared below.
        QCOMPARE(Count(db, QStringLiteral("SELECT group_concat(a) FROM t")), 1);
        TSQLiteStatement s(db, QStringLiteral("SELECT group_concat(a, ',') FROM t"));
        QVERIFY(s.Step());
        QCOMPARE(s.ColumnText(0), QStringLiteral("1,3"));
    }

    void backupOfLiveDatabase() {
        QTemporaryDir dir;
        const QString path = CollectionFixture::Create(dir, 50, 20000);
        TSQLiteConnection db;
        db.Open(path);
        // A statement is half-way through its rows, and another connection has a write pending:
        // the copy holds what is committed.
        TSQLiteStatement reading(db, QStringLiteral("SELECT ID FROM tblCoins"));
        // One Step without reaching the end keeps the statement, and with it a read of the
        // database, open during the backup.
        QVERIFY(reading.Step());
        // This delete commits at once and must be missing from the copy: 50 coins less one are the
        // 49 counted below. The delete of 265 by the writer stays uncommitted until after the
        // backup, so that coin is still in the copy.
        db.Execute(QStringLiteral("DELETE FROM tblCoins WHERE ID = 266"));
        TSQLiteConnection writer;
        writer.Open(path);
        writer.Execute(QStringLiteral("BEGIN; DELETE FROM tblCoins WHERE ID = 265"));
        const QString copy = dir.filePath(QStringLiteral("copy.db"));
        // The target already exists and is not a database, so Backup has to replace the file
        // rather than write into it.
        QFile stale(copy);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("an older file that the copy replaces");
        stale.close();
        db.Backup(copy);
        writer.Execute(QStringLiteral("ROLLBACK"));

        TSQLiteConnection check;
        // Opened for reading only, so the checks cannot change the copy they judge.
        check.Open(copy, SQLITE_OPEN_READONLY);
        TSQLiteStatement integrity(check, QStringLiteral("PRAGMA integrity_check"));
        QVERIFY(integrity.Step());
        QCOMPARE(integrity.ColumnText(0), QStringLiteral("ok"));
        QCOMPARE(Count(check, QStringLiteral("SELECT count(*) FROM tblCoins")), 49);
        // sqlite_sequence keeps the highest ID ever given. It has to come over with the copy, or
        // new coins there could be given numbers that were already used.
        QCOMPARE(Count(check, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'tblCoins'")),
                 314);
        // Nothing is left beside the copy.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
        // A write pending on the same connection cannot be copied; the error says so at once.
        db.Execute(QStringLiteral("BEGIN; DELETE FROM tblCoins WHERE ID = 267"));
        try {
            db.Backup(copy);
            QFAIL("copied a pending write");
        } catch (const EDatabaseError& e) {
            // SQLite answers SQLITE_LOCKED, not SQLITE_BUSY, when the connection itself is in the
            // way; waiting would not help, as the pending write belongs to the caller.
            QCOMPARE(e.ResultCode(), SQLITE_LOCKED);
        }
        db.Execute(QStringLiteral("ROLLBACK"));
    }

    void backupToUnwritablePlaceFails() {
        QTemporaryDir dir;
        const QString path = CollectionFixture::Create(dir, 1);
        TSQLiteConnection db;
        db.Open(path);
        // The file cannot be made: the error names it.
        const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/x.db"));
        try {
            db.Backup(nowhere);
            QFAIL("copied into a folder that does not exist");
        } catch (const EFCreateError& e) {
            QVERIFY2(e.message().contains(nowhere), qPrintable(e.message()));
        }
        // A folder in the way: the copy is not renamed over it and nothing is left behind.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken")));
        QVERIFY_THROWS_EXCEPTION(EFCreateError, db.Backup(dir.filePath(QStringLiteral("taken"))));
        // The filter leaves out folders, so "taken" is not listed. Any temporary file of the
        // failed copies would show up beside the collection.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("collection.db")});
    }

    void closeTellsListeners() {
        QTemporaryDir dir;
        TSQLiteConnection db;
        db.Open(dir.filePath(QStringLiteral("a.db")));
        QStringList calls;
        // Declared ahead of the listeners because the third one captures it by reference and reads
        // it when the connection closes. The listeners refer to locals of this test, so Close has
        // to run while these exist.
        int second = 0;
        db.AddCloseListener([&] { calls << QStringLiteral("first"); });
        second = db.AddCloseListener([&] { calls << QStringLiteral("second"); });
        const int third = db.AddCloseListener([&] {
            calls << QStringLiteral("third");
            db.RemoveCloseListener(second); // removing while closing does no harm
        });
        Q_UNUSED(third);
        // The second listener is gone before Close, so the third one asks, in the middle of
        // closing, to remove an id that is no longer registered.
        db.RemoveCloseListener(second);
        db.Close();
        QCOMPARE(calls, (QStringList{QStringLiteral("first"), QStringLiteral("third")}));
        QVERIFY(!db.IsOpen());
        // Closing again is allowed and calls no listener a second time: the list stays at two
        // entries.
        db.Close();
        QCOMPARE(calls.size(), 2);
        try {
            TSQLiteStatement s(db, QStringLiteral("SELECT 1"));
            QFAIL("prepared on a closed connection");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.message(), QStringLiteral("The database is not open"));
        }
    }

    // A bound on temporary space ends a sort that outgrows it, on its own thread only and only
    // while it lives; the same sort runs to its end without one.
    void temporarySpaceBound() {
        QTemporaryDir dir;
        TSQLiteConnection db;
        db.Open(dir.filePath(QStringLiteral("a.db")));
        // About 8 MB of rows to sort, more than the page cache holds.
        const QString sort = QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N "
                                            "LIMIT 40000) SELECT COUNT(*) FROM (SELECT DISTINCT I, "
                                            "randomblob(200) FROM N ORDER BY 2)");
        const auto run = [&] {
            TSQLiteStatement s(db, sort);
            return s.Step() ? s.ColumnInt64(0) : -1;
        };
        {
            // 1 << 20 is 1,048,576 bytes, about an eighth of what the sort has to hold.
            TSQLiteTempSpaceLimit limit(qint64(1) << 20);
            try {
                run();
                QFAIL("the sort outgrew the bound");
            } catch (const EDatabaseError& e) {
                // The bound shows itself as SQLITE_FULL, the code of a full disk; Exceeded tells
                // the two apart.
                QCOMPARE(e.ResultCode(), SQLITE_FULL);
            }
            QVERIFY(limit.Exceeded());
            qint64 elsewhere = -1;
            // The thread uses a connection of its own while the limit is still alive on the first
            // thread. The result is read only after join, which makes the write to elsewhere
            // visible here.
            std::thread other([&] {
                TSQLiteConnection own;
                own.Open(dir.filePath(QStringLiteral("a.db")));
                TSQLiteStatement s(own, sort);
                elsewhere = s.Step() ? s.ColumnInt64(0) : -1;
            });
            other.join();
            QCOMPARE(elsewhere, 40000);
        }
        // The limit ended with the block. The same connection, whose sort had failed before, now
        // gets to the end.
        QCOMPARE(run(), 40000);
    }
};

// Supplies a main() with a QCoreApplication, so the tests run without a display. The moc output is
// included below because the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSQLiteWrapper)
#include "tst_SQLiteWrapper.moc"
