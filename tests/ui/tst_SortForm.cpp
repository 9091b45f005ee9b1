// The sort dialog: levels loaded from a view's sorting and applied back through the view as header
// clicks apply it (header indicator, Shift+click after it, card views, stored layouts, one sort),
// the duplicate check, levels that match nothing, the level commands and their keys, and its
// openers in the main window and the add-items window.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "LayoutFormAnswer.h"
#include "MainWindowTest.h"
#include "MessageDlgAnswer.h"
#include "TActionList.h"
#include "TGrid.h"
#include "TGridCardView.h"
#include "TGridRoles.h"
#include "TGridTableView.h"
#include "TLWAction.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "dmStyles.h"
#include "frmAdd.h"
#include "frmMain.h"
#include "frmSorting.h"
#include "uDefaults.h"
#include "uObjs.h"
#include "uSearchResultTab.h"
#include "uZTStrings.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QStringList kFields = {"ID", "Metal", "Name", "WeightG", "Year", "Obverse"};
const QStringList kMetals = {"Gold", "Silver", "Platinum"};

// (metal, name, weight, year); keys from 100.
const QList<QVariantList> kRows = {
    {0, "Nugget", 31.1, 2019},    {1, "Kookaburra", 31.1, 2020}, {0, "Sovereign", 7.98, 2019},
    {1, "Britannia", 31.1, 2019}, {0, "Lunar", 15.55, 2020},     {2, "Bar", 100.0, 2018},
};

std::unique_ptr<QStandardItemModel> Items() {
    auto model = std::make_unique<QStandardItemModel>(int(kRows.size()), int(kFields.size()));
    for (int c = 0; c < kFields.size(); ++c) {
        model->setHeaderData(c, Qt::Horizontal, kFields[c], Qt::DisplayRole);
        model->setHeaderData(c, Qt::Horizontal, kFields[c], TGridRole::FieldName);
    }
    for (int r = 0; r < kRows.size(); ++r) {
        const QVariantList values = QVariantList{qlonglong(100 + r)} + kRows[r] + QVariantList{QVariant()};
        for (int c = 0; c < kFields.size(); ++c) {
            auto* item = new QStandardItem;
            item->setData(values[c], TGridRole::SortValue);
            item->setData(c == 1 ? kMetals.value(values[c].toInt()) : values[c].toString(), Qt::DisplayRole);
            item->setData(values[0], TGridRole::Key);
            model->setItem(r, c, item);
        }
    }
    return model;
}

// The captions the views give their items; the dialog knows columns by these.
QString CaptionOf(const QString& field) {
    return field == QLatin1String("WeightG")   ? QStringLiteral("Weight")
           : field == QLatin1String("Obverse") ? QStringLiteral("Obverse photo")
                                               : field;
}

// A table view and a card view over the same items, bound as the program binds its views: the key
// hidden and not offered, every caption its own; the cards also show a picture.
struct TViews {
    TViews() : Model(Items()), Table(QStringLiteral("Table")), Cards(QStringLiteral("Cards")) {
        for (const QString& field : kFields) {
            if (field != QLatin1String("Obverse"))
                Table.AddItem(field, field != QLatin1String("ID"));
            Cards.AddItem(field, field == QLatin1String("Obverse") ? TGridCardItemKind::Picture
                                                                   : TGridCardItemKind::Text);
        }
        for (TGridView* view : {static_cast<TGridView*>(&Table), static_cast<TGridView*>(&Cards)}) {
            for (int item = 0; item < view->ItemCount(); ++item)
                view->SetItemCaption(item, CaptionOf(view->ItemFieldName(item)));
            view->SetItemCustomizable(view->FindItemByFieldName(QStringLiteral("ID")), false);
        }
        Table.SetSourceModel(Model.get());
        Cards.SetSourceModel(Model.get());
        Table.resize(700, 400);
        Cards.resize(700, 400);
    }
    TGridView& View(bool cards) { return cards ? static_cast<TGridView&>(Cards) : Table; }

    std::unique_ptr<QStandardItemModel> Model;
    TGridTableView Table;
    TGridCardView Cards;
};

int ItemOf(const TGridView& view, const QString& field) {
    return view.FindItemByFieldName(field);
}

