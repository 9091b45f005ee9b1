// The card view over any model with the grid roles: zoom by Ctrl + wheel with its rounding and
// bounds, cards stretched to the view's width, sorting by several items, selection and the focused
// record, copying, double clicks, layouts by field name, and pictures decoded only for the cards
// painted.

#include "TGrid.h"
#include "TGridCardView.h"
#include "TGridCustomizationForm.h"
#include "TGridFilterBuilder.h"
#include "TGridRoles.h"
#include "TGridViewLayout.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Records 0 .. n - 1 with the fields Name ("Item i"), Metal (i % 3), Year (2000 + i % 5) and
// Picture; it counts what views ask for.
class TCountingModel : public QAbstractTableModel, public TGridPictureSource {
public:
    // Sets the number of records, which then stays fixed; cell values are computed from the row
    // number alone, so a test can work out the expected result by arithmetic.
    explicit TCountingModel(int rows) : m_rows(rows) {}

    // The counters are mutable because data() and CellPicture() are const. Tests clear them just
    // before the step they measure.
    mutable QSet<int> TextRows;    // rows whose display text was read
    mutable QSet<int> PictureRows; // rows whose picture was asked for
    mutable QSize LastPictureSize;
    // While false, CellPicture() still records the request but returns a null image, as a source
    // whose picture is not ready yet.
    bool PicturesAtHand = true;

    // A valid parent has no children, which keeps the model a flat table.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& index, int role) const override {
        const int row = index.row();
        switch (role) {
        case TGridRole::DisplayText:
            // DisplayText reads alone are counted; values read for sorting or editing leave
            // TextRows as it is.
            TextRows.insert(row);
            return Text(row, index.column());
        case TGridRole::SortValue:
        case TGridRole::EditValue:
            // Metal and Year are given as numbers so that they compare numerically, the other
            // columns as their text. Record 7 gives 1 for Metal and 2002 for Year.
            return index.column() == 1   ? QVariant(row % 3)
                   : index.column() == 2 ? QVariant(2000 + row % 5)
                                         : QVariant(Text(row, index.column()));
        case TGridRole::Key:
            // Keys start at 100 so that a key can't be mistaken for a row or record index: record
            // 4 has key 104.
            return QVariant(qlonglong(100 + row));
        default:
            return {};
        }
    }
    // The field name and the caption differ on purpose, so a test can tell which one was used:
    // section 2 is "Year" as FieldName and "The year" as DisplayRole.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const char* names[] = {"Name", "Metal", "Year", "Picture"};
        if (orientation != Qt::Horizontal || section < 0 || section > 3)
            return {};
        if (role == TGridRole::FieldName)
            return QString::fromLatin1(names[section]);
        if (role == Qt::DisplayRole)
            return QStringLiteral("The %1").arg(QString::fromLatin1(names[section]).toLower());
        return {};
    }
    // The row and size are noted before PicturesAtHand is checked, so a request counts even when
    // no picture comes back.
    QImage CellPicture(const QModelIndex& index, const QSize& size) const override {
        PictureRows.insert(index.row());
        LastPictureSize = size;
        if (!PicturesAtHand)
            return {};
        // The picture is as wide as asked but half as high, so it doesn't have the proportions of
        // the size requested.
        QImage image(size.width(), size.height() / 2, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    }
    static QString Text(int row, int column) {
        switch (column) {
        case 0:
            return QStringLiteral("Item %1").arg(row);
        case 1:
            return QStringLiteral("Metal %1").arg(row % 3);
        case 2:
            return QString::number(2000 + row % 5);
        default:
            return {};
        }
    }

private:
    int m_rows;
};

// A card view of the four fields over model, shown at size.
struct TShownView {
    // Item indexes follow the AddItem order and are not model columns: item 0 is Picture (column
    // 3), 1 is Name (column 0), 2 is Metal (column 1) and 3 is Year (column 2).
    TGridCardView View{QStringLiteral("GridThumbsView")};
    // The model is taken by reference and used by the view until the end, so tests declare the
    // model before this struct and it is destroyed after it.
    explicit TShownView(QAbstractItemModel& model, QSize size = {800, 600}) {
        View.AddItem(QStringLiteral("Picture"), TGridCardItemKind::Picture);
        View.AddItem(QStringLiteral("Name"), TGridCardItemKind::Label);
        View.SetItemLines(1, 2);
        View.AddItem(QStringLiteral("Metal"));
        View.AddItem(QStringLiteral("Year"));
        View.SetSourceModel(&model);
        View.SetCardWidth(200);
        View.resize(size);
        View.show();
        // Lays the cards out at once, so that tests can read visualRect() without running the
        // event loop first.
        View.doItemsLayout();
    }
};

