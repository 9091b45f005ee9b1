// The repository items and the editors they make, driven as a user drives them: typing, steps,
// the clear key, choosing from lists, the extra buttons, the stars of a rating, a caption that
// does not fit, and the picture editor's clipboard, files and web camera.

#include "PictureSamples.h"
#include "TCheckBoxEdit.h"
#include "TCheckBoxItem.h"
#include "TComboEdit.h"
#include "TComboItem.h"
#include "TCurrencyItem.h"
#include "TEditRepository.h"
#include "TGridEditorCell.h"
#include "TGridRoles.h"
#include "TImageComboEdit.h"
#include "TImageComboItem.h"
#include "TLabelEdit.h"
#include "TLabelItem.h"
#include "TLookupComboEdit.h"
#include "TLookupComboItem.h"
#include "TNumberEdit.h"
#include "TPictureEdit.h"
#include "TPictureItem.h"
#include "TRatingEdit.h"
#include "TRatingItem.h"
#include "TSpinItem.h"
#include "TWebCamDialog.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

using PictureSamples::Encode;
using PictureSamples::Filled;

// A list source as the lookup editors see one: headers carry field names.
QStandardItemModel* Mints(QObject* parent) {
    // The model belongs to the parent passed in, so a caller needs no delete; the test's owner
    // object must outlive every use of the model.
    auto* model = new QStandardItemModel(0, 2, parent);
    model->setHeaderData(0, Qt::Horizontal, QStringLiteral("ID"), TGridRole::FieldName);
    model->setHeaderData(1, Qt::Horizontal, QStringLiteral("Name"), TGridRole::FieldName);
    // The rows stand neither in key order nor in name order, so a list that shows them sorted must
    // have sorted them itself.
    const QList<QPair<int, const char*>> rows = {{7, "Perth Mint"}, {3, "Austrian mint"}, {12, "Royal Mint"}};
    for (const auto& r : rows) {
        auto* id = new QStandardItem;
        // The key is stored as a 64-bit number under the edit role. Setting it as the item's text
        // would make it a string, and lookups by number would then rest on a conversion.
        id->setData(qlonglong(r.first), Qt::EditRole);
        // appendRow hands both new items over to the model, which deletes them.
        model->appendRow({id, new QStandardItem(QString::fromLatin1(r.second))});
    }
    return model;
}

} // namespace

