/*
 * Turns a grid's report data into pages and paints them on a paged device such as a printer or a
 * PDF. Render drives it all: it works out sizes in the device's pixels into a TGeometry, has
 * Measure divide the rows or cards into m_pages, and then paints page by page from that list.
 * Tables first go through UnbrokenTexts and FitColumns, which settle the font scale and column
 * widths that later heights depend on. The measuring and painting methods do the same text layout
 * with the same widths, so a change to one must be made in the other. A view that paints its own
 * report skips the paging and gets a single page.
 */
#include "TGridReportRenderer.h"

#include "TGridView.h"
#include "uWrappedText.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace {

const QColor kGridLine(0xC8, 0xC8, 0xC8);
const QColor kHeaderShade(0xDC, 0xDC, 0xDC);
const QColor kGroupShade(0xEC, 0xEC, 0xEC);
const QColor kFooterShade(0xF4, 0xF4, 0xF4);
const QColor kCaptionText(0x50, 0x50, 0x50);

// Sizes on paper in inches; TGeometry::Inch turns them into device pixels, so a group indent of
// 0.18 is 54 pixels at 300 dpi.
constexpr double kGroupIndentInches = 0.18;
constexpr double kCellPadInches = 0.035;
constexpr double kCardGapInches = 0.12;
constexpr double kCardPadInches = 0.07;
// Pictures are asked for at this resolution, whatever the device's.
constexpr double kPictureDpi = 150;
// A table whose numbers the page cannot hold gets a smaller font: tried this many times, each
// time by what was still missing, and never below this part of the report's font.
constexpr int kFitRounds = 6;
// With a report font of 8 points this floor is 0.4 points.
constexpr double kLeastFontScale = 0.05;

// Text as paper shows it: control characters other than line breaks as blanks.
QString printable(QString text) {
    // Characters are replaced one for one, so the text keeps its length; a tab becomes a single
    // blank.
    for (QChar& c : text) {
        if (c.unicode() < 0x20 && c != u'\n')
            c = u' ';
    }
    return text;
}

// What a cell width wide shows of a text on paper: a row never runs past its page, so no more than
// a page of lines is laid out (a text may be megabytes long).
QString shownText(const QFontMetricsF& metrics, double width, double pageHeight, const QString& text) {
    // A page 1000 high with a line spacing of 15 gives 66 lines. The inner max keeps a font with
    // no spacing from dividing by zero, and the clamp asks for at least one line and at most
    // 10000.
    const int lines = int(std::clamp(pageHeight / std::max(1.0, metrics.lineSpacing()), 1.0, 1e4));
    return printable(TextToShow(text, metrics, width, lines, true));
}

// Height of word-wrapped text in a card. PaintCard draws with the same wrapping flag, so what is
// measured here is what the drawing takes up.
double textHeight(const QFontMetricsF& metrics, double width, const QString& text) {
    // An empty text still counts as one line high, so a blank caption does not collapse its row.
    if (text.isEmpty())
        return metrics.height();
    // The rectangle is made far taller than any page, so that the width alone decides where the
    // text wraps.
    return metrics.boundingRect(QRectF(0, 0, std::max(1.0, width), 1e7), Qt::TextWordWrap, text).height();
}

// A number's text on one line.
QString numberText(const QString& text) {
    // printable leaves line breaks in place, so they are turned into blanks separately here.
    return printable(text).replace(u'\n', u' ');
}

// Where a line may break between words: not at a no-break space (some locales group a number's
// digits with one).
bool breaksWords(QChar c) {
    // isSpace is also true for the three no-break spaces, so they are excluded by hand: "1 234"
    // grouped with U+00A0 or U+202F stays one word, while with an ordinary blank it is two.
    return c.isSpace() && c != QChar(0x00A0) && c != QChar(0x202F) && c != QChar(0x2007);
}

} // namespace

// The defaults need a running QApplication for its font. The date is taken once, when the settings
// are made, and kept as text in the default locale's short format.
TGridReportSettings::TGridReportSettings()
    : Date(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)), Font(QApplication::font()) {
    Font.setPointSizeF(8);
}