// Sends one wheel event to the middle of target. A delta of 120 is one notch of an ordinary wheel;
// touchpads send smaller ones. sendEvent() delivers synchronously, so the effect can be checked as
// soon as this returns.
void wheel(QWidget* target, int delta, Qt::KeyboardModifiers modifiers,
           Qt::MouseButtons buttons = Qt::NoButton) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), buttons, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace

// Qt Test runs each private slot as a test, once per row of the matching _data slot where there is
// one. Each test builds its own model and view; what they share is the clipboard and the static
// test hooks, so a test clears or resets those itself.
class TestGridCardView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void zoomedCardWidth_data();
    void zoomedCardWidth();
    void ctrlWheelZooms_data();
    void ctrlWheelZooms();
    void cardsStretchToTheViewsWidth();
    void sortedByItemsInTheirOrder();
    void selectionAndFocusAreRecords();
    void copiesTheSelectedRecordsAsText();
    void doubleClickOnACardOnly();
    void layoutRoundTripKeepsTheCardWidth();
    void onlyPaintedCardsAreRead();
    void picturesArriveLater();
    void findPanelFiltersTheCards();
    void filterBuilderAndFilterBar();
    void customisationShowsAndHidesRows();
    void selectedCardsLabelsTakeTheHighlightedText();
    void focusedWhileHiddenScrollsWhenShown_data();
    void focusedWhileHiddenScrollsWhenShown();
};

void TestGridCardView::zoomedCardWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("expected");
    // A step changes the width by a tenth, and an exact half rounds to the even neighbour: 65 *
    // 0.9 = 58.5 gives 58, while 55 * 0.9 = 49.5 gives 50. Plain rounding up of halves would give
    // 59 in this row.
    QTest::newRow("down, 58.5 to even") << 65 << -1 << 58;
    QTest::newRow("up, 82.5 to even") << 75 << 1 << 82;
    QTest::newRow("down, 49.5 to even") << 55 << -1 << 50;
    QTest::newRow("up from the form's width") << 209 << 1 << 230;
    QTest::newRow("down from the form's width") << 209 << -1 << 188;
    // 209 goes to 188 (188.1) and then to 169 (169.2).
    QTest::newRow("two steps down") << 209 << -2 << 169;
    QTest::newRow("down to the minimum") << 45 << -1 << 40;
    // 41 * 0.9 = 36.9 lies under the lower bound, so the result is held at 40.
    QTest::newRow("never below the minimum") << 41 << -1 << 40;
    QTest::newRow("many steps down end at the minimum") << 209 << -50 << 40;
    QTest::newRow("up from the minimum") << 40 << 1 << 44;
    QTest::newRow("no step") << 123 << 0 << 123;
}

void TestGridCardView::zoomedCardWidth() {
    QFETCH(int, width);
    QFETCH(int, steps);
    QFETCH(int, expected);
    QCOMPARE(TGridCardView::ZoomedCardWidth(width, steps), expected);
}

void TestGridCardView::ctrlWheelZooms_data() {
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("expected");
    const int ctrl = int(Qt::ControlModifier);
    // All rows start from a card width of 200, so 200 as the expected value means that no zoom
    // took place.
    QTest::newRow("a wheel step up") << QList<int>{120} << ctrl << 0 << 220;
    QTest::newRow("a wheel step down") << QList<int>{-120} << ctrl << 0 << 180;
    // Each delta is a third of a notch; the view has to keep the remainder between events, as 40 +
    // 40 + 40 = 120 makes one step.
    QTest::newRow("touchpad deltas summed to one step") << QList<int>{40, 40, 40} << ctrl << 0 << 220;
    QTest::newRow("touchpad deltas short of a step") << QList<int>{40, 40} << ctrl << 0 << 200;
    // 240 is two notches in one event: 200 to 220, then 220 to 242.
    QTest::newRow("two steps at once") << QList<int>{240} << ctrl << 0 << 242;
    QTest::newRow("shift as well") << QList<int>{-120} << int(Qt::ControlModifier | Qt::ShiftModifier) << 0
                                   << 200;
    QTest::newRow("no ctrl") << QList<int>{-120} << 0 << 0 << 200;
    QTest::newRow("a button held") << QList<int>{-120} << ctrl << int(Qt::LeftButton) << 200;
}

