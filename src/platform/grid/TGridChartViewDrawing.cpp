// Drawing the chart view: its series and axes, the captions and colours over them, and the chart
// on paper and on the clipboard.
#include "TGridChartView.h"

#include "TEditRepositoryItem.h"
#include "TGridChartViewPrivate.h"
#include "TLWStyle.h"

#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QScrollArea>
#include <QSet>
#include <QTimer>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <vector>

using namespace GridChartViewPrivate;

namespace {

// Room per category in the direction the categories run, in pixels per shown series: past what the
// view's size gives, the chart grows and scrolls.
constexpr int ColumnSlot = 24;
constexpr int BarSlot = 20;
// Category texts on the axis are cut to this many characters.
constexpr int AxisTextChars = 28;
// The part of a category's room a column (or bar) group fills, as Qt Charts draws it.
constexpr double BarWidth = 0.6;
// Captions stay this far from what they caption.
constexpr double CaptionGap = 3;
// Room above the highest value for its caption, as a part of the value range.
constexpr double Headroom = 0.18;
// Of the plot area, what the pies take.
constexpr double PieSize = 0.78;

// Colours by category: distinct, readable under black text, repeating past the list.
const QColor CategoryColors[] = {
    QColor(0x4E, 0x79, 0xA7), QColor(0xF2, 0x8E, 0x2B), QColor(0xE1, 0x57, 0x59), QColor(0x76, 0xB7, 0xB2),
    QColor(0x59, 0xA1, 0x4F), QColor(0xED, 0xC9, 0x48), QColor(0xB0, 0x7A, 0xA1), QColor(0xFF, 0x9D, 0xA7),
    QColor(0x9C, 0x75, 0x5F), QColor(0xBA, 0xB0, 0xAC), QColor(0x86, 0xBC, 0xB6), QColor(0xD3, 0x72, 0x95),
    QColor(0xA0, 0xCB, 0xE8), QColor(0xFF, 0xBE, 0x7D), QColor(0x8C, 0xD1, 0x7D), QColor(0xB6, 0x99, 0x2D),
    QColor(0xF1, 0xCE, 0x63), QColor(0x49, 0x98, 0x94), QColor(0xD4, 0xA6, 0xC8), QColor(0x79, 0x70, 0x6E),
};
constexpr int CategoryColorCount = int(sizeof(CategoryColors) / sizeof(CategoryColors[0]));
// The colour of the group value set apart: a grey none of the others has.
const QColor ApartColor(0xC8, 0xC8, 0xC8);

// The font, made smaller (down to a legible least) until a line of it is at most height high.
QFont FittedFont(QFont font, double height) {
    constexpr double Least = 4.5;
    while (font.pointSizeF() > Least && QFontMetricsF(font).height() > height)
        font.setPointSizeF(std::max(Least, font.pointSizeF() - 0.5));
    return font;
}

// Axis texts must differ from each other for Qt Charts: equal ones get invisible marks.
QStringList AxisTexts(const QStringList& texts) {
    QStringList result;
    QSet<QString> seen;
    for (const QString& text : texts) {
        QString shown = text.size() > AxisTextChars ? text.left(AxisTextChars - 1) + QChar(0x2026) : text;
        shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
        while (seen.contains(shown))
            shown += QChar(0x200B);
        seen.insert(shown);
        // Axis texts are rich text to Qt Charts: "< Not set >" would be a tag.
        result << shown.toHtmlEscaped();
    }
    return result;
}

} // namespace

QColor TGridChartView::CategoryColor(int point) const {
    int place = point;
    if (!m_apartGroup.isEmpty() && !m_groupField.isEmpty() && m_level == 0) {
        const QList<TPoint>& points = Points();
        if (point >= 0 && point < points.size() && points[point].Text == m_apartGroup)
            return ApartColor;
        for (int p = 0; p < point && p < points.size(); ++p)
            if (points[p].Text == m_apartGroup)
                --place;
    }
    return CategoryColors[((place % CategoryColorCount) + CategoryColorCount) % CategoryColorCount];
}

QColor TGridChartView::PointColor(int point) const {
    const QList<int> visible = VisibleSeries();
    if (m_diagram == dgPie || visible.size() == 1)
        return CategoryColor(point);
    return m_chart->series().isEmpty() ? QColor() : CategoryColors[0];
}

