/*
 * Turns a view into a flat list of columns and lines that exports and prints can walk in order,
 * and works out whether a cell's text stands for a number or a date. The constructor reads the
 * columns first and then the lines, because a footer line is only added when a visible column has
 * something to show in it. Lines hold levels and indexes; cell texts and values are fetched from
 * the view on each call, so the view must outlive this object. The number test compares the value
 * with what its text says, using the current locale.
 */
#include "TGridReportData.h"

#include "TGridView.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

TGridReportData::TGridReportData(const TGridView& view)
    : m_view(view), m_cards(view.Kind() == TGridViewKind::Cards) {
    ReadColumns();
    ReadLines();
}

void TGridReportData::ReadColumns() {
    for (int item = 0; item < m_view.ItemCount(); ++item) {
        if (!m_view.ItemVisible(item))
            continue;
        TGridReportColumn column;
        column.Item = item;
        column.FieldName = m_view.ItemFieldName(item);
        column.Caption = m_view.ItemCaption(item);
        column.Width = std::max(1, m_view.ItemWidth(item));
        column.Picture = m_view.ItemIsPicture(item);
        column.CaptionVisible = m_view.ItemCaptionVisible(item);
        m_columns.append(column);
    }
    // Items at equal positions keep their item order. From here on, a column index is a place in
    // this sorted list and not the view's item number.
    std::stable_sort(m_columns.begin(), m_columns.end(),
                     [this](const TGridReportColumn& a, const TGridReportColumn& b) {
                         return m_view.ItemPosition(a.Item) < m_view.ItemPosition(b.Item);
                     });
}

// Looks at visible columns only, so a summary on a hidden item does not bring about a footer line.
bool TGridReportData::AnyText(const std::function<QString(int item)>& text) const {
    return std::any_of(m_columns.cbegin(), m_columns.cend(),
                       [&text](const TGridReportColumn& c) { return !text(c.Item).isEmpty(); });
}

void TGridReportData::ReadLines() {
    const QList<TGridRow> rows = m_view.AllRows();
    m_lines.reserve(rows.size() + 1);
    // Groups whose footer is still to come, innermost last.
    QList<TGridReportLine> open;
    // Appends the footers of groups that end here, innermost first. When a group at level 0
    // follows one with an open group at level 1, the level 1 footer comes first, then the level 0
    // footer, then the new heading. Groups without summaries are dropped from the list without a
    // line.
    const auto closeTo = [this, &open](int level) {
        while (!open.isEmpty() && open.constLast().Level >= level) {
            TGridReportLine footer = open.takeLast();
            const int group = footer.GroupIndex;
            if (AnyText([this, group](int item) { return m_view.GroupFooterText(group, item); }))
                m_lines.append(footer);
        }
    };
    for (const TGridRow& row : rows) {
        TGridReportLine line;
        line.Level = std::max(0, row.Level);
        if (row.IsGroup()) {
            closeTo(line.Level);
            line.Kind = TGridReportLine::Group;
            line.GroupIndex = row.GroupIndex;
            line.Text = row.Text;
            m_groupDepth = std::max(m_groupDepth, line.Level + 1);
            // The footer is prepared while the group's level and number are at hand, and waits in
            // open until the group ends.
            TGridReportLine footer = line;
            footer.Kind = TGridReportLine::GroupFooter;
            footer.Text.clear();
            open.append(footer);
        } else {
            // A row that is neither a group nor a record is passed over before closeTo, so it ends
            // no group.
            if (row.RecordIndex < 0)
                continue;
            closeTo(line.Level);
            line.Kind = TGridReportLine::Data;
            line.Record = row.RecordIndex;
        }
        m_lines.append(line);
    }
    // Groups still open at the end get their footers before the view's own footer, which stays the
    // last line.
    closeTo(0);
    if (AnyText([this](int item) { return m_view.FooterText(item); })) {
        TGridReportLine footer;
        footer.Kind = TGridReportLine::Footer;
        m_lines.append(footer);
    }
}

QString TGridReportData::CellText(const TGridReportLine& line, int column) const {
    const int item = m_columns[column].Item;
    switch (line.Kind) {
    case TGridReportLine::Data:
        return m_view.DisplayText(line.Record, item);
    case TGridReportLine::GroupFooter:
        return m_view.GroupFooterText(line.GroupIndex, item);
    case TGridReportLine::Footer:
        return m_view.FooterText(item);
    case TGridReportLine::Group:
        break;
    }
    return {};
}

