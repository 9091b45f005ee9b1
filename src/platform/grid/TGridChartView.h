#pragma once

#include "TGridView.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>

class QAbstractItemModel;
class QChart;
class QChartView;
class QComboBox;
class QGraphicsItem;
class QLabel;
class QMenu;
class QPainter;
class QScrollArea;
class QTimer;
class QToolButton;
class TLWStyle;

// A chart view: the records of an item model drawn as one of five diagrams (column, bar, line,
// area, pie), each visible series a set of values over the categories.
//
// With a data group, the chart has two data levels: at level 0 one value per group value (the
// group's records summed, or averaged for the series that average), and at level 1 the categories
// of the active group value. Clicking a value at level 0 drills into it; the toolbox above the
// chart goes back, picks another group value, changes the diagram and opens the customisation.
// Points come in ascending order of the first series' values. With one series shown, every
// diagram but the pie colours its values by category.
//
// Qt Charts gives no bar or point a text of its own, so the view draws the value captions itself:
// outside the end of columns, inside bars at their base, above the points of lines and areas,
// centred in pie slices with the category and the percentage. Many categories widen (or, for
// bars, lengthen) the chart inside a scroll area and turn the captions that would touch upright.
//
// As a TGridView its items are the category and the series, its records the points of the
// active level: what export writes is the chart's data as shown. User-interface thread only.
class TGridChartView : public QWidget, public TGridView {
    Q_OBJECT

public:
    enum TDiagram { dgColumn, dgBar, dgLine, dgArea, dgPie };

    explicit TGridChartView(const QString& name, QWidget* parent = nullptr);
    ~TGridChartView() override;

    // The records (nullptr shows none). The view does not own the model.
    void SetSourceModel(QAbstractItemModel* model);
    // The field whose values are the categories, and the text a category value shows.
    void SetCategoriesField(const QString& fieldName);
    void SetCategoriesCaption(const QString& caption);
    QString CategoriesCaption() const { return m_categoryCaption; }
    void SetCategoryText(std::function<QString(const QVariant& value)> text);
    // The data group's field (none: one level) and caption.
    void SetDataGroupField(const QString& fieldName);
    void SetDataGroupCaption(const QString& caption);
    // A group value that stands for no group of its own kind (as "N/A"; empty: none): at level 0
    // it is coloured grey, and the others take their colours by their places counted without it,
    // so that none changes colour with it there or not.
    void SetDataGroupApart(const QString& value);
    // A series over a field; hidden ones are shown through the customisation. Without an editor
    // a value shows as the locale writes the number.
    int AddSeries(const QString& fieldName, bool visible, const TEditRepositoryItem* editor = nullptr,
                  bool average = false);
    int SeriesCount() const { return int(m_series.size()); }
    // The style of the value captions (font and text colour); nullptr for the view's own.
    void SetValueCaptionStyle(const TLWStyle* style);

    TDiagram ActiveDiagram() const { return m_diagram; }
    void SetActiveDiagram(TDiagram diagram);
    // 2 with a data group, else 1.
    int DataLevelCount() const;
    int ActiveDataLevel() const { return m_level; }
    void SetActiveDataLevel(int level);
    // The group value the categories are shown for at level 1.
    QString ActiveDataGroupValue() const { return m_activeGroup; }
    void SetActiveDataGroupValue(const QString& value);
    // The group values, in the order of level 0.
    QStringList DataGroupValues() const;

    // What the chart shows now: the category texts in order, and the captions drawn (visible
    // series in order, then points in order; empty texts left out).
    QStringList CategoryTexts() const;
    QStringList CaptionTexts() const;
    // The colour a point is filled with (the chart's series colour when it has no colours by
    // category).
    QColor PointColor(int point) const;
    QChart* Chart() const { return m_chart; }
    QChartView* ChartView() const { return m_chartView; }
    // Builds the chart now rather than when the event loop comes round.
    void Refresh();

    // The customisation's test hook: called with the dialog instead of showing it.
    static void SetCustomizationTestHook(std::function<void(QWidget& dialog)> hook);

    // TGridView.
    QString Name() const override { return objectName(); }
    TGridViewKind Kind() const override { return TGridViewKind::Chart; }
    QWidget* Widget() override { return this; }
    int ItemCount() const override { return int(m_series.size()) + 1; }
    QString ItemFieldName(int item) const override;
    QString ItemCaption(int item) const override;
    void SetItemCaption(int item, const QString& caption) override;
    bool ItemVisible(int item) const override;
    void SetItemVisible(int item, bool visible) override;
    int ItemPosition(int item) const override;
    void SetItemPosition(int item, int position) override;
    int ItemWidth(int item) const override;
    void SetItemWidth(int /*item*/, int /*width*/) override {}
    bool ItemCustomizable(int item) const override { return item > 0 && item < ItemCount(); }
    void SetItemCustomizable(int /*item*/, bool /*customizable*/) override {}
    int ItemSortIndex(int /*item*/) const override { return -1; }
    TGridSortOrder ItemSortOrder(int /*item*/) const override { return TGridSortOrder::None; }
    void SetItemSorting(int /*item*/, int /*sortIndex*/, TGridSortOrder /*order*/) override {}
    int ItemGroupIndex(int /*item*/) const override { return -1; }
    void SetItemGroupIndex(int /*item*/, int /*groupIndex*/) override {}
    void BeginUpdate() override;
    void EndUpdate() override;
    const TEditRepositoryItem* ItemEditor(int item) const override;