void TGridChartView::UpdateMinimumSize() {
    const int count = int(Points().size());
    const int series = std::max<int>(1, int(VisibleSeries().size()));
    QSize minimum(0, 0);
    if (m_diagram == dgBar)
        minimum.setHeight(count * BarSlot * series + 90);
    else if (m_diagram != dgPie)
        minimum.setWidth(count * ColumnSlot * series + 110);
    m_chartView->setMinimumSize(minimum);
}

void TGridChartView::Rebuild() {
    m_rebuildTimer->stop();
    for (QGraphicsItem* item : std::as_const(m_decorations))
        delete item;
    m_decorations.clear();
    m_captionTexts.clear();
    UpdateToolbox();
    // The chart's size first: Qt Charts cuts the axis texts to the room they have when built.
    UpdateMinimumSize();
    if (QWidget* viewport = m_scroll->viewport())
        m_chartView->resize(viewport->size().expandedTo(m_chartView->minimumSize()));
    BuildChart(*m_chart, m_chartView->size());
    // The axes are laid out now, not when the event loop comes round: a frame painted next shows
    // them, and the captions find the plot where it will be.
    QCoreApplication::sendPostedEvents(m_chart, QEvent::LayoutRequest);
    if (m_chart->layout())
        m_chart->layout()->activate();
    PlaceCaptions();
}

double TGridChartView::CategoryRoom(const QSizeF& size) const {
    const qsizetype count =
        std::max<qsizetype>(1, Points().size() * std::max<qsizetype>(1, VisibleSeries().size()));
    if (m_diagram == dgBar)
        return std::max(1.0, size.height() - 90) / count;
    return std::max(1.0, size.width() - 110) / count;
}