// Each test builds its own repository item, lets it make an editor where one is needed, and
// compares the display text, the edit value and the count of EditValueChanged signals. Qt Test
// runs the private slots as tests and calls a slot ending in _data first to fill the rows for the
// test of the same name. The item goes on steering its editors after they are made, which several
// tests use by changing the item later.
class TestEditors : public QObject {
    Q_OBJECT

private:
    TEditRepository m_repository;

private Q_SLOTS:
    // Runs once before all the tests. The expected texts use a point for decimals and a comma for
    // thousands, so the default locale must not come from the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void numberTexts_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("integer");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("display");
        // The picture has no comma, so 1234.567 is rounded to two decimals but not grouped:
        // 1234.57, then the literal unit.
        QTest::newRow("grams") << "0.## g" << false << QVariant(1234.567) << "1234.57 g";
        QTest::newRow("grouped") << ",0" << true << QVariant(1234567) << "1,234,567";
        // The part after the semicolon formats negative values and brings its own sign, here the
        // parentheses, so no minus is added to 1,234.5.
        QTest::newRow("negative in parentheses")
            << ",0.##;(,0.##)" << false << QVariant(-1234.5) << "(1,234.5)";
        // The percent sign is only a literal: 12.345 becomes 12.35% and is not multiplied by 100.
        QTest::newRow("percent") << ",0.00%;-,0.00%" << false << QVariant(12.345) << "12.35%";
        // Without a format an integer item rounds rather than cuts off: 1999.6 gives 2000, not
        // 1999.
        QTest::newRow("no format, whole") << "" << true << QVariant(1999.6) << "2000";
        QTest::newRow("no format, float") << "" << false << QVariant(0.125) << "0.125";
        // A null value bypasses the number format and shows the item's null text, without the
        // unit.
        QTest::newRow("null") << "0.## g" << false << QVariant() << "none";
        // A value held as text is converted to a number before it is formatted, so "2.25" is
        // rounded to 2.3 like any number.
        QTest::newRow("number as text") << "0.0 mm" << false << QVariant(QStringLiteral("2.25")) << "2.3 mm";
    }
    void numberTexts() {
        QFETCH(QString, format);
        QFETCH(bool, integer);
        QFETCH(QVariant, value);
        QFETCH(QString, display);
        TSpinItem item(QStringLiteral("spin"),
                       integer ? TNumberItem::TValueKind::Integer : TNumberItem::TValueKind::Float);
        item.SetDisplayFormat(format);
        item.SetNullText(QStringLiteral("none"));
        QCOMPARE(item.DisplayText(value), display);
    }

    // Under the locale of the row. A thousands separator counts only where the locale writes one:
    // between groups of three digits of the integer part.
    void numberFromText_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QVariant>("value");
        const QString us = QStringLiteral("en_US"), de = QStringLiteral("de_DE");
        QTest::newRow("plain") << us << "12.5" << true << QVariant(12.5);
        // The currency sign is dropped and the comma is accepted as a separator, since exactly
        // three digits stand between it and the decimal point.
        QTest::newRow("grouped with sign") << us << "$1,234.50" << true << QVariant(1234.5);
        QTest::newRow("parentheses") << us << "(20)" << true << QVariant(-20.0);
        QTest::newRow("minus") << us << "-7.25" << true << QVariant(-7.25);
        // Blank text is a successful read whose result is null. It is not an error, unlike text
        // that holds something other than a number.
        QTest::newRow("empty is null") << us << "  " << true << QVariant();
        QTest::newRow("letters") << us << "12 apples" << false << QVariant();
        QTest::newRow("two points") << us << "1.2.3" << false << QVariant();
        QTest::newRow("two groups") << us << "1,234,567.5" << true << QVariant(1234567.5);
        QTest::newRow("a group of two") << us << "1,23.4" << false << QVariant();
        QTest::newRow("a group of four") << us << "1,2345" << false << QVariant();
        // The first group may be shorter than three digits but not longer, so 1234,567 is refused
        // although its last group is complete.
        QTest::newRow("a first group of four") << us << "1234,567" << false << QVariant();
        QTest::newRow("separator in the fraction") << us << "1.234,567" << false << QVariant();
        // In German the two signs trade places: the point groups and the comma starts the
        // fraction, so 1.234,5 is 1234.5.
        QTest::newRow("German grouped") << de << "1.234,5" << true << QVariant(1234.5);
        QTest::newRow("German grouped with sign")
            << de << QStringLiteral("1.234.567,50 \u20ac") << true << QVariant(1234567.5);
        QTest::newRow("German plain") << de << "12,5" << true << QVariant(12.5);
        // The point is followed by three digits and therefore groups: the value is 1234, not
        // 1.234.
        QTest::newRow("German whole thousands") << de << "1.234" << true << QVariant(1234.0);
        // Only one digit follows the point, so it can't be a separator. The text is refused
        // instead of being read as 125 or 12.5.
        QTest::newRow("German point as decimal") << de << "12.5" << false << QVariant();
        QTest::newRow("German group of two") << de << "1.23,4" << false << QVariant();
        QTest::newRow("German doubled separator") << de << "1..234" << false << QVariant();
        QTest::newRow("German leading separator") << de << ".5" << false << QVariant();
        QTest::newRow("German trailing separator") << de << "1.234." << false << QVariant();
        QTest::newRow("German separator in the fraction") << de << "1,234.5" << false << QVariant();
        // A locale that groups with a blank takes any blank between digits as its separator.
        const QString fr = QStringLiteral("fr_FR");
        // The escape is the narrow no-break space, which a French locale writes between groups but
        // a user can hardly type; the next row has the plain space.
        QTest::newRow("French grouped") << fr << QStringLiteral("1\u202f234,5") << true << QVariant(1234.5);
        QTest::newRow("French grouped with a space") << fr << "1 234,5" << true << QVariant(1234.5);
        QTest::newRow("French with sign") << fr << QStringLiteral("12,5 \u20ac") << true << QVariant(12.5);
        // A blank obeys the same rule of three as the other separators, so "12 5" is not joined to
        // 125.
        QTest::newRow("French group of one") << fr << "12 5" << false << QVariant();
    }
    void numberFromText() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QFETCH(QVariant, value);
        // The item takes no locale of its own here, so the row's locale is made the default before
        // the text is read.
        QLocale::setDefault(QLocale(locale));
        TCurrencyItem item(QStringLiteral("money"));
        QVariant result;
        const bool read = item.ValueFromText(text, result);
        // The default is put back before the comparisons, because a failing QCOMPARE leaves the
        // function at once and the following rows and tests would otherwise run under this row's
        // locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(read, taken);
        // The value matters only for accepted text; in the refused rows the value column is just a
        // filler.
        if (taken)
            QCOMPARE(result, value);
    }

    // Typing, Enter, a refused text, the steps within the bounds, and the clear key.
    void numberEditor() {
        TSpinItem item(QStringLiteral("weight"), TNumberItem::TValueKind::Float);
        item.SetDisplayFormat(QStringLiteral("0.## oz"));
        item.SetEditFormat(QStringLiteral("0.## oz"));
        item.SetNullText(QStringLiteral("N/A"));
        item.SetMinValue(0.0);
        // The two increments differ by a factor of ten, so the results below show which one a step
        // used.
        item.SetIncrement(0.1);
        item.SetLargeIncrement(1.0);
        item.SetClearKey(true);
        item.SetOnGetValue([](const QString& text, QVariant& value, bool& error) {
            QString digits;
            for (const QChar c : text)
                if (c.isDigit() || c == QLatin1Char('.'))
                    digits += c;
            bool ok = false;
            const double n = digits.toDouble(&ok);
            error = !ok;
            if (ok)
                value = n;
        });
        QWidget window;
        // Declared after the item and the window, so it is destroyed before both: the editor never
        // outlives the item it refers to, and it is gone before the window deletes its children.
        std::unique_ptr<TCustomEdit> created(item.CreateEditor(&window));
        auto* edit = qobject_cast<TNumberEdit*>(created.get());
        // The cast gives null if the item made another kind of editor; the check stops the test
        // before the pointer is used.
        QVERIFY(edit);
        QSignalSpy changed(edit, &TCustomEdit::EditValueChanged);
        // Without the focus the display text, with it the text to edit.
        QCOMPARE(edit->LineEdit()->text(), QStringLiteral("N/A"));
        edit->SetEditValue(1.5);
        QCOMPARE(edit->LineEdit()->text(), QStringLiteral("1.5 oz"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A null value is set before focus comes, to show the change from "N/A" to an empty line:
        // the null text is for display and must not become text to edit.
        edit->SetEditValue(QVariant());
        edit->setFocus();
        // Focus arrives through the event loop, so the text is polled for a while instead of being
        // compared once.
        QTRY_COMPARE(edit->LineEdit()->text(), QString());
        edit->SetEditValue(1.5);

        edit->setFocus();
        // Either the editor or its inner line may report the focus, so both are accepted.
        QTRY_VERIFY(edit->hasFocus() || edit->LineEdit()->hasFocus());
        // Selecting everything makes the typed keys replace the shown text rather than add to it.
        edit->LineEdit()->selectAll();
        QTest::keyClicks(edit->LineEdit(), QStringLiteral("2.25 oz"));
        QTest::keyClick(edit->LineEdit(), Qt::Key_Return);
        QCOMPARE(edit->EditValue().toDouble(), 2.25);
        // Three calls of SetEditValue came before this and none was counted: the signal reports
        // what the user changes, not what the program sets.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!edit->HasError());

        edit->LineEdit()->selectAll();
        QTest::keyClicks(edit->LineEdit(), QStringLiteral(" oz"));
        // Here the text is validated directly, without Enter. The refusal returns false and marks
        // the error, while the last good value 2.25 stays and no change is signalled.
        QVERIFY(!edit->ValidateEdit());
        QVERIFY(edit->HasError());
        QCOMPARE(edit->EditValue().toDouble(), 2.25);
        QCOMPARE(changed.count(), 1);

        edit->SetEditValue(0.05);
        // 0.05 less the increment 0.1 would be -0.05, so the step stops at the minimum 0.0. It
        // still counts as a change.
        edit->Step(-1);
        QCOMPARE(edit->EditValue().toDouble(), 0.0);
        // The second argument picks the large increment: 0.0 + 1.0 gives 1.0. The Up key below
        // uses the small one and reaches 1.1.
        edit->Step(1, true);
        QCOMPARE(edit->EditValue().toDouble(), 1.0);
        QTest::keyClick(edit->findChild<QAbstractSpinBox*>(), Qt::Key_Up);
        QCOMPARE(edit->EditValue().toDouble(), 1.1);
        // Alt+Backspace is the clear key that SetClearKey enabled. It sets null, not 0.0, even
        // though the item has a minimum.
        QTest::keyClick(edit->findChild<QAbstractSpinBox*>(), Qt::Key_Backspace, Qt::AltModifier);
        QVERIFY(!edit->EditValue().isValid());
        // One typed value, three steps and one clear make five. The refused text and the value
        // 0.05 set by the program add nothing.
        QCOMPARE(changed.count(), 5);
    }

    void imageComboValues() {
        TImageComboItem item(QStringLiteral("metals"));
        item.SetDefaultDescription(QStringLiteral("unknown"));
        // The values deliberately mix numbers with a string, and none of the numbers 0 and 3 can
        // be taken for a plain row index throughout: Palladium has value 3 but stands in row 1.
        item.Items() = {{QVariant(qlonglong(0)), QStringLiteral("Gold"), -1},
                        {QVariant(qlonglong(3)), QStringLiteral("Palladium"), -1},
                        {QVariant(QStringLiteral("ab")), QStringLiteral("Letters"), -1}};
        // An int, a double and a numeric string all find the entry stored as a 64-bit 3, because
        // numbers are matched by value and not by variant type.
        QCOMPARE(item.DisplayText(3), QStringLiteral("Palladium"));
        QCOMPARE(item.DisplayText(3.0), QStringLiteral("Palladium"));
        QCOMPARE(item.DisplayText(QStringLiteral("3")), QStringLiteral("Palladium"));
        // Strings are matched with their case, so "AB" misses "ab" and gives the default
        // description, as null does.
        QCOMPARE(item.DisplayText(QStringLiteral("AB")), QStringLiteral("unknown"));
        QCOMPARE(item.DisplayText(QVariant()), QStringLiteral("unknown"));
        // 1 is the row of Palladium but no entry's value, so the default description shows that
        // rows aren't mistaken for values.
        QCOMPARE(item.DisplayText(1), QStringLiteral("unknown"));

        QWidget window;
        std::unique_ptr<TCustomEdit> created(item.CreateEditor(&window));
        auto* edit = qobject_cast<TImageComboEdit*>(created.get());
        QVERIFY(edit);
        QSignalSpy changed(edit, &TCustomEdit::EditValueChanged);
        edit->SetEditValue(3);
        QCOMPARE(edit->ComboBox()->currentText(), QStringLiteral("Palladium"));
        // QComboBox emits activated only for a choice by the user, so the test emits it by hand to
        // stand for one. The editor then takes the value of row 0.
        Q_EMIT edit->ComboBox()->activated(0);
        QCOMPARE(edit->EditValue(), QVariant(qlonglong(0)));
        // Only the choice counts; setting 3 from the program did not signal.
        QCOMPARE(changed.count(), 1);
        edit->SetEditValue(QVariant());
        // Null selects no row at all. Falling back to row 0 would show Gold for a missing value.
        QCOMPARE(edit->ComboBox()->currentIndex(), -1);
    }

    // A lookup takes its rows from a model that may change, lists them by text, and keeps a key.
    void lookupCombo() {
        QObject owner;
        QStandardItemModel* mints = Mints(&owner);
        TLookupComboItem item(QStringLiteral("mints"));
        bool sourceThere = false;
        // The source is a function that is asked again later, so the model may appear after the
        // item is set up. While it returns null, lookups give an empty text.
        item.SetListSource([&]() -> QAbstractItemModel* { return sourceThere ? mints : nullptr; });
        QCOMPARE(item.DisplayText(7), QString());
        sourceThere = true;
        QCOMPARE(item.DisplayText(7), QStringLiteral("Perth Mint"));
        // The key may come as text: "12" finds the row whose stored key is the number 12.
        QCOMPARE(item.DisplayText(QStringLiteral("12")), QStringLiteral("Royal Mint"));
        QCOMPARE(item.DisplayText(99), QString());
        // Renaming the row in the model must show in the next lookup, so a text remembered from
        // the call before can't be reused unchecked.
        mints->item(0, 1)->setText(QStringLiteral("The Perth Mint"));
        QCOMPARE(item.DisplayText(7), QStringLiteral("The Perth Mint"));

        QWidget window;
        std::unique_ptr<TCustomEdit> created(item.CreateEditor(&window));
        auto* edit = qobject_cast<TLookupComboEdit*>(created.get());
        QVERIFY(edit);
        // The list is sorted by text: Austrian, Royal, The Perth. The model's own order would put
        // The Perth Mint first.
        QCOMPARE(edit->ComboBox()->itemText(0), QStringLiteral("Austrian mint"));
        QCOMPARE(edit->ComboBox()->itemText(2), QStringLiteral("The Perth Mint"));
        edit->SetEditValue(12);
        QCOMPARE(edit->ComboBox()->currentText(), QStringLiteral("Royal Mint"));
        // Row 0 of the sorted list is Austrian mint, so the editor must store key 3. Taking row 0
        // of the model instead would store 7.
        Q_EMIT edit->ComboBox()->activated(0);
        QCOMPARE(edit->EditValue().toLongLong(), 3);
        // A mint added to the source is listed at once.
        auto* id = new QStandardItem;
        id->setData(qlonglong(30), Qt::EditRole);
        mints->appendRow({id, new QStandardItem(QStringLiteral("Alpha Mint"))});
        // The new row sorts to the top and pushes Austrian mint from row 0 to row 1. The selection
        // must follow the key 3, not the row number, or the shown mint would change by itself.
        QCOMPARE(edit->ComboBox()->itemText(0), QStringLiteral("Alpha Mint"));
        QCOMPARE(edit->ComboBox()->currentText(), QStringLiteral("Austrian mint"));
        QCOMPARE(item.DisplayText(30), QStringLiteral("Alpha Mint"));
    }

    // The second button runs its action, then the item's handler.
    void extraButtons() {
        TComboItem item(QStringLiteral("purity"));
        item.Items() = {QStringLiteral(".999"), QStringLiteral(".9999")};
        QAction action;
        QStringList order;
        QObject::connect(&action, &QAction::triggered, [&] { order << QStringLiteral("action"); });
        // The item already has one button at index 0, so this one gets index 1; that number also
        // appears in the object name Button1 and in the handler's argument.
        item.Buttons().append(TEditButton{TEditButtonKind::Ellipsis, true, &action, &item});
        // Action and handler write to the same list, which makes their order visible, not just the
        // fact that both ran.
        item.SetOnButtonClick(
            [&](TCustomEdit&, int index) { order << QStringLiteral("handler %1").arg(index); });
        QWidget window;
        std::unique_ptr<TCustomEdit> created(item.CreateEditor(&window));
        auto* button = created->findChild<QToolButton*>(QStringLiteral("Button1"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(order, QStringList({QStringLiteral("action"), QStringLiteral("handler 1")}));
        // A button that is not visible is not shown.
        item.Buttons()[1].Visible = false;
        // An editor already made takes over the changed button list when it is bound to the item
        // again.
        created->Rebind(item);
        // findChild also finds hidden widgets, so the button must really be gone and not merely
        // hidden.
        QVERIFY(!created->findChild<QToolButton*>(QStringLiteral("Button1")));
        // The entries follow the item when it is bound again.
        auto* combo = qobject_cast<TComboEdit*>(created.get());
        // This text is not among the entries; the combo accepts it, and binding again below must
        // refresh the list without losing it.
        combo->SetEditValue(QStringLiteral("typed"));
        item.Items() << QStringLiteral(".99999");
        combo->Rebind(item);
        QCOMPARE(combo->Entries().size(), 3);
        QCOMPARE(combo->EditValue(), QVariant(QStringLiteral("typed")));
        // The clear key empties the typed text, though the line of the list has the keys.
        item.SetClearKey(true);
        // The item is not bound again after SetClearKey, so the editor has to look up the setting
        // when the key arrives.
        QSignalSpy changed(combo, &TCustomEdit::EditValueChanged);
        QTest::keyClick(combo->ComboBox()->lineEdit(), Qt::Key_Backspace, Qt::AltModifier);
        QVERIFY(!combo->EditValue().isValid());
        QCOMPARE(changed.count(), 1);
    }

    void checkBoxAndRating() {
        TCheckBoxItem check(QStringLiteral("check"));
        // Null reads as False in the text, and "1" as True; the editor below still keeps null
        // apart from false.
        QCOMPARE(check.DisplayText(QVariant()), QStringLiteral("False"));
        QCOMPARE(check.DisplayText(QStringLiteral("1")), QStringLiteral("True"));
        QCOMPARE(check.DisplayText(qlonglong(0)), QStringLiteral("False"));
        QWidget window;
        window.resize(200, 100);
        std::unique_ptr<TCustomEdit> box(check.CreateEditor(&window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        box->SetEditValue(QVariant());
        QVERIFY(!box->findChild<QCheckBox*>()->isChecked());
        // The box looks unchecked, but showing null must not turn the value into false. Only the
        // click writes a value, and the first one gives true.
        QVERIFY(!box->EditValue().isValid());
        QTest::mouseClick(box->findChild<QCheckBox*>(), Qt::LeftButton);
        QCOMPARE(box->EditValue(), QVariant(true));

        TRatingItem rating(QStringLiteral("rating"));
        rating.SetStep(0.5);
        // 3.3 is rounded to the nearest step of 0.5, which is 3.5. Values outside the range are
        // held at 0 and 5.
        QCOMPARE(rating.Bounded(3.3), 3.5);
        QCOMPARE(rating.Bounded(9), 5.0);
        QCOMPARE(rating.Bounded(-1), 0.0);
        QCOMPARE(rating.DisplayText(4.5), QStringLiteral("4.5"));
        std::unique_ptr<TCustomEdit> created(rating.CreateEditor(&window));
        auto* stars = qobject_cast<TRatingEdit*>(created.get());
        QVERIFY(stars);
        // A star takes 18 pixels here and its left half counts as half a star: 2 gives 0.5, 12
        // lies past the middle at 9 and gives 1.0, and 57 is three stars plus 3 pixels, so 3.5.
        QCOMPARE(stars->RatingAt(2), 0.5);
        QCOMPARE(stars->RatingAt(12), 1.0);
        QCOMPARE(stars->RatingAt(18 * 3 + 3), 3.5);
        stars->setGeometry(0, 40, 120, 24);
        // The window is already visible, and a child added to a visible parent stays hidden until
        // it is shown itself.
        stars->show();
        // The mouse and keys go to the inner widget that holds the focus for the editor, not to
        // the editor's frame.
        QWidget* surface = stars->focusProxy();
        // x is 48: two full stars take 36 pixels and 12 more reach the right half of the third, so
        // the rating is 3.0. The Left key then takes off one step of 0.5.
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(18 * 2 + 12, 8));
        QCOMPARE(stars->EditValue().toDouble(), 3.0);
        QTest::keyClick(surface, Qt::Key_Left);
        QCOMPARE(stars->EditValue().toDouble(), 2.5);
    }

    // A check box drawn in a cell stands where its alignment puts it; right to left, left and
    // right swap places, as they do for the texts.
    void checkBoxInACell_data() {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("rightToLeft");
        // The expected place as a third of the cell's width: 0 is left, 1 the middle, 2 right.
        QTest::addColumn<int>("third");
        QTest::newRow("left") << int(Qt::AlignLeft) << false << 0;
        QTest::newRow("right") << int(Qt::AlignRight) << false << 2;
        QTest::newRow("centre") << int(Qt::AlignHCenter) << false << 1;
        QTest::newRow("left, right to left") << int(Qt::AlignLeft) << true << 2;
        QTest::newRow("right, right to left") << int(Qt::AlignRight) << true << 0;
        QTest::newRow("centre, right to left") << int(Qt::AlignHCenter) << true << 1;
        // AlignAbsolute tells Qt not to mirror, so left stays left even from right to left.
        QTest::newRow("absolute left, right to left") << int(Qt::AlignLeft | Qt::AlignAbsolute) << true << 0;
    }
    void checkBoxInACell() {
        QFETCH(int, alignment);
        QFETCH(bool, rightToLeft);
        QFETCH(int, third);
        TCheckBoxItem check(QStringLiteral("check"));
        check.SetAlignment(Qt::Alignment(alignment) | Qt::AlignVCenter);
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), true, TGridRole::EditValue);
        QImage image(150, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The direction is set on the painter itself, as there is no widget here to take it from.
        painter.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        TGridEditorCell::Paint(painter, image.rect(), &check, model.index(0, 0), nullptr);
        painter.end();
        // The bounds start crossed. If nothing is drawn, right stays at -1 and the check after the
        // loops fails instead of passing on a blank cell.
        int left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        QVERIFY(right >= left);
        // Integer arithmetic turns the middle of the drawn pixels into a third of 150. A middle of
        // 75 gives 75 * 3 / 150 = 1, and one of 140 gives 420 / 150 = 2.
        QCOMPARE((left + right) / 2 * 3 / image.width(), third);
    }

    // Right to left, a cell's text stands on the right and reads as it does left to right.
    void textInACellKeepsItsOwnDirection() {
        QStandardItemModel model(1, 1);
        const QRect cell(0, 0, 150, 30);
        // Both texts would be reordered in a right-to-left paragraph: the unit would move before
        // the number, and the leading point would go to the other end.
        for (const QString& text : {QStringLiteral("0.5 oz"), QStringLiteral(".9999")}) {
            model.setData(model.index(0, 0), text, TGridRole::DisplayText);
            QImage mirrored(cell.size(), QImage::Format_RGB32), expected(cell.size(), QImage::Format_RGB32);
            mirrored.fill(Qt::white);
            expected.fill(Qt::white);
            {
                QPainter painter(&mirrored);
                painter.setLayoutDirection(Qt::RightToLeft);
                // With no item the cell is drawn from the display text of the index.
                TGridEditorCell::Paint(painter, cell, nullptr, model.index(0, 0), nullptr);
            }
            {
                QPainter painter(&expected);
                // The reference is drawn by a left-to-right painter and only aligned to the right,
                // so the position is mirrored but the reading order is not.
                painter.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, text);
            }
            // The images must match pixel for pixel, so even a margin on one side would fail; the
            // message names the text concerned.
            QVERIFY2(mirrored == expected, qPrintable(text));
        }
    }

    void labelEllipsis() {
        TLabelItem item(QStringLiteral("caption"));
        QWidget window;
        window.resize(300, 40);
        std::unique_ptr<TCustomEdit> created(item.CreateEditor(&window));
        auto* label = qobject_cast<TLabelEdit*>(created.get());
        QVERIFY(label);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        label->resize(80, 20);
        // The ampersand must come through as a plain character. QLabel can take it for a shortcut
        // mark, which would drop it from the text shown.
        const QString text = QStringLiteral("Gold & Silver: 1 oz American Eagle Proof 2019");
        label->SetEditValue(text);
        QVERIFY(label->ShownText().endsWith(QChar(0x2026)));
        QVERIFY(label->ShownText().size() < text.size());
        // The full text must be reachable as a tool tip while it is cut; it may sit on the editor
        // or on the label inside.
        QCOMPARE(label->toolTip().isEmpty() ? label->findChild<QLabel*>()->toolTip() : label->toolTip(),
                 text);
        // The cut text is worked out again on resizing, from the full value and not from the
        // shortened text.
        label->resize(2000, 20);
        QCOMPARE(label->ShownText(), text);
    }

    // A copied picture keeps its own format when pasted; a read-only picture takes nothing.
    void pictureClipboardAndFiles() {
        TPictureItem item(QStringLiteral("picture"));
        item.SetMenuItems(TPictureItem::miAll);
        QStringList told;
        // Messages are collected in a list, so failures can be counted and compared.
        item.SetOnMessage([&told](const QString& text) { told << text; });
        QWidget window;
        std::unique_ptr<TCustomEdit> first(item.CreateEditor(&window));
        std::unique_ptr<TCustomEdit> second(item.CreateEditor(&window));
        auto* source = qobject_cast<TPictureEdit*>(first.get());
        auto* target = qobject_cast<TPictureEdit*>(second.get());
        // JPEG loses detail at each encoding, so equal bytes after the paste show that the file
        // itself travelled and was not decoded and encoded again.
        const QByteArray jpeg = Encode(Filled(40, 30, Qt::darkCyan), "jpeg");
        source->SetEditValue(jpeg);
        QCOMPARE(source->Picture().Format(), QByteArray("jpeg"));
        QSignalSpy changed(target, &TCustomEdit::EditValueChanged);
        source->CopyToClipboard();
        target->PasteFromClipboard();
        QCOMPARE(target->EditValue(), QVariant(jpeg));
        QCOMPARE(changed.count(), 1);
        // A picture from elsewhere, without file bytes, becomes a PNG.
        auto* data = new QMimeData;
        data->setImageData(Filled(5, 5, Qt::yellow));
        // The clipboard takes ownership of the mime data, so it is not deleted here.
        QApplication::clipboard()->setMimeData(data);
        target->PasteFromClipboard();
        QCOMPARE(target->Picture().Format(), QByteArray("png"));
        QCOMPARE(target->Picture().Image().size(), QSize(5, 5));
        target->ClearPicture();
        QVERIFY(!target->EditValue().isValid());
        // Two pastes and one clear make three signals.
        QCOMPARE(changed.count(), 3);

        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("saved.jpg"));
        QVERIFY(source->SaveToFile(saved));
        QVERIFY(target->LoadFromFile(saved));
        QCOMPARE(target->EditValue(), QVariant(jpeg));
        // The folder does not exist and saving does not create it. The single message counted next
        // also shows that the successful save and load said nothing.
        QVERIFY(!target->SaveToFile(dir.filePath(QStringLiteral("missing/folder/x.jpg"))));
        QCOMPARE(told.size(), 1);
        // A file larger than any picture is refused before it is read.
        QFile big(dir.filePath(QStringLiteral("big.png")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // resize gives the file its length without writing picture data; one byte over the limit
        // is the smallest size to be refused.
        QVERIFY(big.resize(PictureEditMaxFileSize + 1));
        big.close();
        QVERIFY(!target->LoadFromFile(big.fileName()));
        QCOMPARE(told.last(), QStringLiteral("The file is too large to be a picture."));
        // A refused file leaves the picture that was there before.
        QCOMPARE(target->EditValue(), QVariant(jpeg));

        // Set on the item after the editors were made and without binding them again, yet it takes
        // effect at once. The clipboard still holds the yellow picture, so the paste below has
        // something to refuse.
        item.SetReadOnly(true);
        target->ClearPicture();
        target->PasteFromClipboard();
        QVERIFY(!target->LoadFromFile(saved));
        QCOMPARE(target->EditValue(), QVariant(jpeg));
        // The menu offers what can be done now.
        std::unique_ptr<QMenu> menu(target->CreateContextMenu());
        QVERIFY(menu);
        QStringList enabled;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isEnabled())
                enabled << a->text();
        // Reading stays possible in a read-only editor that holds a picture, so only copying and
        // saving are enabled. Entries that would change the value are absent or disabled.
        QCOMPARE(enabled, QStringList({QStringLiteral("&Copy"), QStringLiteral("&Save as...")}));
    }

    // Without a camera the capture says so and takes nothing.
    void webCameraAbsent() {
        if (TWebCamDialog::CameraAvailable())
            QSKIP("This machine has a camera.");
        // The picture is filled beforehand so that the size check below can show that a failed
        // capture leaves the caller's image alone.
        QImage photo = Filled(2, 2, Qt::red);
        QString problem;
        QVERIFY(!TWebCamDialog::Capture(nullptr, photo, problem));
        QCOMPARE(problem, QStringLiteral("No web camera was found."));
        QCOMPARE(photo.size(), QSize(2, 2));
        const QByteArray jpeg = TWebCamDialog::EncodePhoto(Filled(16, 12, Qt::gray));
        // Encoding needs no camera, so it is tested here too. FF D8 are the two bytes that open
        // every JPEG file.
        QVERIFY(jpeg.startsWith("\xff\xd8"));
    }
};

// Widgets need a QApplication, which this macro creates. The moc file follows because the class
// with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestEditors)
#include "tst_editors.moc"