// Full page mode with zero margins hands the whole sheet to the report. The margins the reader
// sees are applied by Render from MarginInches, so they must not be set on the device as well.
void TGridReportSettings::ApplyTo(QPagedPaintDevice& device) const {
    QPageLayout layout(PageSize, Orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
    layout.setMode(QPageLayout::FullPageMode);
    device.setPageLayout(layout);
}

// Sizes on the device, in its pixels.
struct TGridReportRenderer::TGeometry {
    // Not owned: it is the device passed to Render. It must be set, and Dpi with it, before
    // SetFont, which resolves the metrics and the padding against them.
    QPaintDevice* Device = nullptr;
    double Dpi = 96;
    QRectF Page;    // the whole sheet
    QRectF Content; // inside the margins
    double Indent = 0, Pad = 0;
    // The page's header and footer are in the report's font; a table may print smaller.
    QFont PageFont;
    QFontMetricsF PageMetrics{QFont()};
    QFont Font, Bold;
    QFontMetricsF Metrics{QFont()}, BoldMetrics{QFont()};
    // Table: column lefts and widths from the content's left, after the data rows' indent.
    QList<double> Left, Width;
    // The left edge of the columns, indented by one step for each level of grouping. FitColumns
    // takes it off the width it shares out, so it must be set before that.
    double DataIndent = 0;
    // Table: the height a row's text may take, so that the row fits under a page's headers.
    double RowRoom = 0;
    // Cards.
    int CardsPerRow = 1;
    double CardWidth = 0, CardGap = 0, CardPad = 0, CaptionWidth = 0, PictureHeight = 0;

    double Inch(double inches) const { return inches * Dpi; }
    // The report's font, or for a table that needs it, that font scaled down (and the cells'
    // padding with it).
    void SetFont(const QFont& font, double scale) {
        Font = font;
        if (scale < 1) {
            // pointSizeF is negative for a font whose size was given in pixels. Such a font is
            // scaled in whole pixels, and never below one.
            if (font.pointSizeF() > 0)
                Font.setPointSizeF(font.pointSizeF() * scale);
            else
                Font.setPixelSize(std::max(1, int(font.pixelSize() * scale)));
        }
        // Bold is copied after the scaling, so both fonts shrink together, and the metrics are
        // taken last from the final fonts.
        Bold = Font;
        Bold.setBold(true);
        Metrics = QFontMetricsF(Font, Device);
        BoldMetrics = QFontMetricsF(Bold, Device);
        // At 600 dpi the padding is 21 pixels, and 10.5 at a scale of 0.5.
        Pad = Inch(kCellPadInches) * std::min(1.0, scale);
    }
};

TGridReportRenderer::TGridReportRenderer(const TGridReportData& data, const TGridReportSettings& settings)
    : m_data(data), m_settings(settings) {
    if (m_data.IsCards()) {
        // Cards print the records in line order; group and footer lines have no card and are
        // passed over.
        for (const TGridReportLine& line : m_data.Lines()) {
            if (line.Kind == TGridReportLine::Data)
                m_cards.append(line.Record);
        }
    }
}

// Breaks a text into the lines that fit in width and maxHeight, with the top of each from the top
// of the cell. Row heights and painting both come from here, so a row is as high as the text later
// drawn in it. The first line is kept even when it is higher than maxHeight; when later lines are
// left out, the last one kept ends in an ellipsis.
TGridReportRenderer::TCellText TGridReportRenderer::LayOut(const QString& text, const QFont& font,
                                                           const QFontMetricsF& metrics, QPaintDevice* device,
                                                           double width, double maxHeight) {
    TCellText cell;
    if (text.isEmpty()) {
        // An empty cell has no lines to paint but keeps the height of one.
        cell.Height = metrics.height();
        return cell;
    }
    width = std::max(1.0, width);
    // One line more than the height holds is asked for, so that the loop below can notice that
    // text was left over. With a room of 100 and a spacing of 15, six lines fit and seven are
    // asked for.
    const int lines = int(std::clamp(maxHeight / std::max(1.0, metrics.lineSpacing()) + 1, 1.0, 1e4));
    QString flat = printable(TextToShow(text, metrics, width, lines, true));
    // QTextLayout does not break at a newline character, but does at a line separator.
    flat.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(flat, font, device);
    QTextOption option;
    // Lines break between words where possible; a word wider than the cell is broken inside rather
    // than running out of it.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QPair<int, int>> spans;
    bool more = false;
    double bottom = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const double top = spans.isEmpty() ? 0 : bottom + metrics.leading();
        // In a room of 30 the third line of that example would end at 38, so two lines are kept
        // and the text is marked as cut. The first line is exempt, so that a cell with too little
        // room still shows something.
        if (!spans.isEmpty() && top + line.height() > maxHeight) {
            more = true;
            break;
        }
        // Positions are kept rather than strings, because which line is the last, and whether it
        // needs an ellipsis, is known after the loop.
        spans.append({line.textStart(), line.textLength()});
        cell.Tops.append(top);
        bottom = top + line.height();
    }
    layout.endLayout();
    for (qsizetype i = 0; i < spans.size(); ++i) {
        QString part = flat.mid(spans[i].first, spans[i].second);
        // Blanks at a line's end, and the separator that ended it, are dropped, as they would
        // shift right-aligned text away from the edge.
        while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator))
            part.chop(1);
        // The ellipsis is added first and the line then elided to the width, so a short last line
        // keeps all its words and a full one gives up its end to make room.
        if (more && i + 1 == spans.size())
            part = metrics.elidedText(part + QChar(0x2026), Qt::ElideRight, width);
        cell.Lines.append(part);
    }
    cell.Height = bottom;
    return cell;
}

