#pragma once

#include "TGridFilter.h"

#include <QDialog>
#include <QList>
#include <QPair>

class QComboBox;
class QGridLayout;
class QPushButton;

// The filter builder of a table view: a list of conditions (column, operator, value), held all or
// any, edited and applied to the view with OK or Apply.
class TGridFilterBuilder : public QDialog {
    Q_OBJECT

public:
    // columns: the columns offered, each with its caption, in the order offered.
    TGridFilterBuilder(const QList<QPair<int, QString>>& columns, const TGridFilter& filter,
                       QWidget* parent = nullptr);

    // The filter as the dialog holds it now (conditions on no column left out).
    TGridFilter Filter() const;
    void SetFilter(const TGridFilter& filter);
    int ConditionCount() const { return int(m_rows.size()); }
    // Adds a condition row; false when the dialog holds the most it may.
    bool AddCondition(const TGridFilter::TCondition& condition = {});
    void RemoveCondition(int row);

    // Runs the builder modally over filter; apply gets the filter built at each Apply and at OK.
    static void Run(const QList<QPair<int, QString>>& columns, const TGridFilter& filter, QWidget* parent,
                    const std::function<void(const TGridFilter&)>& apply);

    // Test hook: called with the dialog once it is shown modally (exec), instead of waiting for the user.
    static void SetTestHook(std::function<void(TGridFilterBuilder&)> hook);
    int exec() override;

Q_SIGNALS:
    // Apply was pressed.
    void Applied();

private:
    struct TRow {
        QComboBox* Column;
        QComboBox* Operator;
        QComboBox* Value;
        QPushButton* Remove;
    };
    void Rebuild();

    QList<QPair<int, QString>> m_columns;
    QComboBox* m_all = nullptr;
    QGridLayout* m_grid = nullptr;
    QList<TRow> m_rows;
};
