#pragma once

#include <QList>
#include <QScrollArea>
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QToolButton;
class QVBoxLayout;
class TCustomEdit;
class TEditRepositoryItem;
class TLWDataSet;
class TLWStyle;
class TTextItem;

// A vertical grid on the current record of a data set: one row per field, the row's caption in a
// header column of fixed width and the field's editor beside it, optionally under category rows
// that fold their rows away. It shows whatever record is current and cannot move to another one;
// what is typed goes into the record as with every other bound editor. A text row takes no more
// characters than its field holds.
class TDBVerticalGrid : public QScrollArea {
    Q_OBJECT

public:
    class TRow;

    // A category row: a band across the grid with a caption, holding the rows added after it up
    // to the next category; folding it hides them.
    class TCategory {
    public:
        const QString& Name() const { return m_name; }
        QString Caption() const;
        void SetCaption(const QString& caption);
        bool Expanded() const { return m_expanded; }
        void SetExpanded(bool expanded);
        const QList<TRow*>& Rows() const { return m_rows; }
        QWidget* Band() const { return m_band; }

    private:
        friend class TDBVerticalGrid;
        TCategory(TDBVerticalGrid* grid, QString name, const QString& caption);
        void ApplyStyle();

        TDBVerticalGrid* m_grid;
        QString m_name;
        QWidget* m_band = nullptr;
        QToolButton* m_fold = nullptr;
        QLabel* m_caption = nullptr;
        QList<TRow*> m_rows;
        bool m_expanded = true;
    };

    // One editor row.
    class TRow {
    public:
        const QString& Name() const { return m_name; }
        const QString& FieldName() const { return m_fieldName; }
        QString Caption() const;
        void SetCaption(const QString& caption);
        bool Visible() const { return m_visible; }
        void SetVisible(bool visible);
        // The repository item the editor is made from; null gives the grid's plain text editor.
        const TEditRepositoryItem* RepositoryItem() const { return m_item; }
        void SetRepositoryItem(const TEditRepositoryItem* item);
        TCustomEdit* Editor() const { return m_editor; }
        QLabel* CaptionLabel() const { return m_caption; }
        // The category holding the row; null when it has none.
        TCategory* Category() const { return m_category; }
        // The row is shown: visible, and not folded away under its category.
        bool Shown() const { return m_visible && (!m_category || m_category->Expanded()); }

    private:
        friend class TDBVerticalGrid;
        TRow(TDBVerticalGrid* grid, QString name, QString fieldName, const TEditRepositoryItem* item);
        void MakeEditor();
        void ApplyShown();
        void ApplyFit();

        TDBVerticalGrid* m_grid;
        QString m_name;
        QString m_fieldName;
        QWidget* m_line = nullptr;
        QLabel* m_caption = nullptr;
        TCustomEdit* m_editor = nullptr;
        const TEditRepositoryItem* m_item = nullptr;
        TCategory* m_category = nullptr;
        bool m_visible = true;
    };

    TDBVerticalGrid(TLWDataSet* dataSet, QWidget* parent = nullptr);
    ~TDBVerticalGrid() override;

    // A row named name (its component name) bound to the field, its editor made from item (null:
    // the grid's plain text editor).
    TRow* AddRow(const QString& name, const QString& fieldName, const TEditRepositoryItem* item = nullptr);
    const QList<TRow*>& Rows() const { return m_rowList; }
    // The row with the name, letter case ignored; null when there is none.
    TRow* FindRow(const QString& name) const;
    // Rows shown.
    int VisibleRowCount() const;

    // A category row; the rows added after it, up to the next category, are its rows.
    TCategory* AddCategory(const QString& name, const QString& caption);
    const QList<TCategory*>& Categories() const { return m_categoryList; }
    // The category with the name, letter case ignored; null when there is none.
    TCategory* FindCategory(const QString& name) const;
    // The style whose colours the category bands take; without one (or without its colours) they
    // take the window's button colours. The grid does not own it.
    void SetCategoryStyle(const TLWStyle* style);

    // The rows take the grid's width: no horizontal scroll bar, and editors as narrow as the width
    // leaves them.
    void SetFitToWidth(bool on);
    bool FitToWidth() const { return m_fitToWidth; }

    int HeaderWidth() const { return m_headerWidth; }
    void SetHeaderWidth(int width);

    // Where a value the field refuses is reported.
    void SetOnError(std::function<void(const QString&)> handler) { m_onError = std::move(handler); }

private:
    TLWDataSet* m_dataSet;
    QWidget* m_body;
    QVBoxLayout* m_layout;
    QList<TRow*> m_rowList;
    std::vector<std::unique_ptr<TRow>> m_rows;
    QList<TCategory*> m_categoryList;
    std::vector<std::unique_ptr<TCategory>> m_categories;
    const TLWStyle* m_categoryStyle = nullptr;
    QMetaObject::Connection m_categoryStyleWatch;
    std::unique_ptr<TTextItem> m_defaultItem;
    int m_headerWidth = 202;
    bool m_fitToWidth = false;
    std::function<void(const QString&)> m_onError;
};