// The sorting of a view as "Field+" / "Field-", first sort item first.
QStringList SortState(const TGridView& view) {
    QList<int> sorted;
    for (int item = 0; item < view.ItemCount(); ++item)
        if (view.ItemSortIndex(item) >= 0)
            sorted << item;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&view](int a, int b) { return view.ItemSortIndex(a) < view.ItemSortIndex(b); });
    QStringList state;
    for (int item : sorted)
        state << view.ItemFieldName(item) + (view.ItemSortOrder(item) == TGridSortOrder::Descending
                                                 ? QStringLiteral("-")
                                                 : QStringLiteral("+"));
    return state;
}

// The keys of the records in the rows the view shows, group rows as 0.
QList<qint64> ShownKeys(const TGridView& view) {
    QList<qint64> keys;
    for (int r = 0; r < view.RowCount(); ++r) {
        const TGridRow row = view.Row(r);
        keys << (row.IsGroup() ? 0 : view.RecordKey(row.RecordIndex));
    }
    return keys;
}

// Sorts a view by (field, order) pairs in one update, as code outside the dialog does.
void SortBy(TGridView& view, const QList<QPair<QString, TGridSortOrder>>& levels) {
    view.BeginUpdate();
    for (int i = 0; i < levels.size(); ++i)
        view.SetItemSorting(ItemOf(view, levels[i].first), i, levels[i].second);
    view.EndUpdate();
}

TSortForm& SortForm(TAbstractLayoutForm& form) {
    auto* sort = qobject_cast<TSortForm*>(&form);
    if (!sort)
        QTest::qFail("not the sort dialog", __FILE__, __LINE__);
    return *sort;
}

QString Asc() {
    return LangText(QStringLiteral("cSSortDlgAsc"));
}

QString Desc() {
    return LangText(QStringLiteral("cSSortDlgDesc"));
}

// Appends a level by the command and gives its cells these texts.
void AddLevel(TSortForm& form, const QString& column, const QString& order) {
    QVERIFY(form.actAddLevel->Execute());
    form.TLSort->CommitEditing();
    const int row = form.LevelCount() - 1;
    form.TLSort->item(row, TSortForm::TLSortColumn)->setText(column);
    form.TLSort->item(row, TSortForm::TLSortOrder)->setText(order);
}

void DeleteAllLevels(TSortForm& form) {
    form.TLSort->selectAll();
    if (form.LevelCount() > 0)
        QVERIFY(form.actDeleteLevel->Execute());
    QCOMPARE(form.LevelCount(), 0);
}

QStringList Levels(const TSortForm& form) {
    QStringList levels;
    for (int level = 0; level < form.LevelCount(); ++level)
        levels << form.LevelColumn(level) + QLatin1Char('|') + form.LevelOrder(level);
    return levels;
}

// Opens the dialog as the main window does, on view, and lets edit drive it before answer.
bool RunDialog(TGridView& view, const std::function<void(TSortForm&)>& edit,
               TLayoutFormAnswerer::TAnswer answer = TLayoutFormAnswerer::PressOK()) {
    TLayoutFormAnswerer answerer(TLayoutFormAnswerer::Then(
        [&edit](TAbstractLayoutForm& form) {
            if (edit)
                edit(SortForm(form));
        },
        answer));
    const bool ok = ShowSortDialog(nullptr, &view, {&view});
    if (answerer.Shown() != 1)
        QTest::qFail("the dialog was not shown once", __FILE__, __LINE__);
    return ok;
}

// Shows the dialog and makes it the active window, so that its shortcuts work.
bool ShowActive(TSortForm& form) {
    form.show();
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form);
}

} // namespace

class TestSortForm : public QObject, private TMainWindowTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void loadsSortedColumnsAsLevels_data();
    void loadsSortedColumnsAsLevels();
    void levelsApplied_data();
    void levelsApplied();
    void duplicateColumnsWarnAndKeepTheDialogOpen();
    void noLevelsKeepsTheGrouping();
    void upAndDownEnabling_data();
    void upAndDownEnabling();
    void levelCommandsAndKeys();
    void deleteInAnOpenEditorDeletesText_data();
    void deleteInAnOpenEditorDeletesText();
    void equalToHeaderClicks();
    void threeLevelsSortOnce_data();
    void threeLevelsSortOnce();
    void textsFromTheLanguage();
    void addWindowSortsEveryTab();
    void mainWindowSortsTheActiveView_data();
    void mainWindowSortsTheActiveView();
};

