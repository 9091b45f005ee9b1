// The duplicate finder through the main window's command: the window's texts and parts, the rows
// it shows for each set of fields against the search statement run as it stands, the marks made
// with the rows' buttons and the pop-up menu, and Apply with its question and the deletion.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "CollectionFixture.h"
#include "LayoutFormAnswer.h"
#include "MainWindowTest.h"
#include "MessageDlgAnswer.h"
#include "TActionList.h"
#include "TGridButtonDelegate.h"
#include "TGridGroupProxy.h"
#include "TGridRoles.h"
#include "TGridTableView.h"
#include "TLWAction.h"
#include "dmInternalData.h"
#include "frmDuplicates.h"
#include "frmMain.h"
#include "uApplication.h"
#include "uContrast.h"
#include "uDuplicateRowsModel.h"
#include "uSQLiteStatement.h"
#include "uThemeSkin.h"
#include "uZTStrings.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QToolTip>
#include <QTreeView>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Item n of the fixture has the key 265 + n.
constexpr qint64 FirstKey = 265;

QString setItem(int n, const QString& assignments) {
    return QStringLiteral("UPDATE tblCoins SET %1 WHERE ID = %2").arg(assignments).arg(FirstKey + n);
}

// Name, weight and year of items 0, 1, ... in turn (a NULL year as "NULL").
QStringList items(const QList<std::tuple<const char*, double, const char*>>& values) {
    QStringList sql;
    for (int n = 0; n < values.size(); ++n) {
        const auto& [name, weight, year] = values[n];
        sql << setItem(n, QStringLiteral("Name = '%1', WeightG = %2, Year = %3")
                              .arg(QLatin1String(name))
                              .arg(weight)
                              .arg(QLatin1String(year)));
    }
    return sql;
}

// The fixtures by name: each gives its items' names, weights and years.
QStringList fixture(const QString& name) {
    if (name == QLatin1String("no repeats"))
        return items({{"Eagle", 31.1, "2001"}, {"Maple", 31.1, "2001"}, {"Krugerrand", 31.1, "2001"}});
    if (name == QLatin1String("weights differ"))
        return items({{"Eagle", 31.1, "2001"},
                      {"Eagle", 31.1, "2002"},
                      {"Eagle", 15.5, "2003"},
                      {"Eagle", 15.5, "2004"}});
    if (name == QLatin1String("years differ"))
        return items({{"Eagle", 31.1, "2001"},
                      {"Eagle", 31.1, "2001"},
                      {"Eagle", 31.1, "2002"},
                      {"Eagle", 31.1, "2003"}});
    if (name == QLatin1String("shared NULL year"))
        return items({{"Eagle", 31.1, "NULL"},
                      {"Eagle", 31.1, "NULL"},
                      {"Eagle", 31.1, "2001"},
                      {"Maple", 31.1, "2000"},
                      {"Maple", 31.1, "2000"}});
    if (name == QLatin1String("names differ in case"))
        return items({{"Eagle", 31.1, "2001"},
                      {"eagle", 31.1, "2001"},
                      {"Eagle", 31.1, "2001"},
                      {"eagle", 31.1, "2001"},
                      {"EAGLE", 31.1, "2001"}});
    qFatal("no such fixture");
}

TDuplicatesForm& finder(TAbstractLayoutForm& form) {
    auto* found = qobject_cast<TDuplicatesForm*>(&form);
    if (!found)
        qFatal("the dialog shown is not the duplicate finder");
    return *found;
}

// The data rows of the grid in view order, each as its index in the tree's model.
QModelIndexList dataRows(const TDuplicatesForm& form) {
    QModelIndexList rows;
    const TGridGroupProxy* proxy = form.GridDBTableView->GroupProxy();
    for (const QModelIndex& index : proxy->AllRows())
        if (proxy->RowKind(index) == TGridGroupProxy::DataRow)
            rows << index;
    return rows;
}