void TGridChartView::BuildChart(QChart& chart, const QSizeF& size) const {
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes())
        chart.removeAxis(axis), delete axis;
    const QList<TPoint>& points = Points();
    const QList<int> visible = VisibleSeries();
    const bool byCategory = visible.size() == 1;
    QFont axisFont = font();
    axisFont.setPointSizeF(std::max(7.0, axisFont.pointSizeF() - 0.5));
    // On paper the categories may have less room than a text is high: smaller texts then.
    const double room = CategoryRoom(size) * std::max<qsizetype>(1, visible.size());
    axisFont = FittedFont(axisFont, room - 1);
    chart.legend()->setFont(font());
    chart.legend()->setVisible(m_diagram != dgPie && visible.size() > 1);
    if (visible.isEmpty() || points.isEmpty())
        return;

    QStringList texts;
    for (const TPoint& point : points)
        texts << point.Text;
    double low = 0, high = 0;
    for (int s : visible)
        for (const TPoint& point : points) {
            const double v = Number(point.Values[s]);
            low = std::min(low, v);
            high = std::max(high, v);
        }
    if (high <= low)
        high = low + 1;
    const double span = high - low;
    const auto valueAxis = [&](Qt::Orientation orientation) {
        auto* axis = new QValueAxis;
        axis->setLabelsFont(axisFont);
        axis->setRange(low < 0 ? low - span * Headroom : 0, high > 0 ? high + span * Headroom : 0);
        axis->applyNiceNumbers();
        axis->setLabelFormat(QStringLiteral("%.10g"));
        chart.addAxis(axis, orientation == Qt::Vertical ? Qt::AlignLeft : Qt::AlignBottom);
        return axis;
    };
    const auto categoryAxis = [&](Qt::Alignment alignment) {
        auto* axis = new QBarCategoryAxis;
        axis->setLabelsFont(axisFont);
        axis->append(AxisTexts(texts));
        // The texts are cut to AxisTextChars already; cut again to the room Qt Charts guesses for
        // them, narrow rows and upright texts lose them altogether.
        axis->setTruncateLabels(false);
        // Upright once the texts would touch each other.
        if (alignment == Qt::AlignBottom) {
            const QFontMetrics metrics(axisFont);
            int widest = 0;
            for (const QString& text : axis->categories())
                widest = std::max(widest, metrics.horizontalAdvance(text));
            if (widest + 6 > room)
                axis->setLabelsAngle(-90);
        }
        chart.addAxis(axis, alignment);
        return axis;
    };

    if (m_diagram == dgPie) {
        const int n = int(visible.size());
        for (int k = 0; k < n; ++k) {
            const int s = visible[k];
            auto* pie = new QPieSeries;
            pie->setName(m_series[s].Caption);
            pie->setHorizontalPosition((k + 0.5) / n);
            pie->setVerticalPosition(0.5);
            pie->setPieSize(std::min(PieSize, PieSize * 1.6 / n));
            for (int p = 0; p < points.size(); ++p) {
                const double v = Number(points[p].Values[s]);
                auto* slice = pie->append(points[p].Text, std::max(0.0, v));
                slice->setBrush(CategoryColor(p));
                slice->setPen(QPen(Qt::white, 1));
                slice->setLabelVisible(false);
                QObject::connect(slice, &QPieSlice::hovered, this, [this, slice, s, p](bool state) {
                    if (state)
                        QToolTip::showText(QCursor::pos(),
                                           PointText(p) + QLatin1Char('\n') +
                                               ValueText(s, Points().value(p).Values.value(s)) +
                                               QStringLiteral("\n%1%").arg(
                                                   QLocale().toString(slice->percentage() * 100, 'f', 1)));
                    else
                        QToolTip::hideText();
                });
                QObject::connect(slice, &QPieSlice::clicked, this,
                                 [this, p] { const_cast<TGridChartView*>(this)->DrillInto(p); });
            }
            chart.addSeries(pie);
        }
        return;
    }

    if (m_diagram == dgColumn || m_diagram == dgBar) {
        QAbstractBarSeries* bars = m_diagram == dgColumn
                                       ? static_cast<QAbstractBarSeries*>(new QBarSeries)
                                       : static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries);
        bars->setBarWidth(BarWidth);
        for (int k = 0; k < visible.size(); ++k) {
            const int s = visible[k];
            auto* set = new QBarSet(m_series[s].Caption);
            for (const TPoint& point : points)
                set->append(Number(point.Values[s]));
            if (byCategory) {
                // The colours by category are drawn over the bars; the bars still take the clicks.
                set->setColor(Qt::transparent);
                set->setBorderColor(Qt::transparent);
            } else {
                set->setColor(CategoryColors[k % CategoryColorCount]);
                set->setBorderColor(CategoryColors[k % CategoryColorCount].darker(130));
            }
            QObject::connect(set, &QBarSet::clicked, this,
                             [this](int index) { const_cast<TGridChartView*>(this)->DrillInto(index); });
            bars->append(set);
        }
        chart.addSeries(bars);
        if (m_diagram == dgColumn) {
            bars->attachAxis(categoryAxis(Qt::AlignBottom));
            bars->attachAxis(valueAxis(Qt::Vertical));
        } else {
            bars->attachAxis(categoryAxis(Qt::AlignLeft));
            bars->attachAxis(valueAxis(Qt::Horizontal));
        }
        return;
    }

    // Lines and areas: a point per category.
    QAbstractAxis* xAxis = categoryAxis(Qt::AlignBottom);
    QAbstractAxis* yAxis = valueAxis(Qt::Vertical);
    for (int k = 0; k < visible.size(); ++k) {
        const int s = visible[k];
        auto* line = new QLineSeries;
        line->setName(m_series[s].Caption);
        for (int p = 0; p < points.size(); ++p)
            line->append(p, Number(points[p].Values[s]));
        const QColor color = CategoryColors[k % CategoryColorCount];
        QAbstractSeries* shown = line;
        if (m_diagram == dgArea) {
            auto* area = new QAreaSeries(line);
            // The area does not own its line.
            line->setParent(area);
            area->setName(m_series[s].Caption);
            QColor fill = color;
            fill.setAlpha(visible.size() > 1 ? 110 : 150);
            area->setBrush(fill);
            area->setPen(QPen(color.darker(120), 1.5));
            QObject::connect(area, &QAreaSeries::clicked, this, [this](const QPointF& at) {
                const_cast<TGridChartView*>(this)->DrillInto(int(std::lround(at.x())));
            });
            shown = area;
        } else {
            line->setPen(QPen(color, 2));
            line->setPointsVisible(!byCategory);
            QObject::connect(line, &QLineSeries::clicked, this, [this](const QPointF& at) {
                const_cast<TGridChartView*>(this)->DrillInto(int(std::lround(at.x())));
            });
        }
        chart.addSeries(shown);
        shown->attachAxis(xAxis);
        shown->attachAxis(yAxis);
    }
}

