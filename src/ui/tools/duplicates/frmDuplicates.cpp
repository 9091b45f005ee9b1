/*
 * Takes the user from a search for items with equal field values to the deletion of the ones
 * marked. FindDuplicates fills the form's connection, table, columns and field sets, shows it
 * modally and, after OK with marks, deletes the marked keys itself. Inside the form a search fills
 * DS, after which GridDBTableView is regrouped by the fields of the chosen set. The row buttons
 * and the menu entry both end in ToggleMark, which changes MarkedIDs; DS paints from that same
 * object through a pointer. The opener's fields must be set before ShowModal, because FormShow
 * builds the list and the columns from them only once.
 */
#include "frmDuplicates.h"

#include "TCurrencyItem.h"
#include "TGrid.h"
#include "TGridButtonDelegate.h"
#include "TGridGroupProxy.h"
#include "TGridRoles.h"
#include "TGridTableView.h"
#include "TGridViewEvents.h"
#include "TImageComboItem.h"
#include "TLookupComboItem.h"
#include "TSpinItem.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "uApplication.h"
#include "uDialogs.h"
#include "uDuplicateRowsModel.h"
#include "uMainActionImages.h"
#include "uRaisedPageCache.h"
#include "uSQLiteConnection.h"
#include "uToolbarImages.h"
#include "uZTStrings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolTip>
#include <QTreeView>

namespace {

// The client area as the window opens.
constexpr int ClientWidth = 947;
constexpr int ClientHeight = 508;

} // namespace

// Builds the controls and their connections only. The captions come from Localize and the grid's
// columns from FormShow, since Columns is still empty while the constructor runs.
TDuplicatesForm::TDuplicatesForm(TCreateKey key, QWidget* owner) : TAbstractLayoutForm(key, owner) {
    setObjectName(QStringLiteral("DuplicatesForm"));
    resize(ClientWidth, ClientHeight);
    setSizeGripEnabled(true);

    // The set to search by, with the search's button to its right.
    auto* top = new QHBoxLayout();
    top->setSpacing(6);
    liSelectFields = new QLabel(lgContainer);
    liSelectFields->setObjectName(QStringLiteral("liSelectFields"));
    liSelectFields->setPixmap(MainActionImageOf(QStringLiteral("actFindDuplicates")).pixmap(16, 16));
    top->addWidget(liSelectFields);
    m_selectFieldsText = new QLabel(lgContainer);
    m_selectFieldsText->setObjectName(QStringLiteral("liSelectFieldsCaption"));
    top->addWidget(m_selectFieldsText);
    cbFields = new QComboBox(lgContainer);
    cbFields->setObjectName(QStringLiteral("cbFields"));
    cbFields->setEditable(false);
    cbFields->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_selectFieldsText->setBuddy(cbFields);
    top->addWidget(cbFields, 1);
    btnFindDuplicates = new QPushButton(lgContainer);
    btnFindDuplicates->setObjectName(QStringLiteral("btnFindDuplicates"));
    btnFindDuplicates->setMinimumSize(75, 25);
    top->addWidget(btnFindDuplicates);
    ContainerLayout()->addLayout(top);

    Grid = new TGrid(lgContainer);
    Grid->setObjectName(QStringLiteral("Grid"));
    GridDBTableView = new TGridTableView(QStringLiteral("GridDBTableView"), Grid);
    GridDBTableView->SetGroupingFixed(true);
    GridDBTableView->SetGroupedItemsVisible(true);
    GridDBTableView->SetColumnAutoWidth(true);
    // Long captions ("Price (per item)") wrap rather than take the width the values need.
    GridDBTableView->SetHeaderWordWrap(true);
    Grid->SetLevelView(Grid->AddLevel(QStringLiteral("GridLevel")), GridDBTableView);
    ContainerLayout()->addWidget(Grid, 1);

    DS = new TDuplicateRowsModel(this);
    DS->setObjectName(QStringLiteral("DS"));
    // DS keeps a pointer, so a toggled mark shows at the next paint without being handed over
    // again.
    DS->SetMarks(&MarkedIDs);
    MarkButtons = new TGridButtonDelegate(this);
    // The index belongs to the tree's model, where group rows stand between the data rows, so its
    // row number is no row number of DS. The key read through the index names the item whatever
    // the grouping is.
    connect(MarkButtons, &TGridButtonDelegate::Clicked, this, [this](const QModelIndex& index) {
        const QVariant rowKey = index.data(TGridRole::Key);
        if (rowKey.isValid())
            ToggleMark(rowKey.toLongLong());
    });

    pm = new QMenu(this);
    pm->setObjectName(QStringLiteral("pm"));
    miDelete = pm->addAction(QStringLiteral("Delete"));
    miDelete->setObjectName(QStringLiteral("miDelete"));
    if (DataModuleImages)
        miDelete->setIcon(DataModuleImages->ToolbarIcon(tiDelete));
    connect(miDelete, &QAction::triggered, this, [this] { ToggleFocusedMark(); });
    QTreeView* tree = GridDBTableView->Tree();
    // A scroll area gets its hint events on the viewport, so the filter sits there and not on the
    // tree itself.
    tree->viewport()->installEventFilter(this);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& at) {
        // The entry acts on the focused row; a group row has no item to mark.
        miDelete->setEnabled(GridDBTableView->FocusedRecordIndex() >= 0);
        // For a scroll area the requested position is in viewport coordinates; mapping it from the
        // tree would shift the menu by the header's height.
        pm->popup(tree->viewport()->mapToGlobal(at));
    });

    // Enter searches; the changes are applied only by a click.
    btnOK->setDefault(false);
    // Clearing the default alone is not enough: an auto-default button in a dialog becomes the
    // default again as soon as it has the focus, and Enter would then press it.
    btnOK->setAutoDefault(false);
    btnFindDuplicates->setDefault(true);
    connect(btnFindDuplicates, &QPushButton::clicked, this, [this] {
        // An exception must not travel through Qt's signal delivery, so it ends here as a message.
        // When Search throws, DS is already empty and the regrouping after it has not begun.
        try {
            btnFindDuplicatesClick();
        } catch (const std::exception& e) {
            ShowErrorMessage(QString::fromUtf8(e.what()));
        }
    });
}

