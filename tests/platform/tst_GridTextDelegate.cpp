// The table views' cell painter: the text a cell shows on its one line, the cell painted within
// its rectangle in the view's colours, and the laid-out texts it keeps between paints.

#include "TGridTextDelegate.h"
#include "uWrappedText.h"

#include <QPainter>
#include <QStandardItemModel>
#include <QTreeView>
#include <QtTest>

namespace {

// How many pixels of the image have the colour, inside and outside the rectangle.
std::pair<int, int> countColour(const QImage& image, const QRect& rect, QRgb colour) {
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != colour)
                continue;
            (rect.contains(x, y) ? inside : outside)++;
        }
    }
    return {inside, outside};
}

} // namespace

class TestGridTextDelegate : public QObject {
    Q_OBJECT

private:
    QStandardItemModel m_model;
    QTreeView m_view;
    TGridTextDelegate* m_delegate = nullptr;

    // The cell of the model's row painted into a white image, with the view's options.
    QImage Paint(int row, const QRect& cell, bool selected = false) {
        QImage image(200, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QStyleOptionViewItem option;
        option.initFrom(&m_view);
        option.widget = &m_view;
        option.font = m_view.font();
        option.rect = cell;
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option.textElideMode = Qt::ElideRight;
        // Table views select whole rows.
        option.showDecorationSelected = true;
        option.state = QStyle::State_Enabled | QStyle::State_Active;
        if (selected)
            option.state |= QStyle::State_Selected;
        option.palette.setColor(QPalette::Text, Qt::black);
        option.palette.setColor(QPalette::Highlight, QColor(0, 0, 200));
        option.palette.setColor(QPalette::HighlightedText, QColor(255, 255, 0));
        QPainter painter(&image);
        m_delegate->paint(&painter, option, m_model.index(row, 0));
        return image;
    }

private Q_SLOTS:
    void init() {
        m_model.clear();
        for (const char* text : {"Maple Leaf 1979", "Krugerrand", "", "Maple Leaf 1979"})
            m_model.appendRow(new QStandardItem(QString::fromLatin1(text)));
        m_delegate = new TGridTextDelegate(&m_view);
        m_view.setModel(&m_model);
        m_view.setItemDelegate(m_delegate);
    }

    void shownText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("widthInChars");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected"); // "*" ends with an ellipsis, shorter than the text

        QTest::newRow("fits") << "Maple Leaf" << 40 << int(Qt::ElideRight) << "Maple Leaf";
        QTest::newRow("line breaks and tabs become spaces")
            << "A bullion piece.\r\nBought in a tube.\nOf 25\tcoins\r" << 200 << int(Qt::ElideRight)
            << "A bullion piece. Bought in a tube. Of 25 coins ";
        QTest::newRow("too long is elided")
            << "Effigy of the sovereign, design no. 12" << 10 << int(Qt::ElideRight) << "*";
        QTest::newRow("no elision keeps it whole")
            << "Effigy of the sovereign" << 10 << int(Qt::ElideNone) << "Effigy of the sovereign";
    }

    void shownText() {
        QFETCH(QString, text);
        QFETCH(int, widthInChars);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        const QFontMetrics metrics(m_view.font());
        const int width = widthInChars * metrics.averageCharWidth();
        const QString shown = TGridTextDelegate::ShownText(text, metrics, width, Qt::TextElideMode(mode));
        if (expected == QLatin1String("*")) {
            QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
            QVERIFY(shown.size() < text.size());
            QVERIFY(metrics.horizontalAdvance(shown) <= width);
        } else {
            QCOMPARE(shown, expected);
        }
    }

