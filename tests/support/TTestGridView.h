#pragma once

#include "TGridView.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

// A grid view for tests: records are numbers 0 .. n - 1 shown in record order, optionally under
// one level of group rows (records with the same group key follow their group row). Items keep
// every property the interface has; calls to the commands are counted.
class TTestGridView : public TGridView {
public:
    TTestGridView(const QString& name, TGridViewKind kind, const QStringList& fieldNames,
                  int recordCount = 0);
    ~TTestGridView() override;

    // Puts each record under the group of its key (records in record order within a group; groups
    // in the order their first record comes); an empty list removes the groups.
    void SetGroups(const QList<int>& groupKeyOfRecord);
    // Shows exactly these records, in this order (what sorting and filtering leave); an empty list
    // shows every record in record order again.
    void SetRecordOrder(const QList<int>& records);
    void SetSelected(const QList<int>& records);
    void SetEditing(bool editing) { m_editing = editing; }
    void SetHeaderRect(const QRect& rect) { m_header = rect; }

    // Calls counted.
    int ExpandAllCalls = 0;
    int CollapseAllCalls = 0;
    int BeginUpdateCalls = 0;
    int EndUpdateCalls = 0;
    int FilterBuilderCalls = 0;
    int CustomizationCalls = 0;
    int BestFitCalls = 0;
    int CopyCalls = 0;
    int PostCalls = 0;
    int CancelCalls = 0;
    int DeleteCalls = 0;
    int AppendCalls = 0;
    int DeleteFocusedCalls = 0;
    // When set, posting fails with this message and the edit stays.
    QString PostError;
    // ExpandAll was called while an update was open.
    bool ExpandedInsideUpdate = false;
    int UpdateDepth() const { return m_updateDepth; }

    QString Name() const override { return m_name; }
    TGridViewKind Kind() const override { return m_kind; }
    QWidget* Widget() override { return m_widget.get(); }

    int ItemCount() const override { return int(m_items.size()); }
    QString ItemFieldName(int item) const override { return m_items[item].FieldName; }
    QString ItemCaption(int item) const override { return m_items[item].Caption; }
    void SetItemCaption(int item, const QString& caption) override { m_items[item].Caption = caption; }
    bool ItemVisible(int item) const override { return m_items[item].Visible; }
    void SetItemVisible(int item, bool visible) override { m_items[item].Visible = visible; }
    int ItemPosition(int item) const override { return int(m_order.indexOf(item)); }
    void SetItemPosition(int item, int position) override;
    int ItemWidth(int item) const override { return m_items[item].Width; }
    void SetItemWidth(int item, int width) override { m_items[item].Width = width; }
    bool ItemCustomizable(int item) const override { return m_items[item].Customizable; }
    void SetItemCustomizable(int item, bool customizable) override {
        m_items[item].Customizable = customizable;
    }
    int ItemSortIndex(int item) const override { return m_items[item].SortIndex; }
    TGridSortOrder ItemSortOrder(int item) const override { return m_items[item].SortOrder; }
    void SetItemSorting(int item, int sortIndex, TGridSortOrder order) override;
    int ItemGroupIndex(int item) const override { return m_items[item].GroupIndex; }
    void SetItemGroupIndex(int item, int groupIndex) override;
    void BeginUpdate() override;
    void EndUpdate() override;
    int CardWidth() const override { return m_kind == TGridViewKind::Cards ? m_cardWidth : -1; }
    void SetCardWidth(int width) override { m_cardWidth = width; }

    int RecordCount() const override { return m_recordCount; }
    int FocusedRecordIndex() const override;
    void SetFocusedRecordIndex(int record) override;
    qint64 RecordKey(int record) const override { return 1000 + record; }
    QString DisplayText(int record, int item) const override;
    QVariant Value(int record, int item) const override;

    int RowCount() const override { return int(m_rows.size()); }
    TGridRow Row(int row) const override { return m_rows[row]; }
    int FocusedRowIndex() const override { return m_focusedRow; }
    void SetFocusedRowIndex(int row) override;
    QList<TGridRow> AllRows() const override { return m_rows; }
    int GroupCount() const override;
    void ExpandAll() override;
    void CollapseAll() override { ++CollapseAllCalls; }

    int SelectedRecordCount() const override { return int(m_selected.size()); }
    QList<int> SelectedRecordIndexes() const override;
    void SelectAll() override;
    void ClearSelection() override { m_selected.clear(); }

    bool IsEditing() const override { return m_editing; }
    void PostEditing() override;
    void CancelEditing() override;
    void DeleteSelection() override { ++DeleteCalls; }
    // A new record after the others, focused and being inserted.
    void AppendRecord() override;
    // The focused record goes; the records after it move up by one, the focus stays on its row.
    void DeleteFocusedRecord() override;

    bool FindPanelVisible() const override { return m_findPanel; }
    void ShowFindPanel() override { m_findPanel = true; }
    void HideFindPanel() override { m_findPanel = false; }
    void ShowFilterBuilder() override { ++FilterBuilderCalls; }
    void ShowCustomization() override { ++CustomizationCalls; }
    bool ColumnAutoWidth() const override { return m_autoWidth; }
    void SetColumnAutoWidth(bool on) override { m_autoWidth = on; }
    void ApplyBestFit() override { ++BestFitCalls; }
    QRect HeaderRect() const override { return m_header; }
    void CopyToClipboard() override { ++CopyCalls; }

private:
    struct TItem {
        QString FieldName;
        QString Caption;
        bool Visible = true;
        int Width = 100;
        bool Customizable = true;
        int SortIndex = -1;
        TGridSortOrder SortOrder = TGridSortOrder::None;
        int GroupIndex = -1;
    };
    void BuildRows();

    QString m_name;
    TGridViewKind m_kind;
    std::unique_ptr<QWidget> m_widget;
    QList<TItem> m_items;
    QList<int> m_order; // item numbers in display order
    int m_recordCount = 0;
    QList<int> m_groupKeys;
    QList<int> m_recordOrder;
    QList<TGridRow> m_rows;
    int m_focusedRow = -1;
    int m_focusedRecord = -1;
    QSet<int> m_selected;
    bool m_editing = false;
    bool m_findPanel = false;
    bool m_autoWidth = true;
    int m_cardWidth = 200;
    int m_updateDepth = 0;
    QRect m_header;
};