void TestSortForm::initTestCase() {
    QVERIFY(SetUpTestCase());
    InitializeObjs();
}

void TestSortForm::init() {
    SetUpTest();
}

void TestSortForm::cleanup() {
    TearDownTest();
}

void TestSortForm::cleanupTestCase() {
    FinalizeObjs();
    TearDownTestCase();
}

void TestSortForm::loadsSortedColumnsAsLevels_data() {
    QTest::addColumn<bool>("cards");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("table") << false << QStringList{"Metal", "Name", "Weight", "Year"};
    // The picture is not offered; the key, not offered for customisation, neither.
    QTest::newRow("cards") << true << QStringList{"Metal", "Name", "Weight", "Year"};
}

// A view sorted by two columns opens with two levels in sort order; OK without changes sorts it the
// same again.
void TestSortForm::loadsSortedColumnsAsLevels() {
    QFETCH(bool, cards);
    QFETCH(QStringList, entries);
    TViews views;
    TGridView& view = views.View(cards);
    // A hidden column is offered too.
    view.SetItemVisible(ItemOf(view, QStringLiteral("Year")), false);
    SortBy(view, {{QStringLiteral("WeightG"), TGridSortOrder::Descending},
                  {QStringLiteral("Name"), TGridSortOrder::Ascending}});
    const QList<qint64> before = ShownKeys(view);
    QCOMPARE(before, (QList<qint64>{105, 103, 101, 100, 104, 102}));

    QStringList seenEntries, seenLevels;
    QVERIFY(RunDialog(view, [&](TSortForm& form) {
        seenEntries = form.ColumnEntries();
        seenLevels = Levels(form);
    }));
    QCOMPARE(seenEntries, entries);
    QCOMPARE(seenLevels, (QStringList{"Weight|" + Desc(), "Name|" + Asc()}));
    QCOMPARE(SortState(view), (QStringList{"WeightG-", "Name+"}));
    QCOMPARE(ShownKeys(view), before);
}

void TestSortForm::levelsApplied_data() {
    QTest::addColumn<bool>("cards");
    QTest::addColumn<QStringList>("levels"); // "column|order"
    QTest::addColumn<QStringList>("sorting");
    QTest::addColumn<QList<qint64>>("rows");
    for (bool cards : {false, true}) {
        const QByteArray kind = cards ? "cards: " : "table: ";
        QTest::newRow(kind + "two levels")
            << cards << QStringList{"Year|" + Asc(), "Name|" + Desc()} << QStringList{"Year+", "Name-"}
            << QList<qint64>{105, 102, 100, 103, 104, 101};
        // An empty order sorts descending, as does any text that is not the language's "Ascending".
        QTest::newRow(kind + "empty order") << cards << QStringList{"Name|"} << QStringList{"Name-"}
                                            << QList<qint64>{102, 100, 104, 101, 103, 105};
        QTest::newRow(kind + "other order text")
            << cards << QStringList{"Name|ascending"} << QStringList{"Name-"}
            << QList<qint64>{102, 100, 104, 101, 103, 105};
        // A level that names no column is passed over; the next one still sorts.
        QTest::newRow(kind + "unmatched level")
            << cards << QStringList{"Mint|" + Asc(), "Name|" + Asc()} << QStringList{"Name+"}
            << QList<qint64>{105, 103, 101, 104, 100, 102};
        // Captions match exactly: a field name or another case is no caption.
        QTest::newRow(kind + "field name, other case")
            << cards << QStringList{"WeightG|" + Asc(), "name|" + Asc()} << QStringList{}
            << QList<qint64>{100, 101, 102, 103, 104, 105};
        QTest::newRow(kind + "no levels")
            << cards << QStringList{} << QStringList{} << QList<qint64>{100, 101, 102, 103, 104, 105};
    }
}

