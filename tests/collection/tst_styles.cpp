// The style module: darkening, the order and effect of recolouring, the first background colour,
// the hint font face, the tab painter of style 100.

#include "TTabPainter.h"
#include "dmStyles.h"

#include <QApplication>
#include <QTabWidget>
#include <QToolTip>
#include <QtTest>

// Each test but the last builds its own TDM_Styles, so colours set in one do not reach the next.
// The last one works on the global DM_Styles between InitializeStyles and FinalizeStyles.
class TestStyles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void darkenColor_data();
    void darkenColor();
    void backColorIsBlackUntilTheFirstApply();
    void applyColorsRecoloursInOrder();
    void applyingTheSameColorsTwiceChangesNothing();
    void everyStyleTakesTheHintFontFace();
    void tabPainterOfStyle100FollowsTheRibbonBackground();
};

void TestStyles::darkenColor_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("white by 20") << QColor(255, 255, 255) << 20 << QColor(204, 204, 204);
    // Each channel keeps 80 percent and is rounded to the nearest whole number: 255 gives 204, 128
    // gives 102.4 and so 102, and 2 gives 1.6 and so 2. Cutting off the fraction would give 1 for
    // the last.
    QTest::newRow("channels 255, 128, 2") << QColor(255, 128, 2) << 20 << QColor(204, 102, 2);
    QTest::newRow("by 0") << QColor(10, 20, 30) << 0 << QColor(10, 20, 30);
    QTest::newRow("by 100") << QColor(10, 20, 30) << 100 << QColor(0, 0, 0);
    // A colour given in another model (as a palette's may be) is darkened from its current value.
    QTest::newRow("HSV white") << QColor::fromHsv(0, 0, 255) << 20 << QColor(204, 204, 204);
    // Transparency is not carried over: alpha 0 goes in and an opaque colour comes out.
    QTest::newRow("transparent red") << QColor(255, 0, 0, 0) << 20 << QColor(204, 0, 0);
}

void TestStyles::darkenColor() {
    QFETCH(QColor, color);
    QFETCH(int, percent);
    QFETCH(QColor, expected);
    const QColor result = DarkenColor(color, quint8(percent));
    QCOMPARE(result, expected);
    QCOMPARE(result.spec(), QColor::Rgb);
    QCOMPARE(result.alpha(), 255);
}

void TestStyles::backColorIsBlackUntilTheFirstApply() {
    TDM_Styles styles;
    QCOMPARE(styles.BackColor, QColor(0, 0, 0));
    styles.ApplyColors(Qt::white, Qt::black, Qt::gray, QColor(), Qt::lightGray, Qt::black, Qt::blue,
                       Qt::white);
    QCOMPARE(styles.BackColor, QColor(Qt::white));
}

void TestStyles::applyColorsRecoloursInOrder() {
    TDM_Styles styles;
    QStringList changed;
    for (TLWStyle* style : styles.StyleRepository())
        connect(style, &TLWStyle::Changed, this, [&changed, style] {
            // Setting both colours of a style may signal twice in a row, which counts as one
            // entry. A style touched again after another one would appear a second time and fail
            // the comparison.
            if (changed.isEmpty() || changed.last() != style->objectName())
                changed << style->objectName();
        });
    const QColor back(250, 250, 250), text(20, 20, 20), border(128, 128, 128), panel(230, 230, 230),
        panelText(30, 30, 30), selection(0x2B, 0x57, 0x9A);
    // Taken before the call, as the reference for a style that ApplyColors must leave alone.
    const QColor shelveBefore = styles.StyleShelveSelection->Color();
    styles.ApplyColors(back, text, border, QColor(), panel, panelText, selection, Qt::white);
    // The extra parentheses keep the commas in the braces from being read as further macro
    // arguments.
    QCOMPARE(changed, (QStringList{"StyleRibbonBackground", "tvFilterBox", "tvFindPanel", "tvGroupByBox",
                                   "tvContent", "tvSelection", "tvBackground", "StyleCardSelection",
                                   "StyleCardCaptionRow", "StyleCardViewBorder"}));
    QCOMPARE(styles.StyleRibbonBackground->Color(), back);
    QCOMPARE(styles.StyleRibbonBackground->TextColor(), text);
    QCOMPARE(styles.tvFindPanel->Color(), panel);
    QCOMPARE(styles.tvGroupByBox->TextColor(), panelText);
    QCOMPARE(styles.tvContent->TextColor(), text);
    QCOMPARE(styles.tvSelection->Color(), selection);
    QCOMPARE(styles.StyleCardSelection->TextColor(), QColor(Qt::white));
    // The caption row has no argument of its own: it is the background darkened by 20 percent, 250
    // * 80 / 100 = 200.
    QCOMPARE(styles.StyleCardCaptionRow->Color(), QColor(200, 200, 200));
    QCOMPARE(styles.StyleCardViewBorder->Color(), border);
    // "The platform's default" border text sets nothing.
    QVERIFY(!styles.StyleCardViewBorder->HasTextColor());
    // The others keep their values.
    QCOMPARE(styles.StyleShelveSelection->Color(), shelveBefore);
    QCOMPARE(styles.tvEven->Color(), QColor(228, 241, 250));

    // White caption rows darken to 204.
    styles.ApplyColors(Qt::white, text, border, QColor(), panel, panelText, selection, Qt::white);
    QCOMPARE(styles.StyleCardCaptionRow->Color(), QColor(204, 204, 204));
}