// Draws lines already broken by LayOut. The caller sets the painter's font and pen first, and the
// font must be the one the cell was laid out with. The box gives the place and width; its height
// is not looked at, since LayOut has limited the lines.
void TGridReportRenderer::PaintCellText(QPainter& painter, const QRectF& box, const QFontMetricsF& metrics,
                                        const TCellText& cell, Qt::Alignment alignment) {
    for (qsizetype i = 0; i < cell.Lines.size(); ++i)
        painter.drawText(QRectF(box.left(), box.top() + cell.Tops[i], box.width(), metrics.height()),
                         int(alignment | Qt::AlignTop) | Qt::TextDontClip, cell.Lines[i]);
}

// Finds, for each column, the widest plain text and the widest bold one that must stay on one
// line: whole numbers and dates, and numbers standing among other words. The texts are returned
// rather than their widths, because FitColumns measures them again at each font scale it tries.
QList<TGridReportRenderer::TUnbroken> TGridReportRenderer::UnbrokenTexts(const TGeometry& g) const {
    const QList<TGridReportColumn>& columns = m_data.Columns();
    QList<TUnbroken> widest(columns.size());
    QList<double> plainWidth(columns.size(), 0.0), boldWidth(columns.size(), 0.0);
    const auto keep = [&](int c, bool bold, const QString& text) {
        const double width = (bold ? g.BoldMetrics : g.Metrics).horizontalAdvance(text);
        double& kept = bold ? boldWidth[c] : plainWidth[c];
        if (width > kept) {
            kept = width;
            (bold ? widest[c].Bold : widest[c].Plain) = text;
        }
    };
    // The words of a text that are numbers (of as much of the text as a page could show).
    const auto keepNumbers = [&](int c, bool bold, const QString& text) {
        const QString shown =
            shownText(bold ? g.BoldMetrics : g.Metrics, g.Content.width(), g.Content.height(), text);
        qsizetype start = -1;
        bool digit = false;
        // The loop runs one step past the end, so that a word closing the text is handled like one
        // followed by a blank. In "Order 1024 shipped" only "1024" has digits and is put to
        // NumberInText.
        for (qsizetype i = 0; i <= shown.size(); ++i) {
            if (i < shown.size() && !breaksWords(shown[i])) {
                if (start < 0)
                    start = i;
                digit = digit || shown[i].isDigit();
                continue;
            }
            // Having seen a digit is a cheap test that spares parsing ordinary words.
            if (start >= 0 && digit) {
                const QString word = shown.mid(start, i - start);
                if (TGridReportData::NumberInText(word))
                    keep(c, bold, word);
            }
            start = -1;
            digit = false;
        }
    };
    for (int c = 0; c < columns.size(); ++c)
        keepNumbers(c, true, columns[c].Caption);
    // Group rows span the page rather than a column, and footers that are not printed must not
    // widen one, so neither counts here.
    for (const TGridReportLine& line : m_data.Lines()) {
        if (line.Kind == TGridReportLine::Group ||
            (line.Kind == TGridReportLine::Footer && !m_settings.Footers))
            continue;
        const bool data = line.Kind == TGridReportLine::Data;
        for (int c = 0; c < columns.size(); ++c) {
            const QString text = m_data.CellText(line, c);
            if (text.isEmpty())
                continue;
            bool whole = false;
            if (data) {
                // For data the cell's value decides: a text that shows it as a number, or a value
                // that holds a date, is kept whole. A footer has just its text to go by.
                const QVariant value = m_data.CellValue(line.Record, c);
                whole = TGridReportData::NumberShown(text, value) || TGridReportData::DateIn(value);
            } else {
                whole = bool(TGridReportData::NumberInText(text));
            }
            if (whole)
                keep(c, !data, numberText(text));
            else
                keepNumbers(c, !data, text);
        }
    }
    return widest;
}

