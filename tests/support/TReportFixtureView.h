#pragma once

#include "TTestGridView.h"

#include <QDate>
#include <QList>
#include <QVariant>

// A view for export and print tests: items Name, Qty, Price, Note and PurchaseDate (and, for card
// views, the picture ThumbFront first), records whose texts hold what writers must get right
// (commas, quotes, line breaks, "<&>", a control character, non-ASCII text, formulas, negative
// numbers), under two groups with footers, and a view footer. With more records than the four
// base ones, the rest repeat them with their number in the name.
class TReportFixtureView : public TTestGridView {
public:
    struct TCell {
        QString Text;
        QVariant Value;
    };

    explicit TReportFixtureView(TGridViewKind kind = TGridViewKind::Table, int records = 4,
                                bool grouped = true);

    // The base records' cells, by record (0..3) and field name.
    static TCell BaseCell(int record, const QString& field);

    QString DisplayText(int record, int item) const override;
    QVariant Value(int record, int item) const override;
    bool ItemIsPicture(int item) const override;
    QImage CellPicture(int record, int item, const QSize& size) const override;
    bool ItemCaptionVisible(int item) const override;
    QString GroupFooterText(int group, int item) const override;
    QString FooterText(int item) const override;
};
