#pragma once

#include "frmAbstractLayoutForm.h"
#include "uMultiEdit.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QTableView;
class TEditRepository;
class TEditRepositoryItem;
class TMultiEditDelegate;
class TGridView;
class TImageComboItem;
class TLWDataSet;

// The rows of the multi-item editor: a field (by name) and the value it takes.
class TMultiEditRows : public QAbstractTableModel {
    Q_OBJECT

public:
    struct TRow {
        QString FieldName;
        QVariant Value;
        // A text typed for the value that the field's editor could not read: the row then holds
        // it rather than a value, so that it is refused and never taken for an empty value.
        std::optional<QString> Refused;
    };

    // fields shows the field cells (their captions).
    explicit TMultiEditRows(const TImageComboItem& fields, QObject* parent = nullptr);

    const QList<TRow>& Rows() const noexcept { return m_rows; }
    // A row with both cells empty, at the end; its number.
    int AddRow();
    // The row holds a text its field's editor could not read, in place of its value.
    void SetRefused(int row, const QString& text);
    // Removes the rows with these numbers.
    void RemoveRows(QList<int> rows);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: the field's caption, the value's text; edit: the field name, the value.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Choosing another field for a row empties its value: a value made by one field's editor
    // is no value of another.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void SetHeaders(const QString& field, const QString& value);

    // The editor of a field's values (null: the default text editor).
    void SetValueEditors(QHash<QString, const TEditRepositoryItem*> editors) {
        m_valueEditors = std::move(editors);
    }
    const TEditRepositoryItem* ValueEditor(const QString& fieldName) const;

private:
    const TImageComboItem& m_fields;
    QList<TRow> m_rows;
    QHash<QString, const TEditRepositoryItem*> m_valueEditors;
    QString m_headers[2];
};

// The dialog that sets chosen fields to chosen values in every selected item at once: a table of
// (field, value) rows, each value entered with the editor its field has in the collection view.
// Its opener calls LoadFields with the view, shows it, and on OK calls ApplyChanges.
class TMultiEditForm : public TAbstractLayoutForm {
    Q_OBJECT

public:
    TMultiEditForm(TCreateKey key, QWidget* owner);
    ~TMultiEditForm() override;

    // Offers the view's items that the customisation form offers (shown or hidden) and whose
    // fields of items can be written: stored fields that are not read-only, and the weight in
    // ounces or grams; not the key, computed or calculated values, read-only editors, items bound
    // to no field. Each value is edited with the item's editor, else the image module's editor
    // of the field, else a text editor as long as the field's column or a date editor.
    void LoadFields(TGridView& view, TLWDataSet& items);
    // The rows that name a field, in row order.
    QList<TMultiEditChange> GetChanges() const;
    // Writes the changes into the view's selected items (in the order the view lists them), through
    // the collection database module. Raises EMultiEditRefused with nothing written (also for a
    // row holding a text its editor could not read); the outcome tells of a failure or a stop.
    TMultiEditOutcome ApplyChanges(TGridView& view, const TMultiEdit::TProgress& progress = {});

    void Localize() override;
    void ApplyStyle() override;

    QLabel* lDescImage = nullptr;
    QLabel* lDesc = nullptr;
    QFrame* lSeparator = nullptr;
    QTableView* TL = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
    QAction* actAdd = nullptr;
    QAction* actRemove = nullptr;
    std::unique_ptr<TEditRepository> EditRepository;
    TImageComboItem* cbFieldsRepository = nullptr;
    TMultiEditRows* Rows = nullptr;

protected:
    // A change set that cannot be written is refused here, naming the field, and the dialog stays.
    void btnOKClick() override;

private:
    void actAddExecute();
    void actRemoveExecute();
    void UpdateActions();
    const TEditRepositoryItem* EditorOfCell(const QModelIndex& index) const;
    // Raises EMultiEditRefused, naming the field, for the first row holding a text its editor
    // could not read, and puts the keyboard on its value.
    void RefuseUnreadValues() const;

    TMultiEditDelegate* m_delegate = nullptr;
    TLWDataSet* m_items = nullptr;
};