// Levels set in the dialog sort the view, replacing the sorting it had.
void TestSortForm::levelsApplied() {
    QFETCH(bool, cards);
    QFETCH(QStringList, levels);
    QFETCH(QStringList, sorting);
    QFETCH(QList<qint64>, rows);
    TViews views;
    TGridView& view = views.View(cards);
    SortBy(view, {{QStringLiteral("Metal"), TGridSortOrder::Descending}});
    QVERIFY(RunDialog(view, [&](TSortForm& form) {
        DeleteAllLevels(form);
        for (const QString& level : levels)
            AddLevel(form, level.section(QLatin1Char('|'), 0, 0), level.section(QLatin1Char('|'), 1));
    }));
    QCOMPARE(SortState(view), sorting);
    QCOMPARE(ShownKeys(view), rows);
}

// Two levels on one column give the warning and the dialog stays open with its levels; once one
// of them is deleted, OK applies the sort.
void TestSortForm::duplicateColumnsWarnAndKeepTheDialogOpen() {
    TViews views;
    TMessageDlgAnswerer messages;
    QStringList afterWarning;
    bool closedOnWarning = true;
    QVERIFY(RunDialog(views.Table, [&](TSortForm& form) {
        AddLevel(form, QStringLiteral("Name"), Asc());
        AddLevel(form, QStringLiteral("Year"), Desc());
        AddLevel(form, QStringLiteral("Name"), Desc());
        QSignalSpy finished(&form, &QDialog::finished);
        form.btnOK->click();
        closedOnWarning = !finished.isEmpty();
        afterWarning = Levels(form);
        form.TLSort->setCurrentCell(0, 0);
        QVERIFY(form.actDeleteLevel->Execute());
    }));
    QVERIFY(!closedOnWarning);
    QCOMPARE(messages.Seen().size(), 1);
    QCOMPARE(messages.Last().Text, QStringLiteral("Some columns are being sorted more than once. Delete the "
                                                  "duplicate sort criteria and try again"));
    QCOMPARE(messages.Last().ButtonNames, QStringList{"OK"});
    QCOMPARE(messages.Last().DefaultButton, QStringLiteral("OK"));
    QCOMPARE(afterWarning, (QStringList{"Name|" + Asc(), "Year|" + Desc(), "Name|" + Desc()}));
    QCOMPARE(SortState(views.Table), (QStringList{"Year-", "Name-"}));

    // Two empty column texts are the same column too.
    QVERIFY(!RunDialog(views.Table, [&](TSortForm& form) {
        DeleteAllLevels(form);
        AddLevel(form, QString(), Asc());
        AddLevel(form, QString(), Desc());
    }));
    QCOMPARE(messages.Seen().size(), 2);
    QCOMPARE(SortState(views.Table), (QStringList{"Year-", "Name-"}));
}

// OK with no levels leaves the view unsorted; the grouped column stays grouped in its order.
void TestSortForm::noLevelsKeepsTheGrouping() {
    TViews views;
    TGridTableView& table = views.Table;
    const int metal = ItemOf(table, QStringLiteral("Metal"));
    table.SetItemGroupIndex(metal, 0);
    // The group's order: descending.
    table.SetItemSorting(metal, 0, TGridSortOrder::Descending);
    table.SetItemSorting(metal, -1, TGridSortOrder::None);
    SortBy(table, {{QStringLiteral("Name"), TGridSortOrder::Ascending}});
    table.ExpandAll();
    QVERIFY(RunDialog(table, [](TSortForm& form) { DeleteAllLevels(form); }));
    QCOMPARE(SortState(table), QStringList());
    QCOMPARE(table.ItemGroupIndex(metal), 0);
    QCOMPARE(table.ItemSortOrder(metal), TGridSortOrder::Descending);
    table.ExpandAll();
    QCOMPARE(ShownKeys(table), (QList<qint64>{0, 105, 0, 101, 103, 0, 100, 102, 104}));
    QCOMPARE(table.Tree()->header()->sortIndicatorSection(), -1);
}

void TestSortForm::upAndDownEnabling_data() {
    QTest::addColumn<int>("levels");
    QTest::addColumn<int>("focused");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("down");
    QTest::newRow("none") << 0 << -1 << false << false;
    QTest::newRow("one level") << 1 << 0 << false << false;
    QTest::newRow("first of three") << 3 << 0 << false << true;
    QTest::newRow("middle of three") << 3 << 1 << true << true;
    QTest::newRow("last of three") << 3 << 2 << true << false;
    QTest::newRow("three, none focused") << 3 << -1 << false << false;
}

