/*
 * Builds a window with two database files side by side and copies or moves the selected rows from
 * one to the other. The constructor makes both sides with one lambda, and the first show gives
 * both queries their SQL and both lists their columns. Connecting a side then opens its file and
 * fills its list. CopyOrMove takes the keys selected on one side, hands them to CopyItems, reads
 * the affected lists again and notes the changed files, which ShowSplitMergeCopyMove returns once
 * the window is done. ActionListUpdate derives the enabled state of all commands from the
 * connections, queries, selections and file boxes.
 */
#include "frmSplitMergeCopyMove.h"

#include "TActionList.h"
#include "TCommandProgress.h"
#include "TFileDialog.h"
#include "TGridRoles.h"
#include "TGridTableView.h"
#include "TGridViewEvents.h"
#include "TImageComboItem.h"
#include "TLWAction.h"
#include "TSpinItem.h"
#include "dmImages.h"
#include "uApplication.h"
#include "uCollectionFile.h"
#include "uFormat.h"
#include "uMainActionImages.h"
#include "uToolbarImages.h"
#include "uZTStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString text(const char* id) {
    return LangText(QLatin1String(id));
}

// For display in the file boxes: on Windows the slashes of a path become backslashes, elsewhere
// the path stays the same.
QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// A button that shows and runs its action: caption, picture and enabled state follow the action.
QToolButton* actionButton(QWidget* parent, TLWAction* action, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The expanding width makes the stacked buttons equally wide, however long their captions are.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(28);
    button->setIconSize(QSize(16, 16));
    return button;
}

} // namespace