// Settles the table's font and column widths in two steps: shrink the font until the least widths
// of all columns fit the page, then share the page out by the view's widths without going below
// those. On return g holds the chosen font, padding, lefts and widths, so anything measured with
// it earlier is out of date.
void TGridReportRenderer::FitColumns(TGeometry& g, const QList<TUnbroken>& unbroken) const {
    const QList<TGridReportColumn>& columns = m_data.Columns();
    const qsizetype count = columns.size();
    const double available = std::max(1.0, g.Content.width() - g.DataIndent);
    double scale = 1;
    QList<double> least(count, 0.0);
    for (int round = 0;; ++round) {
        // The font is set before measuring, since the metrics and g.Pad used below both follow
        // from the scale.
        g.SetFont(m_settings.Font, scale);
        double needed = 0;
        for (qsizetype c = 0; c < count; ++c) {
            // A text column holds a few characters a line at least (and any one glyph), or its
            // words would be read a letter or two a line.
            least[c] = std::max({g.Metrics.horizontalAdvance(unbroken[c].Plain),
                                 g.BoldMetrics.horizontalAdvance(unbroken[c].Bold), g.BoldMetrics.height(),
                                 g.BoldMetrics.horizontalAdvance(QStringLiteral("0000"))}) +
                       2 * g.Pad;
            needed += least[c];
        }
        if (needed <= available)
            break;
        // The least widths are reduced in proportion so that they add up to the page: 600 and 300
        // on a page of 600 become 400 and 200.
        if (round == kFitRounds || scale <= kLeastFontScale) {
            // Nothing smaller is tried: the columns share the page by what they need.
            for (double& width : least)
                width *= available / needed;
            break;
        }
        // The 0.98 aims a little below the exact ratio, as text widths need not shrink quite in
        // step with the font. With 1250 needed and 1000 available the next scale is 0.784.
        scale = std::max(kLeastFontScale, scale * available / needed * 0.98);
    }

    // The page's width shared by the view's widths; a column that would get less than it needs
    // gets what it needs and the others share the rest, until every column has enough.
    QList<bool> held(count, false);
    QList<double> width(count, 0.0);
    // Each repeated round holds at least one more column, so count + 1 rounds are enough. Say 600
    // is shared by view widths 50, 100 and 150, with least widths 120, 60 and 60. The first round
    // gives 100, 200 and 300, so the first column is held at 120; the second shares the other 480
    // as 192 and 288.
    for (qsizetype round = 0; round <= count; ++round) {
        double heldWidth = 0, freeView = 0;
        for (qsizetype c = 0; c < count; ++c) {
            if (held[c])
                heldWidth += least[c];
            else
                freeView += columns[c].Width;
        }
        const double rest = std::max(0.0, available - heldWidth);
        bool more = false;
        for (qsizetype c = 0; c < count; ++c) {
            if (held[c]) {
                width[c] = least[c];
                continue;
            }
            width[c] = columns[c].Width * rest / freeView;
            if (width[c] < least[c]) {
                held[c] = true;
                more = true;
            }
        }
        // Holding a column leaves less for the others, so the widths of this round are discarded
        // and worked out again.
        if (more)
            continue;
        if (freeView == 0 && rest > 0) {
            // Every column holds what it needs, and the page has width to spare.
            double view = 0;
            for (const TGridReportColumn& column : columns)
                view += column.Width;
            for (qsizetype c = 0; c < count; ++c)
                width[c] += columns[c].Width * rest / view;
        }
        break;
    }
    g.Left.clear();
    g.Width.clear();
    // The lefts are running sums from the indent, so neighbouring cells share an edge.
    double left = g.DataIndent;
    for (qsizetype c = 0; c < count; ++c) {
        g.Left.append(left);
        g.Width.append(width[c]);
        left += width[c];
    }
}

// Lays out one cell of a data or footer line, and reports through number whether it is to be
// right-aligned. It needs g.Width and g.RowRoom, so Render calls on it after the columns are
// fitted.
TGridReportRenderer::TCellText TGridReportRenderer::CellText(const TGeometry& g, const TGridReportLine& line,
                                                             int column, bool& number) const {
    const bool data = line.Kind == TGridReportLine::Data;
    const QString text = m_data.CellText(line, column);
    number = data ? bool(m_data.CellNumber(line.Record, column)) : bool(TGridReportData::NumberInText(text));
    const QFont& font = data ? g.Font : g.Bold;
    const QFontMetricsF& metrics = data ? g.Metrics : g.BoldMetrics;
    // The huge width and the height of one line keep a number from being wrapped or cut, as a
    // number missing digits would read as another number.
    if (number)
        return LayOut(numberText(text), font, metrics, g.Device, 1e6, metrics.height());
    return LayOut(text, font, metrics, g.Device, g.Width[column] - 2 * g.Pad, g.RowRoom);
}