QStringList TGridChartView::DecorateChart(QChart& chart, QList<QGraphicsItem*>& added) const {
    QStringList texts;
    const QList<TPoint>& points = Points();
    const QList<int> visible = VisibleSeries();
    if (visible.isEmpty() || points.isEmpty() || chart.series().isEmpty())
        return texts;
    const QRectF plot = chart.plotArea();
    if (plot.width() < 2 || plot.height() < 2)
        return texts;
    // The chart may still hold the diagram before the one asked for, until it is built again.
    const QAbstractSeries::SeriesType types[] = {
        QAbstractSeries::SeriesTypeBar, QAbstractSeries::SeriesTypeHorizontalBar,
        QAbstractSeries::SeriesTypeLine, QAbstractSeries::SeriesTypeArea, QAbstractSeries::SeriesTypePie};
    if (chart.series().constFirst()->type() != types[m_diagram])
        return texts;
    QFont captionFont = font();
    QColor captionColor = palette().color(QPalette::WindowText);
    if (m_captionStyle) {
        if (m_captionStyle->HasFont())
            captionFont = m_captionStyle->Font();
        if (m_captionStyle->HasTextColor())
            captionColor = m_captionStyle->TextColor();
    }
    // Narrow columns (on paper) take smaller captions; with no room for a legible one, none.
    bool captions = true;
    if (m_diagram != dgPie) {
        const double room = CategoryRoom(chart.size());
        captionFont = FittedFont(captionFont, room - 1);
        captions = QFontMetricsF(captionFont).height() <= room + 1;
    }
    const QFontMetricsF metrics(captionFont);
    const bool byCategory = visible.size() == 1;
    QAbstractSeries* first = chart.series().constFirst();

    const auto addText = [&](const QString& text, QPointF anchor, TCaption::TPlace place, bool upright,
                             const QRectF& clip) {
        if (text.isEmpty() || !captions)
            return;
        auto* item = new QGraphicsSimpleTextItem(text, &chart);
        item->setFont(captionFont);
        item->setBrush(captionColor);
        item->setAcceptedMouseButtons(Qt::NoButton);
        const QRectF box = item->boundingRect();
        QPointF at;
        if (upright) {
            item->setRotation(-90);
            // Rotated, the text runs upwards from its anchor.
            at = place == TCaption::RightOf ? QPointF(anchor.x() + CaptionGap, anchor.y() + box.height() / 2)
                                            : QPointF(anchor.x() - box.height() / 2, anchor.y() - CaptionGap);
        } else if (place == TCaption::Above) {
            at = QPointF(anchor.x() - box.width() / 2, anchor.y() - CaptionGap - box.height());
        } else if (place == TCaption::RightOf) {
            at = QPointF(anchor.x() + CaptionGap, anchor.y() - box.height() / 2);
        } else {
            at = QPointF(anchor.x() - box.width() / 2, anchor.y() - box.height() / 2);
        }
        item->setPos(at);
        // A caption that would leave the chart is kept inside it.
        const QRectF placed = item->mapRectToParent(box);
        QPointF shift(0, 0);
        if (placed.left() < clip.left())
            shift.rx() = clip.left() - placed.left();
        else if (placed.right() > clip.right())
            shift.rx() = clip.right() - placed.right();
        if (placed.top() < clip.top())
            shift.ry() = clip.top() - placed.top();
        item->setPos(item->pos() + shift);
        item->setZValue(20);
        added << item;
        texts << text;
    };
    const QRectF clip = QRectF(QPointF(0, 0), chart.size()).adjusted(2, 2, -2, -2);

    if (m_diagram == dgPie) {
        const int n = int(visible.size());
        const QList<QAbstractSeries*> all = chart.series();
        for (int k = 0; k < n && k < all.size(); ++k) {
            auto* pie = static_cast<QPieSeries*>(all[k]);
            const double radius =
                std::min(plot.width() / n, plot.height()) * pie->pieSize() / 2 * std::min(1.0, double(n));
            const QPointF centre(plot.left() + plot.width() * pie->horizontalPosition(),
                                 plot.top() + plot.height() * pie->verticalPosition());
            // The series' name under its pie when there are several.
            if (n > 1) {
                auto* title = new QGraphicsSimpleTextItem(m_series[visible[k]].Caption, &chart);
                QFont bold = font();
                bold.setBold(true);
                title->setFont(bold);
                const QRectF box = title->boundingRect();
                title->setPos(centre.x() - box.width() / 2, centre.y() + radius + 6);
                added << title;
            }
            const QList<QPieSlice*> slices = pie->slices();
            // Slices too narrow for their caption inside, captioned beside the pie afterwards.
            struct TNarrow {
                int Point;
                double Value;
                QString Text;
                double Mid;
            };
            std::vector<TNarrow> narrow;
            for (int p = 0; p < slices.size() && p < points.size(); ++p) {
                const QPieSlice* slice = slices[p];
                if (slice->value() <= 0)
                    continue;
                const QString text = points[p].Text + QLatin1Char('\n') +
                                     ValueText(visible[k], points[p].Values[visible[k]]) + QLatin1Char('\n') +
                                     QLocale().toString(slice->percentage() * 100, 'f', 1) + QLatin1Char('%');
                // Centred where the slice is widest inside.
                const double mid = (slice->startAngle() + slice->angleSpan() / 2) * M_PI / 180;
                const double r = radius * (slices.size() == 1 ? 0 : 0.62);
                const QPointF anchor(centre.x() + r * std::sin(mid), centre.y() - r * std::cos(mid));
                const QSizeF size = metrics.boundingRect(QRectF(0, 0, 1e4, 1e4), 0, text).size();
                const double arc = slice->angleSpan() * M_PI / 180 * r;
                if (slices.size() > 1 &&
                    (arc < size.height() * 1.1 || slice->angleSpan() < 12 || size.width() > radius * 1.1)) {
                    narrow.push_back({p, slice->value(), text, mid});
                    continue;
                }
                auto* item = new QGraphicsSimpleTextItem(text, &chart);
                item->setFont(captionFont);
                item->setBrush(captionColor);
                item->setAcceptedMouseButtons(Qt::NoButton);
                const QRectF box = item->boundingRect();
                item->setPos(anchor.x() - box.width() / 2, anchor.y() - box.height() / 2);
                item->setZValue(20);
                added << item;
                texts << text;
            }
            // One rule for every narrow slice: on one line beside it, where no other caption lies,
            // the largest slices first; once one finds no room, no smaller one has a caption (it has
            // its tooltip), so a slice never lacks the caption that a smaller one has.
            std::stable_sort(narrow.begin(), narrow.end(),
                             [](const TNarrow& a, const TNarrow& b) { return a.Value > b.Value; });
            QList<QRectF> outside;
            for (const TNarrow& slice : narrow) {
                const QString line = QString(slice.Text).replace(QLatin1Char('\n'), QStringLiteral(", "));
                const QSizeF lineSize(metrics.horizontalAdvance(line), metrics.height());
                const QPointF edge(centre.x() + radius * 1.06 * std::sin(slice.Mid),
                                   centre.y() - radius * 1.06 * std::cos(slice.Mid));
                const bool right = std::sin(slice.Mid) >= 0;
                const QRectF beside(right ? edge.x() : edge.x() - lineSize.width(),
                                    edge.y() - lineSize.height() / 2, lineSize.width(), lineSize.height());
                // Neighbouring narrow slices stack their captions, as far up and down as the chart
                // reaches.
                const int steps = 2 * int(std::ceil(clip.height() / (lineSize.height() + 1))) + 1;
                QRectF box;
                for (int step = 0; step < steps && box.isNull(); ++step) {
                    const double shift = (step + 1) / 2 * (step % 2 ? 1 : -1) * (lineSize.height() + 1);
                    const QRectF tried = beside.translated(0, right ? shift : -shift);
                    if (!clip.contains(tried))
                        continue;
                    const bool overlaps =
                        std::any_of(outside.cbegin(), outside.cend(), [&tried](const QRectF& o) {
                            return o.intersects(tried.adjusted(0, -1, 0, 1));
                        });
                    // Never over the pie itself.
                    const QPointF nearest(std::clamp(centre.x(), tried.left(), tried.right()),
                                          std::clamp(centre.y(), tried.top(), tried.bottom()));
                    const bool onPie = QLineF(centre, nearest).length() < radius + 2;
                    if (!overlaps && !onPie)
                        box = tried;
                }
                if (box.isNull())
                    break;
                outside << box;
                auto* item = new QGraphicsSimpleTextItem(line, &chart);
                item->setFont(captionFont);
                item->setBrush(captionColor);
                item->setAcceptedMouseButtons(Qt::NoButton);
                item->setPos(box.topLeft());
                item->setZValue(20);
                added << item;
                texts << slice.Text;
            }
        }
        return texts;
    }

    const int m = int(visible.size());
    if (m_diagram == dgColumn || m_diagram == dgBar) {
        const bool column = m_diagram == dgColumn;
        const double barPart = BarWidth / m;
        for (int k = 0; k < m; ++k) {
            const int s = visible[k];
            for (int p = 0; p < points.size(); ++p) {
                const double v = Number(points[p].Values[s]);
                const double centre = p - BarWidth / 2 + (k + 0.5) * barPart;
                const QPointF a = column ? chart.mapToPosition(QPointF(centre - barPart / 2, 0), first)
                                         : chart.mapToPosition(QPointF(0, centre - barPart / 2), first);
                const QPointF b = column ? chart.mapToPosition(QPointF(centre + barPart / 2, v), first)
                                         : chart.mapToPosition(QPointF(v, centre + barPart / 2), first);
                const QRectF bar = QRectF(a, b).normalized();
                if (byCategory) {
                    auto* rect = new QGraphicsRectItem(bar, &chart);
                    rect->setBrush(CategoryColor(p));
                    rect->setPen(QPen(CategoryColor(p).darker(130), 1));
                    rect->setAcceptedMouseButtons(Qt::NoButton);
                    rect->setZValue(10);
                    added << rect;
                }
                const QString text = ValueText(s, points[p].Values[s]);
                if (column) {
                    // Outside the end of the column; upright when it is wider than the column's room.
                    const bool upright =
                        metrics.horizontalAdvance(text) + 2 > bar.width() / BarWidth * barPart * m;
                    const QPointF anchor(bar.center().x(), v >= 0 ? bar.top() : bar.bottom());
                    addText(text, anchor, TCaption::Above, upright, clip);
                } else {
                    // Inside the bar, at its base.
                    addText(text, QPointF(v >= 0 ? bar.left() : bar.right(), bar.center().y()),
                            TCaption::RightOf, false, clip);
                }
            }
        }
        return texts;
    }

    // Lines and areas: above the points.
    const double slot = points.size() > 1 ? std::abs(chart.mapToPosition(QPointF(1, 0), first).x() -
                                                     chart.mapToPosition(QPointF(0, 0), first).x())
                                          : plot.width();
    for (int k = 0; k < m; ++k) {
        const int s = visible[k];
        for (int p = 0; p < points.size(); ++p) {
            const QPointF at = chart.mapToPosition(QPointF(p, Number(points[p].Values[s])), first);
            if (byCategory && !IsNullValue(points[p].Values[s])) {
                auto* dot = new QGraphicsEllipseItem(at.x() - 4, at.y() - 4, 8, 8, &chart);
                dot->setBrush(CategoryColor(p));
                dot->setPen(QPen(CategoryColor(p).darker(140), 1));
                dot->setAcceptedMouseButtons(Qt::NoButton);
                dot->setZValue(15);
                added << dot;
            }
            const QString text = ValueText(s, points[p].Values[s]);
            const bool upright = metrics.horizontalAdvance(text) + 4 > slot;
            addText(text, at - QPointF(0, 3), TCaption::Above, upright, clip);
        }
    }
    return texts;
}