void TestStyles::applyingTheSameColorsTwiceChangesNothing() {
    TDM_Styles styles;
    styles.ApplyColors(Qt::white, Qt::black, Qt::gray, QColor(), Qt::lightGray, Qt::black, Qt::blue,
                       Qt::white);
    int changes = 0;
    // Connected only after the first ApplyColors, so the count covers the second call alone.
    for (TLWStyle* style : styles.StyleRepository())
        connect(style, &TLWStyle::Changed, this, [&changes] { ++changes; });
    styles.ApplyColors(Qt::white, Qt::black, Qt::gray, QColor(), Qt::lightGray, Qt::black, Qt::blue,
                       Qt::white);
    QCOMPARE(changes, 0);
}

void TestStyles::everyStyleTakesTheHintFontFace() {
    QFont hint = QToolTip::font();
    hint.setFamily(QStringLiteral("DejaVu Serif"));
    // Must come before the TDM_Styles below is built, since nothing afterwards asks the styles to
    // take up the font again.
    QToolTip::setFont(hint);
    TDM_Styles styles;
    const QString family = QToolTip::font().family();
    for (TLWStyle* style : styles.StyleRepository()) {
        QVERIFY2(style->HasFont(), qPrintable(style->objectName()));
        QCOMPARE(style->Font().family(), family);
    }
    // The bold fonts keep their weight and their 11 pixels.
    for (TLWStyle* bold :
         {styles.cxStyleBold, styles.tvGroup, styles.tvGroupSummary, styles.StyleShelveContent}) {
        QVERIFY(bold->Font().bold());
        QCOMPARE(bold->Font().pixelSize(), 11);
    }
    QVERIFY(!styles.tvContent->Font().bold());
    // These compare pointers: the style sheets refer to the module's own style objects, so
    // recolouring a style reaches the sheets without another step.
    QCOMPARE(styles.StyleSheetTableView.ContentEven, styles.tvEven);
    QCOMPARE(styles.StyleSheetShelve.Inactive, styles.StyleShelveSelection);
    QVERIFY(!styles.LayoutcxLookAndFeel.NativeStyle);
}

void TestStyles::tabPainterOfStyle100FollowsTheRibbonBackground() {
    // Building and destroying TDM_Styles in the earlier tests must not leave a painter registered;
    // only InitializeStyles brings it in.
    QVERIFY(!FindTabPainter(100));
    InitializeStyles();
    TTabPainter* painter = FindTabPainter(100);
    QVERIFY(painter);
    QCOMPARE(painter->StyleID(), 100);
    // The colours are changed after the painter was fetched, so it passes only if it asks the
    // style at each call instead of keeping a copy from its creation.
    DM_Styles->StyleRibbonBackground->SetColor(QColor(1, 2, 3));
    DM_Styles->StyleRibbonBackground->SetTextColor(QColor(4, 5, 6));
    QTabWidget tabs;
    QCOMPARE(painter->TabColor(&tabs), QColor(1, 2, 3));
    QCOMPARE(painter->TabTextColor(&tabs), QColor(4, 5, 6));
    QCOMPARE(painter->FrameColor(&tabs), QColor(1, 2, 3));
    QVERIFY(ApplyTabPainter(&tabs, 100));
    // An ID with no registered painter is reported by the return value.
    QVERIFY(!ApplyTabPainter(&tabs, 7));
    FinalizeStyles();
    QVERIFY(!DM_Styles);
    QVERIFY(!FindTabPainter(100));
}

QTEST_MAIN(TestStyles)
#include "tst_styles.moc"
