#pragma once

#include <QObject>

// The notifications of a grid view. Views are widgets of several kinds, so the interface cannot be
// a QObject itself; each view owns one of these and sends its signals through it.
class TGridViewEvents : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // The focused record is another one (or none).
    void FocusedRecordChanged();
    // Records were selected or unselected.
    void SelectionChanged();
    // The items grouped by, or their order, changed (also through a layout or a configuration).
    void GroupingChanged();
    // The find panel was shown or hidden.
    void FindPanelVisibilityChanged();
    // The records the view shows changed: opened, refreshed, filtered, edited.
    void DataChanged();
    // The view's size or its header changed, so what is placed over it may have to move.
    void GeometryChanged();
    // A double click that opens the focused record: on a data cell of a table view, on a record,
    // a cell or a row caption of a card view.
    void RecordDoubleClicked();
};