// DS is a child of the form and is deleted by the QObject base, after the member MarkedIDs is
// gone. Detaching the rows here means the view no longer asks DS for marks by then.
TDuplicatesForm::~TDuplicatesForm() {
    // The grid shows the view but does not own it; the view lets go of the rows before they go.
    GridDBTableView->SetSourceModel(nullptr);
    delete GridDBTableView;
}

void TDuplicatesForm::SetSelectFieldsText(const QString& text) {
    m_selectFieldsText->setText(text);
}

void TDuplicatesForm::Localize() {
    TAbstractLayoutForm::Localize();
    setWindowTitle(LangText(QStringLiteral("cSDuplicatesDlgCaption")));
    SetSelectFieldsText(LangText(QStringLiteral("cSDuplicatesDlgliSelectFields")));
    btnFindDuplicates->setText(LangText(QStringLiteral("cSDuplicatesDlgbtnFindDuplicates")));
    GridDBTableView->SetNoDataText(LangText(QStringLiteral("cSDuplicatesDlgNoDataToDisplay")));
    const QString remove = LangText(QStringLiteral("cSDuplicatesDlgDelete"));
    DS->SetButtonTexts(remove, LangText(QStringLiteral("cSDuplicatesDlgUndo")));
    // Before FormShow there is no mark item yet (-1), and FormShow sets this caption itself. After
    // it, a change of language has to replace the caption here.
    if (m_markItem >= 0)
        GridDBTableView->SetItemCaption(m_markItem, remove);
    miDelete->setText(remove);
    btnOK->setText(LangText(QStringLiteral("cSDuplicatesDlgApplyChanges")));
    btnCancel->setText(LangText(QStringLiteral("cSDuplicatesDlgCancelChanges")));
    SetBottomButtonLook(btnOK);
    SetBottomButtonLook(btnCancel);
}

int TDuplicatesForm::ShowModal() {
    // The list and the columns must be in place before the base class starts the modal loop, as
    // nothing fills them later.
    FormShow();
    return TAbstractLayoutForm::ShowModal();
}

