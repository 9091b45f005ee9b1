#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class QAbstractItemModel;

// A filter a table view applies to its rows: conditions on columns, all or any of which must hold.
// Values are compared as the sort values (numbers as numbers, texts without regard to case);
// "contains" and "begins with" look at the display text.
struct TGridFilter {
    enum TOperator {
        Equal,
        NotEqual,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
        Contains,
        BeginsWith,
        Blank,
        NotBlank
    };
    struct TCondition {
        int Column = -1;
        TOperator Operator = Equal;
        QString Value;
        bool operator==(const TCondition&) const = default;
    };

    QList<TCondition> Conditions;
    // All conditions must hold (else any one).
    bool All = true;

    bool IsEmpty() const { return Conditions.isEmpty(); }
    bool Matches(const QAbstractItemModel& model, int row) const;
    // The filter as the filter bar shows it, columns named by caption.
    QString Text(const std::function<QString(int column)>& caption) const;
    static QString OperatorText(TOperator op);
    // The rows a view shows under its find text and a filter: every word of find (words apart by
    // blanks) in the display text of one of columns, without regard to case, and the filter
    // holding. An empty function when neither restricts; a row of a model that is gone passes.
    static std::function<bool(int row)> RowFilter(QAbstractItemModel* source, const QList<int>& columns,
                                                  const QString& find, const TGridFilter& filter);
    // At most this many conditions; the builder offers no more.
    static constexpr int MaxConditions = 64;

    bool operator==(const TGridFilter&) const = default;
};
