/*
 * Builds a multi-column sort as a table of levels and writes it to grid views. LoadFromView fills
 * the column choices and makes one row for each sorted item; from then on the table's cells are
 * the store of the levels, edited by the commands and read back as text by ApplyToView. Columns
 * and directions are matched by their displayed captions, so loading and applying must see the
 * same language texts. OK and the level commands commit the open cell editor before they read or
 * change rows. Moves and deletions work on whole rows, since a row's position is its sort
 * priority.
 */
#include "frmSorting.h"

#include "TActionList.h"
#include "TGridView.h"
#include "TLWAction.h"
#include "frmAdd.h"
#include "frmRibbonDBEdit.h"
#include "uDialogs.h"
#include "uGridHelpers.h"
#include "uToolbarImages.h"
#include "uZTStrings.h"

#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The drop-down of a level's cell: the column drop-down takes typed text too, the order drop-down
// offers its two entries only.
class TSortLevelDelegate : public QStyledItemDelegate {
public:
    TSortLevelDelegate(const QStringList& columns, const QStringList& orders, QObject* parent)
        : QStyledItemDelegate(parent), m_columns(columns), m_orders(orders) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* combo = new QComboBox(parent);
        combo->setFrame(false);
        // The cell's column decides the kind of editor: column 0 gets the editable caption list,
        // column 1 the fixed pair of orders.
        const bool column = index.column() == TSortForm::TLSortColumn;
        combo->addItems(column ? m_columns : m_orders);
        if (column) {
            combo->setEditable(true);
            // Typed text stays as typed: captions match exactly, so nothing completes or changes
            // its case, and the list does not grow.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setCompleter(nullptr);
        }
        // A choice from the list is taken over at once.
        connect(combo, &QComboBox::activated, this,
                [this, combo] { Q_EMIT const_cast<TSortLevelDelegate*>(this)->commitData(combo); });
        return combo;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* combo = static_cast<QComboBox*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        if (combo->isEditable()) {
            // A caption missing from the list gives -1, so no entry is selected, yet the text set
            // below still shows what the cell holds.
            const int found = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
            combo->setCurrentIndex(found);
            // Must follow setCurrentIndex, which overwrites the edit text with the entry's text,
            // or clears it at -1.
            combo->setEditText(text);
            combo->lineEdit()->selectAll();
        } else {
            // A text that is neither of the two orders leaves the index at -1, which setModelData
            // takes as no choice.
            combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const auto* combo = static_cast<QComboBox*>(editor);
        // An order drop-down on which nothing was chosen leaves the cell as it was.
        if (!combo->isEditable() && combo->currentIndex() < 0)
            return;
        // An editable drop-down hands over its text as typed, even when no entry matches it.
        model->setData(index, combo->currentText(), Qt::EditRole);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        editor->setGeometry(option.rect);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // Delete belongs to the open editor (it deletes typed text), not to "Delete level(s)".
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
                // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press
                // to the focused widget instead of triggering the shortcut.
                event->accept();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    // References, not copies: LoadFromView and Localize refill the form's lists after the delegate
    // is made, and createEditor reads whatever they hold at that moment. The lists must therefore
    // live as long as a cell editor can be opened.
    const QStringList& m_columns;
    const QStringList& m_orders;
};

} // namespace

// ---- the level list ----

TSortLevelList::TSortLevelList(QWidget* parent) : QTableWidget(0, 2, parent) {
    // Whole rows are selected because actDeleteLevelExecute asks for selectedRows(), which reports
    // only rows selected in all their columns.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Row order is sort priority, so the table must not reorder its rows itself.
    setSortingEnabled(false);
    setShowGrid(true);
    setWordWrap(false);
    // Tab leaves the list instead of walking its cells, which lets the dialog's tab order work.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    // Rows just high enough for the drop-down that edits them.
    QComboBox sample;
    sample.setFrame(false);
    // The larger of the drop-down's height and the text height plus 8 wins: a hint of 22 with a
    // font height of 16 gives max(22, 24) = 24.
    verticalHeader()->setDefaultSectionSize(std::max(sample.sizeHint().height(), fontMetrics().height() + 8));
    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Stretch);
    // Sets the first alignment; later switches of direction arrive through changeEvent.
    AlignHeader();
}

void TSortLevelList::changeEvent(QEvent* event) {
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        AlignHeader();
}