void TDuplicatesForm::FormShow() {
    // A second ShowModal keeps the first filling; running on would add every column to the view
    // again.
    if (m_shown)
        return;
    m_shown = true;
    cbFields->clear();
    // The entries keep the order of FieldSets, because btnFindDuplicatesClick uses the list's
    // index directly as an index into it.
    for (const TDuplicateFieldSet& set : FieldSets)
        cbFields->addItem(DuplicateSetText(set));

    // This also fixes MarkColumn(): with eight columns they take 0 to 7 and the mark column is 8.
    // It therefore has to come before the delegate is set for that column below.
    DS->SetColumns(Columns);
    TGridTableView& view = *GridDBTableView;
    view.BeginUpdate();
    for (const TDuplicateField& column : Columns) {
        // The item carries the same field name that DS reports for the column under
        // TGridRole::FieldName.
        const int item = view.AddItem(column.FieldName);
        view.SetItemCaption(item, column.Caption);
        view.SetItemEditor(item, column.RepositoryItem);
    }
    m_markItem = view.AddItem(TDuplicateRowsModel::MarkFieldName);
    view.SetItemCaption(m_markItem, LangText(QStringLiteral("cSDuplicatesDlgDelete")));
    view.SetItemCustomizable(m_markItem, false);
    view.SetSourceModel(DS);
    view.EndUpdate();
    view.Tree()->setItemDelegateForColumn(DS->MarkColumn(), MarkButtons);

    if (cbFields->count() > 0)
        cbFields->setCurrentIndex(0);
    cbFields->setFocus();
}

// Searches first and touches the grouping only when that succeeded, so a failing search cannot
// leave BeginUpdate without its EndUpdate.
void TDuplicatesForm::btnFindDuplicatesClick() {
    const int chosen = cbFields->currentIndex();
    // An empty list gives -1 as its current index. Without a valid choice or a connection the
    // click does nothing and the earlier result stays.
    if (chosen < 0 || chosen >= int(FieldSets.size()) || !Connection)
        return;
    const TDuplicateFieldSet& set = FieldSets[size_t(chosen)];
    DS->Search(*Connection, TableName, KeyFieldNames, set);

    TGridTableView& view = *GridDBTableView;
    view.BeginUpdate();
    // Every item is ungrouped first. Otherwise a search by name after one by name, weight and year
    // would still be grouped by weight and year.
    for (int item = 0; item < view.ItemCount(); ++item)
        view.SetItemGroupIndex(item, -1);
    // The group level follows the set, not the columns. For {name, weight, year}, Name gets level
    // 0, WeightG 1 and Year 2, although Year stands before WeightG in the grid. DS reads its rows
    // in the same field order. Case is ignored, as SQLite does for column names.
    for (size_t i = 0; i < set.size(); ++i) {
        for (int item = 0; item < view.ItemCount(); ++item)
            if (view.ItemFieldName(item).compare(set[i].FieldName, Qt::CaseInsensitive) == 0)
                view.SetItemGroupIndex(item, int(i));
    }
    view.EndUpdate();
    view.ExpandAll();
    view.ApplyBestFit();
}

// MarkedIDs changes before DS is told, because DS looks the mark up again when the view repaints.
// A key without a row in the present result can stay marked; it is then just not shown.
void TDuplicatesForm::ToggleMark(qint64 key) {
    MarkedIDs.Toggle(key);
    DS->MarkChanged(key);
    GridDBTableView->Tree()->viewport()->update();
}

void TDuplicatesForm::ToggleFocusedMark() {
    const int record = GridDBTableView->FocusedRecordIndex();
    if (record < 0)
        return;
    // The focused record index is used as a row of DS; it is negative on a group row, which has no
    // key.
    ToggleMark(DS->KeyOf(record));
}

QString TDuplicatesForm::FocusedButtonText() const {
    const int record = GridDBTableView->FocusedRecordIndex();
    if (record < 0)
        return QString();
    // The text comes from the same data() branch that labels the button, so the two cannot differ.
    return DS->index(record, DS->MarkColumn()).data(TGridRole::DisplayText).toString();
}

