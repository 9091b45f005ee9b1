/*
 * Decides which rows pass a set of column conditions and a find text, and puts the conditions into
 * words. RowFilter packs both tests into one function for a row number: Matches combines the
 * conditions, Holds judges one of them, and the find words are then looked up in the display
 * texts. Ordering operators compare sort values through TGridSortFilterProxy::CompareValues, after
 * Typed has turned the condition's text into a number where the cell calls for it. Text and
 * OperatorText provide the translated wording.
 */
#include "TGridFilter.h"

#include "TGridRoles.h"
#include "TGridSortFilterProxy.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <algorithm>

namespace {

// The condition's value as the column's values are: a number when the column holds numbers.
QVariant Typed(const QVariant& cell, const QString& value) {
    // Text cells keep the condition as text, so a code such as "007" is not turned into the number
    // 7.
    if (cell.isValid() && !cell.isNull() && cell.typeId() != QMetaType::QString) {
        bool ok = false;
        // The user's own number format is tried first, so "1,5" reads as 1.5 where the comma is
        // the decimal sign. The plain form with a point is the second try, and text that is no
        // number in either form is returned unchanged.
        const double number = QLocale().toDouble(value, &ok);
        if (ok)
            return number;
        const double plain = value.toDouble(&ok);
        if (ok)
            return plain;
    }
    return value;
}

// Blank tests and display text tests are settled first, because they need no comparison of values.
// What remains is decided from one comparison result and one test for equality.
bool Holds(const QAbstractItemModel& model, int row, const TGridFilter::TCondition& condition) {
    const QModelIndex index = model.index(row, condition.Column);
    const QVariant cell = index.data(TGridRole::SortValue);
    const bool blank = !cell.isValid() || cell.isNull() || cell.toString().isEmpty();
    switch (condition.Operator) {
    case TGridFilter::Blank:
        return blank;
    case TGridFilter::NotBlank:
        return !blank;
    case TGridFilter::Contains:
        return index.data(Qt::DisplayRole).toString().contains(condition.Value, Qt::CaseInsensitive);
    case TGridFilter::BeginsWith:
        return index.data(Qt::DisplayRole).toString().startsWith(condition.Value, Qt::CaseInsensitive);
    default:
        break;
    }
    // An empty cell has no place in the order: "is less than 5" does not hold for it, while "does
    // not equal 5" does.
    if (blank)
        return condition.Operator == TGridFilter::NotEqual;
    // With the condition typed, a cell of 10 is compared with "9" as numbers; as texts, "10" would
    // come before "9".
    const int c = TGridSortFilterProxy::CompareValues(cell, Typed(cell, condition.Value));
    // Texts equal without regard to case count as equal.
    const bool equal = c == 0 || (cell.typeId() == QMetaType::QString &&
                                  cell.toString().compare(condition.Value, Qt::CaseInsensitive) == 0);
    // Equality is looked at before the sign of c, since texts that differ only in case may still
    // compare as unequal. For "abc" against "ABC", Less is false and LessOrEqual is true, whatever
    // c says.
    switch (condition.Operator) {
    case TGridFilter::Equal:
        return equal;
    case TGridFilter::NotEqual:
        return !equal;
    case TGridFilter::Less:
        return !equal && c < 0;
    case TGridFilter::LessOrEqual:
        return equal || c < 0;
    case TGridFilter::Greater:
        return !equal && c > 0;
    case TGridFilter::GreaterOrEqual:
        return equal || c > 0;
    default:
        return false;
    }
}

} // namespace

bool TGridFilter::Matches(const QAbstractItemModel& model, int row) const {
    // Needed ahead of the loop, because with All off an empty list would fall through to false and
    // hide every row.
    if (Conditions.isEmpty())
        return true;
    for (const TCondition& condition : Conditions) {
        // A condition on a column the model does not have is passed over, so it can neither reject
        // nor accept the row.
        if (condition.Column < 0 || condition.Column >= model.columnCount())
            continue;
        const bool holds = Holds(model, row, condition);
        if (All && !holds)
            return false;
        if (!All && holds)
            return true;
    }
    // Reaching the end means no condition decided the matter: none failed when all must hold, or
    // none held when any one would do.
    return All;
}