void TGridChartView::PlaceCaptions() {
    for (QGraphicsItem* item : std::as_const(m_decorations))
        delete item;
    m_decorations.clear();
    m_captionTexts = DecorateChart(*m_chart, m_decorations);
}

QStringList TGridChartView::CaptionTexts() const {
    return m_captionTexts;
}

void TGridChartView::CopyToClipboard() {
    Refresh();
    QApplication::clipboard()->setPixmap(m_chartView->grab());
}

double TGridChartView::ReportHeight(double width, double maxHeight) const {
    // The chart as shown keeps its proportions; many bars need their length.
    // Room below the plot for upright category texts.
    double height = width * 0.8;
    if (m_diagram == dgBar)
        height = std::max(
            height, double(Points().size() * BarSlot * std::max<qsizetype>(1, VisibleSeries().size()) + 90));
    return std::min(height, maxHeight);
}

void TGridChartView::PaintReport(QPainter& painter, const QRectF& target, const QSizeF& logical) const {
    // A chart of its own, laid out at the paper's size, so the screen's chart stays as it is.
    QGraphicsScene scene;
    auto* chart = new QChart();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setAlignment(Qt::AlignBottom);
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), logical));
    BuildChart(*chart, logical);
    QCoreApplication::sendPostedEvents(chart, QEvent::LayoutRequest);
    chart->layout()->activate();
    QList<QGraphicsItem*> added;
    DecorateChart(*chart, added);
    scene.setSceneRect(QRectF(QPointF(0, 0), logical));
    scene.render(&painter, target, scene.sceneRect(), Qt::KeepAspectRatio);
}