void TSortLevelList::AlignHeader() {
    // Captions at the start of their columns: the header does not mirror its alignment itself.
    horizontalHeader()->setDefaultAlignment(
        Qt::AlignVCenter | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
}

// Relies on the view editing its current cell: in EditingState the widget registered for the
// current index is the open editor.
QWidget* TSortLevelList::OpenEditor() const {
    if (state() != QAbstractItemView::EditingState)
        return nullptr;
    return indexWidget(currentIndex());
}

void TSortLevelList::CommitEditing() {
    QWidget* editor = OpenEditor();
    if (!editor)
        return;
    // Commit comes before close, since commitData makes the delegate read the text from the
    // editor, which closeEditor then gives up.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// ---- the dialog ----

TSortForm::TSortForm(TCreateKey key, QWidget* owner) : TAbstractLayoutForm(key, owner) {
    setObjectName(QStringLiteral("SortForm"));
    // White until the theme's colour is applied.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // The actions must exist before the tool buttons below, which take them as their default
    // actions.
    CreateActions();

    QVBoxLayout* content = ContainerLayout();
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    const auto toolButton = [this](const char* name, TLWAction* action, Qt::ToolButtonStyle style) {
        auto* button = new QToolButton(lgContainer);
        button->setObjectName(QString::fromLatin1(name));
        // The button follows its action's text, icon and enabled state, so Localize and
        // ActionListUpdate need to touch only the actions.
        button->setDefaultAction(action);
        button->setToolButtonStyle(style);
        button->setAutoRaise(true);
        button->setIconSize(QSize(16, 16));
        // A click does not take the focus away from the list, while Tab still reaches the button.
        button->setFocusPolicy(Qt::TabFocus);
        return button;
    };
    btnAddLevel = toolButton("btnAddLevel", actAddLevel, Qt::ToolButtonTextBesideIcon);
    btnRemoveLevel = toolButton("btnRemoveLevel", actDeleteLevel, Qt::ToolButtonTextBesideIcon);
    btnUp = toolButton("btnUp", actUp, Qt::ToolButtonIconOnly);
    btnDown = toolButton("btnDown", actDown, Qt::ToolButtonIconOnly);
    buttons->addWidget(btnAddLevel);
    buttons->addWidget(btnRemoveLevel);
    buttons->addStretch(1);
    buttons->addWidget(btnUp);
    buttons->addWidget(btnDown);
    content->addLayout(buttons);

    TLSort = new TSortLevelList(lgContainer);
    TLSort->setObjectName(QStringLiteral("TLSort"));
    TLSort->setItemDelegate(new TSortLevelDelegate(m_columnEntries, m_orderEntries, TLSort));
    content->addWidget(TLSort, 1);
    // Both signals are needed: Up and Down depend on the current row, Delete on the selection, and
    // either can change without the other.
    connect(TLSort->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { ActionListUpdate(); });
    connect(TLSort->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ActionListUpdate(); });

    // Tab goes from the list to OK and Cancel first, and only then to the command buttons above
    // the list.
    setTabOrder(TLSort, btnOK);
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, btnAddLevel);
    setTabOrder(btnAddLevel, btnRemoveLevel);
    setTabOrder(btnRemoveLevel, btnUp);
    setTabOrder(btnUp, btnDown);
    TLSort->setFocus();
    resize(411, 202);
}

TSortForm::~TSortForm() {
    // The list and the commands go after this part of the dialog; nothing may update it then.
    ActionList->SetIdleUpdates(false);
    // Removes both connections made in the constructor, since their lambdas were connected with
    // this form as context.
    TLSort->selectionModel()->disconnect(this);
}

void TSortForm::CreateActions() {
    ActionList = NewWindowActionList(this);
    const auto make = [this](const char* name, const QKeySequence& shortcut, int image) {
        // The caption stays empty here; Localize sets it.
        return NewWindowAction(this, ActionList, name, QString(), shortcut, image);
    };
    actAddLevel = make("actAddLevel", QKeySequence(Qt::Key_Insert), tiAdd);
    actDeleteLevel = make("actDeleteLevel", QKeySequence(Qt::Key_Delete), tiRemove);
    actUp = make("actUp", QKeySequence(Qt::CTRL | Qt::Key_Up), -1);
    actDown = make("actDown", QKeySequence(Qt::CTRL | Qt::Key_Down), -1);
    // The two moves pass -1 as their image and take their arrows from the widget style instead.
    actUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    actDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    actAddLevel->SetOnExecute([this] { actAddLevelExecute(); });
    actDeleteLevel->SetOnExecute([this] { actDeleteLevelExecute(); });
    // A negative offset moves the level towards row 0, that is, to a higher sort priority.
    actUp->SetOnExecute([this] { MoveFocusedLevel(-1); });
    actDown->SetOnExecute([this] { MoveFocusedLevel(+1); });
    ActionList->SetOnUpdate([this](TLWAction*) { ActionListUpdate(); });
}