TSplitMergeCopyMoveForm::TSplitMergeCopyMoveForm(TCreateKey key, QWidget* owner)
    : TAbstractLayoutForm(key, owner) {
    setObjectName(QStringLiteral("SplitMergeCopyMoveForm"));
    setWindowTitle(QStringLiteral("Split / Merge / Copy / Move between databases"));
    resize(883, 647);
    btnCancel->hide();

    ActionList = new TActionList(this);
    ActionList->setObjectName(QStringLiteral("ActionList"));
    // A negative image number leaves the action without a picture, as for the two connect actions.
    // The arrows set here are provisional: Localize chooses them again by layout direction.
    const auto newAction = [this](const char* name, int image) {
        auto* action = new TLWAction(QLatin1String(name), ActionList);
        if (image >= 0)
            action->setIcon(MainActionImage(image));
        return action;
    };
    actConnectLeft = newAction("actConnectLeft", -1);
    actConnectRight = newAction("actConnectRight", -1);
    actCopyRight = newAction("actCopyRight", tiNext);
    actCopyLeft = newAction("actCopyLeft", tiPrior);
    actMoveRight = newAction("actMoveRight", tiNext);
    actMoveLeft = newAction("actMoveLeft", tiPrior);
    // The side passed to a handler is where the items come from, so the commands that point right
    // pass Left.
    actConnectLeft->SetOnExecute([this] { actConnectExecute(Left); });
    actConnectRight->SetOnExecute([this] { actConnectExecute(Right); });
    actCopyRight->SetOnExecute([this] { CopyOrMove(Left, false); });
    actCopyLeft->SetOnExecute([this] { CopyOrMove(Right, false); });
    actMoveRight->SetOnExecute([this] { CopyOrMove(Left, true); });
    actMoveLeft->SetOnExecute([this] { CopyOrMove(Right, true); });
    // One run settles all six actions, so the action handed to the callback is ignored.
    ActionList->SetOnUpdate([this](TLWAction*) { ActionListUpdate(); });

    auto* columns = new QHBoxLayout;
    columns->setSpacing(10);
    ContainerLayout()->addLayout(columns, 1);

    const QIcon databasePicture = MainActionImage(tiDBProperties);
    // Builds one side and stores its widgets in that side's members at the end. It needs the
    // connect actions to exist already, because ConnectAction(side) supplies the button's action.
    // Object names get the side as a suffix: "edtDB" becomes "edtDBLeft" or "edtDBRight".
    const auto makeSide = [&](TSide side) {
        const char* suffix = side == Left ? "Left" : "Right";
        const auto named = [suffix](const char* prefix) {
            return QLatin1String(prefix) + QLatin1String(suffix);
        };
        auto* group = new QGroupBox(lgContainer);
        group->setObjectName(named("lg"));
        auto* grid = new QGridLayout(group);
        grid->setContentsMargins(8, 10, 8, 8);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(8);

        auto* picture = new QLabel(group);
        picture->setObjectName(named("liPicture"));
        picture->setPixmap(databasePicture.pixmap(32, 32));
        grid->addWidget(picture, 0, 0, Qt::AlignVCenter);
        auto* caption = new QLabel(group);
        caption->setObjectName(named("liDB"));
        grid->addWidget(caption, 0, 1);
        auto* box = new QLineEdit(group);
        box->setObjectName(named("edtDB"));
        box->setMinimumHeight(25);
        caption->setBuddy(box);
        QAction* choose = box->addAction(MainActionImage(tiDBOpen), QLineEdit::TrailingPosition);
        choose->setObjectName(named("edtDB") + QLatin1String("Button"));
        // The side is captured by value, since the handler runs long after this lambda's parameter
        // is gone.
        connect(choose, &QAction::triggered, this, [this, side] { edtDBPropertiesButtonClick(side); });
        grid->addWidget(box, 0, 2);
        auto* connectButton =
            actionButton(group, ConnectAction(side), side == Left ? "btnConnectLeft" : "btnConnectRight");
        // Replaces the style actionButton sets, because the connect actions have no picture. The
        // fixed width keeps the layout still when the caption switches between connect and
        // disconnect.
        connectButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connectButton->setFixedWidth(100);
        grid->addWidget(connectButton, 0, 3);

        auto* list = new TGridTableView(named("TL"), group);
        list->SetGroupByBoxVisible(false);
        list->SetColumnAutoWidth(true);
        // The fitted columns share the width by need, each caption shown whole.
        list->SetHeaderWordWrap(true);
        // Each model is tied to its side's query by its initializer in the class, so the list can
        // be attached now, before the query has any SQL or connection.
        list->SetSourceModel(side == Left ? &DSLeft : &DSRight);
        grid->addWidget(list, 1, 0, 1, 4);
        // The file box takes the spare width and the list below it the spare height.
        grid->setColumnStretch(2, 1);
        grid->setRowStretch(1, 1);
        // The selection decides what Copy and Move can do.
        connect(list->Events(), &TGridViewEvents::SelectionChanged, this, [this] { ActionListUpdate(); });

        (side == Left ? lgLeft : lgRight) = group;
        (side == Left ? liDBLeft : liDBRight) = caption;
        (side == Left ? edtDBLeft : edtDBRight) = box;
        (side == Left ? btnConnectLeft : btnConnectRight) = connectButton;
        (side == Left ? TLLeft : TLRight) = list;
        return group;
    };

    // The order of adding is the order on screen: left side, buttons, right side. Both sides have
    // stretch 1 and share the width left over by the 120 pixel button column.
    columns->addWidget(makeSide(Left), 1);

    gbButtons = new QWidget(lgContainer);
    gbButtons->setObjectName(QStringLiteral("gbButtons"));
    gbButtons->setFixedWidth(120);
    auto* buttons = new QVBoxLayout(gbButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(6);
    // This stretch and the one at the end keep the buttons centred vertically.
    buttons->addStretch(1);
    btnCopyRight = actionButton(gbButtons, actCopyRight, "btnCopyRight");
    btnCopyLeft = actionButton(gbButtons, actCopyLeft, "btnCopyLeft");
    btnMoveRight = actionButton(gbButtons, actMoveRight, "btnMoveRight");
    btnMoveLeft = actionButton(gbButtons, actMoveLeft, "btnMoveLeft");
    buttons->addWidget(btnCopyRight);
    buttons->addWidget(btnCopyLeft);
    auto* separator = new QFrame(gbButtons);
    separator->setObjectName(QStringLiteral("sepButtons"));
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    buttons->addSpacing(4);
    buttons->addWidget(separator);
    buttons->addSpacing(4);
    buttons->addWidget(btnMoveRight);
    buttons->addWidget(btnMoveLeft);
    buttons->addStretch(1);
    columns->addWidget(gbButtons);

    columns->addWidget(makeSide(Right), 1);
}

// The lists are child widgets, which the base class deletes only after this class's members are
// destroyed. Without detaching them first, they would still point to models that no longer exist.
TSplitMergeCopyMoveForm::~TSplitMergeCopyMoveForm() {
    // The lists let go of their rows before the rows and the connections go.
    TLLeft->SetSourceModel(nullptr);
    TLRight->SetSourceModel(nullptr);
    Disconnect(Left);
    Disconnect(Right);
}

// Captions and icons are set on the actions, and the buttons follow. Each pair of commands shares
// its text and each direction its arrow, so the second of a pair copies from the first.
void TSplitMergeCopyMoveForm::Localize() {
    TAbstractLayoutForm::Localize();
    setWindowTitle(text("cSSMCMDlgCaption"));
    btnOK->setText(text("cSSMCMDlgbtnClose"));
    // The arrows point the way the items go as the window shows the sides, which trade places in
    // a right-to-left language; an arrow to the right stands right of its text.
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    actCopyRight->setIcon(MainActionImage(mirrored ? tiPrior : tiNext));
    actMoveRight->setIcon(actCopyRight->icon());
    actCopyLeft->setIcon(MainActionImage(mirrored ? tiNext : tiPrior));
    actMoveLeft->setIcon(actCopyLeft->icon());
    // A tool button puts its icon at the leading edge of its own layout direction. Unmirrored, the
    // buttons for the right get right-to-left, which places the arrow after the text; mirrored,
    // they show a left arrow and get left-to-right. The explicit setting keeps the window's
    // direction from being inherited.
    for (QToolButton* button : {btnCopyRight, btnMoveRight})
        button->setLayoutDirection(mirrored ? Qt::LeftToRight : Qt::RightToLeft);
    for (QToolButton* button : {btnCopyLeft, btnMoveLeft})
        button->setLayoutDirection(mirrored ? Qt::RightToLeft : Qt::LeftToRight);
    actCopyRight->setText(text("cSSMCMDlgactCopy"));
    actCopyLeft->setText(actCopyRight->text());
    actMoveRight->setText(text("cSSMCMDlgactMove"));
    actMoveLeft->setText(actMoveRight->text());
    liDBLeft->setText(text("cSSMCMDlglDatabase"));
    liDBRight->setText(liDBLeft->text());
    const QString groupFormat = text("cSSMCMDlglDatabaseFmt");
    // The sides are titled with the numbers 1 and 2 until a successful connect puts the file's
    // name there.
    lgLeft->setTitle(FormatText(groupFormat, {1}));
    lgRight->setTitle(FormatText(groupFormat, {2}));
    actConnectLeft->setText(text("cSSMCMDlgConnect"));
    actConnectRight->setText(actConnectLeft->text());
    const QString noData = text("cSNoDataToDisplay");
    TLLeft->SetNoDataText(noData);
    TLRight->SetNoDataText(noData);
}

void TSplitMergeCopyMoveForm::showEvent(QShowEvent* event) {
    TAbstractLayoutForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored, and need no setup.
    if (!event->spontaneous())
        FormShow();
}

// Runs its setup once. A show without a Table returns before the flag is set, so a later show can
// still do the work; Fields must be complete by then, as later additions would not reach the
// lists.
void TSplitMergeCopyMoveForm::FormShow() {
    if (m_listsSet || !Table)
        return;
    m_listsSet = true;
    // Only the key and the shown columns are read: never a row's pictures.
    const QString sql = SMCMListSQL(*Table, Fields);
    // Both queries get the same SQL but stay closed here; actConnectExecute gives each its
    // connection and opens it.
    for (TLWDataSet* query : {&ADQueryLeft, &ADQueryRight}) {
        query->SetSQL(sql);
        query->SetKeyField(Table->KeyField);
    }
    SetupList(Left);
    SetupList(Right);
    ActionListUpdate();
}

// Adds one list item per field, in the order of Fields. A sort index of 0 or more makes the field
// part of the initial ascending sort, a negative one leaves it out: with the fields from
// ShowSplitMergeCopyMove, Metal has 0 and Name 1, while Year and WeightG have -1.
void TSplitMergeCopyMoveForm::SetupList(TSide side) {
    TGridTableView& list = *List(side);
    list.BeginUpdate();
    for (const TSMCVField& field : Fields) {
        const int item = list.AddItem(field.FieldName, field.Visible);
        list.SetItemCaption(item, field.Caption);
        list.SetItemEditor(item, field.RepositoryItem);
        // Values shown through an editor (metal, numbers) are short: shown whole, the names give way.
        list.SetItemFitWhole(item, field.RepositoryItem != nullptr);
        if (field.SortIndex >= 0)
            list.SetItemSorting(item, field.SortIndex, TGridSortOrder::Ascending);
    }
    list.EndUpdate();
}

// Both conditions are needed: when opening the query fails after the file was connected, the
// connection remains but there are no rows to work with.
bool TSplitMergeCopyMoveForm::SideReady(TSide side) const {
    const TLWDataSet& query = side == Left ? ADQueryLeft : ADQueryRight;
    return Connection(side).Connected() && query.Active();
}

// The selection comes as record numbers, which serve as row numbers of the side's model; the keys
// are then read from column 0 through the key role. The result is empty when the side is not ready
// or nothing is selected.
std::vector<qint64> TSplitMergeCopyMoveForm::SelectedKeys(TSide side) const {
    if (!SideReady(side))
        return {};
    const TLWDataSetModel& model = side == Left ? DSLeft : DSRight;
    QModelIndexList rows;
    for (const int record : List(side)->SelectedRecordIndexes())
        rows << model.index(record, 0);
    return GetSelectedKeys(rows, TGridRole::Key);
}

// Copy and move need both sides ready and a selection on the side the items come from. With both
// files open and rows selected only on the left, the two commands to the right are enabled and the
// two to the left are not.
void TSplitMergeCopyMoveForm::ActionListUpdate() {
    const bool leftReady = SideReady(Left);
    const bool rightReady = SideReady(Right);
    const bool both = leftReady && rightReady;
    const bool leftSelected = both && List(Left)->SelectedRecordCount() > 0;
    const bool rightSelected = both && List(Right)->SelectedRecordCount() > 0;
    actCopyRight->setEnabled(leftSelected);
    actMoveRight->setEnabled(leftSelected);
    actCopyLeft->setEnabled(rightSelected);
    actMoveLeft->setEnabled(rightSelected);
    for (TSide side : {Left, Right}) {
        // No handler watches the box's text, so a typed name, or a file that has since appeared or
        // gone, takes effect the next time this runs. Both boxes are used without a null check, so
        // both sides must be built before the first run.
        const QString name = FileBox(side)->text();
        // A side connected without its list can always be closed again.
        ConnectAction(side)->setEnabled(Connection(side).Connected() ||
                                        (!name.isEmpty() && QFileInfo(name).isFile()));
    }
}

// An empty result means the dialog was cancelled, and the caller then leaves the box alone.
QString TSplitMergeCopyMoveForm::ChooseDatabaseFile(const QString& current) {
    TFileDialog dialog;
    dialog.Kind = TFileDialog::Open;
    dialog.DefaultExt = DefaultExt;
    dialog.Filter = Filter;
    dialog.FileName = current;
    return dialog.Execute(this) ? dialog.FileName : QString();
}

void TSplitMergeCopyMoveForm::edtDBPropertiesButtonClick(TSide side) {
    const QString chosen = ChooseDatabaseFile(FileBox(side)->text());
    // Choosing does not connect; a name that leads to no file leaves the box as it was.
    if (!chosen.isEmpty() && QFileInfo(chosen).isFile())
        FileBox(side)->setText(native(chosen));
}

// The query reads through the connection, so it closes first. The destructor calls this for both
// sides, whether or not they were ever connected, and being noexcept it would end the program if
// an exception escaped.
void TSplitMergeCopyMoveForm::Disconnect(TSide side) noexcept {
    Query(side).Close();
    (side == Left ? ADConnectionLeft : ADConnectionRight).Disconnect();
}

// Acts as a switch: a connected side is closed, a closed one is opened with the file named in its
// box.
void TSplitMergeCopyMoveForm::actConnectExecute(TSide side) {
    TSMCMSide& connection = side == Left ? ADConnectionLeft : ADConnectionRight;
    TLWAction* action = ConnectAction(side);
    if (connection.Connected()) {
        // The list empties; the group keeps the file's name.
        Disconnect(side);
        action->setText(text("cSSMCMDlgConnect"));
        ActionListUpdate();
        return;
    }
    // The conditions are checked again because the enabled state may be out of date, for example
    // when the file was deleted after the last update.
    const QString name = FileBox(side)->text();
    if (name.isEmpty() || !QFileInfo(name).isFile() || !Table)
        return;
    try {
        // The other side is passed along so that both can share one connection when they name the
        // same file.
        connection.Connect(name, *Table, &Connection(Other(side)));
        TLWDataSet& query = Query(side);
        // The query must have its connection before it is opened.
        query.SetConnection(&connection.Connection());
        query.Open();
        // The headers read the captions from the fields.
        for (const TSMCVField& field : Fields)
            if (TLWField* column = query.FindField(field.FieldName))
                column->SetDisplayLabel(field.Caption);
        // Title and caption change only after the steps that open the file and its list have
        // succeeded.
        Group(side)->setTitle(QFileInfo(connection.FileName()).fileName());
        action->setText(text("cSSMCMDlgDisconnect"));
    } catch (const std::exception& e) {
        // The side stays as far as it came: closed, or connected without its list.
        ShowErrorMessage(QString::fromUtf8(e.what()));
    }
    ActionListUpdate();
}

// Copies the selected rows of one side to the other, and for a move lets the engine delete them
// from the source afterwards. The order matters: keys are read before anything changes, the
// progress window closes before the lists are read again, and an error is shown last, when the
// lists already match the files.
void TSplitMergeCopyMoveForm::CopyOrMove(TSide from, bool move) {
    const TSide to = Other(from);
    if (!Table || !SideReady(from) || !SideReady(to))
        return;
    const std::vector<qint64> keys = SelectedKeys(from);
    if (keys.empty())
        return;
    const TSMCMSide& source = Connection(from);
    const TSMCMSide& target = Connection(to);
    const QString targetName = QFileInfo(target.FileName()).fileName();
    TCommandProgress progress(
        this, windowTitle(),
        FormatText(text(move ? "cSSMCMDlgMovingFmt" : "cSSMCMDlgCopyingFmt"), {targetName}));
    // Set by the callback and not taken from the result: if CopyItems throws after the commit, for
    // instance during a move's delete, the result is never assigned, yet the target has new rows
    // and must be read again.
    bool committed = false;
    TSMCMCallbacks callbacks;
    // The callbacks hold references to local variables, so they may be used only during the
    // CopyItems call below.
    callbacks.Progress = [&progress](qint64 done, qint64 total) { return progress.Step(done, total); };
    callbacks.Committed = [&](qint64) {
        committed = true;
        if (!move)
            return;
        // The delete runs to its end: there is nothing left to cancel.
        QProgressDialog* dialog = progress.Dialog();
        if (!dialog)
            return;
        dialog->setCancelButton(nullptr);
        dialog->setLabelText(
            FormatText(text("cSSMCMDlgDeletingFmt"), {QFileInfo(source.FileName()).fileName()}));
        // repaint() draws at once, without waiting for the event loop, so the new label shows
        // before the delete begins. A progress dialog that has not appeared yet needs no drawing.
        if (dialog->isVisible())
            dialog->repaint();
    };
    TSMCMResult result;
    QString error;
    try {
        result = CopyItems(source, target, keys, *Table, move, callbacks);
    } catch (const std::exception& e) {
        // Kept as text, so that the lists can be refreshed before the message appears.
        error = QString::fromUtf8(e.what());
    }
    // Gone for good before the lists are read again or a message shows.
    progress.Close();

    // When both sides use one connection, a copy also adds rows to the list the items came from.
    const bool shared = source.SharesConnectionWith(target);
    if (committed) {
        AddChangedFile(target.FileName());
        RefreshList(to);
    }
    // A copy between two files refreshes only the target. The source follows when a move deleted
    // something, or when a commit went into the shared file; in that case AddChangedFile still
    // records the file once.
    if (result.Deleted > 0 || (committed && shared)) {
        AddChangedFile(source.FileName());
        RefreshList(from);
    }
    ActionListUpdate();
    if (!error.isEmpty())
        ShowErrorMessage(error);
}

// A failure is shown here and not passed on, so CopyOrMove still goes on to the other list. A side
// whose query is closed stays closed.
void TSplitMergeCopyMoveForm::RefreshList(TSide side) {
    TLWDataSet& query = Query(side);
    if (!query.Active())
        return;
    try {
        query.Refresh();
    } catch (const std::exception& e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
    }
}

// Files are compared with IsSameFile and not by text, so one file under two spellings is listed
// once, under the first name recorded.
void TSplitMergeCopyMoveForm::AddChangedFile(const QString& fileName) {
    for (const QString& known : m_changedFiles)
        if (IsSameFile(known, fileName))
            return;
    m_changedFiles << fileName;
}

QStringList ShowSplitMergeCopyMove(QWidget* owner) {
    // The description outlives the window that works on it.
    const TSMCVTable table(QStringLiteral("tblCoins"), QStringLiteral("ID"), QStringLiteral("ID"));
    auto form = TAbstractLayoutForm::Create<TSplitMergeCopyMoveForm>(owner);
    form->Table = &table;
    form->DefaultExt = QStringLiteral("db");
    form->Filter = QStringLiteral("Database File (*.db)|*.db|All files (*.*)|*.*");
    // Without the image module the fields get no editor, and SetupList then does not mark their
    // columns to be shown whole.
    const TDataModuleImages* images = DataModuleImages;
    // The order of these calls is the column order in both lists. The captions are looked up here,
    // once, in the language current at this moment.
    form->Fields.push_back(TSMCVField::Init(QStringLiteral("Metal"), text("cSF_Metal"),
                                            images ? images->cbMetalTypes : nullptr, 0, true));
    form->Fields.push_back(TSMCVField::Init(QStringLiteral("Name"), text("cSF_Name"), nullptr, 1, true));
    form->Fields.push_back(TSMCVField::Init(QStringLiteral("Year"), text("cSF_Year"),
                                            images ? images->seYear : nullptr, -1, true));
    form->Fields.push_back(TSMCVField::Init(QStringLiteral("WeightG"), text("cSF_Weight"),
                                            images ? images->seWeightG : nullptr, -1, true));
    form->ShowModal();
    // The list is copied into the return value before the form that holds it is destroyed.
    return form->ChangedFiles();
}
