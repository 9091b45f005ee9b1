#pragma once

#include <QStyledItemDelegate>
#include <functional>

class TCustomEdit;
class TEditRepositoryItem;

// Shows and edits cells through the editors of repository items: a cell is painted as
// TGridEditorCell paints it, and edited in place by a new editor of its item, which takes the
// cell's value (TGridRole::EditValue) and gives it back through setData when it closes (Enter, or
// the focus leaving it). An editor that picks its value rather than typing it (a drop-down list,
// a check box, a rating, a picture) gives back each value at once. A cell whose item is null is
// painted and edited as text. While a window opened from the editor (a pick-list's button) is
// open, the editor stays.
class TGridEditorDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The item a cell is shown and edited with; null for plain text.
    using TEditorOf = std::function<const TEditRepositoryItem*(const QModelIndex& index)>;

    explicit TGridEditorDelegate(TEditorOf editorOf, QObject* parent = nullptr);
    ~TGridEditorDelegate() override;

    const TEditRepositoryItem* EditorOf(const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // Whether an editor of the item gives back each value at once.
    static bool PicksValue(const TEditRepositoryItem* item);
    // Row height a picture editor needs in a cell.
    static constexpr int PictureRowHeight = 96;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TEditorOf m_editorOf;
    std::unique_ptr<TEditRepositoryItem> m_textItem;
};
