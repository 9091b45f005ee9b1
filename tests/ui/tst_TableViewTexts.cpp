// The texts and summaries of the main window's table views: the total weight of a group in troy
// ounces and the quick-statistics return on investment per group and in the footer.

#include "TGridGroupProxy.h"
#include "TGridRoles.h"
#include "TGridSortFilterProxy.h"
#include "uTableViewTexts.h"
#include "uZTStrings.h"

#include <QStandardItemModel>
#include <QtTest>

namespace {

// Rows of (group, liquidation value, total price); Null where the value is invalid.
struct TStats {
    // Builds the chain model, sort proxy, group proxy and groups by column 0, so each distinct
    // first value of a row becomes one group.
    explicit TStats(const QList<QVariantList>& rows) : Model(int(rows.size()), 3) {
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < 3; ++c) {
                // The model takes ownership of the item in setItem, so nothing is deleted here.
                auto* item = new QStandardItem;
                // The value is stored only under the SortValue role; the items carry no display
                // text.
                item->setData(rows[r][c], TGridRole::SortValue);
                Model.setItem(r, c, item);
            }
        Sort.setSourceModel(&Model);
        Group.setSourceModel(&Sort);
        Group.SetGrouping({{0, Qt::AscendingOrder}}, {});
        const auto item = [](TGridSummaryItem::TKind kind, int column, int tag) {
            TGridSummaryItem s;
            s.Kind = kind;
            s.Column = column;
            s.Tag = tag;
            return s;
        };
        // The two sums are told apart by their tags. The return item has kind None, so it sums
        // nothing itself and gets its value from the QuickStatsAfterSummary callback.
        const QList<TGridSummaryItem> items = {item(TGridSummaryItem::Sum, 1, QuickStatsTagLiquidation),
                                               item(TGridSummaryItem::Sum, 2, QuickStatsTagTotalPrice),
                                               item(TGridSummaryItem::None, 2, QuickStatsTagROIPercent)};
        Group.SetAfterSummary(&QuickStatsAfterSummary);
        // The same items serve the groups and the footer, so both are tested with one setup.
        Group.SetSummaries(items, items);
    }
    // Members are destroyed in reverse order, so each proxy goes before the model it reads from.
    QStandardItemModel Model;
    TGridSortFilterProxy Sort;
    TGridGroupProxy Group;
};

} // namespace

class TestTableViewTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The texts come from the loaded language only.
    void initTestCase() {
        CreateLanguageObject();
        QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    }
    void cleanupTestCase() { FreeLanguageObject(); }
    void totalWeightIsEmptyWithoutItsText() {
        // A new language object without a loaded language has no texts. The reload at the end
        // gives them back to the tests that follow.
        FreeLanguageObject();
        CreateLanguageObject();
        QCOMPARE(TableViewTotalWeightText(311.035), QString());
        QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    }
    void totalWeight_data() {
        QTest::addColumn<double>("grams");
        QTest::addColumn<char>("separator");
        QTest::addColumn<QString>("text");
        // A troy ounce is 31.1035 g, so 311.035 g is 10.0 oz. One gram is 0.032 and shows as 0.0;
        // a kilo is 32.15 and rounds to 32.2.
        QTest::newRow("ten ounces") << 311.035 << '.' << QStringLiteral("Total weight: 10.0 oz");
        QTest::newRow("user's separator") << 311.035 << ',' << QStringLiteral("Total weight: 10,0 oz");
        QTest::newRow("one gram") << 1.0 << '.' << QStringLiteral("Total weight: 0.0 oz");
        QTest::newRow("a kilo") << 1000.0 << '.' << QStringLiteral("Total weight: 32.2 oz");
    }
    void totalWeight() {
        QFETCH(double, grams);
        QFETCH(char, separator);
        QFETCH(QString, text);
        // Copies the current default locale. It is put back before the comparison, since a failing
        // QCOMPARE returns at once.
        const QLocale saved;
        QLocale::setDefault(separator == ',' ? QLocale(QLocale::German, QLocale::Germany)
                                             : QLocale(QLocale::English, QLocale::UnitedStates));
        const QString shown = TableViewTotalWeightText(grams);
        QLocale::setDefault(saved);
        QCOMPARE(shown, text);
    }

    void returnOnInvestment_data() {
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::addColumn<QVariantList>("groups");
        QTest::addColumn<QVariant>("footer");
        // Group 0: 150 against 100; group 1: 50 against 100; group 2: nothing paid.
        QTest::newRow("gain, loss, nothing paid")
            << QList<QVariantList>{{0, 100.0, 60.0}, {0, 50.0, 40.0}, {1, 50.0, 100.0}, {2, 80.0, 0.0}}
            << QVariantList{50.0, -50.0, QVariant()} << QVariant((280.0 - 200.0) / 200.0 * 100);
        // Without a price there is nothing to divide by, so an invalid value is expected, not 0.
        QTest::newRow("no prices at all")
            << QList<QVariantList>{{0, 10.0, QVariant()}, {1, QVariant(), QVariant()}}
            << QVariantList{QVariant(), QVariant()} << QVariant();
    }
    void returnOnInvestment() {
        QFETCH(QList<QVariantList>, rows);
        QFETCH(QVariantList, groups);
        QFETCH(QVariant, footer);
        TStats stats(rows);
        // Checked first, as the loop uses the expected groups' indexes on the proxy.
        QCOMPARE(stats.Group.GroupCount(), groups.size());
        const int roi = stats.Group.FindGroupSummary(QuickStatsTagROIPercent);
        for (int g = 0; g < groups.size(); ++g) {
            const QVariant value = stats.Group.GroupSummaryValue(roi, g);
            // Validity is compared separately because an invalid QVariant converts to 0.0 and
            // would look like a return of zero.
            QCOMPARE(value.isValid(), groups[g].isValid());
            if (value.isValid())
                QCOMPARE(value.toDouble(), groups[g].toDouble());
        }
        const QVariant total =
            stats.Group.FooterSummaryValue(stats.Group.FindFooterSummary(QuickStatsTagROIPercent));
        QCOMPARE(total.isValid(), footer.isValid());
        if (total.isValid())
            QCOMPARE(total.toDouble(), footer.toDouble());
    }
};

QTEST_MAIN(TestTableViewTexts)
#include "tst_TableViewTexts.moc"
