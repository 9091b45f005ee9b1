/*
 * Lets the user build a table of field and value rows, then writes those values into the records
 * selected in a grid view. LoadFields decides which fields can be chosen and which editor serves
 * each; the row model holds the choices, and the delegate moves values between the cell editors
 * and the model. A text that an editor cannot read is stored in its row as refused. GetChanges
 * therefore has to run before RefuseUnreadValues, since closing off an open editor may itself
 * produce a refused row. OK checks the change set without writing it, and ApplyChanges writes it
 * later by record key.
 */
#include "frmMultiEdit.h"

#include "TCustomEdit.h"
#include "TDateItem.h"
#include "TEditRepository.h"
#include "TGridEditorDelegate.h"
#include "TGridRoles.h"
#include "TGridView.h"
#include "TImageComboItem.h"
#include "TTextItem.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "dmStyles.h"
#include "uDialogs.h"
#include "uFormat.h"
#include "uLWDataSet.h"
#include "uToolbarImages.h"
#include "uZTStrings.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

// ---- the value cells ----

// Hands the cells' editors' values to the rows; a text the value's editor cannot read stays in
// its row as refused, where the plain delegate would leave the row's value as it was (empty,
// which clears the field).
class TMultiEditDelegate : public TGridEditorDelegate {
public:
    // The delegate holds the rows by reference and must not outlive them. The form makes it a
    // child of the table, which its destructor deletes while the rows still exist.
    TMultiEditDelegate(TMultiEditRows& rows, TEditorOf editorOf, QObject* parent)
        : TGridEditorDelegate(std::move(editorOf), parent), m_rows(rows) {}

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* edit = qobject_cast<TCustomEdit*>(editor);
        // Only value cells of this model are checked here. A field cell, or an editor of another
        // class, goes straight to the inherited handling.
        if (edit && index.column() == 1 && model == &m_rows) {
            // Asked first: reading the text is what makes the editor refuse it.
            const bool read = edit->ValidateEdit();
            // Either sign is enough for a refusal. When validation fails with no text to report,
            // the row is still refused, because Refused then holds an empty string rather than
            // nothing.
            const QString refused = edit->RefusedText();
            if (!read || !refused.isEmpty()) {
                m_rows.SetRefused(index.row(), refused);
                return;
            }
        }
        TGridEditorDelegate::setModelData(editor, model, index);
    }

    // A refused text is shown as typed: the value's editor has no text for it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The plain paint asks the model for Qt::DisplayRole, which data() answers with the
        // refused text. A row number out of range gives a default row, which is not refused.
        if (index.column() == 1 && m_rows.Rows().value(index.row()).Refused)
            QStyledItemDelegate::paint(painter, option, index);
        else
            TGridEditorDelegate::paint(painter, option, index);
    }

private:
    TMultiEditRows& m_rows;
};

// ---- rows ----

TMultiEditRows::TMultiEditRows(const TImageComboItem& fields, QObject* parent)
    : QAbstractTableModel(parent), m_fields(fields) {}

int TMultiEditRows::AddRow() {
    // The size before the insertion is the new row's number: with two rows present, the new one is
    // row 2.
    const int row = int(m_rows.size());
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append(TRow{});
    endInsertRows();
    return row;
}

void TMultiEditRows::RemoveRows(QList<int> rows) {
    // Sorting and dropping duplicates turns {3, 1, 3} into {1, 3}. Without that, the second 3
    // would remove the row that had just moved up into that place.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // From the last, so that the numbers of the others stay.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (*it < 0 || *it >= m_rows.size())
            continue;
        // Each row gets its own begin and end pair, since the numbers need not be adjacent and one
        // pair can announce just one unbroken range.
        beginRemoveRows(QModelIndex(), *it, *it);
        m_rows.removeAt(*it);
        endRemoveRows();
    }
}

int TMultiEditRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TMultiEditRows::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

const TEditRepositoryItem* TMultiEditRows::ValueEditor(const QString& fieldName) const {
    // Null comes back for an unknown name as well as for the empty name of a new row, so callers
    // have to test it.
    return m_valueEditors.value(fieldName, nullptr);
}

