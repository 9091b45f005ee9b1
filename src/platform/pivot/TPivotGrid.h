#pragma once

#include "TPivotEngine.h"
#include "TPivotFilterPopup.h"
#include "TPivotModel.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>

class QMimeData;
class TPivotAreaBar;
class TPivotBody;

// A pivot grid: the filter area across the top, the data and column areas above the column
// headers, the row area above the row headers, and the cells. Fields are dragged between the areas
// and to and from the field list (the fields in no area, sorted by caption). The records are read
// when the grid is first shown (SetLoader), so a grid that is never shown reads nothing.
// User-interface thread only.
class TPivotGrid : public QWidget {
    Q_OBJECT

public:
    explicit TPivotGrid(QWidget* parent = nullptr);
    ~TPivotGrid() override;

    TPivotEngine& Engine() { return m_engine; }
    const TPivotEngine& Engine() const { return m_engine; }
    TPivotModel& Model() { return m_model; }
    TPivotBody* Body() const { return m_body; }
    // The bar of an area (the row area's sits in the body's corner).
    TPivotAreaBar* AreaBar(TPivotArea area) const;

    // Reads the records into the engine (BeginLoad, AddRecord..., EndLoad); run at the first show,
    // or at once by EnsureLoaded.
    using TLoader = std::function<void(TPivotEngine& engine)>;
    void SetLoader(TLoader loader);
    void EnsureLoaded();

    // The field list: a tool window beside the grid. Made at the first call.
    void ShowFieldList();
    QDialog* FieldList() const { return m_fieldList; }
    TPivotAreaBar* FieldListBar() const { return m_fieldListBar; }

    // What the areas do with a field.
    // Puts a field at a place of an area (TPivotAreaBar::FieldListArea: hides it).
    void DropField(int field, int area, int place);
    void ToggleSortOrder(int field);
    void ToggleExpanded(TPivotAxis axis, int node);
    void SetFieldWidth(int field, int width);
    // The value filter of a field, below a point of the screen.
    void ShowFilterPopup(int field, const QPoint& globalPos);
    TPivotFilterPopup* FilterPopup() const { return m_filterPopup; }

    // Dragging: a field of this grid as mime data, and the field that mime data carries (-1 when
    // none of this grid).
    QByteArray DragData(int field) const;
    int DraggedField(const QMimeData* mime) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Reload();
    void SyncDataBarWidth();

    TPivotEngine m_engine;
    TPivotModel m_model{&m_engine};
    TPivotAreaBar* m_filterBar = nullptr;
    TPivotAreaBar* m_dataBar = nullptr;
    TPivotAreaBar* m_columnBar = nullptr;
    TPivotBody* m_body = nullptr;
    QPointer<QDialog> m_fieldList;
    TPivotAreaBar* m_fieldListBar = nullptr;
    QPointer<TPivotFilterPopup> m_filterPopup;
    TLoader m_loader;
};