void TestSortForm::upAndDownEnabling() {
    QFETCH(int, levels);
    QFETCH(int, focused);
    QFETCH(bool, up);
    QFETCH(bool, down);
    const std::unique_ptr<TSortForm> form = TAbstractLayoutForm::Create<TSortForm>(nullptr);
    form->ActionList->SetIdleUpdates(false);
    for (int i = 0; i < levels; ++i)
        AddLevel(*form, QString::number(i), Asc());
    form->TLSort->setCurrentCell(focused, 0);
    if (focused < 0)
        form->TLSort->setCurrentIndex(QModelIndex());
    form->ActionList->UpdateActions();
    QCOMPARE(form->actUp->isEnabled(), up);
    QCOMPARE(form->actDown->isEnabled(), down);
    QCOMPARE(form->btnUp->isEnabled(), up);
    QCOMPARE(form->btnDown->isEnabled(), down);
    QCOMPARE(form->actAddLevel->isEnabled(), true);
    // A disabled command does nothing, from code or its key.
    QCOMPARE(form->actUp->Execute(), up);
    form->TLSort->setCurrentCell(focused, 0);
    if (focused < 0)
        form->TLSort->setCurrentIndex(QModelIndex());
    QCOMPARE(form->actDown->Execute(), down);
}

// The level commands by their keys: Insert appends a level with the first column and "Ascending"
// and opens its column cell; Ctrl+Up and Ctrl+Down move the focused level; Delete removes every
// selected level.
void TestSortForm::levelCommandsAndKeys() {
    TViews views;
    QStringList steps;
    QVERIFY(RunDialog(views.Table, [&](TSortForm& form) {
        QVERIFY(ShowActive(form));
        form.TLSort->setFocus();
        QTest::keyClick(form.TLSort, Qt::Key_Insert);
        QCOMPARE(Levels(form), QStringList{"Metal|" + Asc()});
        // The new level's column cell is open: a typed column is taken when the next level comes.
        QWidget* editor = form.TLSort->OpenEditor();
        QVERIFY(editor);
        auto* line = editor->findChild<QLineEdit*>();
        QVERIFY(line);
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("Year"));
        QTest::keyClick(line, Qt::Key_Insert);
        AddLevel(form, QStringLiteral("Name"), Desc());
        QCOMPARE(Levels(form), (QStringList{"Year|" + Asc(), "Metal|" + Asc(), "Name|" + Desc()}));
        // Ctrl+Up on the last level: it goes before the one above and keeps the focus.
        form.TLSort->setFocus();
        form.TLSort->setCurrentCell(2, 0);
        QTest::keyClick(form.TLSort, Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(form.TLSort, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(Levels(form), (QStringList{"Name|" + Desc(), "Year|" + Asc(), "Metal|" + Asc()}));
        QCOMPARE(form.TLSort->currentRow(), 0);
        QTest::keyClick(form.TLSort, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(Levels(form), (QStringList{"Year|" + Asc(), "Name|" + Desc(), "Metal|" + Asc()}));
        QCOMPARE(form.TLSort->currentRow(), 1);
        steps << Levels(form).join(QLatin1Char(','));
        // Delete removes every selected level at once.
        form.TLSort->clearSelection();
        form.TLSort->selectionModel()->select(form.TLSort->model()->index(0, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        form.TLSort->selectionModel()->select(form.TLSort->model()->index(2, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(form.TLSort, Qt::Key_Delete);
        QCOMPARE(Levels(form), QStringList{"Name|" + Desc()});
        form.ActionList->UpdateActions();
        QVERIFY(!form.actDeleteLevel->isEnabled() || form.TLSort->selectionModel()->hasSelection());
    }));
    QCOMPARE(SortState(views.Table), QStringList{"Name-"});
}

void TestSortForm::deleteInAnOpenEditorDeletesText_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("after");
    QTest::newRow("column cell") << int(TSortForm::TLSortColumn) << QString();
    // The order drop-down holds no text to delete: the level stays as it was.
    QTest::newRow("order cell") << int(TSortForm::TLSortOrder) << QStringLiteral("Name|") + Desc();
}

// Delete pressed in an open cell editor deletes text, never levels.
void TestSortForm::deleteInAnOpenEditorDeletesText() {
    QFETCH(int, column);
    QFETCH(QString, after);
    TViews views;
    QVERIFY(!RunDialog(
        views.Table,
        [&](TSortForm& form) {
            QVERIFY(ShowActive(form));
            DeleteAllLevels(form);
            AddLevel(form, QStringLiteral("Name"), Desc());
            AddLevel(form, QStringLiteral("Year"), Asc());
            form.TLSort->setFocus();
            form.TLSort->setCurrentCell(0, column);
            form.TLSort->editItem(form.TLSort->item(0, column));
            QWidget* editor = form.TLSort->OpenEditor();
            QVERIFY(editor);
            QWidget* target = editor->findChild<QLineEdit*>() ? editor->findChild<QLineEdit*>() : editor;
            if (auto* line = qobject_cast<QLineEdit*>(target))
                line->selectAll();
            QTest::keyClick(target, Qt::Key_Delete);
            QCOMPARE(form.LevelCount(), 2);
            form.TLSort->CommitEditing();
            QCOMPARE(Levels(form).first(), after.isEmpty() ? QStringLiteral("|") + Desc() : after);
            QCOMPARE(form.LevelCount(), 2);
        },
        TLayoutFormAnswerer::PressCancel()));
}

// The dialog's road is a header click's: the indicator, a Shift+click after it, the stored layout
// and a card view restored from that layout all follow the one sort.
void TestSortForm::equalToHeaderClicks() {
    TViews clicked;
    TViews dialog;
    clicked.Table.show();
    dialog.Table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog.Table));
    const auto click = [](TGridTableView& table, const char* field, Qt::KeyboardModifiers keys = {}) {
        QHeaderView* header = table.Tree()->header();
        const int column = table.ColumnOfItem(table.FindItemByFieldName(QString::fromLatin1(field)));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, keys,
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    click(clicked.Table, "Year");
    click(clicked.Table, "Name", Qt::ShiftModifier);
    click(clicked.Table, "Name", Qt::ShiftModifier);
    QCOMPARE(SortState(clicked.Table), (QStringList{"Year+", "Name-"}));

    QVERIFY(RunDialog(dialog.Table, [](TSortForm& form) {
        AddLevel(form, QStringLiteral("Year"), Asc());
        AddLevel(form, QStringLiteral("Name"), Desc());
    }));
    QCOMPARE(SortState(dialog.Table), SortState(clicked.Table));
    QCOMPARE(ShownKeys(dialog.Table), ShownKeys(clicked.Table));
    QHeaderView* header = dialog.Table.Tree()->header();
    QCOMPARE(header->sortIndicatorSection(),
             dialog.Table.ColumnOfItem(ItemOf(dialog.Table, QStringLiteral("Year"))));
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(dialog.Table.SaveLayout(), clicked.Table.SaveLayout());

    // The layout stored from it brings the same sort into another table and into a card view.
    TViews restored;
    restored.Table.RestoreLayout(dialog.Table.SaveLayout());
    QCOMPARE(SortState(restored.Table), SortState(clicked.Table));
    QCOMPARE(ShownKeys(restored.Table), ShownKeys(clicked.Table));
    TViews cards;
    QVERIFY(RunDialog(cards.Cards, [](TSortForm& form) {
        AddLevel(form, QStringLiteral("Year"), Asc());
        AddLevel(form, QStringLiteral("Name"), Desc());
    }));
    QCOMPARE(SortState(cards.Cards), SortState(clicked.Table));
    QCOMPARE(ShownKeys(cards.Cards), ShownKeys(clicked.Table));
    restored.Cards.RestoreLayout(clicked.Table.SaveLayout());
    QCOMPARE(SortState(restored.Cards), SortState(cards.Cards));

    // Shift+click goes on after the dialog's levels; the dialog then opens with all three.
    click(dialog.Table, "WeightG", Qt::ShiftModifier);
    QCOMPARE(SortState(dialog.Table), (QStringList{"Year+", "Name-", "WeightG+"}));
    QStringList levels;
    QVERIFY(!RunDialog(
        dialog.Table, [&](TSortForm& form) { levels = Levels(form); }, TLayoutFormAnswerer::PressCancel()));
    QCOMPARE(levels, (QStringList{"Year|" + Asc(), "Name|" + Desc(), "Weight|" + Asc()}));
    QCOMPARE(SortState(dialog.Table), (QStringList{"Year+", "Name-", "WeightG+"}));
}

void TestSortForm::threeLevelsSortOnce_data() {
    QTest::addColumn<bool>("cards");
    QTest::newRow("table") << false;
    QTest::newRow("cards") << true;
}

// Three levels replacing a sort of two: the rows are sorted once, and a table's grouping is
// worked out once.
void TestSortForm::threeLevelsSortOnce() {
    QFETCH(bool, cards);
    TViews views;
    TGridView& view = views.View(cards);
    SortBy(view, {{QStringLiteral("Name"), TGridSortOrder::Ascending},
                  {QStringLiteral("Year"), TGridSortOrder::Ascending}});
    QAbstractItemModel* shown =
        cards ? views.Cards.model() : static_cast<QAbstractItemModel*>(views.Table.SortProxy());
    QSignalSpy sorts(shown, &QAbstractItemModel::layoutChanged);
    QSignalSpy resets(shown, &QAbstractItemModel::modelReset);
    QSignalSpy grouped(views.Table.GroupProxy(), &QAbstractItemModel::layoutChanged);
    QSignalSpy groupResets(views.Table.GroupProxy(), &QAbstractItemModel::modelReset);
    QVERIFY(RunDialog(view, [](TSortForm& form) {
        DeleteAllLevels(form);
        AddLevel(form, QStringLiteral("Year"), Desc());
        AddLevel(form, QStringLiteral("Metal"), Asc());
        AddLevel(form, QStringLiteral("Weight"), Desc());
    }));
    QCOMPARE(SortState(view), (QStringList{"Year-", "Metal+", "WeightG-"}));
    QCOMPARE(ShownKeys(view), (QList<qint64>{104, 101, 100, 102, 103, 105}));
    QCOMPARE(sorts.count() + resets.count(), 1);
    if (!cards)
        QCOMPARE(grouped.count() + groupResets.count(), 1);
}

// The texts come from the language; a right-to-left language mirrors the dialog.
void TestSortForm::textsFromTheLanguage() {
    const std::unique_ptr<TSortForm> form = TAbstractLayoutForm::Create<TSortForm>(nullptr);
    QCOMPARE(form->windowTitle(), QStringLiteral("Sort data"));
    QCOMPARE(form->actAddLevel->text(), QStringLiteral("Add level"));
    QCOMPARE(form->actDeleteLevel->text(), QStringLiteral("Delete level(s)"));
    QCOMPARE(form->btnUp->toolTip(), QStringLiteral("Move selected row up"));
    QCOMPARE(form->btnDown->toolTip(), QStringLiteral("Move selected row down"));
    QCOMPARE(form->TLSort->horizontalHeaderItem(0)->text(), QStringLiteral("Column"));
    QCOMPARE(form->TLSort->horizontalHeaderItem(1)->text(), QStringLiteral("Order"));
    QCOMPARE(form->OrderEntries(), (QStringList{"Ascending", "Descending"}));
    QCOMPARE(form->btnOK->text(), QStringLiteral("&OK"));
    QCOMPARE(form->layoutDirection(), Qt::LeftToRight);
    // The column captions stand at the start of their columns, also mirrored.
    QHeaderView* header = form->TLSort->horizontalHeader();
    QCOMPARE(header->defaultAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    form->setLayoutDirection(Qt::RightToLeft);
    QCOMPARE(header->defaultAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // A fixed border, at least as large as drawn.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(form->width() >= 411 && form->height() >= 202);
    // Without a view the dialog is made and freed unseen.
    TLayoutFormAnswerer answerer;
    QVERIFY(!ShowSortDialog(nullptr, nullptr, {}));
    QCOMPARE(answerer.Shown(), 0);
}

// The add-items window loads the dialog from its template and applies it to every result view, so
// that a tab made later sorts alike; Cancel changes nothing.
void TestSortForm::addWindowSortsEveryTab() {
    InitializeSortForm();
    {
        TAddForm form;
        form.show();
        QCoreApplication::sendPostedEvents(&form);
        QVERIFY(form.actNewTab->Execute());
        QVERIFY(form.actNewTab->Execute());
        QCOMPARE(form.Tabs().size(), 4);
        const QString name =
            form.ViewOf(form.Tabs().at(0))
                ->ItemCaption(form.ViewOf(form.Tabs().at(0))->FindItemByFieldName(QStringLiteral("Name")));
        QStringList loaded;
        QStringList entries;
        {
            TLayoutFormAnswerer answerer([&](TAbstractLayoutForm& base) {
                TSortForm& sort = SortForm(base);
                loaded = Levels(sort);
                entries = sort.ColumnEntries();
                DeleteAllLevels(sort);
                AddLevel(sort, name, Asc());
                sort.btnOK->click();
            });
            QVERIFY(form.actSortData->Execute());
            QCOMPARE(answerer.Shown(), 1);
        }
        // The template's sorting: relevance, year and weight, all descending; relevance is hidden
        // but offered, the thumbnail is a picture.
        QCOMPARE(loaded.size(), 3);
        QCOMPARE(loaded.at(1).section(QLatin1Char('|'), 1), Desc());
        QVERIFY(entries.contains(name));
        TGridView* pattern = form.ViewOf(form.Tabs().at(0));
        const int thumb = pattern->FindItemByFieldName(QStringLiteral("Thumb"));
        QVERIFY(pattern->ItemIsPicture(thumb));
        QVERIFY(!entries.contains(pattern->ItemCaption(thumb)));
        for (TSearchResultTab* tab : form.Tabs())
            QCOMPARE(SortState(*tab->View()), QStringList{"Name+"});
        QVERIFY(form.actNewTab->Execute());
        QCOMPARE(SortState(*form.Tabs().last()->View()), QStringList{"Name+"});

        // Cancel leaves every view as it was.
        {
            TLayoutFormAnswerer answerer([](TAbstractLayoutForm& base) {
                TSortForm& sort = SortForm(base);
                DeleteAllLevels(sort);
                sort.btnCancel->click();
            });
            QVERIFY(form.actSortData->Execute());
        }
        for (TSearchResultTab* tab : form.Tabs())
            QCOMPARE(SortState(*tab->View()), QStringList{"Name+"});
    }
    FinalizeSortForm();
}

void TestSortForm::mainWindowSortsTheActiveView_data() {
    QTest::addColumn<int>("level");
    QTest::newRow("table") << int(TLGWMainForm::GridLevelTableView);
    QTest::newRow("cards") << int(TLGWMainForm::GridLevelCards);
    QTest::newRow("thumbs") << int(TLGWMainForm::GridLevelThumbs);
}

// "Sort data" sorts the active view; the sort is in the layout stored when the window closes.
void TestSortForm::mainWindowSortsTheActiveView() {
    QFETCH(int, level);
    QVERIFY(OpenItems(5));
    QString yearCaption;
    {
        TLGWMainForm form;
        TLWAction* show = level == TLGWMainForm::GridLevelTableView ? form.actViewTable
                          : level == TLGWMainForm::GridLevelCards   ? form.actViewCards
                                                                    : form.actViewThumbs;
        QVERIFY(ShowOn(form, show));
        TGridView* view = form.Grid->ActiveView();
        QCOMPARE(view, form.Grid->LevelView(level));
        const int year = view->FindItemByFieldName(QStringLiteral("Year"));
        yearCaption = view->ItemCaption(year);
        TLayoutFormAnswerer answerer([&](TAbstractLayoutForm& base) {
            TSortForm& sort = SortForm(base);
            DeleteAllLevels(sort);
            AddLevel(sort, yearCaption, Desc());
            sort.btnOK->click();
        });
        QVERIFY(form.actSortData->Execute());
        QCOMPARE(answerer.Shown(), 1);
        QCOMPARE(SortState(*view), QStringList{"Year-"});
        if (level == TLGWMainForm::GridLevelTableView)
            QCOMPARE(form.GridTableView->Tree()->header()->sortIndicatorSection(),
                     form.GridTableView->ColumnOfItem(year));
        QVERIFY(form.close());
    }
    {
        TLGWMainForm next;
        QVERIFY(ShowOn(next, next.actViewTable));
        QCOMPARE(SortState(*next.Grid->LevelView(level)), QStringList{"Year-"});
    }
}

QTEST_MAIN(TestSortForm)
#include "tst_SortForm.moc"