// The third argument of translate tells equal source texts apart for the translator and is not
// shown. A value outside the enumeration gives an empty string.
QString TGridFilter::OperatorText(TOperator op) {
    switch (op) {
    case Equal:
        return QCoreApplication::translate("TGridFilter", "equals", "cSGridFilterEquals");
    case NotEqual:
        return QCoreApplication::translate("TGridFilter", "does not equal", "cSGridFilterNotEqual");
    case Less:
        return QCoreApplication::translate("TGridFilter", "is less than", "cSGridFilterLess");
    case LessOrEqual:
        return QCoreApplication::translate("TGridFilter", "is less than or equal to",
                                           "cSGridFilterLessOrEqual");
    case Greater:
        return QCoreApplication::translate("TGridFilter", "is greater than", "cSGridFilterGreater");
    case GreaterOrEqual:
        return QCoreApplication::translate("TGridFilter", "is greater than or equal to",
                                           "cSGridFilterGreaterOrEqual");
    case Contains:
        return QCoreApplication::translate("TGridFilter", "contains", "cSGridFilterContains");
    case BeginsWith:
        return QCoreApplication::translate("TGridFilter", "begins with", "cSGridFilterBeginsWith");
    case Blank:
        return QCoreApplication::translate("TGridFilter", "is blank", "cSGridFilterBlank");
    case NotBlank:
        return QCoreApplication::translate("TGridFilter", "is not blank", "cSGridFilterNotBlank");
    }
    return {};
}

// Two conditions read like: [Weight] is greater than '5' and [Name] is blank. Without conditions
// the result is empty, which makes TGridFilterBar hide itself.
QString TGridFilter::Text(const std::function<QString(int column)>& caption) const {
    QStringList parts;
    for (const TCondition& condition : Conditions) {
        // Both values go into one call of arg, so a caption that itself contains "%2" is not
        // filled in by the second value.
        QString part =
            QStringLiteral("[%1] %2").arg(caption(condition.Column), OperatorText(condition.Operator));
        if (condition.Operator != Blank && condition.Operator != NotBlank)
            part += QStringLiteral(" '%1'").arg(condition.Value);
        parts.append(part);
    }
    // Only the word is translated, so a translation cannot lose the blanks around it.
    const QString join = All ? QCoreApplication::translate("TGridFilter", "and", "cSGridFilterAnd")
                             : QCoreApplication::translate("TGridFilter", "or", "cSGridFilterOr");
    return parts.join(QLatin1Char(' ') + join + QLatin1Char(' '));
}

std::function<bool(int row)> TGridFilter::RowFilter(QAbstractItemModel* source, const QList<int>& columns,
                                                    const QString& find, const TGridFilter& filter) {
    const QStringList words = find.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty() && filter.IsEmpty())
        return {};
    QPointer<QAbstractItemModel> model = source;
    // The words, columns and filter are copied into the function, so later changes by the caller
    // do not reach it; a changed filter needs a new function. The model is held by a QPointer,
    // which turns null when the model is destroyed.
    return [model, columns, words, filter](int row) {
        if (!model)
            return true;
        if (!filter.Matches(*model, row))
            return false;
        // The words may be found in different columns: "red box" accepts a row with "Red" in one
        // column and "Box" in another. With words but no columns to search, no row passes.
        for (const QString& word : words) {
            const bool found = std::any_of(columns.begin(), columns.end(), [&](int column) {
                return model->index(row, column)
                    .data(Qt::DisplayRole)
                    .toString()
                    .contains(word, Qt::CaseInsensitive);
            });
            if (!found)
                return false;
        }
        return true;
    };
}