// Shows a hint only for a data cell whose text does not fit. Group rows, the mark column and the
// empty area give an empty text, which hides a hint still standing from another cell.
bool TDuplicatesForm::eventFilter(QObject* watched, QEvent* event) {
    // Only a hint asks for the tree, which may be going already when other events come.
    if (event->type() != QEvent::ToolTip || watched != GridDBTableView->Tree()->viewport())
        return TAbstractLayoutForm::eventFilter(watched, event);
    QTreeView* tree = GridDBTableView->Tree();
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex cell = tree->indexAt(help->pos());
    const QString text = cell.isValid() && cell.column() != DS->MarkColumn() &&
                                 GridDBTableView->GroupProxy()->RowKind(cell) == TGridGroupProxy::DataRow
                             ? cell.data(TGridRole::DisplayText).toString()
                             : QString();
    // The text's margins as the cells draw them.
    const int margin = 2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1);
    // With a focus margin of 2 pixels, margin is 2 * (2 + 1) = 6. In a column 100 pixels wide a
    // text of 94 still fits exactly, while one of 95 needs 101 and gets the hint.
    if (text.isEmpty() ||
        tree->fontMetrics().horizontalAdvance(text) + margin <= tree->visualRect(cell).width())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, tree->viewport(), tree->visualRect(cell));
    // The event counts as handled even when no hint is shown, so the view's own hint handling does
    // not run after it.
    return true;
}

void TDuplicatesForm::btnOKClick() {
    // Without marks there is nothing to confirm and the window closes at once. With marks, any
    // answer but Yes leaves it open with the marks kept.
    if (!MarkedIDs.IsEmpty() && MessageDlgZT(LangText(QStringLiteral("cSDuplicatesDlgDeleteConfirmation")),
                                             mtInformation, {mbYes, mbNo}, mbNo) != mrYes)
        return;
    SetModalResult(mrOk);
}

void FindDuplicates(QWidget* owner, const std::function<void()>& refresh) {
    if (!DM_InternalData || !DM_InternalData->Connected())
        return;
    auto form = TAbstractLayoutForm::Create<TDuplicatesForm>(owner);
    form->Connection = &DM_InternalData->ADConnection;
    form->TableName = QStringLiteral("tblCoins");
    form->KeyFieldNames = QStringLiteral("ID");
    const TDataModuleImages* images = DataModuleImages;
    // Captions are looked up when the command runs, so they follow the current language. A null
    // editor is allowed: DS then shows the value's plain text, as it does for Name.
    const auto field = [](const char* name, const char* captionId, TEditRepositoryItem* editor) {
        return TDuplicateField::Init(QString::fromLatin1(name), LangText(QString::fromLatin1(captionId)),
                                     editor);
    };
    const TDuplicateField metal = field("Metal", "cSF_Metal", images ? images->cbMetalTypes : nullptr);
    const TDuplicateField name = field("Name", "cSF_Name", nullptr);
    const TDuplicateField year = field("Year", "cSF_Year", images ? images->seYear : nullptr);
    const TDuplicateField weight = field("WeightG", "cSF_Weight", images ? images->seWeightG : nullptr);
    form->Columns = {metal,
                     name,
                     year,
                     weight,
                     field("MintID", "cSF_Mint", images ? images->lcbMints : nullptr),
                     field("CoinType", "cSF_Type", images ? images->cbCoinTypes : nullptr),
                     field("Country", "cSF_Country", images ? images->ImageComboBoxItemCountries : nullptr),
                     field("Price", "cSF_Price", images ? images->edUsersCurrency : nullptr)};
    // The position in this list is what the user picks: index 1 searches by name and weight. Each
    // field used here is also a column above, which the grouping needs, since it finds the items
    // by field name.
    form->FieldSets = {{name}, {name, weight}, {name, weight, year}};
    if (form->ShowModal() != mrOk || form->MarkedIDs.IsEmpty())
        return;
    // The window and its rows go before the items are read again.
    const std::vector<qint64> marked = form->MarkedIDs.IDs();
    // The keys were copied into marked just before, because MarkedIDs is destroyed with the form.
    form.reset();
    // One statement: it deletes every marked item, those the views' filter hides included, or none.
    {
        // The block ends the life of cache before refresh runs, and also when Execute throws.
        const TRaisedPageCache cache(DM_InternalData->ADConnection, DuplicatesDeleteCacheKiB);
        DM_InternalData->ADConnection.Execute(DuplicatesDeleteSQL(marked));
    }
    // An empty std::function throws when called, so a caller may pass none.
    if (refresh)
        refresh();
}