    // A text of megabytes is cut to what its box can show before anything lays it out: the cut
    // keeps the side the elision mode shows and marks where it was cut.
    void textToShow_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("breaks");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("head"); // what the result starts with
        QTest::addColumn<QString>("tail"); // what it ends with
        const QString million = QString(1000000, QLatin1Char('x')) + QStringLiteral("END");
        const QString words = QStringLiteral("START ") + QStringLiteral("gold coin ").repeated(100000);
        QTest::newRow("short stays whole")
            << "Maple Leaf" << 100 << 1 << false << int(Qt::ElideRight) << "Maple Leaf"
            << "Maple Leaf";
        QTest::newRow("right") << words << 200 << 1 << false << int(Qt::ElideRight) << "START gold"
                               << "\u2026";
        QTest::newRow("left") << million << 200 << 1 << false << int(Qt::ElideLeft) << "\u2026"
                              << "xxxEND";
        QTest::newRow("middle") << words + QStringLiteral("END") << 200 << 1 << false << int(Qt::ElideMiddle)
                                << "START gold"
                                << "coin END";
        QTest::newRow("none") << million << 200 << 1 << false << int(Qt::ElideNone) << "xxx"
                              << "xxx";
        QTest::newRow("twelve lines") << words << 300 << 12 << true << int(Qt::ElideRight) << "START"
                                      << "\u2026";
        QTest::newRow("line breaks are lines") << QStringLiteral("a\nb\r\nc\nd\ne\nf") << 300 << 3 << true
                                               << int(Qt::ElideRight) << "a\nb\r\nc\nd"
                                               << "d\u2026";
        QTest::newRow("line breaks in one line") << QStringLiteral("a\nb\r\nc\nd\ne\nf") << 300 << 1 << false
                                                 << int(Qt::ElideRight) << "a\nb\r\nc\nd\ne\nf"
                                                 << "e\nf";
        QTest::newRow("no pair split") << QStringLiteral("\U0001F600").repeated(3000) << 41 << 1 << false
                                       << int(Qt::ElideRight) << "\U0001F600"
                                       << "\U0001F600\u2026";
        QTest::newRow("no pair split, left") << QStringLiteral("\U0001F600").repeated(3000) << 41 << 1
                                             << false << int(Qt::ElideLeft) << "\u2026\U0001F600"
                                             << "\U0001F600";
    }
    void textToShow() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(bool, breaks);
        QFETCH(int, mode);
        const QFontMetricsF metrics(m_view.font());
        const QString shown = TextToShow(text, metrics, width, lines, breaks, Qt::TextElideMode(mode));
        QFETCH(QString, head);
        QFETCH(QString, tail);
        QVERIFY2(shown.startsWith(head), qPrintable(shown.left(40)));
        QVERIFY2(shown.endsWith(tail), qPrintable(shown.right(40)));
        // No more than a line's worth of the narrowest glyphs a line, and nothing when it fits.
        const qreal narrowest = std::max<qreal>(1.0, metrics.lineSpacing() / 10);
        QVERIFY(shown.size() <= (width / narrowest + 3) * lines + 3);
        if (text.size() < 100)
            QCOMPARE(shown.size() <= text.size() + 1, true);
    }

    // What every painter shows of a text of megabytes is what it would show of its start.
    void hugeTextsShowAsTheirStart() {
        const QString huge = QStringLiteral("Effigy of the sovereign, design no. 12 ").repeated(250000);
        const QFontMetrics metrics(m_view.font());
        const int width = 40 * metrics.averageCharWidth();
        QCOMPARE(TGridTextDelegate::ShownText(huge, metrics, width, Qt::ElideRight),
                 TGridTextDelegate::ShownText(huge.left(200), metrics, width, Qt::ElideRight));
        const QStringList lines = WrappedLines(huge, m_view.font(), width, 4);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines, WrappedLines(huge.left(400), m_view.font(), width, 4));
        QVERIFY(lines.last().endsWith(QChar(0x2026)));
        m_model.setItem(1, 0, new QStandardItem(huge));
        const QRect cell(0, 0, 150, 20);
        const QImage image = Paint(1, cell);
        QCOMPARE(image, Paint(1, cell));
        QCOMPARE(m_delegate->KeptTexts(), 1);
    }

    void paintsWithinTheCellInTheViewsColours() {
        const QRect cell(20, 10, 120, 20);
        const QImage plain = Paint(0, cell);
        const auto [textIn, textOut] = countColour(plain, cell, qRgb(0, 0, 0));
        QVERIFY(textIn > 20);
        QCOMPARE(textOut, 0);

        const QImage selected = Paint(0, cell, true);
        const auto [backIn, backOut] = countColour(selected, cell, qRgb(0, 0, 200));
        const auto [selectedTextIn, selectedTextOut] = countColour(selected, cell, qRgb(255, 255, 0));
        QVERIFY(backIn > cell.width() * cell.height() / 2);
        QVERIFY(selectedTextIn > 20);
        QCOMPARE(backOut + selectedTextOut, 0);
        QCOMPARE(countColour(selected, cell, qRgb(0, 0, 0)).first, 0);

        // An empty cell paints no text.
        QCOMPARE(countColour(Paint(2, cell), cell, qRgb(0, 0, 0)).first, 0);
    }

    // A background the model gives (a colour that marks a row) fills the cell whether it is
    // selected or not, under the text in the text's own colour; without one the selection shows.
    void modelBackgroundOverSelection_data() {
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("selected");
        QTest::addRow("marked") << true << false;
        QTest::addRow("marked and selected") << true << true;
        QTest::addRow("selected") << false << true;
    }
    void modelBackgroundOverSelection() {
        QFETCH(bool, marked);
        QFETCH(bool, selected);
        if (marked)
            m_model.item(0)->setData(QBrush(QColor(255, 0, 0)), Qt::BackgroundRole);
        const QRect cell(20, 10, 120, 20);
        const QImage image = Paint(0, cell, selected);
        const int area = cell.width() * cell.height();
        const auto [redIn, redOut] = countColour(image, cell, qRgb(255, 0, 0));
        const auto [blueIn, blueOut] = countColour(image, cell, qRgb(0, 0, 200));
        QCOMPARE(redOut + blueOut, 0);
        QCOMPARE(redIn > area / 2, marked);
        QCOMPARE(blueIn > area / 2, !marked);
        // The text in its usual colour over the mark, in the selection's over the selection.
        QCOMPARE(countColour(image, cell, qRgb(0, 0, 0)).first > 20, marked);
        QCOMPARE(countColour(image, cell, qRgb(255, 255, 0)).first > 20, !marked);
    }

    void keepsLaidOutTextsUntilTheFontChanges() {
        const QRect cell(0, 0, 150, 20);
        const QImage first = Paint(0, cell);
        QCOMPARE(m_delegate->KeptTexts(), 1);
        // The same text again, in another row or in the same one: nothing new, the same pixels.
        QCOMPARE(Paint(3, cell), first);
        QCOMPARE(Paint(0, cell), first);
        QCOMPARE(m_delegate->KeptTexts(), 1);
        // Another text, or the same one in a narrower cell, is laid out anew.
        Paint(1, cell);
        Paint(0, QRect(0, 0, 60, 20));
        QCOMPARE(m_delegate->KeptTexts(), 3);
        QFont bigger = m_view.font();
        bigger.setPointSize(bigger.pointSize() + 4);
        m_view.setFont(bigger);
        const QImage larger = Paint(0, cell);
        QCOMPARE(m_delegate->KeptTexts(), 1);
        QVERIFY(larger != first);
    }
};

QTEST_MAIN(TestGridTextDelegate)
#include "tst_GridTextDelegate.moc"