void TestGridCardView::ctrlWheelZooms() {
    QFETCH(QList<int>, deltas);
    QFETCH(int, modifiers);
    QFETCH(int, buttons);
    QFETCH(int, expected);
    // With 200 records the cards don't fit in the view, which gives the scroll bar the range that
    // the Shift row needs.
    TCountingModel model(200);
    TShownView shown(model);
    shown.View.SetZoomEnabled(true);
    QCOMPARE(shown.View.CardWidth(), 200);
    const int scrolled = shown.View.verticalScrollBar()->value();
    for (int delta : deltas)
        wheel(shown.View.viewport(), delta, Qt::KeyboardModifiers(modifiers), Qt::MouseButtons(buttons));
    QCOMPARE(shown.View.CardWidth(), expected);
    // Singles out the data row with Shift held: there the wheel must have scrolled the view
    // instead of zooming it.
    if (expected == 200 && (modifiers & Qt::ShiftModifier))
        QVERIFY(shown.View.verticalScrollBar()->value() != scrolled);
}

void TestGridCardView::cardsStretchToTheViewsWidth() {
    TCountingModel model(50);
    TShownView shown(model, {900, 600});
    shown.View.SetCardIndent(7);
    shown.View.SetStretchCards(true);
    // One indent stands before the first card and one after each card. For a viewport 885 wide,
    // room is 878, perRow is 878 / 207 = 4 and the stretched width is 878 / 4 - 7 = 212, with
    // integer division throughout.
    const int room = shown.View.viewport()->width() - 7;
    const int perRow = room / (200 + 7);
    QCOMPARE(shown.View.CardSize().width(), room / perRow - 7);
    // The cards of a row lie side by side with the indent between them, within the view.
    const QRect first = shown.View.visualRect(shown.View.model()->index(0, 0));
    // The last card of the first row; the card at index perRow must already start below it.
    const QRect last = shown.View.visualRect(shown.View.model()->index(perRow - 1, 0));
    QCOMPARE(first.left(), 7);
    QCOMPARE(last.top(), first.top());
    QVERIFY(last.right() <= shown.View.viewport()->width() - 7);
    QVERIFY(shown.View.visualRect(shown.View.model()->index(perRow, 0)).top() > first.bottom());
    // Pictures at most square: the picture row is no higher than the card's inner width.
    const int picture = shown.View.CardLayout().PlaceOf(0)->Value.height();
    // The place is asked for again after the change instead of keeping the earlier pointer, as the
    // setting gives the card a new layout.
    shown.View.SetPicturesAtMostSquare(true);
    QVERIFY(shown.View.CardLayout().PlaceOf(0)->Value.height() <= picture);
    QCOMPARE(shown.View.CardLayout().PlaceOf(0)->Value.height(),
             shown.View.CardLayout().PlaceOf(0)->Value.width());
    // Without stretching a card keeps its width.
    shown.View.SetStretchCards(false);
    QCOMPARE(shown.View.CardSize().width(), 200);
}