void TSortForm::FormCreate() {
    TAbstractLayoutForm::FormCreate();
    ActionListUpdate();
    // A fixed border: as drawn, or wider where the language's texts need it.
    setFixedSize(size().expandedTo(minimumSizeHint()));
}

void TSortForm::Localize() {
    TAbstractLayoutForm::Localize();
    setWindowTitle(LangText(QStringLiteral("cSSortDlgCaption")));
    actAddLevel->setText(LangText(QStringLiteral("cSSortDlgAddLevel")));
    actDeleteLevel->setText(LangText(QStringLiteral("cSSortDlgDeleteLevel")));
    actUp->setText(LangText(QStringLiteral("cSSortDlgMoveUp")));
    actDown->setText(LangText(QStringLiteral("cSSortDlgMoveDown")));
    TLSort->setHorizontalHeaderLabels(
        {LangText(QStringLiteral("cSSortDlgColumn")), LangText(QStringLiteral("cSSortDlgOrder"))});
    // Ascending stands first because actAddLevelExecute gives a new level entry 0.
    m_orderEntries = {LangText(QStringLiteral("cSSortDlgAsc")), LangText(QStringLiteral("cSSortDlgDesc"))};
}

void TSortForm::ActionListUpdate() {
    // currentRow() is -1 without a current cell, which disables both moves. With three rows, Up is
    // enabled on rows 1 and 2 and Down on rows 0 and 1.
    const int focused = TLSort->currentRow();
    actDeleteLevel->setEnabled(TLSort->selectionModel()->hasSelection());
    actUp->setEnabled(focused > 0);
    actDown->setEnabled(focused >= 0 && focused < TLSort->rowCount() - 1);
}

void TSortForm::LoadFromView(const TGridView& view) {
    m_columnEntries.clear();
    for (int item = 0; item < view.ItemCount(); ++item)
        if (view.ItemCustomizable(item) && !view.ItemIsPicture(item))
            m_columnEntries.append(view.ItemCaption(item));

    // Collects the items with a sort index of 0 or more, then orders them by that index. For
    // example, items 0, 1 and 2 with sort indexes 1, -1 and 0 collect as 0, 2 and end up as 2, 0,
    // so item 2 becomes the first level.
    QList<int> sorted;
    for (int item = 0; item < view.ItemCount(); ++item)
        if (view.ItemSortIndex(item) >= 0)
            sorted.append(item);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&view](int a, int b) { return view.ItemSortIndex(a) < view.ItemSortIndex(b); });
    // Loading again replaces the earlier levels instead of adding to them.
    TLSort->setRowCount(0);
    const QString ascending = LangText(QStringLiteral("cSSortDlgAsc"));
    const QString descending = LangText(QStringLiteral("cSSortDlgDesc"));
    // A sorted item gets its level even if the loop above left it out of the drop-down, so its
    // sorting is still shown.
    for (int item : sorted)
        AppendLevel(view.ItemCaption(item),
                    view.ItemSortOrder(item) == TGridSortOrder::Descending ? descending : ascending);
    if (TLSort->rowCount() > 0)
        TLSort->setCurrentCell(0, TLSortColumn);
    ActionListUpdate();
}

void TSortForm::ApplyToView(TGridView& view) const {
    const QString ascending = LangText(QStringLiteral("cSSortDlgAsc"));
    view.BeginUpdate();
    // The levels replace the old sorting, so a column no longer listed must lose its place before
    // the new ones are set.
    ClearViewSorting(view);
    for (int level = 0; level < LevelCount(); ++level) {
        const QString column = LevelColumn(level);
        for (int item = 0; item < view.ItemCount(); ++item) {
            if (view.ItemCaption(item) != column)
                continue;
            // The row number is used as the sort index, so a level that matches no item leaves a
            // gap: if level 1 is passed over, indexes 0 and 2 are set. An order text other than
            // the ascending caption, an empty one included, counts as descending.
            view.SetItemSorting(item, level,
                                LevelOrder(level) == ascending ? TGridSortOrder::Ascending
                                                               : TGridSortOrder::Descending);
            // The first item with the caption takes the level; later items with the same caption
            // are not looked at.
            break;
        }
    }
    view.EndUpdate();
}

int TSortForm::LevelCount() const {
    return TLSort->rowCount();
}

