#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class TGridView;

// Reports how far a long export or print has come (done of total lines); false stops it.
using TGridProgress = std::function<bool(qint64 done, qint64 total)>;

// One visible item of a view, as exports and prints lay it out.
struct TGridReportColumn {
    int Item = -1;
    QString FieldName;
    QString Caption;
    // The width the view gives it, in pixels.
    int Width = 0;
    bool Picture = false;
    // Card rows: the caption is printed before the value.
    bool CaptionVisible = true;
};

// One line of a report, in view order.
struct TGridReportLine {
    enum TKind { Group, Data, GroupFooter, Footer };
    TKind Kind = Data;
    // Group lines and group footers: the group's depth, 0 outermost. Data lines: their group's
    // depth + 1, 0 when the view is not grouped.
    int Level = 0;
    // Data lines: the record.
    int Record = -1;
    // Group lines and group footers: the group's number.
    int GroupIndex = -1;
    // Group lines: what the group row shows.
    QString Text;
};

// What an export or print of a view shows, read from the view once: its visible items in the
// order it shows them, and every row as if every group were expanded, each group followed by a
// footer line when its summaries show something, and the whole by a footer line when the view's
// footer does. Cell texts are read from the view when asked for, so that nothing holds every text
// of a large view at once. User-interface thread only, like the view.
class TGridReportData {
public:
    explicit TGridReportData(const TGridView& view);

    const TGridView& View() const noexcept { return m_view; }
    bool IsCards() const noexcept { return m_cards; }
    const QList<TGridReportColumn>& Columns() const noexcept { return m_columns; }
    const QList<TGridReportLine>& Lines() const noexcept { return m_lines; }
    // The deepest group level plus one; 0 when the view is not grouped.
    int GroupDepth() const noexcept { return m_groupDepth; }

    // The text of a column in a line: the display text of a data cell, the summaries of a footer;
    // empty for group lines (their text is the line's).
    QString CellText(const TGridReportLine& line, int column) const;
    // A data cell as a number, when its value is a number and its text shows that very number (a
    // currency sign or percent sign may stand beside it; a text with letters, such as a weight in
    // ounces or a metal's name, is no number). decimals, when given, receives the number of
    // decimals shown.
    std::optional<double> CellNumber(int record, int column, int* decimals = nullptr) const;
    // A data cell whose value is a date.
    std::optional<QDate> CellDate(int record, int column) const;
    // The value of a data cell.
    QVariant CellValue(int record, int column) const;

    // The date a value holds (a date, or the day of a date and time).
    static std::optional<QDate> DateIn(const QVariant& value);

    // Whether text shows the number value in the user's locale (see CellNumber).
    static std::optional<double> NumberShown(const QString& text, const QVariant& value,
                                             int* decimals = nullptr);

    // The number a text shows, when it shows exactly one and no letters, "=" or "@" (a currency or
    // percent sign may stand beside it; "-1+2" and "=1" show no number).
    static std::optional<double> NumberInText(const QString& text, int* decimals = nullptr);

private:
    void ReadColumns();
    void ReadLines();
    bool AnyText(const std::function<QString(int item)>& text) const;

    const TGridView& m_view;
    bool m_cards = false;
    QList<TGridReportColumn> m_columns;
    QList<TGridReportLine> m_lines;
    int m_groupDepth = 0;
};