QVariant TMultiEditRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const TRow& row = m_rows[index.row()];
    const bool field = index.column() == 0;
    // A row without a field gives an invalid variant, not an empty string; setData turns an
    // invalid variant back into the empty name. A refused value cell gives an invalid variant too,
    // because SetRefused clears Value.
    if (role == TGridRole::EditValue)
        return field ? (row.FieldName.isEmpty() ? QVariant() : QVariant(row.FieldName)) : row.Value;
    // What the user typed and the value's editor could not read stays in view until it is mended.
    if (!field && row.Refused && (role == TGridRole::DisplayText || role == Qt::DisplayRole))
        return *row.Refused;
    if (role == TGridRole::DisplayText) {
        if (field)
            return row.FieldName.isEmpty() ? QString() : m_fields.DisplayText(row.FieldName);
        // Without an editor for the field, the value's own string form is shown.
        const TEditRepositoryItem* editor = ValueEditor(row.FieldName);
        return editor ? editor->DisplayText(row.Value) : row.Value.toString();
    }
    return QVariant();
}

bool TMultiEditRows::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= m_rows.size() || role != TGridRole::EditValue)
        return false;
    TRow& row = m_rows[index.row()];
    if (index.column() == 0) {
        const QString name = value.isValid() ? value.toString() : QString();
        // Picking the same field again counts as done and keeps the value already entered, along
        // with any refused text.
        if (name == row.FieldName)
            return true;
        row.FieldName = name;
        row.Value = QVariant();
        row.Refused.reset();
        // The signal spans both columns because the value cell was emptied along with the change
        // of field.
        Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), 1));
        return true;
    }
    row.Value = value;
    // Any value written, even an empty one, ends the refusal. The row is then taken at its value
    // again.
    row.Refused.reset();
    Q_EMIT dataChanged(index, index);
    return true;
}

void TMultiEditRows::SetRefused(int row, const QString& text) {
    if (row < 0 || row >= m_rows.size())
        return;
    // The older value must go, or the row would carry it while showing a different text.
    // GetChanges still lists such a row, with an invalid value, which is why RefuseUnreadValues
    // has to run before the changes are used.
    m_rows[row].Value = QVariant();
    m_rows[row].Refused = text;
    const QModelIndex cell = index(row, 1);
    Q_EMIT dataChanged(cell, cell);
}

Qt::ItemFlags TMultiEditRows::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant TMultiEditRows::headerData(int section, Qt::Orientation orientation, int role) const {
    // The section test also keeps the index inside the two-element header array.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1)
        return QVariant();
    return m_headers[section];
}

void TMultiEditRows::SetHeaders(const QString& field, const QString& value) {
    m_headers[0] = field;
    m_headers[1] = value;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 1);
}

// ---- the dialog ----