// The height of a table row with its padding above and below. For a group row the width here must
// equal that of the box in PaintLine, or the text would break differently when painted.
double TGridReportRenderer::LineHeight(const TGeometry& g, const TGridReportLine& line) const {
    if (line.Kind == TGridReportLine::Group) {
        const double indent = g.Indent * line.Level;
        const double width = g.Content.width() - indent - 2 * g.Pad;
        return LayOut(line.Text, g.Bold, g.BoldMetrics, g.Device, width, g.RowRoom).Height + 2 * g.Pad;
    }
    // Starting from one line of text gives a row of empty cells its normal height.
    double height = (line.Kind == TGridReportLine::Data ? g.Metrics : g.BoldMetrics).height();
    for (int c = 0; c < m_data.Columns().size(); ++c) {
        bool number = false;
        height = std::max(height, CellText(g, line, c, number).Height);
    }
    return height + 2 * g.Pad;
}

// Adds up a card's height by the same steps as PaintCard: the same columns in order, the same
// widths, and the same empty fields left out. A difference between the two would let the text
// overrun the card's frame.
double TGridReportRenderer::CardHeight(const TGeometry& g, int record) const {
    const TGridView& view = m_data.View();
    const double inner = g.CardWidth - 2 * g.CardPad;
    double height = 2 * g.CardPad;
    for (const TGridReportColumn& column : m_data.Columns()) {
        if (column.Picture) {
            height += g.PictureHeight + g.Pad;
            continue;
        }
        const QString whole = view.DisplayText(record, column.Item);
        if (whole.isEmpty())
            continue;
        if (column.CaptionVisible) {
            const double width = inner - g.CaptionWidth - g.Pad;
            height += std::max(textHeight(g.BoldMetrics, g.CaptionWidth, column.Caption),
                               textHeight(g.Metrics, width,
                                          shownText(g.Metrics, width, g.Content.height(), whole))) +
                      g.Pad;
        } else {
            height +=
                textHeight(g.BoldMetrics, inner, shownText(g.BoldMetrics, inner, g.Content.height(), whole)) +
                g.Pad;
        }
    }
    return height;
}

// Divides the report into pages. Each placed entry holds its first line or card, how many cards it
// covers, its top from the content's top, and its height. For a table, m_headerHeight and
// g.RowRoom must be set beforehand.
void TGridReportRenderer::Measure(const TGeometry& g) {
    m_pages.clear();
    const double available = g.Content.height();
    QList<TPlaced> page;
    double y = 0;
    const auto newPage = [&] {
        m_pages.append(page);
        page.clear();
        y = 0;
    };
    if (m_data.IsCards()) {
        // A row of cards is placed as one entry, and all its cards take the height of the tallest.
        // Seven cards at three a row give entries of 3, 3 and 1.
        for (int first = 0; first < m_cards.size(); first += g.CardsPerRow) {
            const int count = int(std::min<qsizetype>(g.CardsPerRow, m_cards.size() - first));
            double height = 0;
            for (int i = 0; i < count; ++i)
                height = std::max(height, CardHeight(g, m_cards[first + i]));
            // An entry that is too high even for an empty page is placed on it all the same;
            // without the first test a blank page would come before it.
            if (!page.isEmpty() && y + height > available)
                newPage();
            page.append({first, count, y, height});
            y += height + g.CardGap;
        }
    } else {
        const QList<TGridReportLine>& lines = m_data.Lines();
        // The column captions are repeated on every page, so rows start below them.
        y = m_headerHeight;
        double nextHeight = lines.isEmpty() ? 0 : LineHeight(g, lines[0]);
        for (int i = 0; i < lines.size(); ++i) {
            // The next line's height is carried over to its own turn, so that the costly layout is
            // done once for each line here. This must happen before the skipping of footers, or
            // the heights would slip by a line.
            const double height = nextHeight;
            nextHeight = i + 1 < lines.size() ? LineHeight(g, lines[i + 1]) : 0;
            if (lines[i].Kind == TGridReportLine::Footer && !m_settings.Footers)
                continue;
            // A group row keeps its first row with it.
            const double needed = lines[i].Kind == TGridReportLine::Group && i + 1 < lines.size()
                                      ? height + nextHeight
                                      : height;
            // The page break for a top group is not made on an empty page, so the first group does
            // not leave a blank sheet in front.
            const bool newGroup =
                m_settings.PageByTopGroup && lines[i].Kind == TGridReportLine::Group && lines[i].Level == 0;
            // With 1000 available, y at 940, a group row of 30 and a first row of 40, the 70
            // needed would end at 1010, so both move to the next page.
            if (!page.isEmpty() && (newGroup || y + needed > available)) {
                newPage();
                y = m_headerHeight;
            }
            page.append({i, 1, y, height});
            y += height;
        }
    }
    // The last page is added even when it is empty, so a report without rows still prints one page
    // with its header and footer.
    newPage();
}

