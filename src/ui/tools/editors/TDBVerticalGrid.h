#pragma once

#include <QList>
#include <QScrollArea>
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;
class TCustomEdit;
class TEditRepositoryItem;
class TLWDataSet;
class TTextItem;

// A vertical grid on the current record of a data set: one row per field, the row's caption in a
// header column of fixed width and the field's editor beside it. It shows whatever record is
// current and cannot move to another one; what is typed goes into the record as with every other
// bound editor.
class TDBVerticalGrid : public QScrollArea {
    Q_OBJECT

public:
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

    private:
        friend class TDBVerticalGrid;
        TRow(TDBVerticalGrid* grid, QString name, QString fieldName);
        void MakeEditor();

        TDBVerticalGrid* m_grid;
        QString m_name;
        QString m_fieldName;
        QWidget* m_line = nullptr;
        QLabel* m_caption = nullptr;
        TCustomEdit* m_editor = nullptr;
        const TEditRepositoryItem* m_item = nullptr;
        bool m_visible = true;
    };

    TDBVerticalGrid(TLWDataSet* dataSet, QWidget* parent = nullptr);
    ~TDBVerticalGrid() override;

    // A row named name (its component name) bound to the field.
    TRow* AddRow(const QString& name, const QString& fieldName);
    const QList<TRow*>& Rows() const { return m_rowList; }
    // The row with the name, letter case ignored; null when there is none.
    TRow* FindRow(const QString& name) const;
    // Rows shown.
    int VisibleRowCount() const;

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
    std::unique_ptr<TTextItem> m_defaultItem;
    int m_headerWidth = 202;
    std::function<void(const QString&)> m_onError;
};