QList<qint64> shownKeys(const TDuplicatesForm& form) {
    QList<qint64> keys;
    for (const QModelIndex& index : dataRows(form))
        keys << index.data(TGridRole::Key).toLongLong();
    return keys;
}

QModelIndex rowOfKey(const TDuplicatesForm& form, qint64 key) {
    for (const QModelIndex& index : dataRows(form))
        if (index.data(TGridRole::Key).toLongLong() == key)
            return index;
    return {};
}

void search(TDuplicatesForm& form, int set) {
    form.cbFields->setCurrentIndex(set);
    form.btnFindDuplicates->click();
    QCoreApplication::processEvents();
}

// Clicks the mark button of the row with that key.
void clickButton(TDuplicatesForm& form, qint64 key) {
    const QModelIndex row = rowOfKey(form, key);
    QVERIFY2(row.isValid(), "the row is not shown");
    QTreeView* tree = form.GridDBTableView->Tree();
    const QModelIndex cell = row.sibling(row.row(), form.DS->MarkColumn());
    tree->scrollTo(cell);
    const QRect rect = tree->visualRect(cell);
    QVERIFY(!rect.isEmpty());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, TGridButtonDelegate::ButtonRect(rect).center());
}

// Focuses the row with that key and chooses the pop-up menu's "Delete".
void chooseMenu(TDuplicatesForm& form, qint64 key) {
    const QModelIndex row = rowOfKey(form, key);
    QVERIFY2(row.isValid(), "the row is not shown");
    form.GridDBTableView->Tree()->setCurrentIndex(row);
    form.miDelete->trigger();
}

std::vector<qint64> marks(const TDuplicatesForm& form) {
    return form.MarkedIDs.IDs();
}

int countItems(const QString& path, const QString& where = QString()) {
    TSQLiteConnection db;
    db.Open(path, SQLITE_OPEN_READONLY);
    TSQLiteStatement count(db, QStringLiteral("SELECT COUNT(*) FROM tblCoins") + where);
    return count.Step() ? int(count.ColumnInt64(0)) : -1;
}

// The page cache setting of a connection.
qint64 cacheSize(const TSQLiteConnection& db) {
    TSQLiteStatement size(db, QStringLiteral("PRAGMA cache_size"));
    return size.Step() ? size.ColumnInt64(0) : 0;
}

// The text of a painted cell against its background: the colour of most of its pixels is the
// background, and the pixel that stands out from it most is the text's own colour (the others are
// its smoothed edges). 1 where the cell shows nothing on its background.
double cellContrast(const QImage& image, const QRect& cell, QColor* background) {
    QHash<QRgb, int> counts;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb most = 0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > counts.value(most))
            most = it.key();
    *background = QColor(most);
    double best = 1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        best = std::max(best, ContrastRatio(QColor(it.key()), *background));
    return best;
}

} // namespace

class TestDuplicatesForm : public QObject, private TMainWindowTest {
    Q_OBJECT

private:
    QStringList m_errors;