// Paints the whole report on a device whose page layout is already set. Returns false when
// painting cannot begin on the device or when progress asks to stop.
bool TGridReportRenderer::Render(QPagedPaintDevice& device, const TGridProgress& progress) {
    TGeometry g;
    g.Dpi = device.logicalDpiY();
    const QPageLayout layout = device.pageLayout();
    const QRect paint = layout.paintRectPixels(int(g.Dpi));
    // Sheet and margins are measured from the paper's corner; the paint rectangle serves just to
    // shift the painter there.
    g.Page = QRectF(layout.fullRectPixels(int(g.Dpi)));
    const double margin = g.Inch(m_settings.MarginInches);
    g.Content = g.Page.adjusted(margin, margin, -margin, -margin);
    g.Indent = g.Inch(kGroupIndentInches);
    g.Device = &device;
    g.PageFont = m_settings.Font;
    g.PageMetrics = QFontMetricsF(g.PageFont, &device);
    g.SetFont(m_settings.Font, 1);

    const QList<TGridReportColumn>& columns = m_data.Columns();
    if (m_data.IsCards()) {
        // As many cards side by side as the view's card width gives on this paper, fitted to it.
        const double cardWidth96 =
            std::max(40, m_data.View().CardWidth() > 0 ? m_data.View().CardWidth() : 250);
        // The content width in units of 96 to the inch, the scale the view's card width is in, so
        // the number of cards depends on the paper and not on the device's resolution.
        const double content96 = g.Content.width() / g.Dpi * 96;
        g.CardGap = g.Inch(kCardGapInches);
        // A gap is added to both sides of the division because n cards have n - 1 gaps. A content
        // of 720 with cards of 250 gives 731.52 / 261.52, so two cards, each then widened to
        // 354.24.
        g.CardsPerRow =
            std::max(1, int((content96 + kCardGapInches * 96) / (cardWidth96 + kCardGapInches * 96)));
        g.CardWidth = (g.Content.width() - (g.CardsPerRow - 1) * g.CardGap) / g.CardsPerRow;
        g.CardPad = g.Inch(kCardPadInches);
        g.CaptionWidth = (g.CardWidth - 2 * g.CardPad) * 0.38;
        // On a card 2 inches wide inside, pictures get 1.2 inches of height; from about 2.67
        // inches on, the limit of 1.6 applies.
        g.PictureHeight = std::min(g.Inch(1.6), (g.CardWidth - 2 * g.CardPad) * 0.6);
    } else if (!m_data.View().PaintsReport()) {
        g.DataIndent = g.Indent * m_data.GroupDepth();
        // The texts are collected at full size, and FitColumns may then change the font and
        // padding, so the caption and row heights are worked out after it.
        FitColumns(g, UnbrokenTexts(g));
        // The captions take at most half a page, the rows at most what is left under them.
        m_headerHeight = g.BoldMetrics.height();
        for (int c = 0; c < columns.size(); ++c)
            m_headerHeight =
                std::max(m_headerHeight, LayOut(columns[c].Caption, g.Bold, g.BoldMetrics, &device,
                                                g.Width[c] - 2 * g.Pad, g.Content.height() / 2 - 2 * g.Pad)
                                             .Height);
        m_headerHeight += 2 * g.Pad;
        // With a content height of 1000, captions of 100 and a padding of 5, a row's text may take
        // 890; with its padding the row is 900 and just fills the page.
        g.RowRoom = g.Content.height() - m_headerHeight - 2 * g.Pad;
    }

    if (m_data.View().PaintsReport()) {
        // One page: the view's picture, laid out at the page's width in the view's pixels.
        m_pageCount = 1;
        // The view works at 96 pixels to the inch: at 300 dpi the scale is 3.125, and a content
        // 2250 device pixels wide is 720 to the view.
        const double scale = g.Dpi / 96;
        const double width = g.Content.width() / scale;
        const double height = m_data.View().ReportHeight(width, g.Content.height() / scale);
        QPainter painter;
        if (!painter.begin(&device))
            return false;
        painter.translate(-paint.topLeft());
        PaintPageFrame(painter, g, 0);
        // The target rectangle is in device pixels and the size after it in the view's, so the
        // height is scaled back up for the first.
        m_data.View().PaintReport(painter,
                                  QRectF(g.Content.topLeft(), QSizeF(g.Content.width(), height * scale)),
                                  QSizeF(width, height));
        painter.end();
        return !progress || progress(1, 1);
    }

    // All pages are laid out before any is painted, because the first footer already states the
    // page count.
    Measure(g);
    m_pageCount = int(m_pages.size());
    const qint64 total = m_data.IsCards() ? m_cards.size() : m_data.Lines().size();
    qint64 done = 0;

    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Everything is placed from the sheet's corner, whatever margins the device keeps.
    painter.translate(-paint.topLeft());
    bool stopped = false;
    for (int p = 0; p < m_pageCount && !stopped; ++p) {
        // The painter begins on the first page, so a new one is asked for from the second on.
        if (p > 0)
            device.newPage();
        PaintPageFrame(painter, g, p);
        if (!m_data.IsCards())
            PaintTableHeader(painter, g, g.Content.top());
        for (const TPlaced& placed : m_pages[p]) {
            const double top = g.Content.top() + placed.Top;
            if (m_data.IsCards()) {
                for (int i = 0; i < placed.Count; ++i)
                    PaintCard(painter, g, m_cards[placed.Line + i],
                              g.Content.left() + i * (g.CardWidth + g.CardGap), top, placed.Height);
                done += placed.Count;
            } else {
                PaintLine(painter, g, m_data.Lines()[placed.Line], top, placed.Height);
                ++done;
            }
            // Progress is reported at multiples of 64 and at the total rather than after each row,
            // to keep the callback cheap.
            if (progress && (done % 64 == 0 || done == total) && !progress(done, total)) {
                stopped = true;
                break;
            }
        }
    }
    // A stopped report ends the painter too; pages already painted remain on the device, and the
    // false result tells the caller to deal with them.
    painter.end();
    return !stopped;
}