    int RecordCount() const override;
    int FocusedRecordIndex() const override { return m_focused < RecordCount() ? m_focused : -1; }
    void SetFocusedRecordIndex(int record) override;
    qint64 RecordKey(int record) const override { return record; }
    QString DisplayText(int record, int item) const override;
    QVariant Value(int record, int item) const override;

    int RowCount() const override { return RecordCount(); }
    TGridRow Row(int row) const override;
    int FocusedRowIndex() const override { return FocusedRecordIndex(); }
    void SetFocusedRowIndex(int row) override { SetFocusedRecordIndex(row); }
    QList<TGridRow> AllRows() const override;
    int GroupCount() const override { return 0; }
    void ExpandAll() override {}
    void CollapseAll() override {}

    int SelectedRecordCount() const override { return FocusedRecordIndex() >= 0 ? 1 : 0; }
    QList<int> SelectedRecordIndexes() const override;
    void SelectAll() override {}
    void ClearSelection() override {}

    bool IsEditing() const override { return false; }
    void PostEditing() override {}
    void CancelEditing() override {}
    void DeleteSelection() override {}
    void AppendRecord() override {}
    void DeleteFocusedRecord() override {}

    bool FindPanelVisible() const override { return false; }
    void ShowFindPanel() override {}
    void HideFindPanel() override {}
    void ShowFilterBuilder() override {}
    void ShowCustomization() override;
    void CopyToClipboard() override;

    bool PaintsReport() const override { return true; }
    double ReportHeight(double width, double maxHeight) const override;
    void PaintReport(QPainter& painter, const QRectF& target, const QSizeF& logical) const override;

Q_SIGNALS:
    // The diagram changed, from code or from the toolbox.
    void ActiveDiagramChanged();
    // The data level or its group value changed.
    void ActiveDataLevelChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct TSeries {
        QString FieldName;
        QString Caption;
        bool Visible = true;
        const TEditRepositoryItem* Editor = nullptr;
        bool Average = false;
    };
    struct TPoint {
        QVariant Category;
        QString Text;
        QList<QVariant> Values; // one per series
    };
    struct TCaption {
        QString Text;
        QPointF Anchor;
        // Where the text lies from its anchor.
        enum TPlace { Above, RightOf, Centred } Place = Above;
    };

    void ReadModel() const;
    void ScheduleRebuild();
    void Rebuild();
    void UpdateToolbox();
    void Retranslate();
    void UpdateMinimumSize();
    void PlaceCaptions();
    // Builds the diagram of the points into chart; the captions come once it is laid out.
    void BuildChart(QChart& chart, const QSizeF& size) const;
    // The room one value has along the category axis, at the chart's size.
    double CategoryRoom(const QSizeF& size) const;
    // Adds the captions and the colour overlays to a laid-out chart; returns the captions' texts.
    QStringList DecorateChart(QChart& chart, QList<QGraphicsItem*>& added) const;
    QList<int> VisibleSeries() const;
    QString ValueText(int series, const QVariant& value) const;
    QString PointText(int point) const;
    void DrillInto(int point);
    QColor CategoryColor(int point) const;

    QPointer<QAbstractItemModel> m_source;
    QString m_categoryField;
    QString m_categoryCaption;
    std::function<QString(const QVariant&)> m_categoryText;
    QString m_groupField;
    QString m_groupCaption;
    QString m_apartGroup;
    QList<TSeries> m_series;
    QList<int> m_order; // series in the order shown
    const TLWStyle* m_captionStyle = nullptr;
    TDiagram m_diagram = dgColumn;
    int m_level = 0;
    QString m_activeGroup;
    int m_focused = -1;
    int m_updateDepth = 0;

    // The model's records, read once per change: per group value (level 0 order) its points.
    mutable bool m_dirty = true;
    mutable QList<TPoint> m_groups;
    mutable QList<QList<TPoint>> m_groupPoints;
    mutable QList<TPoint> m_ungrouped;

    QChart* m_chart = nullptr;
    QChartView* m_chartView = nullptr;
    QScrollArea* m_scroll = nullptr;
    QTimer* m_rebuildTimer = nullptr;
    QList<QGraphicsItem*> m_decorations;
    QStringList m_captionTexts;
    // The toolbox.
    QWidget* m_toolbox = nullptr;
    QToolButton* m_levelButton = nullptr;
    QLabel* m_levelArrow = nullptr;
    QComboBox* m_groupCombo = nullptr;
    QToolButton* m_diagramButton = nullptr;
    QMenu* m_diagramMenu = nullptr;
    QToolButton* m_customizeButton = nullptr;

    // The points of the active level.
    const QList<TPoint>& Points() const;
};