TMultiEditForm::TMultiEditForm(TCreateKey key, QWidget* owner)
    : TAbstractLayoutForm(key, owner), EditRepository(std::make_unique<TEditRepository>()) {
    setObjectName(QStringLiteral("MultiEditForm"));
    // The client area the dialog was drawn at.
    resize(568, 439);
    setMinimumSize(420, 300);

    // Made before the rows, which keep a reference to it and use it to turn field names into
    // captions.
    cbFieldsRepository = EditRepository->Add<TImageComboItem>(QStringLiteral("cbFieldsRepository"));
    Rows = new TMultiEditRows(*cbFieldsRepository, this);

    QVBoxLayout* content = ContainerLayout();
    auto* top = new QHBoxLayout();
    top->setSpacing(10);
    lDescImage = new QLabel(lgContainer);
    lDescImage->setObjectName(QStringLiteral("lDescImage"));
    lDescImage->setAlignment(Qt::AlignTop);
    if (DataModuleImages)
        lDescImage->setPixmap(DataModuleImages->ilToolbarLarge.Icon(tiMultiEdit).pixmap(32, 32));
    top->addWidget(lDescImage, 0, Qt::AlignTop);
    lDesc = new QLabel(lgContainer);
    lDesc->setObjectName(QStringLiteral("lDesc"));
    lDesc->setWordWrap(true);
    lDesc->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    top->addWidget(lDesc, 1);
    content->addLayout(top);

    lSeparator = new QFrame(lgContainer);
    lSeparator->setObjectName(QStringLiteral("lSeparator"));
    lSeparator->setFrameShape(QFrame::HLine);
    lSeparator->setFrameShadow(QFrame::Sunken);
    content->addWidget(lSeparator);

    TL = new QTableView(lgContainer);
    TL->setObjectName(QStringLiteral("TL"));
    TL->setModel(Rows);
    // The editor is looked up per cell through EditorOfCell, so a value cell follows whatever
    // field its row names at that moment.
    m_delegate = new TMultiEditDelegate(
        *Rows, [this](const QModelIndex& index) { return EditorOfCell(index); }, TL);
    TL->setItemDelegate(m_delegate);
    TL->verticalHeader()->hide();
    TL->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    TL->horizontalHeader()->setSectionsClickable(false);
    TL->horizontalHeader()->setHighlightSections(false);
    TL->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TL->setShowGrid(true);
    TL->setSelectionBehavior(QAbstractItemView::SelectRows);
    TL->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TL->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                        QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    TL->setWordWrap(false);
    content->addWidget(TL, 1);

    const auto newAction = [this](const char* name, QKeyCombination shortcut,
                                  void (TMultiEditForm::*execute)()) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(QKeySequence(shortcut));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, execute);
        // An action's shortcut works only once the action belongs to a widget, and the buttons
        // merely trigger it, so it is added to the dialog itself.
        addAction(action);
        return action;
    };
    actAdd = newAction("actAdd", Qt::CTRL | Qt::Key_Insert, &TMultiEditForm::actAddExecute);
    actRemove = newAction("actRemove", Qt::CTRL | Qt::Key_Delete, &TMultiEditForm::actRemoveExecute);

    // Left of OK and Cancel, in this order; Add is the button Enter presses.
    const auto newButton = [this](const char* name, QAction* action) {
        auto* button = new QPushButton(lgBottomButtons);
        button->setObjectName(QString::fromLatin1(name));
        SetBottomButtonLook(button);
        // Button and shortcut both go through the action, so there is one path to the code that
        // adds or removes rows.
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        return button;
    };
    btnAdd = newButton("btnAdd", actAdd);
    btnRemove = newButton("btnRemove", actRemove);
    BottomButtonsLayout()->insertWidget(0, btnAdd);
    BottomButtonsLayout()->insertWidget(1, btnRemove);
    btnOK->setDefault(false);
    btnOK->setAutoDefault(false);
    btnAdd->setDefault(true);

    // This must come after setModel, which gives the table a new selection model; a connection
    // made earlier would listen to the wrong object.
    connect(TL->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMultiEditForm::UpdateActions);
    connect(Rows, &QAbstractItemModel::rowsRemoved, this, &TMultiEditForm::UpdateActions);
    // A row's height follows the editor of its field (a picture needs more).
    connect(Rows, &QAbstractItemModel::dataChanged, TL,
            [this](const QModelIndex& topLeft) { TL->resizeRowToContents(topLeft.row()); });
    // No row is selected yet, so this first call turns Remove off.
    UpdateActions();
}

TMultiEditForm::~TMultiEditForm() {
    // The editors open in the table refer to the repository's items.
    delete TL;
    // ApplyStyle tests this pointer and does nothing once the table is gone.
    TL = nullptr;
}

const TEditRepositoryItem* TMultiEditForm::EditorOfCell(const QModelIndex& index) const {
    if (!index.isValid())
        return nullptr;
    if (index.column() == 0)
        return cbFieldsRepository;
    // A row number out of range yields a default row with an empty name, and so no editor, just
    // like a new row whose field is not chosen yet.
    const QString field = Rows->Rows().value(index.row()).FieldName;
    return field.isEmpty() ? nullptr : Rows->ValueEditor(field);
}