// Draws the title, the date and the page number. They are placed from the sheet's edges by
// HeaderInches and FooterInches, not from the content, and use the unscaled page font whatever the
// table shrank to. The page counts from zero, so one is added for the reader.
void TGridReportRenderer::PaintPageFrame(QPainter& painter, const TGeometry& g, int page) const {
    painter.setFont(g.PageFont);
    painter.setPen(kCaptionText);
    const QRectF header(g.Content.left(), g.Page.top() + g.Inch(m_settings.HeaderInches), g.Content.width(),
                        g.PageMetrics.height());
    painter.drawText(header, Qt::AlignLeft | Qt::AlignTop, m_settings.Title);
    painter.drawText(header, Qt::AlignRight | Qt::AlignTop, m_settings.Date);
    const QRectF footer(g.Content.left(),
                        g.Page.bottom() - g.Inch(m_settings.FooterInches) - g.PageMetrics.height(),
                        g.Content.width(), g.PageMetrics.height());
    painter.drawText(footer, Qt::AlignHCenter | Qt::AlignBottom,
                     QStringLiteral("Page %1 of %2").arg(page + 1).arg(m_pageCount));
}

double TGridReportRenderer::PaintTableHeader(QPainter& painter, const TGeometry& g, double top) const {
    const double left = g.Content.left();
    const QRectF band(left + g.DataIndent, top, g.Content.width() - g.DataIndent, m_headerHeight);
    if (m_settings.Shading)
        painter.fillRect(band, kHeaderShade);
    painter.setFont(g.Bold);
    const QList<TGridReportColumn>& columns = m_data.Columns();
    for (int c = 0; c < columns.size(); ++c) {
        const QRectF cell(left + g.Left[c], top, g.Width[c], m_headerHeight);
        painter.setPen(Qt::black);
        // The box is as wide as the width Render measured the captions with, so they break into
        // the same lines as when m_headerHeight was found.
        const QRectF box = cell.adjusted(g.Pad, g.Pad, -g.Pad, -g.Pad);
        PaintCellText(painter, box, g.BoldMetrics,
                      LayOut(columns[c].Caption, g.Bold, g.BoldMetrics, g.Device, box.width(),
                             m_headerHeight - 2 * g.Pad),
                      Qt::AlignLeft);
        painter.setPen(kGridLine);
        painter.drawRect(cell);
    }
    return top + m_headerHeight;
}