void TestGridCardView::sortedByItemsInTheirOrder() {
    // Fifteen records hold each pair of 3 metals and 5 years exactly once, so no two records tie
    // and the expected order is unique.
    TCountingModel model(15);
    TShownView shown(model);
    TGridCardView& v = shown.View;
    // The second argument of SetItemSorting is the rank among the sort items: 0 sorts first, 1
    // decides between records equal in the first.
    v.BeginUpdate();
    v.SetItemSorting(2, 0, TGridSortOrder::Ascending);  // Metal first
    v.SetItemSorting(3, 1, TGridSortOrder::Descending); // then Year, descending
    v.EndUpdate();
    QList<int> records;
    for (int row = 0; row < v.RowCount(); ++row)
        records.append(v.Row(row).RecordIndex);
    // Metal 0: records 0, 3, 6, 9, 12 with years 2000, 2003, 2001, 2004, 2002.
    QCOMPARE(records.mid(0, 5), (QList<int>{9, 3, 12, 6, 0}));
    // Metal must not decrease from one row to the next, which shows that it stays the leading sort
    // item over all the rows.
    for (int row = 1; row < records.size(); ++row)
        QVERIFY(records[row - 1] % 3 <= records[row] % 3);
    // No sort items: the records' own order.
    v.SetItemSorting(2, -1, TGridSortOrder::None);
    v.SetItemSorting(3, -1, TGridSortOrder::None);
    QCOMPARE(v.Row(0).RecordIndex, 0);
    QCOMPARE(v.Row(14).RecordIndex, 14);
}

void TestGridCardView::selectionAndFocusAreRecords() {
    TCountingModel model(9);
    TShownView shown(model);
    TGridCardView& v = shown.View;
    // Sorting by year makes rows and records differ, so a mix-up of the two shows: record 4, the
    // only one of 2004, comes to row 0.
    v.SetItemSorting(3, 0, TGridSortOrder::Descending);
    // The spies are attached after the sorting, so they count just the changes made from here on.
    QSignalSpy focus(v.Events(), &TGridViewEvents::FocusedRecordChanged);
    QSignalSpy selection(v.Events(), &TGridViewEvents::SelectionChanged);
    // Takes a record index, not a row. Focusing a record this way also selects it.
    v.SetFocusedRecordIndex(7);
    QCOMPARE(v.FocusedRecordIndex(), 7);
    QCOMPARE(v.Row(v.FocusedRowIndex()).RecordIndex, 7);
    QCOMPARE(v.SelectedRecordIndexes(), QList<int>{7});
    QCOMPARE(focus.count(), 1);
    QVERIFY(selection.count() >= 1);
    // A click with Ctrl adds a record; the focus moves to it.
    const QRect other = v.visualRect(v.model()->index(0, 0));
    QTest::mouseClick(v.viewport(), Qt::LeftButton, Qt::ControlModifier, other.center());
    QCOMPARE(v.SelectedRecordCount(), 2);
    QCOMPARE(v.FocusedRecordIndex(), v.Row(0).RecordIndex);
    QVERIFY(v.SelectedRecordIndexes().contains(7));
    v.SelectAll();
    QCOMPARE(v.SelectedRecordCount(), 9);
    // The selected records come back in ascending record order, although the rows are sorted by
    // year.
    QCOMPARE(v.SelectedRecordIndexes(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    v.ClearSelection();
    QCOMPARE(v.SelectedRecordCount(), 0);
    // The first argument of these calls is a record and the second an item: item 2 is Metal, 4 % 3
    // = 1, and item 3 is Year, 2000 + 4 % 5 = 2004.
    QCOMPARE(v.RecordKey(4), 104);
    QCOMPARE(v.DisplayText(4, 2), QStringLiteral("Metal 1"));
    QCOMPARE(v.Value(4, 3), QVariant(2004));
    QCOMPARE(v.ItemCaption(3), QStringLiteral("The year"));
}

void TestGridCardView::copiesTheSelectedRecordsAsText() {
    TCountingModel model(5);
    TShownView shown(model);
    TGridCardView& v = shown.View;
    // A hidden item is left out of the copied text, header included.
    v.SetItemVisible(3, false);
    // A tab separates the columns in the copied text, so one inside a caption has to become a
    // space or the header would gain a column.
    v.SetItemCaption(2, QStringLiteral("Metal\tkind"));
    // Record 3 is selected before record 1, yet the text lists 1 first: the order is that of the
    // rows, not of the selecting.
    v.SetFocusedRecordIndex(3);
    QTest::mouseClick(v.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      v.visualRect(v.model()->index(1, 0)).center());
    // A header line of captions, then a line per selected record, each ended by a line break. The
    // picture item has no column.
    const QString expected = QStringLiteral("The name\tMetal kind\nItem 1\tMetal 1\nItem 3\tMetal 0\n");
    QCOMPARE(v.SelectionText(), expected);
    // Cleared first, so that the text found afterwards can only come from the copy under test.
    QApplication::clipboard()->clear();
    v.CopyToClipboard();
    QCOMPARE(QApplication::clipboard()->text(), expected);
    // The copy keys copy only while the view allows them.
    QApplication::clipboard()->clear();
    v.SetCopyKeysEnabled(false);
    QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString());
    v.SetCopyKeysEnabled(true);
    QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), expected);
}

