// The multi-item editor: the fields each view offers, the table with its in-place editors (a
// field chosen empties the row's value), the changes it gives, and the main window's command over
// the real views: nothing selected opens nothing, OK writes into the selected items and keeps
// focus and selection, a refused change set keeps the dialog open, Cancel writes nothing, a stop
// halfway is told once.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "CollectionFixture.h"
#include "LayoutFormAnswer.h"
#include "MainWindowTest.h"
#include "MessageDlgAnswer.h"
#include "ProgressWindows.h"
#include "TActionList.h"
#include "TComboItem.h"
#include "TCommandProgress.h"
#include "TCustomEdit.h"
#include "TGrid.h"
#include "TGridEditorDelegate.h"
#include "TGridRoles.h"
#include "TGridView.h"
#include "TImageComboItem.h"
#include "TLWAction.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "frmMain.h"
#include "frmMultiEdit.h"
#include "uApplication.h"
#include "uDefaults.h"
#include "uSQLiteStatement.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// Indexed by the same level as the array in ViewAction, so both lists have to keep one order:
// level 2 is "table" here and actViewTable there.
const char* const kViewNames[] = {"thumbs", "cards", "table", "shelf", "quick stats"};

// Gives the stored field names, not the captions, in the order of the repository's entries.
// offeredFields relies on that order when it compares the list with the view's items.
QStringList OfferedFields(const TMultiEditForm& form) {
    QStringList names;
    for (const TImageComboItem::TEntry& entry : form.cbFieldsRepository->Items())
        names << entry.Value.toString();
    return names;
}

} // namespace

// The tests share one pattern: open a collection, show the main window on a view, set up an
// answerer, then execute actMultiEdit. The answerer's callback plays the user while the command
// runs, so whatever it captures by reference can be checked once Execute has returned. QObject has
// to stay the first base class, as moc requires.
class TestMultiEditForm : public QObject, private TMainWindowTest {
    Q_OBJECT

private:
    // Filled by the handler set in initTestCase and emptied before each test, so a test that
    // expects success can require it to be empty.
    QStringList m_errors;

    // The level is used as an index without a check, so only 0 to 4 may be passed.
    static TLWAction* ViewAction(TLGWMainForm& form, int level) {
        TLWAction* const actions[] = {form.actViewThumbs, form.actViewCards, form.actViewTable,
                                      form.actViewShelve, form.actViewROI};
        return actions[level];
    }
    // Queries the database itself and not the data set's memory, so a test can tell a written
    // value from one that is only displayed. Gives the first column of the first row, or an
    // invalid QVariant when there is no row, which toInt() turns into 0 and toString() into an
    // empty text.
    QVariant FileValue(const QString& sql) {
        TSQLiteStatement statement(m_dm->ADConnection, sql);
        return statement.Step() ? statement.ColumnValue(0) : QVariant();
    }
    // Fills the dialog's rows as the user would leave them.
    static void SetRows(TMultiEditForm& form, const QList<QPair<QString, QVariant>>& rows) {
        // Appends to the rows already there; the index that AddRow returns is what makes this work
        // on a table that isn't empty.
        for (const auto& [field, value] : rows) {
            const int row = form.Rows->AddRow();
            // The field has to be set before the value, because choosing another field empties the
            // row's value.
            form.Rows->setData(form.Rows->index(row, 0), field);
            form.Rows->setData(form.Rows->index(row, 1), value);
        }
    }