// Paints a row at the top and height Measure gave it. A group row is one band from its own level's
// indent to the right edge; data and footer rows are cells under the captions.
void TGridReportRenderer::PaintLine(QPainter& painter, const TGeometry& g, const TGridReportLine& line,
                                    double top, double height) const {
    const double left = g.Content.left();
    if (line.Kind == TGridReportLine::Group) {
        const double indent = g.Indent * line.Level;
        const QRectF band(left + indent, top, g.Content.width() - indent, height);
        if (m_settings.Shading)
            painter.fillRect(band, kGroupShade);
        painter.setPen(kGridLine);
        painter.drawLine(band.bottomLeft(), band.bottomRight());
        painter.setPen(Qt::black);
        painter.setFont(g.Bold);
        const QRectF box = band.adjusted(g.Pad, g.Pad, -g.Pad, -g.Pad);
        PaintCellText(painter, box, g.BoldMetrics,
                      LayOut(line.Text, g.Bold, g.BoldMetrics, g.Device, box.width(), g.RowRoom),
                      Qt::AlignLeft);
        return;
    }
    const bool data = line.Kind == TGridReportLine::Data;
    const QList<TGridReportColumn>& columns = m_data.Columns();
    // The shade is filled before the cells, so that their text and lines lie over it.
    if (!data && m_settings.Shading)
        painter.fillRect(QRectF(left + g.DataIndent, top, g.Content.width() - g.DataIndent, height),
                         kFooterShade);
    painter.setFont(data ? g.Font : g.Bold);
    for (int c = 0; c < columns.size(); ++c) {
        const QRectF cell(left + g.Left[c], top, g.Width[c], height);
        bool number = false;
        const TCellText text = CellText(g, line, c, number);
        painter.setPen(Qt::black);
        PaintCellText(painter, cell.adjusted(g.Pad, g.Pad, -g.Pad, -g.Pad), data ? g.Metrics : g.BoldMetrics,
                      text, number ? Qt::AlignRight : Qt::AlignLeft);
        painter.setPen(kGridLine);
        painter.drawRect(cell);
    }
}

void TGridReportRenderer::PaintCard(QPainter& painter, const TGeometry& g, int record, double left,
                                    double top, double height) const {
    const TGridView& view = m_data.View();
    const QRectF card(left, top, g.CardWidth, height);
    // The frame is 1/96 inch thick, 6.25 pixels at 600 dpi, and at least one pixel.
    painter.setPen(QPen(kGridLine, std::max(1.0, g.Dpi / 96)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(card);
    const double inner = g.CardWidth - 2 * g.CardPad;
    double y = top + g.CardPad;
    const double x = left + g.CardPad;
    for (const TGridReportColumn& column : m_data.Columns()) {
        if (column.Picture) {
            const QRectF box(x, y, inner, g.PictureHeight);
            // The picture is requested by its size on paper: a box of 3 by 1.6 inches asks for
            // about 450 by 240 pixels, even on a device of 1200 dpi, which keeps memory and PDF
            // size down.
            const QSize asked(int(box.width() / g.Dpi * kPictureDpi),
                              int(box.height() / g.Dpi * kPictureDpi));
            const QImage picture = view.CellPicture(record, column.Item, asked);
            if (!picture.isNull()) {
                // The picture is enlarged or reduced to fill the box without distortion, then
                // centred: one of 450 by 150 in a box of 1800 by 960 is drawn at 1800 by 600.
                QSizeF size = QSizeF(picture.size()).scaled(box.size(), Qt::KeepAspectRatio);
                const QRectF target(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2,
                                    size.width(), size.height());
                painter.drawImage(target, picture);
            }
            // The space is used up even when there is no picture, as CardHeight counted it.
            y += g.PictureHeight + g.Pad;
            continue;
        }
        const QString whole = view.DisplayText(record, column.Item);
        if (whole.isEmpty())
            continue;
        if (column.CaptionVisible) {
            const double valueWidth = inner - g.CaptionWidth - g.Pad;
            const QString text = shownText(g.Metrics, valueWidth, g.Content.height(), whole);
            // The taller of caption and value sets the step to the next field, so neither runs
            // into it.
            const double h = std::max(textHeight(g.BoldMetrics, g.CaptionWidth, column.Caption),
                                      textHeight(g.Metrics, valueWidth, text));
            painter.setFont(g.Bold);
            painter.setPen(kCaptionText);
            painter.drawText(QRectF(x, y, g.CaptionWidth, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                             column.Caption);
            painter.setFont(g.Font);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(x + g.CaptionWidth + g.Pad, y, valueWidth, h),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
            y += h + g.Pad;
        } else {
            // A field without a caption is set in bold and centred over the full inner width, so
            // it is measured with the bold metrics, as in CardHeight.
            const QString text = shownText(g.BoldMetrics, inner, g.Content.height(), whole);
            const double h = textHeight(g.BoldMetrics, inner, text);
            painter.setFont(g.Bold);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(x, y, inner, h), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                             text);
            y += h + g.Pad;
        }
    }
}
