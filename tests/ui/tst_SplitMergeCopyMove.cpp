// The copy and move window, driven through the main window's command: its texts, the two sides'
// lists, which commands it enables, Copy, Move and Cancel through the progress window, and what it
// says and leaves when a file is read-only, locked, the same on both sides or the open collection.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "CollectionFixture.h"
#include "LayoutFormAnswer.h"
#include "MainWindowTest.h"
#include "MarkedLanguage.h"
#include "ProgressWindows.h"
#include "TActionList.h"
#include "TCommandProgress.h"
#include "TFileDialog.h"
#include "TGridTableView.h"
#include "TLWAction.h"
#include "TTestVfs.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "frmMain.h"
#include "frmSplitMergeCopyMove.h"
#include "uApplication.h"
#include "uFileUtils.h"
#include "uMainActionImages.h"
#include "uSQLiteStatement.h"
#include "uToolbarImages.h"
#include "uZTStrings.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {

using TSide = TSplitMergeCopyMoveForm::TSide;
constexpr TSide Left = TSplitMergeCopyMoveForm::Left;
constexpr TSide Right = TSplitMergeCopyMoveForm::Right;

// The cast is checked because the dialog arrives as its base type. Another dialog in this place
// aborts the whole test program with qFatal, as there would be no window to return a reference to.
TSplitMergeCopyMoveForm& copyForm(TAbstractLayoutForm& form) {
    auto* copy = qobject_cast<TSplitMergeCopyMoveForm*>(&form);
    if (!copy)
        qFatal("the dialog shown is not the copy and move window");
    return *copy;
}

// Opens its own read-only connection for the one query, so it sees what is committed in the file
// and not what the window holds. A query without a row gives -1, which a count cannot be, so a
// COUNT check cannot pass by accident. The statement is declared after the connection and is
// therefore destroyed before it.
qint64 scalar(const QString& path, const QString& sql) {
    TSQLiteConnection db;
    db.Open(path, SQLITE_OPEN_READONLY);
    TSQLiteStatement statement(db, sql);
    return statement.Step() ? statement.ColumnInt64(0) : -1;
}

// Reads the names through a separate read-only connection. The order by name, then key, makes the
// result independent of the order of insertion, and an item that is there twice gives two entries,
// so lengths and contents can both be compared.
QStringList names(const QString& path) {
    TSQLiteConnection db;
    db.Open(path, SQLITE_OPEN_READONLY);
    TSQLiteStatement statement(db, QStringLiteral("SELECT Name FROM tblCoins ORDER BY Name, ID"));
    QStringList result;
    while (statement.Step())
        result << statement.ColumnText(0);
    return result;
}