void TestGridCardView::doubleClickOnACardOnly() {
    TCountingModel model(3);
    TShownView shown(model);
    TGridCardView& v = shown.View;
    // The wide indent makes room for a point 10 pixels left of a card that is still between two
    // cards.
    v.SetCardIndent(20);
    v.doItemsLayout();
    QSignalSpy clicks(v.Events(), &TGridViewEvents::RecordDoubleClicked);
    // The second card is used because it has a neighbour on its left, so the point beside it lies
    // between cards and not at the view's edge.
    const QRect card = v.visualRect(v.model()->index(1, 0));
    QTest::mouseDClick(v.viewport(), Qt::LeftButton, Qt::NoModifier, card.center());
    QCOMPARE(clicks.count(), 1);
    // The room between two cards and the empty rest of the view are no record.
    QTest::mouseDClick(v.viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(card.left() - 10, card.center().y()));
    QTest::mouseDClick(v.viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(v.viewport()->width() - 5, v.viewport()->height() - 5));
    QCOMPARE(clicks.count(), 1);
}

void TestGridCardView::layoutRoundTripKeepsTheCardWidth() {
    TCountingModel model(3);
    TShownView shown(model);
    TGridCardView& v = shown.View;
    // A width other than the 200 that TShownView sets, so that the second view can have it only
    // from the layout.
    v.SetCardWidth(173);
    v.SetItemVisible(2, false);
    v.SetItemPosition(3, 0);
    v.SetItemSorting(1, 0, TGridSortOrder::Descending);
    // The layout goes through its text form and back, so the writing and the reading are both
    // covered.
    const TGridViewLayout saved = v.SaveLayout();
    const std::optional<TGridViewLayout> read = TGridViewLayout::FromText(saved.ToText());
    QVERIFY(read);
    QCOMPARE(read->CardWidth, 173);

    TShownView other(model);
    TGridCardView& w = other.View;
    w.RestoreLayout(*read);
    QCOMPARE(w.CardWidth(), 173);
    QCOMPARE(w.CardSize().width(), 173);
    QVERIFY(!w.ItemVisible(2));
    QCOMPARE(w.ItemPosition(3), 0);
    QCOMPARE(w.ItemSortIndex(1), 0);
    QCOMPARE(w.ItemSortOrder(1), TGridSortOrder::Descending);
    QCOMPARE(w.SaveLayout(), saved);
    // A layout without a card width keeps the view's.
    TGridViewLayout none = saved;
    // -1 stands for a layout that holds no card width; restoring it must leave the 120 set below
    // alone.
    none.CardWidth = -1;
    w.SetCardWidth(120);
    w.RestoreLayout(none);
    QCOMPARE(w.CardWidth(), 120);
}

void TestGridCardView::onlyPaintedCardsAreRead() {
    // So many records that reading all of them would far exceed the bounds checked below.
    TCountingModel model(20000);
    TShownView shown(model, {800, 600});
    TGridCardView& v = shown.View;
    v.SetItemSorting(2, 0, TGridSortOrder::Ascending);
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // What the sorting, the layout and the first painting read is dropped here; the sets then hold
    // just what the repaint asks for, as repaint() paints before it returns.
    model.TextRows.clear();
    model.PictureRows.clear();
    v.viewport()->repaint();
    const int perRow = v.viewport()->width() / v.CellSize().width();
    // The division drops the fraction, and a row can be cut off at the top and at the bottom,
    // hence two rows more.
    const int rows = v.viewport()->height() / v.CellSize().height() + 2;
    QVERIFY(!model.PictureRows.isEmpty());
    QVERIFY2(model.PictureRows.size() <= perRow * rows,
             qPrintable(QString::number(model.PictureRows.size())));
    QVERIFY2(model.TextRows.size() <= perRow * rows, qPrintable(QString::number(model.TextRows.size())));
    // The pictures asked for are the size of the picture cells.
    QCOMPARE(model.LastPictureSize.width(), v.CardLayout().PlaceOf(0)->Value.width());
    // Scrolling far down reads only the cards now painted.
    model.PictureRows.clear();
    // Halfway down the list sorted by metal lie Metal 1 records far from the start, so a record up
    // to 100 would mean that cards outside the view were read.
    v.verticalScrollBar()->setValue(v.verticalScrollBar()->maximum() / 2);
    v.viewport()->repaint();
    QVERIFY(!model.PictureRows.isEmpty());
    QVERIFY(model.PictureRows.size() <= perRow * rows);
    for (int row : std::as_const(model.PictureRows))
        QVERIFY(row > 100);
}