    // Adds a row, chooses the field in its drop-down and types the text into its value cell, as
    // the user does; then leaves the cell by Enter or for another cell, or not at all ("OK").
    static void TypeValue(TMultiEditForm& dialog, const QString& field, const QString& text,
                          const QString& leave) {
        QTest::keyClick(dialog.TL, Qt::Key_Insert, Qt::ControlModifier);
        // The new row is the last one, and its field editor is already open in column 0, so
        // indexWidget finds it without a call to edit().
        const int row = dialog.Rows->rowCount() - 1;
        auto* fieldEditor = qobject_cast<TCustomEdit*>(dialog.TL->indexWidget(dialog.Rows->index(row, 0)));
        // A failed QVERIFY leaves only this function, not the test that called it; a caller that
        // has to stop asks QTest::currentTestFailed().
        QVERIFY(fieldEditor);
        fieldEditor->SetEditValue(field);
        // Stands for the user's choice in the drop-down: this notice is what makes the row take
        // the field over. The method is found by name at run time, so renaming it would not be
        // noticed by the compiler.
        QMetaObject::invokeMethod(fieldEditor, "EditValueChanged");
        const QModelIndex value = dialog.Rows->index(row, 1);
        dialog.TL->setCurrentIndex(value);
        dialog.TL->edit(value);
        auto* valueEditor = qobject_cast<TCustomEdit*>(dialog.TL->indexWidget(value));
        QVERIFY(valueEditor);
        // The cell's editor is a composite widget; the keys have to go to the line edit inside it.
        auto* line = valueEditor->findChild<QLineEdit*>();
        QVERIFY(line);
        line->setFocus();
        // With everything selected, the typed text replaces what the editor showed instead of
        // being added to it.
        line->selectAll();
        QTest::keyClicks(line, text);
        // "OK" matches neither branch on purpose: the editor stays open with the text in it, and
        // the click on OK has to deal with it.
        if (leave == QLatin1String("Enter"))
            QTest::keyClick(line, Qt::Key_Return);
        else if (leave == QLatin1String("another cell"))
            dialog.TL->setCurrentIndex(dialog.Rows->index(row, 0));
    }

private Q_SLOTS:
    void initTestCase() {
        // If this fails, Qt Test runs none of the test functions, so they can count on the data
        // module being there.
        QVERIFY(SetUpTestCase());
        SetErrorMessageHandler([this](const QString& text) { m_errors << text; });
    }
    void cleanupTestCase() {
        // The handler captures this object, so it is taken away before the rest is torn down.
        SetErrorMessageHandler({});
        TearDownTestCase();
    }
    void init() {
        SetUpTest();
        // Cleared after SetUpTest, so that a message raised during the setup is not counted
        // against the test either.
        m_errors.clear();
        // These settings are globals that outlive a single test; setting them here gives each test
        // the same window whatever ran before.
        MainFormMaximized = false;
        MainFormWidth = 1040;
        MainFormHeight = 830;
    }
    void cleanup() {
        // The hook is static, and stoppedHalfway leaves its own in place. Without this reset the
        // commands of later tests would be stopped after two items as well. cleanup also runs
        // after a failed test.
        TCommandProgress::SetHook({});
        TearDownTest();
    }

    void offeredFields_data() {
        QTest::addColumn<int>("level");
        // Cards, table and quick stats; each level becomes a data row named after its view.
        for (int level : {1, 2, 4})
            QTest::newRow(kViewNames[level]) << level;
    }

    // Stored fields that can be written and the two weight fields; hidden columns too; not the
    // key, computed or calculated values, thumbnails, nor disabled custom fields.
    void offeredFields() {
        QFETCH(int, level);
        QVERIFY(OpenItems(3));
        TLGWMainForm form;
        QVERIFY(ShowOn(form, ViewAction(form, level)));
        TGridView* view = form.Grid->ActiveView();
        // Built directly and not through the command, so the list of fields can be checked without
        // a dialog that has to be answered.
        auto dialog = TAbstractLayoutForm::Create<TMultiEditForm>(&form);
        dialog->LoadFields(*view, m_dm->qDS_Items);
        const QStringList offered = OfferedFields(*dialog);
        for (const char* name : {"Name", "Metal", "WeightOz", "WeightGram", "Status", "Price", "PurchaseDate",
                                 "MintMark", "Country", "MintID", "CoinType"})
            QVERIFY2(offered.contains(QString::fromLatin1(name)), name);
        for (const char* name : {"ID", "Caption", "SpotValue", "ROI", "TotalPrice", "PurchaseYear",
                                 "WeightGxQty", "ThumbFront", "ThumbBack"})
            QVERIFY2(!offered.contains(QString::fromLatin1(name)), name);
        // Custom fields are offered while enabled only.
        QCOMPARE(offered.contains(QStringLiteral("Custom1")), CustomFieldsEnabled && CustomFields[0].Enabled);
        // In the view's item order, with the view's captions.
        int last = -1;
        // Because last starts at -1 and the comparison is strict, item indexes such as 2, 5, 9
        // pass, while 5, 2 (wrong order), 2, 2 (a field offered twice) or a negative index fail.
        for (const QString& name : offered) {
            const int item = view->FindItemByFieldName(name);
            QVERIFY(item > last);
            last = item;
            QCOMPARE(dialog->cbFieldsRepository->DisplayText(name), view->ItemCaption(item));
        }
        // A hidden column is offered as well.
        const int status = view->FindItemByFieldName(QStringLiteral("Status"));
        view->SetItemVisible(status, false);
        // The list is loaded anew after the column was hidden; the earlier list would contain
        // Status anyway and prove nothing.
        dialog->LoadFields(*view, m_dm->qDS_Items);
        QVERIFY(OfferedFields(*dialog).contains(QStringLiteral("Status")));
    }