// Lets a test check that a file is untouched down to its bytes, which is stricter than comparing
// rows: a write that was undone by a second write would still show. A file that cannot be opened
// gives an empty array.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The window's messages and its file box show paths with the system's separators, while
// QDir::filePath joins with '/'. Expected paths go through here before they are compared with such
// texts.
QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The rows a side's list shows, top to bottom, each as its cells' texts joined by "|".
QStringList shownRows(TSplitMergeCopyMoveForm& form, TSide side) {
    TGridTableView& list = *form.List(side);
    QStringList rows;
    // Walks the rows as displayed and turns each into its record number, because DisplayText is
    // asked by record and not by position. Row 0 can be record 3 when the list's order differs
    // from the order of the records.
    for (int r = 0; r < list.RowCount(); ++r) {
        const int record = list.Row(r).RecordIndex;
        QStringList cells;
        for (int item = 0; item < list.ItemCount(); ++item)
            cells << list.DisplayText(record, item);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The names a side's list shows, top to bottom.
QStringList shownNames(TSplitMergeCopyMoveForm& form, TSide side) {
    TGridTableView& list = *form.List(side);
    QStringList result;
    // Item 1 is the Name column: the items are Metal, Name, Year and Weight, counted from 0.
    for (int r = 0; r < list.RowCount(); ++r)
        result << list.DisplayText(list.Row(r).RecordIndex, 1);
    return result;
}

// Selects the rows of a side's list whose items have these names, as a user's clicks with Ctrl do.
void selectNames(TSplitMergeCopyMoveForm& form, TSide side, const QStringList& wanted) {
    TGridTableView& list = *form.List(side);
    QItemSelectionModel* selection = list.Tree()->selectionModel();
    // The old selection goes first, so that afterwards exactly the matching rows are selected,
    // whatever was chosen before.
    selection->clearSelection();
    // Goes over the records and not the displayed rows. Every record with a wanted name is
    // selected, so a name that occurs twice selects both, and a wanted name that is not in the
    // list is passed over without an error.
    for (int record = 0; record < list.RecordCount(); ++record) {
        if (!wanted.contains(list.DisplayText(record, 1)))
            continue;
        // The tree's selection model accepts only indexes of the model the tree shows. The source
        // index is therefore carried up through the proxies in their order, first sorting, then
        // grouping; an index of the source model itself would select nothing.
        const QModelIndex index = list.GroupProxy()->mapFromSource(
            list.SortProxy()->mapFromSource(list.SourceModel()->index(record, 0)));
        selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

QToolButton* connectButton(TSplitMergeCopyMoveForm& form, TSide side) {
    return side == Left ? form.btnConnectLeft : form.btnConnectRight;
}

// Types the file's name into the side's box and presses its Connect button.
void connectSide(TSplitMergeCopyMoveForm& form, TSide side, const QString& path) {
    // The update must come between the text and the click. Connect is enabled only for a box that
    // names a file, idle updates are off while a test drives the window, and Qt ignores a click on
    // a disabled button.
    form.FileBox(side)->setText(path);
    form.ActionListUpdate();
    connectButton(form, side)->click();
}

// The commands enabled now, by name, after the window's update.
QString enabledActions(TSplitMergeCopyMoveForm& form) {
    form.ActionListUpdate();
    QStringList enabled;
    for (TLWAction* action : {form.actConnectLeft, form.actConnectRight, form.actCopyRight, form.actCopyLeft,
                              form.actMoveRight, form.actMoveLeft})
        if (action->isEnabled())
            enabled << action->objectName().mid(3);
    return enabled.join(QLatin1Char(' '));
}

} // namespace

// The tests share one pattern: make the files, drive the window inside the lambda given to
// RunWindow, then check messages and files after it has closed. A QCOMPARE or QVERIFY that fails
// in the lambda records the failure but returns from the lambda only, so the window is still
// closed and the code after RunWindow still runs. Values needed after closing are copied into
// locals outside the lambda.
class TestSplitMergeCopyMove : public QObject, private TMainWindowTest {
    Q_OBJECT

private:
    // The texts the application passes to its error message handler, in order. It is emptied
    // before each test, so a size of 1 means that this test produced exactly one message.
    QStringList m_errors;

    std::unique_ptr<TLGWMainForm> NewForm() {
        auto form = std::make_unique<TLGWMainForm>();
        // Without idle updates the event loop does not change the commands between two steps of a
        // test; the tests ask for an update where they need one.
        form->ActionList->SetIdleUpdates(false);
        return form;
    }

    // A collection file of the given name in the test's folder: the fixture's items (named "Coin i")
    // and then sql run on it.
    QString MakeFile(const QString& name, int rows, const QStringList& sql = {}) {
        // The fixture's file is renamed at once, which lets one test make several files in the
        // same folder. QFile::rename does not overwrite, so a name can be used only once per
        // folder; a second use ends in the qFatal below.
        const QString made = CollectionFixture::Create(*m_dir, rows);
        const QString path = m_dir->filePath(name);
        if (!QFile::rename(made, path))
            qFatal("the fixture could not be named");
        // The connection lives to the end of the function, so it is closed by the time the caller
        // gets to use the path.
        TSQLiteConnection db;
        db.Open(path);
        for (const QString& statement : sql)
            db.Execute(statement);
        return path;
    }

    // Runs the main window's command; drive works the window, which is then closed. False when the
    // command did not show the window once.
    bool RunWindow(const std::function<void(TSplitMergeCopyMoveForm&)>& drive,
                   TLGWMainForm* mainForm = nullptr) {
        // Owns the main window when the caller gave none. It is declared before the answerer, so
        // it outlives it and lasts until the command has finished. A caller that wants to look at
        // the main window's state afterwards passes its own.
        std::unique_ptr<TLGWMainForm> own;
        if (!mainForm) {
            own = NewForm();
            mainForm = own.get();
        }
        // Must exist before the command runs, because the callback is what operates and closes the
        // dialog. It keeps drive by reference, which is fine as the answerer ends with this
        // function.
        TLayoutFormAnswerer answerer([&drive](TAbstractLayoutForm& form) {
            TSplitMergeCopyMoveForm& copy = copyForm(form);
            copy.ActionList->SetIdleUpdates(false);
            // Geometry and visibility are checked by some tests and are final only once the window
            // is laid out and exposed, hence the wait before drive gets it.
            form.show();
            if (!QTest::qWaitForWindowExposed(&form))
                qFatal("the copy window was not shown");
            drive(copy);
            // Pressed after drive returns, also when a check in drive failed and returned early,
            // so that a failing test does not leave the dialog open.
            form.btnOK->click();
        });
        // The order of the operands matters: the command has to run before the count of shown
        // dialogs means anything. A count of 0 means the window did not appear, and 2 that the
        // command brought up a second one.
        return mainForm->actSplitMerge->Execute() && answerer.Shown() == 1;
    }

private Q_SLOTS:
    void initTestCase() {
        // Called for its effect only: the object is created ahead of the set-up and of the
        // connections the tests open.
        TTestVfs::Instance();
        // The expected texts contain numbers such as "31.1 g". Under a locale with a decimal comma
        // the same weight would be shown as "31,1 g" and the comparisons would fail.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(SetUpTestCase());
        SetErrorMessageHandler([this](const QString& text) { m_errors << text; });
    }

    void cleanupTestCase() {
        // The handler holds a pointer to this test object and is taken away first, so that nothing
        // in the tear-down or after it can call into it.
        SetErrorMessageHandler({});
        TearDownTestCase();
        FreeLanguageObject();
    }

    void init() {
        // The errors are cleared after the set-up, so a message produced by the set-up does not
        // count against the test.
        SetUpTest();
        m_errors.clear();
    }

    void cleanup() {
        // The progress and file dialog hooks hold references to local variables of the test that
        // has just ended, such as steps, labels or asked. They are removed here and not in the
        // tests because this also runs when a test returned early on a failed check. The test VFS
        // is reset in the same place, as Refuse changes its settings without putting them back.
        TTestVfs::Instance().Reset();
        TCommandProgress::SetHook({});
        TFileDialog::SetHook({});
        TearDownTest();
    }

    // The window's texts in English, at its size, with Close alone at the bottom; a group takes its
    // file's name when connected and keeps it when disconnected.
    void theWindowsTexts() {
        const QString path = MakeFile(QStringLiteral("first.db"), 2);
        QVERIFY(RunWindow([&](TSplitMergeCopyMoveForm& form) {
            QCOMPARE(form.windowTitle(), QStringLiteral("Copy / move data between databases"));
            QCOMPARE(form.size(), QSize(883, 647));
            QCOMPARE(form.btnOK->text(), QStringLiteral("&Close"));
            QVERIFY(form.btnOK->isVisible());
            QVERIFY(!form.btnCancel->isVisible());
            QCOMPARE(form.btnCopyRight->text(), QStringLiteral("Copy"));
            QCOMPARE(form.btnCopyLeft->text(), QStringLiteral("Copy"));
            QCOMPARE(form.btnMoveRight->text(), QStringLiteral("Move"));
            QCOMPARE(form.btnMoveLeft->text(), QStringLiteral("Move"));
            QCOMPARE(form.liDBLeft->text(), QStringLiteral("Database"));
            QCOMPARE(form.liDBRight->text(), QStringLiteral("Database"));
            QCOMPARE(form.lgLeft->title(), QStringLiteral("Database #1"));
            QCOMPARE(form.lgRight->title(), QStringLiteral("Database #2"));
            QCOMPARE(form.btnConnectLeft->text(), QStringLiteral("Connect"));
            QCOMPARE(form.btnConnectRight->text(), QStringLiteral("Connect"));
            QCOMPARE(form.gbButtons->width(), 120);
            QCOMPARE(form.btnConnectLeft->width(), 100);
            // The sides left and right of the buttons, the buttons top to bottom.
            QVERIFY(form.lgLeft->geometry().right() < form.gbButtons->geometry().left());
            QVERIFY(form.gbButtons->geometry().right() < form.lgRight->geometry().left());
            QVERIFY(form.btnCopyRight->geometry().bottom() < form.btnCopyLeft->geometry().top());
            QVERIFY(form.btnCopyLeft->geometry().bottom() < form.btnMoveRight->geometry().top());
            QVERIFY(form.btnMoveRight->geometry().bottom() < form.btnMoveLeft->geometry().top());

            // Only the left side is connected, which lets the checks below show that the right
            // group keeps its default title.
            connectSide(form, Left, path);
            QCOMPARE(form.lgLeft->title(), QStringLiteral("first.db"));
            QCOMPARE(form.btnConnectLeft->text(), QStringLiteral("Disconnect"));
            QCOMPARE(form.lgRight->title(), QStringLiteral("Database #2"));
            TGridTableView& list = *form.List(Left);
            QStringList headers;
            // The headers are asked for by item and translated with ColumnOfItem, so the test does
            // not depend on where the tree places the column of an item.
            for (int item = 0; item < list.ItemCount(); ++item)
                headers
                    << list.Tree()->model()->headerData(list.ColumnOfItem(item), Qt::Horizontal).toString();
            QCOMPARE(headers, (QStringList{"Metal", "Name", "Year", "Weight"}));
            QCOMPARE(list.NoDataText(), QStringLiteral("< No data to display >"));

            // The same button now disconnects. The list is emptied and the button's text goes
            // back, but the title stays "first.db" and does not return to "Database #1".
            form.btnConnectLeft->click();
            QCOMPARE(form.btnConnectLeft->text(), QStringLiteral("Connect"));
            QCOMPARE(form.lgLeft->title(), QStringLiteral("first.db"));
            QCOMPARE(form.List(Left)->RecordCount(), 0);
        }));
        // The joined texts are only for the report: if the list is not empty, the failure prints
        // what the messages said. Many of the tests below end with the same check.
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
    }

    // The arrows point the way the items go on screen: in a right-to-left language the first
    // file stands right, so copying from it points left.
    void theArrowsFollowTheReadingOrder_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }

    void theArrowsFollowTheReadingOrder() {
        QFETCH(Qt::LayoutDirection, direction);
        QTemporaryDir languages;
        // The slash is added because LangFolder() is put directly in front of the file name below.
        SetLangFolderOverride(languages.path() + QLatin1Char('/'));
        // Runs however the test ends, since a mirrored interface left in force would upset the
        // geometry and text checks of later tests. Being declared after the temporary folder, the
        // guard runs before the folder is deleted, so the override does not point to a folder that
        // is gone.
        const auto restore = qScopeGuard([] {
            SetLangFolderOverride({});
            LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English"));
        });
        if (direction == Qt::RightToLeft) {
            // A language without a single text of its own is enough here: only its BiDiMode
            // attribute matters for the direction of the window.
            QFile file(LangFolder() + QStringLiteral("Mirrored.xml"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
                       "<Language name=\"Mirrored\" BiDiMode=\"RightToLeft\">\n</Language>\n");
            // Closing writes out the buffered text. LoadLanguage opens the file by itself and
            // could otherwise find it empty.
            file.close();
            QVERIFY(LoadLanguage(QStringLiteral("Mirrored")));
        }
        // Icons have no comparison of their own, so both sides are drawn at 16 by 16 and the
        // images are compared.
        const auto picture = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
        const bool mirrored = direction == Qt::RightToLeft;
        QVERIFY(RunWindow([&](TSplitMergeCopyMoveForm& form) {
            // Comparing the condition with mirrored covers both directions in one check: the left
            // group must stand right of the buttons when mirrored and must not otherwise. It also
            // proves that the language took effect, without which the picture checks would mean
            // little.
            QCOMPARE(form.lgLeft->geometry().left() > form.gbButtons->geometry().left(), mirrored);
            const QImage toTheRight = picture(MainActionImage(tiNext));
            const QImage toTheLeft = picture(MainActionImage(tiPrior));
            // The command stays "copy from the first file to the second"; only its picture
            // changes. Mirrored, the button for copying to the right file shows tiPrior, because
            // that file then stands on the left.
            QCOMPARE(picture(form.btnCopyRight->icon()), mirrored ? toTheLeft : toTheRight);
            QCOMPARE(picture(form.btnMoveRight->icon()), mirrored ? toTheLeft : toTheRight);
            QCOMPARE(picture(form.btnCopyLeft->icon()), mirrored ? toTheRight : toTheLeft);
            QCOMPARE(picture(form.btnMoveLeft->icon()), mirrored ? toTheRight : toTheLeft);
        }));
    }

    // Each list shows its file's items by metal, then by name, reading the key and the four shown
    // columns only.
    void theLists_data() {
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QStringList>("expected");
        // The fixture's rows are deleted, which leaves a valid collection with an empty table: the
        // side must connect and show no rows.
        QTest::newRow("no items") << QStringList{QStringLiteral("DELETE FROM tblCoins")} << QStringList{};
        // Metals sort by their stored number and not by the text shown: Silver is 1 and Palladium
        // 3, so Silver comes first although P precedes S. Within gold, Eagle comes before
        // Krugerrand. A NULL year shows as "N/A". Weights show two decimals at most, without
        // trailing zeros: 31.1035 becomes "31.1 g", 15.5517 becomes "15.55 g" and 1000 stays "1000
        // g".
        QTest::newRow("by metal, then by name")
            << QStringList{QStringLiteral("DELETE FROM tblCoins"),
                           QStringLiteral(
                               "INSERT INTO tblCoins (Name, Metal, Year, WeightG) VALUES ('Maple', 1, "
                               "2020, 31.1035), ('Eagle', 0, NULL, 31.1035), ('Krugerrand', 0, 1999, "
                               "33.93), ('Britannia', 1, 2021, 15.5517), ('Bar', 3, NULL, 1000)")}
            << QStringList{"Gold|Eagle|N/A|31.1 g", "Gold|Krugerrand|1999|33.93 g",
                           "Silver|Britannia|2021|15.55 g", "Silver|Maple|2020|31.1 g",
                           "Palladium|Bar|N/A|1000 g"};
        // Separates the two sort keys. The gold Lion (metal 0) precedes the silver one (metal 1)
        // although it was inserted later, and Ape comes last because platinum is 2, although its
        // name is first in the alphabet.
        QTest::newRow("the same name in two metals")
            << QStringList{QStringLiteral("DELETE FROM tblCoins"),
                           QStringLiteral(
                               "INSERT INTO tblCoins (Name, Metal, Year, WeightG) VALUES ('Lion', 1, "
                               "2019, 31.1035), ('Lion', 0, 2019, 3.11035), ('Ape', 2, 2020, 31.1035)")}
            << QStringList{"Gold|Lion|2019|3.11 g", "Silver|Lion|2019|31.1 g", "Platinum|Ape|2020|31.1 g"};
    }

    void theLists() {
        QFETCH(QStringList, sql);
        QFETCH(QStringList, expected);
        const QString path = MakeFile(QStringLiteral("items.db"), 3, sql);
        // A second file with different contents, so that a list filled from the wrong side's file
        // would be noticed.
        const QString other = MakeFile(QStringLiteral("other.db"), 2);
        QVERIFY(RunWindow([&](TSplitMergeCopyMoveForm& form) {
            connectSide(form, Left, path);
            connectSide(form, Right, other);
            QVERIFY(form.SideReady(Left));
            QCOMPARE(shownRows(form, Left), expected);
            QCOMPARE(shownNames(form, Right), (QStringList{"Coin 0", "Coin 1"}));
            for (TSide side : {Left, Right}) {
                // The statement is compared as text, so a change to the column list or to the
                // order has to be made here as well. ID at the end of the ORDER BY gives items
                // with equal metal and name a fixed order.
                QCOMPARE(form.Query(side).SQL(),
                         QStringLiteral(
                             "SELECT ID, Metal, Name, Year, WeightG FROM tblCoins ORDER BY Metal, Name, ID"));
                // The key and the four shown columns make five. Reading whole rows would bring in
                // columns the list has no use for.
                QCOMPARE(form.Query(side).FieldCount(), 5);
            }
        }));
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
    }

    // Which commands the window enables: Connect for a side that is connected or whose box names a
    // file; Copy and Move to the right with both sides ready and rows chosen on the left, to the left
    // likewise.
    void theCommandsEnabled_data() {
        // The columns drive one sequence: fill both boxes, press both Connect buttons if asked,
        // select rows, then compare the enabled commands as a single string in the order that
        // enabledActions gives.
        QTest::addColumn<QString>("leftFile"); // "", "missing" or "exists"
        QTest::addColumn<QString>("rightFile");
        QTest::addColumn<bool>("connect");     // Connect each side whose box names a file
        QTest::addColumn<QString>("selected"); // "", "left", "right" or "both"
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty boxes") << ""
                                     << "" << false << ""
                                     << "";
        QTest::newRow("a missing file") << "missing"
                                        << "exists" << false << ""
                                        << "ConnectRight";
        QTest::newRow("files not connected") << "exists"
                                             << "exists" << false << ""
                                             << "ConnectLeft ConnectRight";
        // Connect is pressed on both sides, but the right box names a missing file, so its button
        // is disabled and that side stays closed. Rows chosen on the left are then not enough for
        // Copy or Move, which need both sides ready.
        QTest::newRow("one side connected, rows chosen") << "exists"
                                                         << "missing" << true << "left"
                                                         << "ConnectLeft";
        QTest::newRow("both connected, nothing chosen") << "exists"
                                                        << "exists" << true << ""
                                                        << "ConnectLeft ConnectRight";
        QTest::newRow("rows chosen on the left") << "exists"
                                                 << "exists" << true << "left"
                                                 << "ConnectLeft ConnectRight CopyRight MoveRight";
        QTest::newRow("rows chosen on the right") << "exists"
                                                  << "exists" << true << "right"
                                                  << "ConnectLeft ConnectRight CopyLeft MoveLeft";
        // The directions are independent of each other: rows chosen on both sides enable all four
        // commands at once.
        QTest::newRow("rows chosen on both")
            << "exists"
            << "exists" << true << "both"
            << "ConnectLeft ConnectRight CopyRight CopyLeft MoveRight MoveLeft";
    }

    void theCommandsEnabled() {
        QFETCH(QString, leftFile);
        QFETCH(QString, rightFile);
        QFETCH(bool, connect);
        QFETCH(QString, selected);
        QFETCH(QString, expected);
        const QString left = MakeFile(QStringLiteral("left.db"), 3);
        const QString right = MakeFile(QStringLiteral("right.db"), 3);
        // Turns the word from the data table into a path. missing.db is not created by this test,
        // so the path is well formed but leads to no file.
        const auto fileOf = [&](const QString& kind, const QString& path) {
            return kind == QLatin1String("exists")    ? path
                   : kind == QLatin1String("missing") ? m_dir->filePath(QStringLiteral("missing.db"))
                                                      : QString();
        };
        QVERIFY(RunWindow([&](TSplitMergeCopyMoveForm& form) {
            // Checked before anything is typed and in every row of the table: a freshly opened
            // window enables none of the six commands.
            QCOMPARE(enabledActions(form), QString());
            form.FileBox(Left)->setText(fileOf(leftFile, left));
            form.FileBox(Right)->setText(fileOf(rightFile, right));
            // A disabled Connect does nothing when pressed.
            if (connect) {
                // Needed for the clicks to have any effect, because the texts were just set and
                // the buttons still have the state of the empty boxes.
                form.ActionListUpdate();
                for (TSide side : {Left, Right})
                    connectButton(form, side)->click();
            }
            if (selected == QLatin1String("left") || selected == QLatin1String("both"))
                selectNames(form, Left, {QStringLiteral("Coin 1")});
            // Two rows here and one on the left: the commands depend on whether anything is
            // selected, not on how many rows are.
            if (selected == QLatin1String("right") || selected == QLatin1String("both"))
                selectNames(form, Right, {QStringLiteral("Coin 0"), QStringLiteral("Coin 2")});
            QCOMPARE(enabledActions(form), expected);
            // Buttons follow their commands.
            QCOMPARE(form.btnCopyRight->isEnabled(), form.actCopyRight->isEnabled());
            QCOMPARE(form.btnMoveLeft->isEnabled(), form.actMoveLeft->isEnabled());
            // A disabled command does nothing when its button is pressed.
            const QByteArray leftBefore = fileBytes(left), rightBefore = fileBytes(right);
            // The action is triggered directly, since a disabled button would swallow a click
            // before it reached the command. Buttons that are enabled are left out, as pressing
            // them would really copy or move.
            for (QToolButton* button :
                 {form.btnCopyRight, form.btnCopyLeft, form.btnMoveRight, form.btnMoveLeft})
                if (!button->isEnabled())
                    button->defaultAction()->trigger();
            QCOMPARE(fileBytes(left), leftBefore);
            QCOMPARE(fileBytes(right), rightBefore);

            // Disconnected, a side's list is empty and nothing can be copied or moved.
            if (form.SideReady(Left)) {
                // No update is asked for between this click and the checks, so the window itself
                // must bring the commands up to date when a side is closed. One closed side is
                // enough to disable all four, also those whose source is the other side.
                form.btnConnectLeft->click();
                QCOMPARE(form.List(Left)->RecordCount(), 0);
                QVERIFY(!form.actCopyRight->isEnabled() && !form.actCopyLeft->isEnabled());
                QVERIFY(!form.actMoveRight->isEnabled() && !form.actMoveLeft->isEnabled());
            }
        }));
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
    }

    // The file box's button: the open dialog with the window's extension and filter, starting at the
    // box's text; only a chosen file that exists replaces the text, and nothing connects.
    void choosingAFile_data() {
        QTest::addColumn<QString>("answer"); // "cancel", "missing" or "exists"
        QTest::addColumn<bool>("replaced");
        QTest::newRow("cancelled") << "cancel" << false;
        QTest::newRow("a name that leads to no file") << "missing" << false;
        QTest::newRow("an existing file") << "exists" << true;
    }

    void choosingAFile() {
        QFETCH(QString, answer);
        QFETCH(bool, replaced);
        const QString chosen = MakeFile(QStringLiteral("chosen.db"), 1);
        // A copy of the dialog as the window prepared it. The hook stores it before it writes an
        // answer, so seen.FileName is the proposed name and not the chosen one.
        TFileDialog seen;
        int asked = 0;
        TFileDialog::SetHook([&](TFileDialog& dialog) {
            ++asked;
            seen = dialog;
            // The hook's result stands for how the user left the dialog: false for Cancel, true
            // for accepting the name in FileName.
            if (answer == QLatin1String("cancel"))
                return false;
            // typed.db is a name that a user could type without such a file existing. The window
            // must then keep the old text in the box.
            dialog.FileName =
                answer == QLatin1String("exists") ? chosen : m_dir->filePath(QStringLiteral("typed.db"));
            return true;
        });
        QVERIFY(RunWindow([&](TSplitMergeCopyMoveForm& form) {
            // The text need not name a real file: it is there to check what the dialog starts with
            // and what a refused answer leaves in the box.
            form.FileBox(Right)->setText(QStringLiteral("before.db"));
            form.edtDBPropertiesButtonClick(Right);
            QCOMPARE(asked, 1);
            QCOMPARE(seen.Kind, TFileDialog::Open);
            QCOMPARE(seen.DefaultExt, QStringLiteral("db"));
            QCOMPARE(seen.Filter, QStringLiteral("Database File (*.db)|*.db|All files (*.*)|*.*"));
            QCOMPARE(seen.FileName, QStringLiteral("before.db"));
            QCOMPARE(form.FileBox(Right)->text(), replaced ? native(chosen) : QStringLiteral("before.db"));
            // The right side stays closed even when the chosen file exists, and the left box is
            // untouched, so choosing a file has no effect beyond the one box.
            QVERIFY(!form.Connection(Right).Connected());
            QCOMPARE(form.FileBox(Left)->text(), QString());
        }));
        // SQLite creates a missing file when it is opened for writing. That typed.db is still
        // absent shows that the name was not opened on the way.
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("typed.db"))));
    }

    // Copy and Move in either direction: the target gets the chosen items (new keys), a move takes
    // them out of the source, and both lists show the files as they now are.
    void copyAndMove_data() {
        QTest::addColumn<bool>("toRight");
        QTest::addColumn<bool>("move");
        QTest::newRow("copy to the right") << true << false;
        QTest::newRow("copy to the left") << false << false;
        QTest::newRow("move to the right") << true << true;
        QTest::newRow("move to the left") << false << true;
    }

    void copyAndMove() {
        QFETCH(bool, toRight);
        QFETCH(bool, move);
        const QString left = MakeFile(QStringLiteral("left.db"), 4);
        // The right file's items are renamed after their keys, "Own 265" and "Own 266", so that a
        // name tells which file an item came from.
        const QString right = MakeFile(QStringLiteral("right.db"), 2,
                                       {QStringLiteral("UPDATE tblCoins SET Name = 'Own ' || ID")});
        const QString source = toRight ? left : right;
        const QString target = toRight ? right : left;
        const QStringList sourceBefore = names(source), targetBefore = names(target);
        // The first two names in sorted order. Either source has at least two items, so the same
        // choice works in both directions.
        const QStringList chosen = {sourceBefore.at(0), sourceBefore.at(1)};
        // The highest key before the copy. The fixture numbers both files from 265, so the chosen
        // items' keys are already taken in the target and the copies must get others. Going right
        // the value is 266, and the check at the end counts the rows above it.
        const qint64 lastKey = scalar(target, QStringLiteral("SELECT MAX(ID) FROM tblCoins"));
        int steps = 0;
        // Returning true lets the work go on; false would cancel it.
        TCommandProgress::SetHook([&steps](qint64, qint64) {
            ++steps;
            return true;
        });
        QVERIFY(RunWindow([&](TSplitMergeCopyMoveForm& form) {
            connectSide(form, Left, left);
            connectSide(form, Right, right);
            const TSide from = toRight ? Left : Right;
            const TSide to = toRight ? Right : Left;
            selectNames(form, from, chosen);
            // Makes sure that the selection reached the form before the command is judged by its
            // result.
            QCOMPARE(form.SelectedKeys(from).size(), size_t(2));
            QToolButton* button = toRight ? (move ? form.btnMoveRight : form.btnCopyRight)
                                          : (move ? form.btnMoveLeft : form.btnCopyLeft);
            // A selection does not enable the button by itself here, as idle updates are off;
            // without this the click would be ignored.
            form.ActionListUpdate();
            QVERIFY(button->isEnabled());
            button->click();
            // Going right, this gives "Coin 0", "Coin 1", "Own 265" and "Own 266" after sorting.
            // names() returns its list ordered by name, so the expectation has to be sorted as
            // well.
            QStringList expectedTarget = targetBefore + chosen;
            expectedTarget.sort();
            QStringList expectedSource = sourceBefore;
            // removeOne takes out one entry per chosen name, as a move deletes one item for each.
            // A copy leaves the source as it was.
            if (move)
                for (const QString& name : chosen)
                    expectedSource.removeOne(name);
            QCOMPARE(names(target), expectedTarget);
            QCOMPARE(names(source), expectedSource);
            // The lists are ordered by metal first, so their names are not in alphabetical order
            // and have to be sorted before they can be compared with the files' names.
            QStringList shownTarget = shownNames(form, to), shownSource = shownNames(form, from);
            shownTarget.sort();
            shownSource.sort();
            QCOMPARE(shownTarget, expectedTarget);
            QCOMPARE(shownSource, expectedSource);
            // Copying again gives a second copy.
            if (!move) {
                // Works without selecting again, so the source's selection must survive the copy
                // and the button must stay enabled. Two more items arrive, which makes four above
                // the starting number and not a replacement of the first two.
                button->click();
                QCOMPARE(names(target).size(), targetBefore.size() + 4);
            }
        }));
        // With two items chosen the hook must have been called at least twice. If it had not, the
        // work would have gone past the progress window.
        QVERIFY(steps >= 2);
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
        // New keys: the copies follow the target's own items.
        QCOMPARE(scalar(target, QStringLiteral("SELECT COUNT(*) FROM tblCoins WHERE ID > %1").arg(lastKey)),
                 qint64(move ? 2 : 4));
    }

    // Cancel in the progress window: the target is rolled back, nothing is deleted, no message.
    void cancel_data() {
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("sameFile");
        QTest::newRow("copy") << false << false;
        QTest::newRow("move") << true << false;
        QTest::newRow("move within one file") << true << true;
    }

    void cancel() {
        QFETCH(bool, move);
        QFETCH(bool, sameFile);
        const QString left = MakeFile(QStringLiteral("left.db"), 6);
        // Within one file both paths are equal, so the move would write to and delete from the
        // same database. A cancel then has to undo the inserts in the very file that the items
        // come from.
        const QString right = sameFile ? left : MakeFile(QStringLiteral("right.db"), 2);
        const QByteArray leftBefore = fileBytes(left), rightBefore = fileBytes(right);
        // Goes on while the total is 0 and up to done = 2, and cancels from done = 3. With five
        // items chosen this stops in the middle, after some have been written, so there is
        // something to roll back.
        TCommandProgress::SetHook([](qint64 done, qint64 total) { return total == 0 || done < 3; });
        QStringList changed;
        QVERIFY(RunWindow([&](TSplitMergeCopyMoveForm& form) {
            connectSide(form, Left, left);
            connectSide(form, Right, right);
            // Taken before the command, because the right file differs between the rows of the
            // table: two items of its own, or the six of the left file.
            const QStringList shownRight = shownNames(form, Right);
            selectNames(form, Left, {"Coin 0", "Coin 1", "Coin 2", "Coin 3", "Coin 4"});
            (move ? form.btnMoveRight : form.btnCopyRight)->click();
            QCOMPARE(shownNames(form, Right), shownRight);
            QCOMPARE(form.List(Left)->RecordCount(), 6);
            // Read while the window exists and checked after it is gone. A rolled back copy must
            // not count as a change, or the caller would read its items again for nothing.
            changed = form.ChangedFiles();
        }));
        QVERIFY(changed.isEmpty());
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
        QCOMPARE(names(left).size(), 6);
        // Identical bytes show that the rollback restored the files themselves and not merely the
        // same rows.
        QCOMPARE(fileBytes(left), leftBefore);
        QCOMPARE(fileBytes(right), rightBefore);
    }

    // The message of a copy that the target refused shows with no progress window left that could
    // come back over it: the window is gone for good, not hidden with its timer still running.
    void theMessageShowsWithoutTheProgressWindow_data() {
        QTest::addColumn<bool>("move");
        QTest::newRow("copy") << false;
        QTest::newRow("move") << true;
    }

    void theMessageShowsWithoutTheProgressWindow() {
        QFETCH(bool, move);
        const QString left = MakeFile(QStringLiteral("left.db"), 4);
        // Another program's trigger refuses the right file's third item.
        const QString right = MakeFile(
            QStringLiteral("right.db"), 2,
            {QStringLiteral("CREATE TRIGGER tblCoinsRefused BEFORE INSERT ON tblCoins WHEN (SELECT COUNT(*) "
                            "FROM tblCoins) >= 3 BEGIN SELECT RAISE(ABORT, 'no more items'); END")});
        // The number of progress windows at each hook call. The right file starts with two items,
        // so the trigger lets the first copy in (count 2) and refuses the second (count 3). The
        // hook is therefore reached once, and the list is expected to be a single 1.
        QList<qsizetype> duringWork;
        QStringList atMessage, afterwards;
        TCommandProgress::SetHook([&duringWork](qint64, qint64) {
            duringWork << ProgressWindowsThatCanShow().size();
            return true;
        });
        // Notes which progress windows exist at the very moment the message is issued; looking
        // after the command has returned would be too late to see one that was behind the message.
        // It still fills m_errors, so the usual count works.
        SetErrorMessageHandler([&](const QString& text) {
            m_errors << text;
            atMessage << ProgressWindowsThatCanShow();
        });
        // This handler refers to local variables of the test, and the general one is installed
        // only once, in initTestCase. It must be put back here even when a check fails, or later
        // tests would record nothing and call into a dead stack frame.
        const auto restore = qScopeGuard(
            [this] { SetErrorMessageHandler([this](const QString& text) { m_errors << text; }); });
        QVERIFY(RunWindow([&](TSplitMergeCopyMoveForm& form) {
            connectSide(form, Left, left);
            connectSide(form, Right, right);
            selectNames(form, Left, {"Coin 1", "Coin 2", "Coin 3"});
            (move ? form.btnMoveRight : form.btnCopyRight)->click();
            afterwards = ProgressWindowsThatCanShow();
            // Two and not three: the first item had been accepted before the trigger refused the
            // second, so the copy is undone as a whole.
            QCOMPARE(form.List(Right)->RecordCount(), 2);
            QCOMPARE(form.List(Left)->RecordCount(), 4);
        }));
        QCOMPARE(m_errors.size(), 1);
        // The start of the message is the window's own text with the file's path. The words of the
        // trigger's RAISE must follow in it, so that the user learns the reason the database gave.
        QVERIFY2(m_errors.at(0).startsWith(
                     QStringLiteral("Cannot copy the items into \"%1\": ").arg(native(right))) &&
                     m_errors.at(0).contains(QStringLiteral("no more items")),
                 qPrintable(m_errors.at(0)));
        // The window was there, waiting to show, while the items were copied.
        QCOMPARE(duringWork, QList<qsizetype>{1});
        QVERIFY2(atMessage.isEmpty(), qPrintable(atMessage.join(QLatin1Char('\n'))));
        QVERIFY2(afterwards.isEmpty(), qPrintable(afterwards.join(QLatin1Char('\n'))));
        QCOMPARE(names(right).size(), 2);
        QCOMPARE(names(left).size(), 4);
    }

    // A file that cannot be written or is locked: the message names it and its reason, and neither
    // file changes; a target without a source column is refused naming the column.
    void refusals_data() {
        // "read-only", "read-only folder", "locked", "no column", "view" (put in place of the table
        // after the sides were connected), or a way the target takes items: "deleted", "photo
        // emptied", "serial replaces"
        QTest::addColumn<QString>("trouble");
        // True when the left file, the source, is the one in trouble, false for the right file,
        // the target. It decides which path replaces %1 in the message.
        QTest::addColumn<bool>("onSource");
        QTest::addColumn<bool>("move");
        QTest::addColumn<QString>("message"); // %1: the file in trouble
        // The first id must be that of the sentence the message begins with, because
        // refusalsFollowTheLanguage checks the beginning against ids.at(0). Reasons that come from
        // SQLite have no id.
        QTest::addColumn<QStringList>("ids"); // of the message's texts in the language file
        const QStringList copyReadOnly{"cSSMCMCannotCopyFmt", "cSSMCMReadOnly"};
        QTest::newRow("target read-only, copy")
            << "read-only" << false << false << "Cannot copy the items into \"%1\": it is read-only"
            << copyReadOnly;
        QTest::newRow("target read-only, move")
            << "read-only" << false << true << "Cannot copy the items into \"%1\": it is read-only"
            << copyReadOnly;
        QTest::newRow("source read-only, move")
            << "read-only" << true << true << "Cannot move the items out of \"%1\": it is read-only"
            << QStringList{"cSSMCMCannotMoveFmt", "cSSMCMReadOnly"};
        // The expected text stops after the colon since the rest is SQLite's own wording; the test
        // looks for "locked" in it separately.
        QTest::newRow("target locked")
            << "locked" << false << false
            << "Cannot copy the items into \"%1\": " << QStringList{"cSSMCMCannotCopyFmt"};
        QTest::newRow("source of a move locked")
            << "locked" << true << true
            << "Cannot move the items out of \"%1\": " << QStringList{"cSSMCMCannotMoveFmt"};
        QTest::newRow("target without a column")
            << "no column" << false << false
            << "Cannot copy the items into \"%1\": its table tblCoins has no column Custom10"
            << QStringList{"cSSMCMCannotCopyFmt", "cSSMCMNoColumnFmt"};
        // The file itself can be written here, but SQLite puts its rollback journal next to the
        // database and so needs to create files in the folder. That is why a writable file can
        // still refuse a move.
        QTest::newRow("source's folder read-only, move")
            << "read-only folder" << true << true
            << "Cannot move the items out of \"%1\": its folder cannot be written"
            << QStringList{"cSSMCMCannotMoveFmt", "cSSMCMFolderReadOnly"};
        // A view can stand in for the table when reading, so the trouble appears only once items
        // are written. Both rows expect the same sentence, as a move fails in its copying part,
        // before it deletes anything.
        for (const bool move : {false, true})
            QTest::addRow("target's items a view, %s", move ? "move" : "copy")
                << "view" << false << move
                << "Cannot copy the items into \"%1\": its table tblCoins did not store a copied item"
                << QStringList{"cSSMCMCannotCopyFmt", "cSSMCMNotStoredFmt"};
        // The target takes the items in its own way (CollectionFixture::TakeItemsOwnWay).
        for (const bool move : {false, true}) {
            const char* what = move ? "move" : "copy";
            for (const char* how : {"deleted", "photo emptied"})
                QTest::addRow("target's items %s, %s", how, what)
                    << how << false << move
                    << "Cannot copy the items into \"%1\": its table tblCoins did not store a copied item"
                    << QStringList{"cSSMCMCannotCopyFmt", "cSSMCMNotStoredFmt"};
            // The text after the path is the error SQLite reports for a duplicate serial number,
            // so only the opening sentence has an id in the language file.
            QTest::addRow("target's serial replaces its item, %s", what)
                << "serial replaces" << false << move
                << "Cannot copy the items into \"%1\": UNIQUE constraint failed: tblCoins.SerialNumbers"
                << QStringList{"cSSMCMCannotCopyFmt"};
        }
    }

    void refusals() {
        QFETCH(QString, trouble);
        QFETCH(bool, onSource);
        QFETCH(bool, move);
        QFETCH(QString, message);
        QString troubled;
        // A check that fails inside Refuse returns from Refuse only, and this function carries on.
        // troubled is set there before the first of its checks, so the message below is still
        // compared with a real path.
        Refuse(trouble, onSource, move, troubled);
        QCOMPARE(m_errors.size(), 1);
        // Only the beginning is compared, since some of the expected texts end where SQLite's
        // reason starts.
        QVERIFY2(m_errors.at(0).startsWith(message.arg(native(troubled))), qPrintable(m_errors.at(0)));
        if (trouble == QLatin1String("locked"))
            QVERIFY2(m_errors.at(0).contains(QStringLiteral("locked")), qPrintable(m_errors.at(0)));
    }

    // The same refusals in a language that marks the texts: each text of the message is the
    // language's.
    void refusalsFollowTheLanguage_data() { refusals_data(); }
    void refusalsFollowTheLanguage() {
        QFETCH(QString, trouble);
        QFETCH(bool, onSource);
        QFETCH(bool, move);
        QFETCH(QStringList, ids);
        // A local object, so that the language is alive during the whole of Refuse, where the
        // message is produced.
        const TMarkedLanguage language(ids);
        QVERIFY(language.Loaded());
        QString troubled;
        Refuse(trouble, onSource, move, troubled);
        QCOMPARE(m_errors.size(), 1);
        // A text written into the code instead of taken from the language would lack its mark, so
        // each id is looked for separately: a message can combine a sentence with a reason, and
        // either could have been missed.
        for (const QString& id : ids)
            QVERIFY2(m_errors.at(0).contains(TMarkedLanguage::Mark(id)), qPrintable(m_errors.at(0)));
        QVERIFY2(m_errors.at(0).startsWith(TMarkedLanguage::Mark(ids.at(0))), qPrintable(m_errors.at(0)));
    }

    // The progress window of a copy and of a move says so in the language's words.
    void progressFollowsTheLanguage_data() {
        QTest::addColumn<bool>("move");
        QTest::addColumn<QString>("id");
        QTest::newRow("copy") << false << "cSSMCMDlgCopyingFmt";
        QTest::newRow("move") << true << "cSSMCMDlgMovingFmt";
    }

    void progressFollowsTheLanguage() {
        QFETCH(bool, move);
        QFETCH(QString, id);
        const QString left = MakeFile(QStringLiteral("left.db"), 4);
        const QString right = MakeFile(QStringLiteral("right.db"), 2);
        QStringList labels;
        // Set before the command runs; the recorder fills labels by reference while the items are
        // processed.
        TCommandProgress::SetHook(TMarkedLanguage::RecordProgressTexts(labels));
        const TMarkedLanguage language({id});
        QVERIFY(language.Loaded());
        QVERIFY(RunWindow([&](TSplitMergeCopyMoveForm& form) {
            connectSide(form, Left, left);
            connectSide(form, Right, right);
            selectNames(form, Left, {"Coin 1", "Coin 2"});
            (move ? form.btnMoveRight : form.btnCopyRight)->click();
        }));
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
        // Without this the loop below would pass with nothing recorded.
        QVERIFY(!labels.isEmpty());
        // Every recorded label is compared in full: the mark of the id, then for a copy the words
        // Copying the items to "right.db"... with the file's name alone and not its path.
        for (const QString& label : labels)
            QCOMPARE(label, TMarkedLanguage::Mark(id) +
                                QStringLiteral("%1 the items to \"right.db\"...")
                                    .arg(move ? QStringLiteral("Moving") : QStringLiteral("Copying")));
    }

private:
    // Copy (or move) two items from left to right when trouble stands in the way: the window shows
    // one message (in m_errors) and neither file changes. troubled receives the file in trouble.
    void Refuse(const QString& trouble, bool onSource, bool move, QString& troubled) {
        const QString left = MakeFile(QStringLiteral("left.db"), 4);
        const QString right = MakeFile(QStringLiteral("right.db"), 2);
        // The column is dropped in a block of its own, so this connection is closed before the
        // window opens the file.
        if (trouble == QLatin1String("no column")) {
            TSQLiteConnection db;
            db.Open(right);
            db.Execute(QStringLiteral("ALTER TABLE tblCoins DROP COLUMN Custom10"));
        }
        if (trouble == QLatin1String("deleted") || trouble == QLatin1String("photo emptied") ||
            trouble == QLatin1String("serial replaces")) {
            CollectionFixture::TakeItemsOwnWay(right, trouble);
            // Coin 1 has the serial of the right file's second item.
            TSQLiteConnection db;
            // Left keys start at 265, so Coin 1 has key 266 and gets the serial SN-266, which the
            // right file already holds. The clash therefore comes with the first of the two chosen
            // items.
            db.Open(left);
            db.Execute(QStringLiteral("UPDATE tblCoins SET SerialNumbers = 'SN-' || ID"));
        }
        troubled = onSource ? left : right;
        if (trouble == QLatin1String("read-only")) {
            // An account with administrator rights can write to a file whatever its permission
            // bits say. The test VFS is told to honour the bits, so the result does not depend on
            // who runs the tests.
            TTestVfs::Instance().SetHonourFileModes(true);
            QVERIFY(QFile::setPermissions(troubled, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                        QFileDevice::ReadOther));
        }
        // Remembered and restored for every kind of trouble, because a folder left read-only could
        // not be emptied or used for further files. The guard also covers a return on a failed
        // check.
        const QFileDevice::Permissions folderPermissions = QFileInfo(m_dir->path()).permissions();
        const auto restore = qScopeGuard([&] { QFile::setPermissions(m_dir->path(), folderPermissions); });
        if (trouble == QLatin1String("read-only folder")) {
            TTestVfs::Instance().SetHonourFileModes(true);
            // The execute bit stays set, as it is what allows files inside a folder to be reached.
            // Reading the databases still works and only creating files in the folder is
            // prevented.
            QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        // Not constant, because the view case changes the right file on purpose after the window
        // has connected and then takes a new picture of it.
        QByteArray leftBefore = fileBytes(left), rightBefore = fileBytes(right);
        // Declared outside the lambda so that it can hold its lock while the command runs. For the
        // other kinds of trouble it is not opened.
        TSQLiteConnection other;
        QVERIFY(RunWindow([&](TSplitMergeCopyMoveForm& form) {
            connectSide(form, Left, left);
            connectSide(form, Right, right);
            // Both sides must have connected. The trouble is meant to be met by the copy or move,
            // not by Connect, and the locked and view cases are set up only after this point.
            QVERIFY(form.SideReady(Left) && form.SideReady(Right));
            if (trouble == QLatin1String("locked")) {
                // Another program writing the file.
                other.Open(troubled);
                // BEGIN IMMEDIATE reserves the right to write for this connection: others may
                // still read the file, so the lists keep working, but cannot start writing until
                // it ends. The update changes no value, it only makes the transaction a real
                // write.
                other.Execute(QStringLiteral("BEGIN IMMEDIATE; UPDATE tblCoins SET Name = Name"));
            }
            if (trouble == QLatin1String("view")) {
                // The view rows all have their trouble on the target, so troubled is the right
                // file, and rightBefore is the picture that has to be renewed.
                other.Open(troubled);
                other.Execute(
                    QStringLiteral("ALTER TABLE tblCoins RENAME TO tblCoinsData; CREATE VIEW tblCoins AS "
                                   "SELECT * FROM tblCoinsData"));
                // Closed before the bytes are read, so that they include the finished change and
                // no connection of the test stands in the way of the copy.
                other.Close();
                rightBefore = fileBytes(right);
            }
            selectNames(form, Left, {"Coin 1", "Coin 2"});
            (move ? form.btnMoveRight : form.btnCopyRight)->click();
            // Ended before the checks, which leaves the file with its old contents for the
            // comparison of bytes after the window has closed.
            if (trouble == QLatin1String("locked"))
                other.Execute(QStringLiteral("ROLLBACK"));
            QCOMPARE(form.List(Left)->RecordCount(), 4);
            QCOMPARE(form.List(Right)->RecordCount(), 2);
            // A refused command must not report a file as changed, not even the target of a copy
            // that had begun.
            QVERIFY(form.ChangedFiles().isEmpty());
        }));
        QCOMPARE(fileBytes(left), leftBefore);
        QCOMPARE(fileBytes(right), rightBefore);
    }

private Q_SLOTS:

    // The copy committed but the source could not be changed: the message says where the items are,
    // and the target's list shows the copies.
    void aFailedDeleteSaysTheItemsAreInBothFiles() {
        const QString left = MakeFile(QStringLiteral("left.db"), 4);
        const QString right = MakeFile(QStringLiteral("right.db"), 2);
        QStringList changed;
        QVERIFY(RunWindow([&](TSplitMergeCopyMoveForm& form) {
            connectSide(form, Left, left);
            connectSide(form, Right, right);
            selectNames(form, Left, {"Coin 1", "Coin 3"});
            // A reader that keeps the source busy past the busy timeout.
            TSQLiteConnection reader;
            // In SQLite's rollback journal mode a read in progress keeps a shared lock, and a
            // writer cannot commit until that is released. The target is another file and is not
            // affected, so the copy commits and only the deletion from the source fails.
            reader.Open(left, SQLITE_OPEN_READONLY);
            TSQLiteStatement reading(reader, QStringLiteral("SELECT ID FROM tblCoins"));
            // The first step is what takes the lock; a statement that was merely prepared holds
            // none. The source has more rows than one, so the read stays unfinished.
            QVERIFY(reading.Step());
            form.btnMoveRight->click();
            // Assigning an empty statement ends the read and releases the lock, before the
            // connection it belongs to is closed.
            reading = TSQLiteStatement();
            // Four on both sides: the source kept all its items and the target has its own two
            // plus the two copies. The right list must have been read again although the command
            // as a whole failed.
            QCOMPARE(form.List(Left)->RecordCount(), 4);
            QCOMPARE(form.List(Right)->RecordCount(), 4);
            changed = form.ChangedFiles();
        }));
        QCOMPARE(m_errors.size(), 1);
        // Only the part before the first colon and space is compared, since the reason from SQLite
        // follows it. The target comes first in the sentence and the source second.
        QCOMPARE(m_errors.at(0).left(m_errors.at(0).indexOf(QLatin1String(": "))),
                 QStringLiteral("The items were copied into \"%1\" but cannot be deleted from \"%2\"")
                     .arg(native(right), native(left)));
        QVERIFY2(m_errors.at(0).endsWith(QStringLiteral("They are now in both files.")),
                 qPrintable(m_errors.at(0)));
        // The copy stands, so the target counts as changed; the source, from which nothing was
        // deleted, does not.
        QCOMPARE(changed, QStringList{right});
        QCOMPARE(names(left).size(), 4);
        QCOMPARE(names(right).size(), 4);
    }

    // The same file on both sides: one connection; a copy or move within it shows on both lists.
    void theSameFileOnBothSides_data() {
        QTest::addColumn<bool>("move");
        QTest::newRow("copy") << false;
        QTest::newRow("move") << true;
    }

    void theSameFileOnBothSides() {
        QFETCH(bool, move);
        const QString path = MakeFile(QStringLiteral("one.db"), 3);
        QStringList changed;
        QVERIFY(RunWindow([&](TSplitMergeCopyMoveForm& form) {
            // The left side connects first with the plain path. The right side then has to
            // recognise the file although its path is spelled with "./".
            connectSide(form, Left, path);
            // Another spelling of the same file.
            connectSide(form, Right, m_dir->filePath(QStringLiteral("./one.db")));
            // With two separate connections, a write through one could be stopped by the locks of
            // the other. Sharing one avoids that within the window.
            QVERIFY(form.Connection(Left).SharesConnectionWith(form.Connection(Right)));
            selectNames(form, Right, {"Coin 2"});
            (move ? form.btnMoveLeft : form.btnCopyLeft)->click();
            // A move within one file ends with the same three names, because the copy replaces the
            // original. A copy leaves Coin 2 twice. Both lists must show it, although only one of
            // them was the target.
            const QStringList expected = move ? QStringList{"Coin 0", "Coin 1", "Coin 2"}
                                              : QStringList{"Coin 0", "Coin 1", "Coin 2", "Coin 2"};
            QCOMPARE(shownNames(form, Left), expected);
            QCOMPARE(shownNames(form, Right), expected);
            // One side closed, the other still works on the file.
            form.btnConnectLeft->click();
            // Closing the left side must not close the shared connection while the right side uses
            // it.
            QVERIFY(form.SideReady(Right));
            form.btnConnectRight->click();
            QVERIFY(form.SideReady(Right) == false);
            changed = form.ChangedFiles();
        }));
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
        // The file is listed once, although it was open on both sides and, in a move, was both
        // written to and deleted from.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(names(path).size(), move ? 3 : 4);
        // The fixture numbers from 265, so 267 is the key of the original Coin 2. After a move
        // that row is gone and the item lives on under a new key; after a copy it is still there.
        // This tells a real move from one that did nothing, which the names alone cannot.
        QCOMPARE(scalar(path, QStringLiteral("SELECT COUNT(*) FROM tblCoins WHERE ID = 267")), move ? 0 : 1);
    }

    // The collection open in the main window as a side: its pending edit is in the file before the
    // window opens, and once the window closes the main window's items are read again when the
    // window changed the file, and only then.
    void theOpenCollection_data() {
        QTest::addColumn<QString>("action"); // "copy into", "move out", "copy out" or "none"
        // The open file starts with three items: two copied in make 5, one moved out leaves 2, and
        // copying out or doing nothing leaves 3.
        QTest::addColumn<int>("itemsAfter");
        QTest::newRow("copied into it") << "copy into" << 5;
        QTest::newRow("moved out of it") << "move out" << 2;
        QTest::newRow("copied out of it") << "copy out" << 3;
        QTest::newRow("nothing done") << "none" << 3;
    }

    void theOpenCollection() {
        QFETCH(QString, action);
        QFETCH(int, itemsAfter);
        const QString open = MakeFile(QStringLiteral("open.db"), 3);
        const QString other = MakeFile(QStringLiteral("other.db"), 2,
                                       {QStringLiteral("UPDATE tblCoins SET Name = 'Other ' || ID")});
        QVERIFY(m_dm->OpenDatabase(open));
        // The test keeps this main window and passes it to RunWindow, because what it does after
        // the copy window closes is part of what is tested.
        auto mainForm = NewForm();
        TLWDataSet& items = m_dm->qDS_Items;
        // Waits until the items are loaded, so that the count and the search for key 265 do not
        // depend on how far the loading has come.
        items.WaitForAll();
        QCOMPARE(items.RecordCount(), 3);
        QVERIFY(items.Locate(265));
        // The edit is left open without posting it, like a user who types in a cell and then
        // chooses the command.
        items.Edit();
        items.SetValue(QStringLiteral("Name"), QStringLiteral("Edited"));
        QString nameInFile;
        QVERIFY(RunWindow(
            [&](TSplitMergeCopyMoveForm& form) {
                // Read from the file through a separate connection as the first thing in the
                // window, before any side is connected, so the edit can only have been saved by
                // the main window's command.
                nameInFile = names(open).join(QLatin1Char(','));
                connectSide(form, Left, open);
                connectSide(form, Right, other);
                if (action == QLatin1String("copy into")) {
                    selectNames(form, Right, {"Other 265", "Other 266"});
                    form.btnCopyLeft->click();
                } else if (action == QLatin1String("move out")) {
                    selectNames(form, Left, {"Coin 1"});
                    form.btnMoveRight->click();
                } else if (action == QLatin1String("copy out")) {
                    selectNames(form, Left, {"Coin 1"});
                    form.btnCopyRight->click();
                }
            },
            mainForm.get()));
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
        // Key 265 was "Coin 0". Its new name sorts after the other two, and "Coin 0" is absent, so
        // the pending edit had been written.
        QCOMPARE(nameInFile, QStringLiteral("Coin 1,Coin 2,Edited"));
        // The main window may be reading its items again at this point, and the count is final
        // only when that has finished.
        items.WaitForAll();
        // The number in memory and the number in the file are checked against the same
        // expectation: if the items were not read again after a change, the first would still be
        // 3.
        QCOMPARE(items.RecordCount(), itemsAfter);
        QCOMPARE(int(scalar(open, QStringLiteral("SELECT COUNT(*) FROM tblCoins"))), itemsAfter);
    }

    // A file the window cannot use as a side: the message names it, and the side stays closed.
    void filesThatCannotBeConnected_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no database") << "text"
                                     << "";
        QTest::newRow("no items table") << "other table"
                                        << "tblCoins";
        QTest::newRow("items a view") << "items view"
                                      << "tblCoins is not a table";
        QTest::newRow("mints a view") << "mints view"
                                      << "tblMints is not a table";
    }

    void filesThatCannotBeConnected() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString path = m_dir->filePath(QStringLiteral("strange.db"));
        if (kind == QLatin1String("text")) {
            QFile file(path);
            // 4096 characters that do not begin with SQLite's header. SQLite does not look at the
            // contents until the first read, so opening alone would not reveal that this is no
            // database.
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        } else if (kind == QLatin1String("other table")) {
            // A valid database that lacks tblCoins, so the fault lies in what the file contains
            // and not in its format.
            TSQLiteConnection db;
            db.Open(path);
            db.Execute(QStringLiteral("CREATE TABLE tblOther (ID INTEGER PRIMARY KEY)"));
        } else {
            const QString table =
                kind == QLatin1String("items view") ? QStringLiteral("tblCoins") : QStringLiteral("tblMints");
            // MakeFile puts the file at the same path as the other kinds. The table keeps its rows
            // under a new name and a view takes its place, so a plain SELECT would work and the
            // window has to look at what kind of object it is.
            MakeFile(QStringLiteral("strange.db"), 2,
                     {QStringLiteral("ALTER TABLE %1 RENAME TO %1Data").arg(table),
                      QStringLiteral("CREATE VIEW %1 AS SELECT * FROM %1Data").arg(table)});
        }
        const QByteArray before = fileBytes(path);
        QVERIFY(RunWindow([&](TSplitMergeCopyMoveForm& form) {
            connectSide(form, Left, path);
            // The side must not keep a half open connection after the refusal. The button still
            // offers Connect and the group keeps its default title, as if nothing had been
            // pressed.
            QVERIFY(!form.Connection(Left).Connected());
            QCOMPARE(form.btnConnectLeft->text(), QStringLiteral("Connect"));
            QCOMPARE(form.lgLeft->title(), QStringLiteral("Database #1"));
        }));
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.at(0).startsWith(
                     QStringLiteral("Cannot open the collection file \"%1\": ").arg(native(path))),
                 qPrintable(m_errors.at(0)));
        QVERIFY2(m_errors.at(0).contains(reason), qPrintable(m_errors.at(0)));
        // Trying to connect must not write to a file that turns out not to be a collection.
        QCOMPARE(fileBytes(path), before);
    }
};

// Supplies main() with the application object that the widgets need. The class with its Q_OBJECT
// is defined in this source file and not in a header, so the generated meta-object code has to be
// included below it.
QTEST_MAIN(TestSplitMergeCopyMove)
#include "tst_SplitMergeCopyMove.moc"