void TMultiEditForm::LoadFields(TGridView& view, TLWDataSet& items) {
    // Only the pointer is kept, and btnOKClick uses it to check the changes, so the data set must
    // outlive the dialog's use of it.
    m_items = &items;
    TL->setUpdatesEnabled(false);
    QList<TImageComboItem::TEntry>& entries = cbFieldsRepository->Items();
    entries.clear();
    QHash<QString, const TEditRepositoryItem*> editors;
    for (int item = 0; item < view.ItemCount(); ++item) {
        if (!view.ItemCustomizable(item))
            continue;
        // The field name is the key throughout. When several view items show the same field, the
        // first one accepted gives the caption and the editor, and later ones are skipped.
        const QString name = view.ItemFieldName(item);
        const TLWField* field = name.isEmpty() ? nullptr : items.FindField(name);
        // Calculated values are not offered either: the next post computes them again, so a value
        // written there would vanish while reported done.
        if (!field || !MultiEditable(*field) || editors.contains(name))
            continue;
        const TEditRepositoryItem* editor = view.ItemEditor(item);
        if (!editor && DataModuleImages)
            editor = DataModuleImages->FieldItem(name);
        if (!editor) {
            // As the item editor edits a plain field: a date, or a text as long as its column.
            if (field->Kind() == TLWFieldKind::Date) {
                editor = EditRepository->Add<TDateItem>(QStringLiteral("de") + name);
            } else {
                // Only a text column limits the length. Fields of other kinds that reach this
                // branch get a text editor without a limit set here.
                auto* text = EditRepository->Add<TTextItem>(QStringLiteral("te") + name);
                if (field->Kind() == TLWFieldKind::Text)
                    text->SetMaxLength(field->Size());
                editor = text;
            }
        }
        // Thumbnails are shown, never edited.
        if (editor->ReadOnly())
            continue;
        // The row stores the name, and the caption is only for display, so a change of language
        // does not affect what is written.
        entries.append(TImageComboItem::TEntry{name, view.ItemCaption(item), -1});
        // Entered only after the read-only test: a field turned down because of one item's editor
        // can still be offered through a later item.
        editors.insert(name, editor);
    }
    Rows->SetValueEditors(std::move(editors));
    TL->setUpdatesEnabled(true);
}

// Although const, this can change the rows, because an open editor's value is stored first. Rows
// without a field are left out: with fields "A", "" and "B", two changes result. Rows naming the
// same field twice both stay in the list.
QList<TMultiEditChange> TMultiEditForm::GetChanges() const {
    // An editor still open gives its value first.
    if (QWidget* editor = TL->indexWidget(TL->currentIndex()))
        m_delegate->setModelData(editor, Rows, TL->currentIndex());
    QList<TMultiEditChange> changes;
    for (const TMultiEditRows::TRow& row : Rows->Rows())
        if (!row.FieldName.trimmed().isEmpty())
            changes.append(TMultiEditChange{row.FieldName, row.Value});
    return changes;
}

TMultiEditOutcome TMultiEditForm::ApplyChanges(TGridView& view, const TMultiEdit::TProgress& progress) {
    if (!DM_InternalData)
        return TMultiEditOutcome{};
    // The selection is turned into record keys before anything is written, so the write does not
    // depend on positions in the view.
    QList<qint64> keys;
    for (int record : view.SelectedRecordIndexes())
        keys.append(view.RecordKey(record));
    // The order matters: GetChanges first stores the open editor's text, and only then can
    // RefuseUnreadValues see that it was refused.
    const QList<TMultiEditChange> changes = GetChanges();
    RefuseUnreadValues();
    if (changes.isEmpty())
        return TMultiEditOutcome{};
    return DM_InternalData->MultiEditItems(keys, changes, progress);
}