void TestGridCardView::picturesArriveLater() {
    TCountingModel model(4);
    // Must be set before the view is shown, or the first painting would already get its pictures.
    model.PicturesAtHand = false;
    TShownView shown(model);
    TGridCardView& v = shown.View;
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.viewport()->repaint();
    // The card was painted and asked for its picture although none came; without this request the
    // later check would prove nothing.
    QVERIFY(model.PictureRows.contains(2));
    model.PictureRows.clear();
    // A picture made ready for one cell repaints that card (the cell is of another column than
    // the one the list shows).
    model.PicturesAtHand = true;
    QSignalSpy changed(v.Events(), &TGridViewEvents::DataChanged);
    // Column 3 is Picture in the model. The role list names only the picture, which lets the view
    // repaint one card and leave its rows as they are.
    Q_EMIT model.dataChanged(model.index(2, 3), model.index(2, 3), {TGridRole::Picture});
    QCoreApplication::processEvents();
    QTRY_VERIFY(model.PictureRows.contains(2));
    QVERIFY(!model.PictureRows.contains(0));
    // A picture that arrives is not a change of the data, so the view's DataChanged must stay
    // silent.
    QCOMPARE(changed.count(), 0);
}

// The find panel opens over the cards (Ctrl+F too), finds every word in some visible text row, and
// closing it (Escape) shows every card again.
void TestGridCardView::findPanelFiltersTheCards() {
    TCountingModel model(12);
    TShownView shown(model);
    TGridCardView& v = shown.View;
    QSignalSpy changed(v.Events(), &TGridViewEvents::FindPanelVisibilityChanged);
    QTest::keyClick(&v, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(v.FindPanelVisible());
    QCOMPARE(changed.count(), 1);
    auto* panel = v.findChild<QWidget*>(QStringLiteral("FindPanel"));
    QVERIFY(panel && panel->isVisible());
    // The cards start under the panel.
    QCOMPARE(v.viewport()->geometry().top(), panel->geometry().bottom() + 1);
    // The edit is found by its object name, so that name has to stay as it is.
    auto* edit = v.findChild<QLineEdit*>(QStringLiteral("FindEdit"));
    QVERIFY(edit);
    // Upper case on purpose, as the search ignores case. Both words must be found, but they may be
    // in different rows of the card: record 6 has "Item" in its name and "1" in 2001.
    QTest::keyClicks(edit, QStringLiteral("ITEM 1"));
    // "1" in the name (1, 10, 11), the metal (1, 4, 7, 10) or the year (1, 6, 11).
    QList<int> found;
    for (int row = 0; row < v.RowCount(); ++row)
        found << v.Row(row).RecordIndex;
    // Only which records are found matters here, not the order of the rows.
    std::sort(found.begin(), found.end());
    QCOMPARE(found, (QList<int>{1, 4, 6, 7, 10, 11}));
    // A hidden row is not searched.
    v.SetItemVisible(2, false);
    // Without the metal, records 4 and 7 lose their only "1"; 1, 6, 10 and 11 remain.
    QCOMPARE(v.RowCount(), 4);
    v.SetFindText(QStringLiteral("metal"));
    QCOMPARE(v.RowCount(), 0);
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(!v.FindPanelVisible());
    QCOMPARE(changed.count(), 2);
    QCOMPARE(v.FindText(), QString());
    QCOMPARE(v.RowCount(), 12);
    QCOMPARE(v.viewport()->geometry().top(), 0);
}

void TestGridCardView::filterBuilderAndFilterBar() {
    TCountingModel model(10);
    TShownView shown(model);
    TGridCardView& v = shown.View;
    // The hook acts in the user's place on the dialog that ShowFilterBuilder() opens; accept()
    // closes it and applies the condition.
    TGridFilterBuilder::SetTestHook([](TGridFilterBuilder& builder) {
        // The 2 is the model's column, Year, and not the card's item 2, which is Metal.
        builder.AddCondition({2, TGridFilter::GreaterOrEqual, QStringLiteral("2003")});
        builder.accept();
    });
    v.ShowFilterBuilder();
    // The hook is static, so left in place it would also act on a filter builder opened later.
    TGridFilterBuilder::SetTestHook({});
    QCOMPARE(v.RowCount(), 4); // years 2003 and 2004: items 3, 4, 8, 9
    auto* bar = v.findChild<QWidget*>(QStringLiteral("FilterBar"));
    QVERIFY(bar && bar->isVisible());
    QVERIFY(v.viewport()->geometry().bottom() < bar->geometry().top());
    // The filter and the find text hold together.
    v.ShowFindPanel();
    // Record 9 has year 2004 and passes the filter too; were the find text to replace the filter,
    // this row alone would not show it, but the count after closing the panel tells what is left.
    v.SetFindText(QStringLiteral("item 9"));
    QCOMPARE(v.RowCount(), 1);
    v.HideFindPanel();
    v.SetFilter({});
    QVERIFY(!bar->isVisible());
    QCOMPARE(v.RowCount(), 10);
}

void TestGridCardView::customisationShowsAndHidesRows() {
    TCountingModel model(3);
    TShownView shown(model);
    TGridCardView& v = shown.View;
    v.SetItemVisible(3, false);
    v.SetItemCustomizable(1, false);
    QStringList listed;
    // The lambda holds a reference to the local list, so the hook must be reset before this test
    // returns.
    TGridCustomizationForm::SetTestHook([&listed](QWidget& dialog) {
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("Columns"));
        QVERIFY(list);
        for (int r = 0; r < list->count(); ++r) {
            listed << list->item(r)->text();
            // Shows the year, hides the metal.
            list->item(r)->setCheckState(list->item(r)->checkState() == Qt::Checked ? Qt::Unchecked
                                                                                    : Qt::Checked);
        }
        // The check marks take effect once the dialog is accepted.
        static_cast<QDialog&>(dialog).accept();
    });
    v.ShowCustomization();
    TGridCustomizationForm::SetTestHook({});
    // The name is not offered; the others in alphabetical order of their captions.
    QCOMPARE(listed, (QStringList{"The metal", "The picture", "The year"}));
    // Every listed item was toggled: the year was hidden and now shows, while the metal and the
    // picture were visible and are now hidden.
    QVERIFY(v.ItemVisible(3));
    QVERIFY(!v.ItemVisible(2));
    QVERIFY(!v.ItemVisible(0));
}

