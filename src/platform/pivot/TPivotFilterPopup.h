#pragma once

#include <QFrame>
#include <QList>
#include <QVariant>

class QListWidget;
class QListWidgetItem;
class TPivotEngine;

// The value filter of one field: every value of the field with a box, checked while records with
// that value are counted, and a "(Show All)" box above them. OK gives the engine the unchecked
// values; Cancel, Escape or a click elsewhere changes nothing.
class TPivotFilterPopup : public QFrame {
    Q_OBJECT

public:
    TPivotFilterPopup(TPivotEngine& engine, int field, QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }
    // The values whose boxes are not checked.
    QList<QVariant> Unchecked() const;
    void Apply();

private:
    void ItemChanged(QListWidgetItem* item);

    TPivotEngine& m_engine;
    int m_field;
    QList<QVariant> m_values;
    QListWidget* m_list = nullptr;
    bool m_updating = false;
};