    // Each value is edited in its cell with its field's editor; choosing another field for a row
    // empties the value; rows without a field give nothing.
    void tableAndEditors() {
        QVERIFY(OpenItems(3));
        TLGWMainForm form;
        QVERIFY(ShowOn(form, form.actViewTable));
        auto dialog = TAbstractLayoutForm::Create<TMultiEditForm>(&form);
        dialog->LoadFields(*form.Grid->ActiveView(), m_dm->qDS_Items);
        // Shown without a modal loop, so the test can go on step by step while the dialog is open.
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QVERIFY(!dialog->actRemove->isEnabled());
        // Enter presses a dialog's default button. With Add as the default, Enter adds a row; with
        // OK it would write the changes and close the dialog.
        QVERIFY(dialog->btnAdd->isDefault() && !dialog->btnOK->isDefault());

        // Ctrl+Insert adds a row and opens the field's drop-down in its cell.
        QTest::keyClick(dialog->TL, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(dialog->Rows->rowCount(), 1);
        auto* fieldEditor = qobject_cast<TCustomEdit*>(dialog->TL->indexWidget(dialog->Rows->index(0, 0)));
        QVERIFY(fieldEditor);
        QCOMPARE(fieldEditor->Item(), dialog->cbFieldsRepository);
        // A choice is taken over at once.
        fieldEditor->SetEditValue(QStringLiteral("Metal"));
        QMetaObject::invokeMethod(fieldEditor, "EditValueChanged");
        QCOMPARE(dialog->Rows->Rows()[0].FieldName, QStringLiteral("Metal"));

        auto* delegate = qobject_cast<TGridEditorDelegate*>(dialog->TL->itemDelegate());
        QVERIFY(delegate);
        // The editor is picked per row from the row's field, not per column: the same cell gives
        // the metal list here and the status list once the field has changed.
        QCOMPARE(delegate->EditorOf(dialog->Rows->index(0, 1)), DataModuleImages->cbMetalTypes);
        // The row holds the stored number 2, while the cell shows the text that the metal list has
        // for it.
        dialog->Rows->setData(dialog->Rows->index(0, 1), 2);
        QCOMPARE(dialog->Rows->data(dialog->Rows->index(0, 1)).toString(),
                 DataModuleImages->cbMetalTypes->DisplayText(2));
        // Another field: the metal's value is no status.
        dialog->Rows->setData(dialog->Rows->index(0, 0), QStringLiteral("Status"));
        // The value must be invalid, not merely 0 or an empty text, since an old metal number
        // would otherwise be written as a status.
        QVERIFY(!dialog->Rows->Rows()[0].Value.isValid());
        QCOMPARE(delegate->EditorOf(dialog->Rows->index(0, 1)), DataModuleImages->cbStatus);
        // The value editor opens in the cell.
        dialog->TL->setCurrentIndex(dialog->Rows->index(0, 1));
        dialog->TL->edit(dialog->Rows->index(0, 1));
        auto* valueEditor = qobject_cast<TCustomEdit*>(dialog->TL->indexWidget(dialog->Rows->index(0, 1)));
        QVERIFY(valueEditor);
        QCOMPARE(valueEditor->Item(), DataModuleImages->cbStatus);
        // EditValueChanged is not invoked this time and the editor stays open, yet GetChanges
        // below must return "Sold": a value still in an open editor has to reach its row.
        valueEditor->SetEditValue(QStringLiteral("Sold"));

        // A row with no field between two filled ones. The table now holds Status, an empty row
        // and WeightOz: three rows, but only two changes.
        dialog->Rows->AddRow();
        SetRows(*dialog, {{QStringLiteral("WeightOz"), 2.0}});
        const QList<TMultiEditChange> changes = dialog->GetChanges();
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes[0].FieldName, QStringLiteral("Status"));
        QCOMPARE(changes[0].Value.toString(), QStringLiteral("Sold"));
        QCOMPARE(changes[1].FieldName, QStringLiteral("WeightOz"));

        // Ctrl+Delete removes the selected rows.
        dialog->TL->selectRow(1);
        QVERIFY(dialog->actRemove->isEnabled());
        // Row 1 is the empty one, so after the removal WeightOz moves up from row 2 to row 1.
        dialog->actRemove->trigger();
        QCOMPARE(dialog->Rows->rowCount(), 2);
        QCOMPARE(dialog->Rows->Rows()[1].FieldName, QStringLiteral("WeightOz"));
    }