QString TSortForm::LevelColumn(int level) const {
    // A cell that never got an item reads as an empty string.
    const QTableWidgetItem* cell = TLSort->item(level, TLSortColumn);
    return cell ? cell->text() : QString();
}

QString TSortForm::LevelOrder(int level) const {
    const QTableWidgetItem* cell = TLSort->item(level, TLSortOrder);
    return cell ? cell->text() : QString();
}

void TSortForm::btnOKClick() {
    // A caption still being typed must reach its cell before the levels are compared.
    TLSort->CommitEditing();
    const int levels = LevelCount();
    // Compares each pair once: three levels give 0-1, 0-2 and 1-2. The comparison is exact, so
    // captions that differ only in case pass, while two empty captions count as the same column.
    for (int a = 0; a < levels; ++a)
        for (int b = a + 1; b < levels; ++b)
            if (LevelColumn(a) == LevelColumn(b)) {
                MessageDlgZT(LangText(QStringLiteral("cSSortDlgDuplicateColumns")), mtWarning, {mbOK}, mbOK);
                // Returning without a modal result keeps the dialog open for correction.
                return;
            }
    SetModalResult(mrOk);
}

void TSortForm::AppendLevel(const QString& column, const QString& order) {
    // The row count before the insertion is the index of the new last row. The table takes
    // ownership of both items set below.
    const int row = TLSort->rowCount();
    TLSort->insertRow(row);
    TLSort->setItem(row, TLSortColumn, new QTableWidgetItem(column));
    TLSort->setItem(row, TLSortOrder, new QTableWidgetItem(order));
}

void TSortForm::actAddLevelExecute() {
    TLSort->CommitEditing();
    // value(0) yields an empty string when a list is empty, so a view without customisable columns
    // still gets a blank level to type into.
    AppendLevel(m_columnEntries.value(0), m_orderEntries.value(0));
    const int row = TLSort->rowCount() - 1;
    // The new cell becomes current before it is edited, because OpenEditor looks for the editor at
    // the current index.
    TLSort->setCurrentCell(row, TLSortColumn,
                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    TLSort->setFocus();
    TLSort->editItem(TLSort->item(row, TLSortColumn));
    ActionListUpdate();
}

void TSortForm::actDeleteLevelExecute() {
    TLSort->CommitEditing();
    QList<int> rows;
    for (const QModelIndex& index : TLSort->selectionModel()->selectedRows())
        rows.append(index.row());
    // Rows go from the bottom up so that the remaining numbers stay valid. With rows 1 and 3
    // selected, removing 1 first would turn the old row 3 into row 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        TLSort->removeRow(row);
    ActionListUpdate();
}

void TSortForm::MoveFocusedLevel(int offset) {
    TLSort->CommitEditing();
    const int row = TLSort->currentRow();
    const int other = row + offset;
    // The row needs its own test: without a current cell, row is -1 and an offset of +1 gives 0,
    // which would pass the bounds check on other.
    if (row < 0 || other < 0 || other >= TLSort->rowCount())
        return;
    const int column = std::max(0, TLSort->currentColumn());
    for (int c = 0; c < TLSort->columnCount(); ++c) {
        // takeItem releases a cell's item without deleting it, whereas setItem deletes an item it
        // replaces. Both items must therefore be taken before either is set.
        QTableWidgetItem* mine = TLSort->takeItem(row, c);
        QTableWidgetItem* theirs = TLSort->takeItem(other, c);
        TLSort->setItem(row, c, theirs);
        TLSort->setItem(other, c, mine);
    }
    // The level keeps the focus in its new place.
    TLSort->setCurrentCell(other, column, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ActionListUpdate();
}

// ---- openers ----

bool ShowSortDialog(QWidget* owner, const TGridView* source, const QList<TGridView*>& views) {
    const std::unique_ptr<TSortForm> form = TAbstractLayoutForm::Create<TSortForm>(owner);
    if (!source)
        return false;
    form->LoadFromView(*source);
    if (form->ShowModal() != mrOk)
        return false;
    // Only the listed views are sorted, so source keeps its sorting unless it is listed too. Null
    // entries are skipped.
    for (TGridView* view : views)
        if (view)
            form->ApplyToView(*view);
    return true;
}

void InitializeSortForm() {
    // The callback captures nothing, so it depends on no object's lifetime and can stay registered
    // until FinalizeSortForm clears it.
    TAddForm::SetSortDialog([](QWidget* owner, TGridView& source, const QList<TGridView*>& views) {
        return ShowSortDialog(owner, &source, views);
    });
}

void FinalizeSortForm() {
    TAddForm::SetSortDialog({});
}