void TestGridCardView::focusedWhileHiddenScrollsWhenShown_data() {
    QTest::addColumn<int>("record");
    QTest::addColumn<bool>("onPurpose");
    QTest::addColumn<bool>("atTheTop");
    QTest::newRow("the data's current record, far down") << 150 << false << true;
    QTest::newRow("the data's current record, first") << 0 << false << true;
    QTest::newRow("focused on purpose, far down") << 150 << true << false;
    // Record 2 lies in the first row of cards, so it is in sight without any scrolling even though
    // it was focused on purpose.
    QTest::newRow("focused on purpose, first row") << 2 << true << true;
}

// A view on a page of the grid that is not shown gets its first focused card: as the data's
// current record after the rows came (the data link sets it), it opens at its top with its first
// row whole; focused on purpose, it opens scrolled to that card.
void TestGridCardView::focusedWhileHiddenScrollsWhenShown() {
    QFETCH(int, record);
    QFETCH(bool, onPurpose);
    QFETCH(bool, atTheTop);
    TCountingModel model(200);
    TGridCardView view(QStringLiteral("GridCardsView"));
    view.AddItem(QStringLiteral("Picture"), TGridCardItemKind::Picture);
    view.AddItem(QStringLiteral("Name"), TGridCardItemKind::Label);
    // Nine lines of picture make the cards tall, so record 150 lies far below the first screen.
    view.SetItemLines(0, 9);
    view.SetSourceModel(&model);
    view.SetCardWidth(200);
    view.SetStretchCards(true);
    // The cards are put on level 1 while level 0 stays active, which keeps the view hidden until
    // SetActiveLevel(1).
    TGrid grid;
    grid.AddLevel(QStringLiteral("other"));
    grid.AddLevel(QStringLiteral("cards"));
    grid.SetLevelView(1, &view);
    grid.resize(900, 600);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QVERIFY(!view.isVisible());
    // SetFocusedRecordIndex() is the focus on purpose; going through the selection model is how
    // the data's current record arrives. RowOfRecord() turns the record into the row the model
    // index needs.
    if (onPurpose)
        view.SetFocusedRecordIndex(record);
    else
        view.selectionModel()->setCurrentIndex(view.model()->index(view.RowOfRecord(record), 0),
                                               QItemSelectionModel::ClearAndSelect);
    grid.SetActiveLevel(1);
    QVERIFY(view.isVisible());
    // Lets layout and scrolling that were put off until the view was shown take place before the
    // positions are read.
    QCoreApplication::processEvents();
    QCOMPARE(view.FocusedRecordIndex(), record);
    const QRect first = view.visualRect(view.model()->index(0, 0));
    if (atTheTop) {
        QCOMPARE(view.verticalScrollBar()->value(), 0);
        QCOMPARE(first.top(), view.CardIndent());
    } else {
        // The whole card has to be in sight, not just a part of it.
        QVERIFY(view.viewport()->rect().contains(view.visualRect(view.currentIndex())));
    }
    // Moved on later, the view scrolls to the card.
    view.selectionModel()->setCurrentIndex(view.model()->index(view.RowOfRecord(180), 0),
                                           QItemSelectionModel::ClearAndSelect);
    // No events are processed before this check, so the scrolling has to happen within
    // setCurrentIndex().
    QVERIFY(view.viewport()->rect().contains(view.visualRect(view.currentIndex())));
}