    std::unique_ptr<TLGWMainForm> NewForm() {
        auto form = std::make_unique<TLGWMainForm>();
        form->ActionList->SetIdleUpdates(false);
        return form;
    }
    // Runs the main window's command with a file of rows items (changed by sql) open; answer
    // drives the finder, shown. The path of the file.
    QString RunFinder(int rows, const QStringList& sql, const std::function<void(TDuplicatesForm&)>& answer,
                      const std::function<void(TLGWMainForm&)>& before = {}) {
        if (!OpenItems(rows, sql))
            qFatal("the fixture does not open");
        auto mainForm = NewForm();
        if (before)
            before(*mainForm);
        TLayoutFormAnswerer answerer([&answer](TAbstractLayoutForm& form) {
            form.show();
            if (!QTest::qWaitForWindowExposed(&form))
                qFatal("the finder was not shown");
            answer(finder(form));
        });
        mainForm->actFindDuplicates->Execute();
        if (answerer.Shown() != 1)
            qFatal("the command did not show the finder once");
        return m_dm->DBFileName();
    }

private Q_SLOTS:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(SetUpTestCase());
        SetErrorMessageHandler([this](const QString& text) { m_errors << text; });
    }

    void cleanupTestCase() {
        SetErrorMessageHandler({});
        TearDownTestCase();
        FreeLanguageObject();
    }

    void init() {
        SetUpTest();
        m_errors.clear();
    }

    void cleanup() {
        TearDownTest();
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
    }

    // Without a file the command is disabled and opens nothing.
    void noFileNoCommand() {
        auto mainForm = NewForm();
        TLayoutFormAnswerer answerer;
        mainForm->actFindDuplicates->Update();
        QVERIFY(!mainForm->actFindDuplicates->isEnabled());
        QVERIFY(!mainForm->actFindDuplicates->Execute());
        QCOMPARE(answerer.Shown(), 0);
    }

    // The window as it opens: its texts, the three sets, the columns, Enter searching, and the
    // empty grid's text.
    void theWindow() {
        RunFinder(3, fixture(QStringLiteral("no repeats")), [](TDuplicatesForm& form) {
            QCOMPARE(form.windowTitle(), QStringLiteral("Find duplicates"));
            QCOMPARE(form.size(), QSize(947, 508));
            QStringList sets;
            for (int i = 0; i < form.cbFields->count(); ++i)
                sets << form.cbFields->itemText(i);
            QCOMPARE(sets, (QStringList{QStringLiteral("Name"), QStringLiteral("Name, Weight"),
                                        QStringLiteral("Name, Weight, Year")}));
            QCOMPARE(form.cbFields->currentIndex(), 0);
            QVERIFY(!form.cbFields->isEditable());
            QCOMPARE(form.btnFindDuplicates->text(), QStringLiteral("&Find duplicates"));
            QVERIFY(form.btnFindDuplicates->isDefault());
            QVERIFY(!form.btnOK->isDefault());
            QCOMPARE(form.btnOK->text(), QStringLiteral("&Apply changes"));
            QCOMPARE(form.btnCancel->text(), QStringLiteral("&Cancel changes"));
            QCOMPARE(form.miDelete->text(), QStringLiteral("Delete"));
            TGridTableView& view = *form.GridDBTableView;
            QStringList captions;
            for (int item = 0; item < view.ItemCount(); ++item)
                captions << view.ItemCaption(item);
            QCOMPARE(captions, (QStringList{"Metal", "Name", "Year", "Weight", "Mint", "Type", "Country",
                                            "Price (per item)", "Delete"}));
            QVERIFY(!view.GroupByBoxVisible());
            QVERIFY(view.GroupingFixed());
            QCOMPARE(view.NoDataText(), QStringLiteral("< No data to display >"));
            QCOMPARE(view.RecordCount(), 0);
            // Enter in the list of sets searches; no repeats leave the grid empty.
            form.cbFields->setCurrentIndex(2);
            QTest::keyClick(form.cbFields, Qt::Key_Return);
            QVERIFY(form.isVisible());
            QCOMPARE(view.RecordCount(), 0);
            form.btnCancel->click();
        });
    }

    // A cell whose text its column cuts shows the whole text as its hint; one that fits shows none.
    void cellHints() {
        const QStringList sql{setItem(0, QStringLiteral("Name = 'American Gold Eagle one ounce proof'")),
                              setItem(1, QStringLiteral("Name = 'American Gold Eagle one ounce proof'"))};
        RunFinder(2, sql, [](TDuplicatesForm& form) {
            search(form, 0);
            TGridTableView& view = *form.GridDBTableView;
            QTreeView* tree = view.Tree();
            const QModelIndex row = dataRows(form).value(0);
            QVERIFY(row.isValid());
            const auto hintAt = [tree](const QModelIndex& cell) {
                const QPoint at = tree->visualRect(cell).center();
                QHelpEvent help(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
                QCoreApplication::sendEvent(tree->viewport(), &help);
                return QToolTip::isVisible() ? QToolTip::text() : QString();
            };
            view.SetColumnAutoWidth(false);
            view.SetItemWidth(1, 60);
            QCoreApplication::processEvents();
            QCOMPARE(hintAt(row.sibling(row.row(), 1)),
                     QStringLiteral("American Gold Eagle one ounce proof"));
            view.SetItemWidth(1, 400);
            QCoreApplication::processEvents();
            hintAt(row.sibling(row.row(), 1));
            QTRY_VERIFY(!QToolTip::isVisible());
            form.btnCancel->click();
        });
    }

    // Each set over each fixture: the rows shown are those of the search statement as it stands,
    // grouped by the set's values, with every column's value; a NULL lists no row.
    void foundRows_data() {
        QTest::addColumn<QString>("fixtureName");
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("groups");
        const auto add = [](const char* name, int set, int rows, int groups) {
            QTest::addRow("%s, set %d", name, set + 1) << QString::fromLatin1(name) << set << rows << groups;
        };
        for (int set = 0; set < 3; ++set)
            add("no repeats", set, 0, 0);
        add("weights differ", 0, 4, 1);
        add("weights differ", 1, 4, 2);
        add("weights differ", 2, 0, 0);
        add("years differ", 0, 4, 1);
        add("years differ", 1, 4, 1);
        add("years differ", 2, 2, 1);
        add("shared NULL year", 0, 5, 2);
        add("shared NULL year", 1, 5, 2);
        add("shared NULL year", 2, 2, 1);
        add("names differ in case", 0, 4, 2);
        add("names differ in case", 1, 4, 2);
        add("names differ in case", 2, 4, 2);
    }
    void foundRows() {
        QFETCH(QString, fixtureName);
        QFETCH(int, set);
        QFETCH(int, rows);
        QFETCH(int, groups);
        // Prices apart, so that a value read for the wrong row shows.
        QStringList sql = fixture(fixtureName);
        for (int n = 0; n < 6; ++n)
            sql << setItem(n, QStringLiteral("Price = %1").arg(1000 + 7 * n));
        RunFinder(6, sql, [&](TDuplicatesForm& form) {
            search(form, set);
            TGridTableView& view = *form.GridDBTableView;
            // The statement as it stands, on the window's connection.
            QList<qint64> expected;
            QHash<qint64, QVariantList> values;
            {
                TSQLiteStatement statement(*form.Connection,
                                           BuildDuplicatesSQL(form.TableName, form.FieldSets[size_t(set)]));
                const QStringList columns{"ID", "Metal", "Name", "Year", "WeightG", "Price"};
                QList<int> at;
                for (const QString& column : columns)
                    for (int c = 0; c < statement.ColumnCount(); ++c)
                        if (statement.ColumnName(c) == column)
                            at << c;
                QCOMPARE(at.size(), columns.size());
                while (statement.Step()) {
                    const qint64 key = statement.ColumnInt64(at[0]);
                    expected << key;
                    QVariantList row;
                    for (int c = 1; c < at.size(); ++c)
                        row << statement.ColumnValue(at[c]);
                    values.insert(key, row);
                }
            }
            QCOMPARE(expected.size(), rows);
            QList<qint64> shown = shownKeys(form);
            QList<qint64> sortedShown = shown;
            std::sort(sortedShown.begin(), sortedShown.end());
            std::sort(expected.begin(), expected.end());
            QCOMPARE(sortedShown, expected);
            // Grouped by the set's fields, outermost first, every group expanded.
            for (int item = 0; item < view.ItemCount(); ++item) {
                const QString field = view.ItemFieldName(item);
                int member = -1;
                for (size_t i = 0; i < form.FieldSets[size_t(set)].size(); ++i)
                    if (form.FieldSets[size_t(set)][i].FieldName == field)
                        member = int(i);
                QCOMPARE(view.ItemGroupIndex(item), member);
                QVERIFY(view.ItemVisible(item));
            }
            int innermost = 0;
            for (const TGridRow& row : view.AllRows()) {
                if (row.IsGroup()) {
                    QVERIFY(row.Expanded);
                    innermost += row.Level == int(form.FieldSets[size_t(set)].size()) - 1;
                }
            }
            QCOMPARE(innermost, groups);
            // Each row shows its own values, the price (read after the search) included. Expanding
            // every group keeps no record as expanded: a record has nothing under it.
            for (const QModelIndex& row : dataRows(form)) {
                QVERIFY(!view.Tree()->isExpanded(row));
                const qint64 key = row.data(TGridRole::Key).toLongLong();
                const QVariantList& want = values.value(key);
                for (int c = 0; c < 5; ++c) {
                    const int column = QList<int>{0, 1, 2, 3, 7}[c];
                    const QVariant got = row.sibling(row.row(), column).data(TGridRole::EditValue);
                    QVERIFY2(got == want[c] || (!got.isValid() && want[c].isNull()),
                             qPrintable(QStringLiteral("item %1, column %2").arg(key).arg(column)));
                }
            }
            // No picture column is ever read: none is a column of the grid's rows.
            QCOMPARE(form.DS->columnCount(), 9);
            form.btnCancel->click();
        });
    }

    // Over many found rows the columns after the pictures (the price) are read for the rows in view
    // only, and each shown one is its row's.
    void lateColumnsReadForRowsInView() {
        const QStringList sql{
            QStringLiteral("UPDATE tblCoins SET Name = 'Eagle', WeightG = 31.1, Year = 2001, "
                           "Price = 5000 + ID")};
        RunFinder(400, sql, [](TDuplicatesForm& form) {
            search(form, 2);
            form.GridDBTableView->Tree()->viewport()->repaint();
            QCOMPARE(form.GridDBTableView->RecordCount(), 400);
            QVERIFY(form.DS->LateRowsRead() > 0);
            QVERIFY2(form.DS->LateRowsRead() <= 2 * TDuplicateRowsModel::LateBlockRows,
                     qPrintable(QString::number(form.DS->LateRowsRead())));
            for (const QModelIndex& row : dataRows(form).mid(0, 20))
                QCOMPARE(row.sibling(row.row(), 7).data(TGridRole::EditValue).toLongLong(),
                         5000 + row.data(TGridRole::Key).toLongLong());
            form.btnCancel->click();
        });
    }

    // Marks made with the rows' buttons and the pop-up menu, across searches: each step is
    // "button N", "menu N" (item N of the fixture) or "set N" (a search with set N).
    void marking_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("marked");
        QTest::addRow("button once") << QStringList{"button 1"} << QList<int>{1};
        QTest::addRow("button twice") << QStringList{"button 1", "button 1"} << QList<int>{};
        QTest::addRow("in marking order")
            << QStringList{"button 3", "button 0", "button 2"} << QList<int>{3, 0, 2};
        QTest::addRow("menu") << QStringList{"menu 2"} << QList<int>{2};
        QTest::addRow("menu twice") << QStringList{"menu 2", "menu 2"} << QList<int>{};
        QTest::addRow("button then menu") << QStringList{"button 0", "menu 0"} << QList<int>{};
        QTest::addRow("kept across sets")
            << QStringList{"button 0", "button 3", "set 2", "button 1", "set 0"} << QList<int>{0, 3, 1};
        QTest::addRow("unmarked after another set")
            << QStringList{"button 1", "set 1", "button 1", "set 0"} << QList<int>{};
    }
    void marking() {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, marked);
        // Four Eagles of one weight: 0 and 1 from 2001, 2 and 3 from 2002.
        const QStringList sql =
            fixture(QStringLiteral("years differ")) + QStringList{setItem(3, QStringLiteral("Year = 2002"))};
        RunFinder(4, sql, [&](TDuplicatesForm& form) {
            search(form, 0);
            for (const QString& step : steps) {
                const QStringList parts = step.split(QLatin1Char(' '));
                const int n = parts[1].toInt();
                if (parts[0] == QLatin1String("set"))
                    search(form, n);
                else if (parts[0] == QLatin1String("button"))
                    clickButton(form, FirstKey + n);
                else
                    chooseMenu(form, FirstKey + n);
                if (QTest::currentTestFailed())
                    return;
                QCOMPARE(form.miDelete->text(), QStringLiteral("Delete"));
            }
            std::vector<qint64> want;
            for (int n : marked)
                want.push_back(FirstKey + n);
            QCOMPARE(marks(form), want);
            // Every row shown: red and "Undo" when marked, "Delete" and drawn as usual when not;
            // the mark column red throughout.
            for (const QModelIndex& row : dataRows(form)) {
                const qint64 key = row.data(TGridRole::Key).toLongLong();
                const bool isMarked = std::find(want.begin(), want.end(), key) != want.end();
                const QModelIndex button = row.sibling(row.row(), form.DS->MarkColumn());
                QCOMPARE(button.data(Qt::DisplayRole).toString(),
                         isMarked ? QStringLiteral("Undo") : QStringLiteral("Delete"));
                QCOMPARE(button.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));
                const QVariant cell = row.sibling(row.row(), 1).data(Qt::BackgroundRole);
                if (isMarked)
                    QCOMPARE(cell.value<QBrush>().color(), QColor(Qt::red));
                else
                    QVERIFY(!cell.isValid());
                form.GridDBTableView->Tree()->setCurrentIndex(row);
                QCOMPARE(form.FocusedButtonText(), button.data(Qt::DisplayRole).toString());
            }
            form.btnCancel->click();
        });
        // Cancel deletes nothing.
        QCOMPARE(countItems(m_dm->DBFileName()), 4);
    }

    // A marked row is pure red, and every cell of it reads at least 4.5 : 1 in every skin, the
    // focused row too: measured on what the grid paints.
    void markedRowsReadable() {
        const QPalette found = CurrentSkinPalette();
        RunFinder(4, fixture(QStringLiteral("years differ")), [&](TDuplicatesForm& form) {
            search(form, 0);
            clickButton(form, FirstKey + 1);
            clickButton(form, FirstKey + 2);
            QTreeView* tree = form.GridDBTableView->Tree();
            tree->setCurrentIndex(rowOfKey(form, FirstKey + 1));
            for (const TThemeSkin skin :
                 {TThemeSkin::Black, TThemeSkin::DarkGray, TThemeSkin::Colorful, TThemeSkin::White,
                  TThemeSkin::LightGray, TThemeSkin::Blue, TThemeSkin::Silver}) {
                SetSkinPalette(SkinPalette(skin, 0));
                QCoreApplication::processEvents();
                const QImage image = tree->viewport()->grab().toImage();
                for (const qint64 key : {FirstKey + 1, FirstKey + 2}) {
                    const QModelIndex row = rowOfKey(form, key);
                    int texts = 0;
                    for (int column = 0; column < form.DS->MarkColumn(); ++column) {
                        const QModelIndex cell = row.sibling(row.row(), column);
                        if (tree->isColumnHidden(column) ||
                            cell.data(TGridRole::DisplayText).toString().isEmpty())
                            continue;
                        // Inside the focus frame, which is drawn round the cell.
                        const QRect rect = tree->visualRect(cell).adjusted(2, 2, -2, -2);
                        if (rect.width() < 8 || !image.rect().contains(rect))
                            continue;
                        QColor background;
                        const double ratio = cellContrast(image, rect, &background);
                        const QString where = QStringLiteral("skin %1, item %2, column %3, %4: %5 : 1")
                                                  .arg(int(skin))
                                                  .arg(key)
                                                  .arg(column)
                                                  .arg(background.name())
                                                  .arg(ratio, 0, 'f', 2);
                        // Pure red; on the focused row under the focus frame's faint wash of it.
                        QVERIFY2(key == FirstKey + 1 ? background.red() == 255 && background.green() < 32 &&
                                                           background.blue() < 32
                                                     : background == QColor(Qt::red),
                                 qPrintable(where));
                        QVERIFY2(ratio >= 4.5, qPrintable(where));
                        ++texts;
                    }
                    QVERIFY(texts >= 3);
                }
            }
            form.btnCancel->click();
        });
        SetSkinPalette(found);
    }

    // Apply: with marks it asks (Yes and No, No the default); any answer but Yes keeps the window
    // and its marks, Yes deletes exactly the marked items in one statement and reads the items
    // again; without marks it closes at once.
    void apply_data() {
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        QTest::addRow("no marks") << QList<int>{} << QString() << false << true;
        QTest::addRow("answered No") << QList<int>{1, 3} << QStringLiteral("No") << true << false;
        QTest::addRow("closed the question") << QList<int>{1} << QStringLiteral("close") << true << false;
        QTest::addRow("answered Yes") << QList<int>{3, 1} << QStringLiteral("Yes") << true << true;
    }
    void apply() {
        QFETCH(QList<int>, marked);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        TMessageDlgAnswerer questions(answer == QLatin1String("close") ? TMessageDlgAnswerer::CloseWindow()
                                      : answer.isEmpty()
                                          ? TMessageDlgAnswerer::PressButton(QStringLiteral("OK"))
                                          : TMessageDlgAnswerer::PressButton(answer));
        bool closedByApply = false;
        const bool deletedAny = answer == QLatin1String("Yes") && !marked.isEmpty();
        qint64 cache = 0;
        CollectionFixture::TStatementLog log;
        const QString path = RunFinder(
            4, fixture(QStringLiteral("years differ")),
            [&](TDuplicatesForm& form) {
                search(form, 0);
                for (int n : marked)
                    clickButton(form, FirstKey + n);
                form.btnOK->click();
                closedByApply = !form.isVisible();
                QCOMPARE(form.result(), closedByApply ? int(mrOk) : 0);
                // The marks stay as they were.
                QCOMPARE(int(form.MarkedIDs.IDs().size()), marked.size());
                if (!closedByApply)
                    form.btnCancel->click();
            },
            [this, &log, &cache](TLGWMainForm&) {
                cache = cacheSize(m_dm->ADConnection);
                log.Attach(m_dm->ADConnection);
            });
        sqlite3_trace_v2(m_dm->ADConnection.Handle(), 0, nullptr, nullptr);
        // The deletion ran with a larger page cache, which is back as it was.
        QCOMPARE(cacheSize(m_dm->ADConnection), cache);
        const QStringList cacheChanges =
            deletedAny ? QStringList{QStringLiteral("PRAGMA cache_size = -8192"),
                                     QStringLiteral("PRAGMA cache_size = %1").arg(cache)}
                       : QStringList();
        QCOMPARE(log.Matching(QStringLiteral("PRAGMA cache_size = ")), cacheChanges);
        QCOMPARE(closedByApply, closed);
        QCOMPARE(questions.Seen().size(), asked ? 1 : 0);
        if (asked) {
            const TMessageDlgSeen seen = questions.Last();
            QCOMPARE(seen.Text, QStringLiteral("Are you sure you want to delete marked item(s)?"));
            QCOMPARE(seen.ButtonNames, (QStringList{"Yes", "No"}));
            QCOMPARE(seen.DefaultButton, QStringLiteral("No"));
        }
        const bool deleted = answer == QLatin1String("Yes");
        // One statement, the keys in marking order; the file is not compacted.
        QStringList keys;
        for (int n : marked)
            keys << QString::number(FirstKey + n);
        QCOMPARE(log.Matching(QStringLiteral("DELETE")),
                 deleted ? QStringList{QStringLiteral("DELETE FROM tblCoins WHERE ID IN (%1);")
                                           .arg(keys.join(QStringLiteral(", ")))}
                         : QStringList());
        QVERIFY(log.Matching(QStringLiteral("VACUUM")).isEmpty());
        QCOMPARE(countItems(path), deleted ? 4 - int(marked.size()) : 4);
        for (int n : marked)
            QCOMPARE(countItems(path, QStringLiteral(" WHERE ID = %1").arg(FirstKey + n)), deleted ? 0 : 1);
        // The views lost the deleted items: the items were read again.
        QCOMPARE(m_dm->qDS_Items.RecordCount(), countItems(path));
    }

    // Marked items that the metal filter hides from the views are deleted too: the finder reads
    // the file, not the views.
    void hiddenMarkedItemsDeleted() {
        TMessageDlgAnswerer questions(TMessageDlgAnswerer::PressButton(QStringLiteral("Yes")));
        // Items 0 and 3 are gold; the filter shows no gold.
        const QString path = RunFinder(
            4, fixture(QStringLiteral("years differ")),
            [](TDuplicatesForm& form) {
                search(form, 0);
                QCOMPARE(shownKeys(form).size(), 4);
                clickButton(form, FirstKey + 0);
                clickButton(form, FirstKey + 2);
                form.btnOK->click();
                QVERIFY(!form.isVisible());
            },
            [this](TLGWMainForm& mainForm) {
                QVERIFY(mainForm.actFilterGold->Execute());
                QVERIFY(!mainForm.actFilterGold->isChecked());
                QCOMPARE(m_dm->qDS_Items.RecordCount(), 2);
            });
        QCOMPARE(countItems(path), 2);
        QCOMPARE(countItems(path, QStringLiteral(" WHERE ID IN (265, 267)")), 0);
    }

    // The finder opens once every item has arrived and the pending edit is in the file.
    void pendingEditPostedFirst() {
        const QString path = RunFinder(
            3, fixture(QStringLiteral("no repeats")),
            [](TDuplicatesForm& form) {
                search(form, 0);
                QCOMPARE(shownKeys(form), (QList<qint64>{FirstKey, FirstKey + 1}));
                form.btnCancel->click();
            },
            [this](TLGWMainForm&) {
                TLWDataSet& items = m_dm->qDS_Items;
                QVERIFY(items.Locate(FirstKey + 1));
                items.Edit();
                items.SetValue(QStringLiteral("Name"), QStringLiteral("Eagle"));
            });
        QCOMPARE(countItems(path, QStringLiteral(" WHERE Name = 'Eagle'")), 2);
    }

    // A failed deletion (the file became read-only) is shown, and the items stay.
    void failedDeletionShown() {
        TMessageDlgAnswerer questions(TMessageDlgAnswerer::PressButton(QStringLiteral("Yes")));
        const QString path =
            RunFinder(4, fixture(QStringLiteral("years differ")), [this](TDuplicatesForm& form) {
                search(form, 0);
                clickButton(form, FirstKey + 1);
                m_dm->ADConnection.Execute(QStringLiteral("PRAGMA query_only = ON"));
                form.btnOK->click();
            });
        QCOMPARE(m_errors.size(), 1);
        m_errors.clear();
        QCOMPARE(countItems(path), 4);
        // The page cache is back as it was after the failed deletion too.
        m_dm->ADConnection.Execute(QStringLiteral("PRAGMA query_only = OFF"));
        QCOMPARE(cacheSize(m_dm->ADConnection), qint64(-2000));
    }
};

QTEST_MAIN(TestDuplicatesForm)
#include "tst_frmDuplicates.moc"