    void nothingSelectedOpensNothing() {
        QVERIFY(OpenItems(3));
        TLGWMainForm form;
        QVERIFY(ShowOn(form, form.actViewTable));
        form.Grid->ActiveView()->ClearSelection();
        // Has to exist before Execute, so that a dialog opened by mistake would be counted.
        TLayoutFormAnswerer answerer;
        form.actMultiEdit->Execute();
        QCOMPARE(answerer.Shown(), 0);
    }

    // OK writes the rows into the selected items; the items move into their new metal's group, and
    // focus and selection stay.
    void writesTheSelectedItems() {
        QVERIFY(OpenItems(5));
        TLGWMainForm form;
        QVERIFY(ShowOn(form, form.actViewTable));
        TGridView* view = form.Grid->ActiveView();
        view->ClearSelection();
        TLWDataSet& items = m_dm->qDS_Items;
        QList<int> chosen;
        // The items are looked up by key, because record indexes follow the view's grouping and
        // order and say nothing about which item is meant.
        for (int record = 0; record < view->RecordCount(); ++record) {
            const qint64 key = view->RecordKey(record);
            if (key == 266 || key == 268)
                chosen << record;
        }
        QCOMPARE(chosen.size(), 2);
        // Every item selected, one of the chosen focused.
        view->SetFocusedRecordIndex(chosen[0]);
        view->SetFocusedRecordIndex(chosen[1]);
        view->SelectAll();
        // Kept as a key: the new metal moves items to another group, and the old index could then
        // point to a different item.
        const qint64 focused = view->RecordKey(view->FocusedRecordIndex());
        // The cast relies on this command opening no other kind of layout form.
        TLayoutFormAnswerer answerer([](TAbstractLayoutForm& f) {
            auto& dialog = static_cast<TMultiEditForm&>(f);
            SetRows(dialog, {{QStringLiteral("Status"), QStringLiteral("Sold")},
                             {QStringLiteral("WeightOz"), 2.0},
                             {QStringLiteral("Metal"), 3}});
            dialog.btnOK->click();
        });
        // Indexes are enough for the selection, unlike for the focus: with every item selected the
        // set stays the same even when the records change places.
        const QList<int> selectedBefore = view->SelectedRecordIndexes();
        form.actMultiEdit->Execute();
        QCOMPARE(answerer.Shown(), 1);
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
        for (int record : selectedBefore) {
            const qint64 key = view->RecordKey(record);
            QCOMPARE(
                FileValue(QStringLiteral("SELECT Status FROM tblCoins WHERE ID = %1").arg(key)).toString(),
                QStringLiteral("Sold"));
            QCOMPARE(FileValue(QStringLiteral("SELECT Metal FROM tblCoins WHERE ID = %1").arg(key)).toInt(),
                     3);
            // WeightOz has no column of its own in this check: the ounces entered arrive in
            // WeightG as grams, so 2.0 becomes 2 * GramsPerTroyOunce, about 62.2. The tolerance
            // allows for rounding in the conversion.
            QVERIFY(qAbs(FileValue(QStringLiteral("SELECT WeightG FROM tblCoins WHERE ID = %1").arg(key))
                             .toDouble() -
                         2 * GramsPerTroyOunce) < 1e-9);
            // The data set in memory has to agree with the database, without the items being
            // loaded again.
            QCOMPARE(items.Value(items.RowOfKey(key), items.FieldByName(QStringLiteral("Status"))->Index())
                         .toString(),
                     QStringLiteral("Sold"));
        }
        QCOMPARE(FileValue(QStringLiteral("SELECT COUNT(*) FROM tblCoins WHERE Status = 'Sold'")).toInt(),
                 selectedBefore.size());
        // Lets pending updates of the view run first, so that focus and selection are checked in
        // their final state.
        QCoreApplication::processEvents();
        QCOMPARE(view->RecordKey(view->FocusedRecordIndex()), focused);
        QCOMPARE(view->SelectedRecordIndexes(), selectedBefore);
        QCOMPARE(view->DisplayText(view->FocusedRecordIndex(),
                                   view->FindItemByFieldName(QStringLiteral("Status"))),
                 QStringLiteral("Sold"));
    }