std::optional<double> TGridReportData::CellNumber(int record, int column, int* decimals) const {
    const int item = m_columns[column].Item;
    return NumberShown(m_view.DisplayText(record, item), m_view.Value(record, item), decimals);
}

std::optional<QDate> TGridReportData::CellDate(int record, int column) const {
    return DateIn(CellValue(record, column));
}

QVariant TGridReportData::CellValue(int record, int column) const {
    return m_view.Value(record, m_columns[column].Item);
}

// Goes by the stored type: a string that looks like a date is not one, and an invalid date gives
// nothing.
std::optional<QDate> TGridReportData::DateIn(const QVariant& value) {
    if (value.typeId() == QMetaType::QDate && value.toDate().isValid())
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
        return value.toDateTime().date();
    return std::nullopt;
}

std::optional<double> TGridReportData::NumberInText(const QString& text, int* decimals) {
    const QLocale locale;
    const QString point = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    const QString minus = locale.negativeSign();
    QString plain;
    int shownDecimals = 0;
    bool inDecimals = false;
    bool digit = false;
    // Once something other than the number's own characters follows its digits, the number has
    // ended: a second number after it ("-1+2", "1 2") makes the text no number at all.
    bool ended = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool numberPart = c.isDigit() || c == u'-' || c == QChar(0x2212) ||
                                QStringView(text).mid(i).startsWith(point) ||
                                QStringView(text).mid(i).startsWith(minus);
        if (ended && numberPart)
            return std::nullopt;
        if (c.isDigit()) {
            // Digits of other scripts are turned into ASCII digits.
            plain += QChar(u'0' + c.digitValue());
            digit = true;
            if (inDecimals)
                ++shownDecimals;
        } else if (!inDecimals && QStringView(text).mid(i).startsWith(point)) {
            // Only the first decimal point gets here. In "1.2.3" the second one ends the number,
            // and the 3 after it rejects the text.
            plain += QLatin1Char('.');
            inDecimals = true;
            i += int(point.size()) - 1;
        } else if (c == u'-' || c == QChar(0x2212) || QStringView(text).mid(i).startsWith(minus)) {
            // A minus must come before everything else kept so far, so "1-2", "5-" and "--1" are
            // all rejected.
            if (!plain.isEmpty())
                return std::nullopt;
            plain += QLatin1Char('-');
            i += c == u'-' || c == QChar(0x2212) ? 0 : int(minus.size()) - 1;
        } else if (c.isLetter() || c == u'=' || c == u'@') {
            // A formula's signs make no number either.
            return std::nullopt;
        } else if (!group.isEmpty() && QStringView(text).mid(i).startsWith(group)) {
            i += int(group.size()) - 1;
        } else {
            // Signs before the first digit leave the number still to come; the same signs after it
            // end the number.
            ended = digit;
        }
        // Anything else (a currency sign, a percent sign, blanks) stands beside the number.
    }
    if (!digit)
        return std::nullopt;
    bool ok = false;
    const double shown = plain.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // decimals is written on success only, so a caller's variable keeps its old value otherwise.
    if (decimals)
        *decimals = shownDecimals;
    return shown;
}

std::optional<double> TGridReportData::NumberShown(const QString& text, const QVariant& value,
                                                   int* decimals) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        break;
    default:
        return std::nullopt;
    }
    const double number = value.toDouble();
    int shownDecimals = 0;
    const std::optional<double> shown = NumberInText(text, &shownDecimals);
    if (!std::isfinite(number) || !shown)
        return std::nullopt;
    // The text may show the number rounded.
    const double tolerance = 0.5 * std::pow(10.0, -shownDecimals) + 1e-9 * std::fabs(number);
    // Half a unit of the last shown decimal is allowed, plus a little for the inexactness of
    // doubles. 2.346 shown as "2.35" is off by 0.004, within 0.005, and passes. 0.25 shown as "25
    // %" and -5 shown as "(5)" are too far off and stay text.
    if (std::fabs(*shown - number) > tolerance)
        return std::nullopt;
    if (decimals)
        *decimals = shownDecimals;
    // Returns the exact value, not the rounded one read from the text.
    return number;
}
