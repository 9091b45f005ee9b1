// The table views' cell painter: the text a cell shows on its one line, the cell painted within
// its rectangle in the view's colours, and the laid-out texts it keeps between paints.

#include "TGridTextDelegate.h"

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
            << "Effigy of the sovereign" << 3 << int(Qt::ElideNone) << "Effigy of the sovereign";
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