    void refusedKeepsTheDialogOpen() {
        QVERIFY(OpenItems(3));
        TLGWMainForm form;
        QVERIFY(ShowOn(form, form.actViewTable));
        TMessageDlgAnswerer messages;
        bool stayedOpen = false;
        TLayoutFormAnswerer answerer([&stayedOpen](TAbstractLayoutForm& f) {
            auto& dialog = static_cast<TMultiEditForm&>(f);
            // An invalid QVariant is an empty value. For Price that clears the field, as
            // emptyValueClears shows; for Name it is refused.
            SetRows(dialog, {{QStringLiteral("Name"), QVariant()}});
            dialog.btnOK->click();
            // Accepting the dialog would make the result nonzero. It has to be read before the
            // click on Cancel, which leaves 0 too and would hide the difference.
            stayedOpen = dialog.result() == 0;
            // The dialog is still open after the refusal; it has to be closed for Execute to
            // return.
            dialog.btnCancel->click();
        });
        form.actMultiEdit->Execute();
        QVERIFY(stayedOpen);
        QCOMPARE(messages.Seen().size(), 1);
        QVERIFY(messages.Last().Text.contains(QStringLiteral("Name")));
        QCOMPARE(FileValue(QStringLiteral("SELECT COUNT(*) FROM tblCoins WHERE Name IS NULL")).toInt(), 0);
    }