void TMultiEditForm::RefuseUnreadValues() const {
    const QList<TMultiEditRows::TRow>& rows = Rows->Rows();
    for (int i = 0; i < rows.size(); ++i) {
        // A refused text in a row that names no field is passed over, as GetChanges leaves that
        // row out as well.
        if (!rows[i].Refused || rows[i].FieldName.trimmed().isEmpty())
            continue;
        // The cell is made current before the throw, so the user finds the value in question once
        // the message is closed.
        TL->setCurrentIndex(Rows->index(i, 1));
        throw EMultiEditRefused(
            FormatText(LangText(QStringLiteral("cSMultiEditDlgInvalidValueFmt")),
                       {*rows[i].Refused, cbFieldsRepository->DisplayText(rows[i].FieldName)}));
    }
}

void TMultiEditForm::btnOKClick() {
    // Read before the refusal check, so that a text still being typed when OK is pressed is
    // covered by it.
    const QList<TMultiEditChange> changes = GetChanges();
    try {
        RefuseUnreadValues();
        if (m_items && !changes.isEmpty()) {
            // Built only so that its constructor can raise EMultiEditRefused for changes that
            // cannot be written; the object is dropped at once and nothing is run on it. This is
            // skipped when LoadFields has set no data set.
            TMultiEdit check(*m_items, changes);
        }
    } catch (const EMultiEditRefused& e) {
        MessageDlgZT(e.message(), mtWarning, {mbOK}, mbOK);
        // Returning without the inherited handler keeps the dialog open with its rows as they were
        // entered.
        return;
    }
    TAbstractLayoutForm::btnOKClick();
}

void TMultiEditForm::actAddExecute() {
    const int row = Rows->AddRow();
    // Editing starts in the field cell because the value cell has no editor of its own until a
    // field is chosen.
    const QModelIndex field = Rows->index(row, 0);
    TL->setCurrentIndex(field);
    // After a click the button has the focus; the table takes it back so that typing reaches the
    // cell.
    TL->setFocus();
    TL->edit(field);
}

void TMultiEditForm::actRemoveExecute() {
    // The row numbers are copied out before any removal, because removing rows changes the
    // selection they are read from.
    QList<int> rows;
    for (const QModelIndex& index : TL->selectionModel()->selectedRows())
        rows.append(index.row());
    if (rows.isEmpty())
        return;
    Rows->RemoveRows(rows);
}

void TMultiEditForm::UpdateActions() {
    // Read afresh from the selection model at each call, so the same method serves selection
    // changes, removed rows and the first set-up.
    const bool selected = TL->selectionModel() && TL->selectionModel()->hasSelection();
    actRemove->setEnabled(selected);
    btnRemove->setEnabled(selected);
}

void TMultiEditForm::Localize() {
    TAbstractLayoutForm::Localize();
    setWindowTitle(LangText(QStringLiteral("cSMultiEditDlgCaption")));
    Rows->SetHeaders(LangText(QStringLiteral("cSMultiEditDlgField")),
                     LangText(QStringLiteral("cSMultiEditDlgValue")));
    actAdd->setText(LangText(QStringLiteral("cSMultiEditDlgAdd")));
    actRemove->setText(LangText(QStringLiteral("cSMultiEditDlgRemove")));
    // The buttons copy the actions' texts, so these must be set first.
    btnAdd->setText(actAdd->text());
    btnRemove->setText(actRemove->text());
    lDesc->setText(LangText(QStringLiteral("cSMultiEditDlgDesc")));
}

void TMultiEditForm::ApplyStyle() {
    TAbstractLayoutForm::ApplyStyle();
    if (!DM_Styles || !TL)
        return;
    // Starts from the table's present palette and replaces only the colours the styles define; the
    // others stay as they are.
    QPalette palette = TL->palette();
    if (DM_Styles->tvContent->HasColor())
        palette.setColor(QPalette::Base, DM_Styles->tvContent->Color());
    if (DM_Styles->tvContent->HasTextColor())
        palette.setColor(QPalette::Text, DM_Styles->tvContent->TextColor());
    if (DM_Styles->tvBackground->HasColor())
        palette.setColor(QPalette::Window, DM_Styles->tvBackground->Color());
    TL->setPalette(palette);
}