// Defines main(), which creates the application and runs the test slots. The .moc file is included
// after the class because the generated code needs its full declaration.
QTEST_MAIN(TestGridCardView)
#include "tst_GridCardView.moc"

// On a selected card the rows' captions are drawn in the highlighted-text colour, as the values are:
// a shade between it and the selection reads poorly.
void TestGridCardView::selectedCardsLabelsTakeTheHighlightedText() {
    TCountingModel model(3);
    TShownView shown(model);
    TGridCardView& v = shown.View;
    QPalette palette = v.palette();
    // Both groups are set because the window may or may not be active during the test, and the
    // colours must be the same either way.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, QColor(230, 120, 20));
        palette.setColor(group, QPalette::HighlightedText, QColor(Qt::white));
    }
    v.setPalette(palette);
    // Focusing the record also selects it, which is what makes its card take the highlight
    // colours.
    v.SetFocusedRecordIndex(0);
    const QModelIndex card = v.model()->index(v.FocusedRowIndex(), 0);
    // Item 2 is Metal, a plain item with a caption beside its value; an empty caption rectangle
    // would leave no pixels to examine.
    const TGridCardLayout::TPlace* metal = v.CardLayout().PlaceOf(2);
    QVERIFY(metal && !metal->Caption.isEmpty());
    // Places are relative to the card, so the rectangle is moved to where the card lies in the
    // viewport.
    const QRect caption = metal->Caption.translated(v.visualRect(card).topLeft());
    const QImage image = v.viewport()->grab().toImage();
    // Smoothed glyph edges blend with the background, so pixels of exactly white are counted and a
    // single one is enough. The loops include bottom() and right(), which still lie inside the
    // rectangle.
    int white = 0;
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = caption.left(); x <= caption.right(); ++x)
            white += image.pixelColor(x, y) == QColor(Qt::white);
    QVERIFY2(white > 0, "no caption pixel in the highlighted-text colour");
}