    // A text that the value's editor cannot read stays in its cell and is refused at OK, naming
    // the field; it never becomes an empty value (which would clear the field in every item), nor
    // 0. However the editor is left: Enter, another cell, or OK itself.
    void unreadableValueIsRefused_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("leave");
        // Three ways to leave the editor times three fields gives nine data rows, such as "price,
        // Enter". The texts must match those that TypeValue compares.
        for (const char* leave : {"Enter", "another cell", "OK"}) {
            QTest::newRow(qPrintable(QStringLiteral("price, %1").arg(QLatin1String(leave))))
                << "Price"
                << "abc" << leave;
            QTest::newRow(qPrintable(QStringLiteral("quantity, %1").arg(QLatin1String(leave))))
                << "Qty"
                << "abc" << leave;
            // Has the shape of a date, but there is no month 13 and no day 45, so it must not pass
            // by its form alone.
            QTest::newRow(qPrintable(QStringLiteral("date, %1").arg(QLatin1String(leave))))
                << "PurchaseDate"
                << "2021-13-45" << leave;
        }
    }

    void unreadableValueIsRefused() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, leave);
        QVERIFY(OpenItems(5));
        TLGWMainForm form;
        QVERIFY(ShowOn(form, form.actViewTable));
        form.Grid->ActiveView()->SelectAll();
        // The field name is used directly as a column name, so this works only for fields whose
        // column has the same name.
        const QString count = QStringLiteral("SELECT COUNT(*) FROM tblCoins WHERE %1 IS NULL").arg(field);
        // Items may have had an empty value from the start, so the test compares the count before
        // and after instead of expecting 0.
        const int emptyBefore = FileValue(count).toInt();
        TMessageDlgAnswerer messages;
        QString shown;
        QString caption;
        bool stayedOpen = false;
        TLayoutFormAnswerer answerer([&](TAbstractLayoutForm& f) {
            auto& dialog = static_cast<TMultiEditForm&>(f);
            // Key presses and focus need a window that is really on screen, so the callback shows
            // the dialog and waits for it.
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            // The message names the field by the caption the user sees, not by its field name.
            caption = dialog.cbFieldsRepository->DisplayText(field);
            TypeValue(dialog, field, text, leave);
            // A failure inside TypeValue has only ended that function; without this the steps
            // below would go on with a cell that was not typed into.
            if (QTest::currentTestFailed())
                return;
            const QModelIndex value = dialog.Rows->index(0, 1);
            if (leave != QLatin1String("OK")) {
                // The view closes the editor after Enter once the editor had the key.
                QCoreApplication::processEvents();
                QVERIFY(!dialog.TL->indexWidget(value));
                // The cell keeps what was typed: not empty, not 0.
                QCOMPARE(dialog.Rows->data(value, TGridRole::DisplayText).toString(), text);
            }
            // In the "OK" case this click is the first thing that makes the editor give up its
            // text.
            dialog.btnOK->click();
            stayedOpen = dialog.result() == 0;
            shown = dialog.Rows->data(value, TGridRole::DisplayText).toString();
            dialog.btnCancel->click();
        });
        form.actMultiEdit->Execute();
        QCOMPARE(answerer.Shown(), 1);
        QVERIFY(stayedOpen);
        QCOMPARE(shown, text);
        // One message for the whole change set, although several items are selected.
        QCOMPARE(messages.Seen().size(), 1);
        QVERIFY2(messages.Last().Text.contains(caption) && messages.Last().Text.contains(text),
                 qPrintable(messages.Last().Text));
        QCOMPARE(FileValue(count).toInt(), emptyBefore);
    }

    // A price typed under the user's locale: a thousands separator counts only where the locale
    // writes one, between groups of three digits; elsewhere the text is refused as any other text
    // that is no number, and no item changes.
    void typedPriceFollowsTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("price"); // Null: refused
        const QString de = QStringLiteral("de_DE"), us = QStringLiteral("en_US");
        // The point is the German group separator, but one digit follows it. Dropping it would
        // turn 12.5 into 125, so the text must be refused.
        QTest::newRow("German, a point in a fraction") << de << "12.5" << QVariant();
        // Here the group has two digits; ignoring the point would give 123.4.
        QTest::newRow("German, a group of two") << de << "1.23,4" << QVariant();
        QTest::newRow("German, grouped") << de << "1.234,5" << QVariant(1234.5);
        QTest::newRow("German, a decimal comma") << de << "12,5" << QVariant(12.5);
        QTest::newRow("English, a decimal point") << us << "12.5" << QVariant(12.5);
        QTest::newRow("English, grouped") << us << "1,234.5" << QVariant(1234.5);
        // The mirror image of the German case: the comma separates groups in English, and dropping
        // it would give 125.
        QTest::newRow("English, a comma in a fraction") << us << "12,5" << QVariant();
    }

    void typedPriceFollowsTheLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QVariant, price);
        const QLocale before;
        // Set before the window and the dialog are created, so that everything built afterwards
        // takes up this locale.
        QLocale::setDefault(QLocale(locale));
        // Restores the locale even when a failed check returns early. Declared before the form, it
        // is destroyed after it, so the window lives under one locale from start to end.
        struct TRestore {
            QLocale locale;
            ~TRestore() { QLocale::setDefault(locale); }
        } restore{before};
        QVERIFY(OpenItems(5));
        TLGWMainForm form;
        QVERIFY(ShowOn(form, form.actViewTable));
        form.Grid->ActiveView()->SelectAll();
        const int selected = form.Grid->ActiveView()->SelectedRecordCount();
        // Joins the prices of all items into one text, so a single comparison shows whether any of
        // them changed.
        const QString pricesBefore =
            FileValue(QStringLiteral("SELECT group_concat(Price) FROM tblCoins")).toString();
        TMessageDlgAnswerer messages;
        QString caption;
        bool stayedOpen = false;
        TLayoutFormAnswerer answerer([&](TAbstractLayoutForm& f) {
            auto& dialog = static_cast<TMultiEditForm&>(f);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            caption = dialog.cbFieldsRepository->DisplayText(QStringLiteral("Price"));
            TypeValue(dialog, QStringLiteral("Price"), text, QStringLiteral("Enter"));
            QCoreApplication::processEvents();
            dialog.btnOK->click();
            stayedOpen = dialog.result() == 0;
            // A price that was accepted has already closed the dialog; only a refused one still
            // needs Cancel.
            if (stayedOpen)
                dialog.btnCancel->click();
        });
        form.actMultiEdit->Execute();
        QCOMPARE(answerer.Shown(), 1);
        if (price.isNull()) {
            QVERIFY(stayedOpen);
            QCOMPARE(messages.Seen().size(), 1);
            QVERIFY2(messages.Last().Text.contains(caption) && messages.Last().Text.contains(text),
                     qPrintable(messages.Last().Text));
            QCOMPARE(FileValue(QStringLiteral("SELECT group_concat(Price) FROM tblCoins")).toString(),
                     pricesBefore);
        } else {
            QVERIFY(!stayedOpen);
            QCOMPARE(messages.Seen().size(), 0);
            QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
            // arg() with a plain %1 writes the number with a point whatever the default locale is,
            // so the SQL stays valid under German too. 12.5 and 1234.5 have exact binary forms,
            // which makes the comparison by = reliable.
            QCOMPARE(FileValue(QStringLiteral("SELECT COUNT(*) FROM tblCoins WHERE Price = %1")
                                   .arg(price.toDouble(), 0, 'f', 1))
                         .toInt(),
                     selected);
        }
    }

    // Only a value left empty clears the field.
    void emptyValueClears() {
        QVERIFY(OpenItems(3));
        TLGWMainForm form;
        QVERIFY(ShowOn(form, form.actViewTable));
        form.Grid->ActiveView()->SelectAll();
        const int selected = form.Grid->ActiveView()->SelectedRecordCount();
        TLayoutFormAnswerer answerer([](TAbstractLayoutForm& f) {
            auto& dialog = static_cast<TMultiEditForm&>(f);
            SetRows(dialog, {{QStringLiteral("Price"), QVariant()}});
            dialog.btnOK->click();
        });
        form.actMultiEdit->Execute();
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
        QCOMPARE(FileValue(QStringLiteral("SELECT COUNT(*) FROM tblCoins WHERE Price IS NULL")).toInt(),
                 selected);
    }

    void cancelWritesNothing() {
        QVERIFY(OpenItems(3));
        TLGWMainForm form;
        QVERIFY(ShowOn(form, form.actViewTable));
        form.Grid->ActiveView()->SelectAll();
        TLayoutFormAnswerer answerer([](TAbstractLayoutForm& f) {
            // The row is filled in before Cancel, so there is a change that could have been
            // written.
            SetRows(static_cast<TMultiEditForm&>(f), {{QStringLiteral("Status"), QStringLiteral("x")}});
            static_cast<TMultiEditForm&>(f).btnCancel->click();
        });
        form.actMultiEdit->Execute();
        QCOMPARE(answerer.Shown(), 1);
        QCOMPARE(FileValue(QStringLiteral("SELECT COUNT(*) FROM tblCoins WHERE Status = 'x'")).toInt(), 0);
    }

    // Opened while items are still arriving: every item is in before the dialog opens, and the
    // selected ones are written.
    void openedDuringAHeldLoad() {
        const QString path = CollectionFixture::Create(*m_dir, 8);
        // The hold has to be in place before the database is opened, since opening starts the
        // load; that is why OpenItems is not used here.
        HoldItemsLoad();
        QVERIFY(m_dm->OpenDatabase(path));
        TLGWMainForm form;
        QVERIFY(ShowOn(form, form.actViewTable));
        const bool held = m_dm->qDS_Items.Loading();
        form.Grid->ActiveView()->SelectAll();
        // Counted before the command runs. If, say, 3 of the 8 items were in by then, just those 3
        // may be written, although all 8 are loaded when the dialog opens.
        const int selected = form.Grid->ActiveView()->SelectedRecordCount();
        QVERIFY(selected > 0);
        // Both start with values that fail the checks below, so a callback that did not run cannot
        // pass for a success.
        bool loading = true;
        int records = 0;
        TLayoutFormAnswerer answerer([&](TAbstractLayoutForm& f) {
            loading = m_dm->qDS_Items.Loading();
            records = m_dm->qDS_Items.RecordCount();
            SetRows(static_cast<TMultiEditForm&>(f), {{QStringLiteral("Status"), QStringLiteral("held")}});
            static_cast<TMultiEditForm&>(f).btnOK->click();
        });
        form.actMultiEdit->Execute();
        QCOMPARE(answerer.Shown(), 1);
        QVERIFY(held || records == 8);
        QVERIFY(!loading);
        QCOMPARE(records, 8);
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
        QCOMPARE(FileValue(QStringLiteral("SELECT COUNT(*) FROM tblCoins WHERE Status = 'held'")).toInt(),
                 selected);
    }

    // Cancel in the progress window after the second item: those two keep their values, the rest
    // not; told once, with no progress window left that could come back over the message.
    void stoppedHalfway() {
        QVERIFY(OpenItems(5));
        TLGWMainForm form;
        QVERIFY(ShowOn(form, form.actViewTable));
        form.Grid->ActiveView()->SelectAll();
        // Returning false stops the command: it goes on while 0 or 1 items are done and ends when
        // the count reaches 2.
        TCommandProgress::SetHook([](qint64 done, qint64) { return done < 2; });
        QStringList progressAtMessage;
        // Takes the place of the shared handler, to note which progress windows could still show
        // at the very moment the message comes.
        SetErrorMessageHandler([this, &progressAtMessage](const QString& text) {
            m_errors << text;
            progressAtMessage << ProgressWindowsThatCanShow();
        });
        // The handler above refers to a local list, so the shared one must be back before that
        // list is gone; the guard, declared after the list, sees to it even on an early return.
        const auto restore = qScopeGuard(
            [this] { SetErrorMessageHandler([this](const QString& text) { m_errors << text; }); });
        TLayoutFormAnswerer answerer([](TAbstractLayoutForm& f) {
            SetRows(static_cast<TMultiEditForm&>(f), {{QStringLiteral("Status"), QStringLiteral("x")}});
            static_cast<TMultiEditForm&>(f).btnOK->click();
        });
        form.actMultiEdit->Execute();
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors[0].contains(QStringLiteral("2 of 5")), qPrintable(m_errors[0]));
        QVERIFY2(progressAtMessage.isEmpty(), qPrintable(progressAtMessage.join(QLatin1Char('\n'))));
        QCOMPARE(FileValue(QStringLiteral("SELECT COUNT(*) FROM tblCoins WHERE Status = 'x'")).toInt(), 2);
        TLWDataSet& items = m_dm->qDS_Items;
        int inMemory = 0;
        // Counts the items changed in memory; each match adds 1. The result must equal the count
        // in the database, so the third item may not show a value that was not written.
        for (int row = 0; row < items.RecordCount(); ++row)
            inMemory +=
                items.Value(row, items.FieldByName(QStringLiteral("Status"))->Index()) == QStringLiteral("x");
        QCOMPARE(inMemory, 2);
        // The stop must not leave the data set in the middle of editing an item.
        QCOMPARE(items.State(), TLWDataSetState::Browse);
    }
};

// Provides a main() with a full application object, which the widgets need. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMultiEditForm)
#include "tst_MultiEditForm.moc"
