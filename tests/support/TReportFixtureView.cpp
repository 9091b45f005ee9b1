/*
 * Supplies a grid view whose texts, values, pictures and footers follow from the record and item
 * alone, so tests can compare output with known content. BaseCell holds four rows that repeat for
 * higher records; DisplayText and Value both read it and change only the name from record 4 on,
 * which keeps text and value in step. The constructor chooses the items and the groups, and the
 * footers are constants worked out for the four base records.
 */
#include "TReportFixtureView.h"

#include <QPainter>

namespace {

QStringList fields(TGridViewKind kind) {
    QStringList names{QStringLiteral("Name"), QStringLiteral("Qty"), QStringLiteral("Price"),
                      QStringLiteral("Note"), QStringLiteral("PurchaseDate")};
    // The picture moves the other items one place on, which is why the methods below go by field
    // name and not by item number.
    if (kind == TGridViewKind::Cards)
        names.prepend(QStringLiteral("ThumbFront"));
    return names;
}

// The first half gets key 1 and the rest key 2: 4 records give 1, 1, 2, 2, and 5 give 1, 1, 2, 2,
// 2. A single record gets key 2.
QList<int> groupKeys(int records) {
    QList<int> keys;
    for (int r = 0; r < records; ++r)
        keys.append(r < records / 2 ? 1 : 2);
    return keys;
}

} // namespace

TReportFixtureView::TReportFixtureView(TGridViewKind kind, int records, bool grouped)
    : TTestGridView(kind == TGridViewKind::Table ? QStringLiteral("GridTableView")
                                                 : QStringLiteral("GridCardsView"),
                    kind, fields(kind), records) {
    // Card views stay without groups, whatever `grouped` says.
    if (grouped && kind == TGridViewKind::Table)
        SetGroups(groupKeys(records));
    SetItemCaption(FindItemByFieldName(QStringLiteral("Price")), QStringLiteral("Price (per item)"));
    SetItemCaption(FindItemByFieldName(QStringLiteral("PurchaseDate")), QStringLiteral("Purchase date"));
}

TReportFixtureView::TCell TReportFixtureView::BaseCell(int record, const QString& field) {
    struct TRow {
        TCell Name, Qty, Price, Note, Date;
    };
    // Each cell pairs the shown text with its typed value, such as "1,234" with the number 1234;
    // the missing dates pair an empty text with an invalid QVariant. The literal with \x07 is
    // split because a hex escape takes in every hex digit after it and would swallow the "c" of
    // "char".
    static const TRow rows[] = {
        {{QStringLiteral("Comma, and \"quotes\""), QStringLiteral("Comma, and \"quotes\"")},
         {QStringLiteral("3"), 3},
         {QStringLiteral("-5.00"), -5.0},
         {QStringLiteral("-abc"), QStringLiteral("-abc")},
         {QStringLiteral("2021-03-01"), QDate(2021, 3, 1)}},
        {{QStringLiteral("Line one\nLine two"), QStringLiteral("Line one\nLine two")},
         {QStringLiteral("1,234"), 1234},
         {QStringLiteral("1,234.50"), 1234.5},
         {QStringLiteral("<&>"), QStringLiteral("<&>")},
         {QStringLiteral("2020-12-31"), QDate(2020, 12, 31)}},
        {{QStringLiteral("Bell\x07"
                         "char"),
          QStringLiteral("Bell\x07"
                         "char")},
         {QStringLiteral("0"), 0},
         {QStringLiteral("0.10"), 0.1},
         {QStringLiteral("Ünïcødé 金貨 €"), QStringLiteral("Ünïcødé 金貨 €")},
         {QString(), QVariant()}},
        {{QStringLiteral("=1+1"), QStringLiteral("=1+1")},
         {QStringLiteral("2"), 2},
         {QStringLiteral("10.00"), 10.0},
         {QStringLiteral("@SUM(A1)"), QStringLiteral("@SUM(A1)")},
         {QString(), QVariant()}},
    };
    // Record 5 reads row 1. The record must not be negative, as the remainder would be too.
    const TRow& row = rows[record % 4];
    if (field == QLatin1String("Name"))
        return row.Name;
    if (field == QLatin1String("Qty"))
        return row.Qty;
    if (field == QLatin1String("Price"))
        return row.Price;
    if (field == QLatin1String("Note"))
        return row.Note;
    if (field == QLatin1String("PurchaseDate"))
        return row.Date;
    // An unknown field, ThumbFront included, has an empty text and an invalid value.
    return {};
}

QString TReportFixtureView::DisplayText(int record, int item) const {
    const QString field = ItemFieldName(item);
    if (field == QLatin1String("ThumbFront"))
        return {};
    QString text = BaseCell(record, field).Text;
    // Record 5 becomes "Item 5 Line one\nLine two", so repeated rows can be told apart. The text
    // is filled in last, so a percent sign in it would not be taken for a place marker.
    if (record >= 4 && field == QLatin1String("Name"))
        text = QStringLiteral("Item %1 %2").arg(record).arg(text);
    return text;
}

QVariant TReportFixtureView::Value(int record, int item) const {
    const QString field = ItemFieldName(item);
    // The numbered name is the value as well, or text and value would differ from record 4 on.
    if (record >= 4 && field == QLatin1String("Name"))
        return DisplayText(record, item);
    return BaseCell(record, field).Value;
}

bool TReportFixtureView::ItemIsPicture(int item) const {
    return ItemFieldName(item) == QLatin1String("ThumbFront");
}

QImage TReportFixtureView::CellPicture(int record, int item, const QSize& size) const {
    if (!ItemIsPicture(item) || size.isEmpty())
        return {};
    // A gold coin: a disc with the record's number on it.
    const int side = std::min(size.width(), size.height());
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xD4, 0xAF, 0x37));
    painter.setPen(QPen(QColor(0x8A, 0x6D, 0x12), std::max(1, side / 40)));
    painter.drawEllipse(QRectF(side * 0.05, side * 0.05, side * 0.9, side * 0.9));
    QFont font = painter.font();
    font.setPixelSize(std::max(6, side / 4));
    painter.setFont(font);
    // Counted from 1, so record 0 shows "1".
    painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, QString::number(record + 1));
    return image;
}

bool TReportFixtureView::ItemCaptionVisible(int item) const {
    return !ItemIsPicture(item);
}

QString TReportFixtureView::GroupFooterText(int group, int item) const {
    if (ItemFieldName(item) != QLatin1String("Price"))
        return {};
    // Records 0 and 1 give -5.00 + 1,234.50 = 1,229.50, records 2 and 3 give 0.10 + 10.00 = 10.10.
    // The texts are fixed and do not follow the record count.
    return group == 0 ? QStringLiteral("1,229.50") : QStringLiteral("10.10");
}

QString TReportFixtureView::FooterText(int item) const {
    // Like the summaries of a real view, nothing is summed over no records.
    if (RecordCount() == 0)
        return {};
    // The sum of both group footers: 1,229.50 + 10.10.
    if (ItemFieldName(item) == QLatin1String("Price"))
        return QStringLiteral("1,239.60");
    // 3 + 1,234 + 0 + 2 = 1,239, under a label on a line of its own, so writers meet a footer with
    // a line break.
    if (ItemFieldName(item) == QLatin1String("Qty"))
        return QStringLiteral("Total\n1,239");
    return {};
}
