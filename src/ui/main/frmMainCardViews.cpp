// The main window's card views (thumbnails, cards, shelf), the details pane beside the grid, the
// total-weight buttons and the spot-price buttons of the status bar.

#include "frmMain.h"
#include "uViewItemFields.h"

#include "TActionList.h"
#include "TCheckBoxItem.h"
#include "TCurrencyItem.h"
#include "TGrid.h"
#include "TGridCardView.h"
#include "TGridViewEvents.h"
#include "TImagePicture.h"
#include "TLWAction.h"
#include "TLWStyle.h"
#include "TMemoItem.h"
#include "TRibbonStatusBar.h"
#include "TVerticalGrid.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "dmStyles.h"
#include "frmPic.h"
#include "uApplication.h"
#include "uDefaults.h"
#include "uFormat.h"
#include "uLWDataSetBinder.h"
#include "uSpot.h"
#include "uToolbarImages.h"
#include "uUpdatesPaused.h"
#include "uZTStrings.h"

#include <QActionGroup>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <array>
#include <exception>

namespace {

// The language's text; empty when the language lacks it.
QString text(const char* id) {
    return LangText(QString::fromLatin1(id));
}

// Works by prefix, so ThumbFront, ThumbBack, PhotoFront and PhotoBack all count as pictures. A
// text field whose name began with Thumb or Photo would become a picture item as well.
bool isPictureField(const QString& field) {
    return field.startsWith(QLatin1String("Thumb")) || field.startsWith(QLatin1String("Photo"));
}

// Builds a card view with an item for each field, the listed ones visible, in their order first.
TGridCardView* newCardView(const char* name, const QStringList& visible, const QStringList& extra = {}) {
    auto* view = new TGridCardView(QString::fromLatin1(name));
    view->BeginUpdate();
    // An item is made for every one of these fields, not only the visible ones, because sorting
    // and later changes of the view look items up by field name.
    QStringList fields = ViewItemFields(true);
    fields << extra;
    for (const QString& field : fields) {
        const int item = view->AddItem(field, isPictureField(field) ? TGridCardItemKind::Picture
                                                                    : TGridCardItemKind::Text);
        // Visibility depends on the name alone, so each name in the visible list must also occur
        // among the fields; otherwise there is no item to show or to place.
        view->SetItemVisible(item, visible.contains(field));
    }
    // The visible items in the listed order, the hidden ones after them.
    for (int i = 0; i < visible.size(); ++i)
        view->SetItemPosition(view->FindItemByFieldName(visible[i]), i);
    // Sorted by metal, item type and mint.
    int sortIndex = 0;
    // Metal gets sort index 0, CoinType 1 and MintID 2, so mints are compared within an item type
    // and types within a metal. CoinType is sorted although none of the three views lists it as
    // visible.
    for (const char* field : {"Metal", "CoinType", "MintID"})
        view->SetItemSorting(view->FindItemByFieldName(QString::fromLatin1(field)), sortIndex++,
                             TGridSortOrder::Ascending);
    view->EndUpdate();
    return view;
}

// A picture item without caption, and the caption item as a centred label of two lines.
void setPictureAndLabel(TGridCardView& view, int pictureLines) {
    const int picture = view.FindItemByFieldName(QStringLiteral("ThumbFront"));
    const int caption = view.FindItemByFieldName(QStringLiteral("Caption"));
    view.SetItemCaptionVisible(picture, false);
    view.SetItemLines(picture, pictureLines);
    view.SetItemKind(caption, TGridCardItemKind::Label);
    view.SetItemLines(caption, 2);
}

// The record's row in the items (the model's rows are the rows the items show).
bool isNull(int record, const QString& field) {
    // Also answers true when there is no data module, when the record lies outside the rows, such
    // as the -1 for no record, and, below, when the field is unknown. Callers rely on this: after
    // a false they use DM_InternalData and the field without another test.
    if (!DM_InternalData || record < 0 || record >= DM_InternalData->qDS_Items.RecordCount())
        return true;
    const TLWField* f = DM_InternalData->qDS_Items.FindField(field);
    return !f || DM_InternalData->qDS_Items.IsNull(record, f->Index());
}

// Watches the details pane's pictures and their panel.
class TDetailsPictureFilter : public QObject {
public:
    // One filter object serves the panel and both labels. It knows nothing of the window: what a
    // resize or a click leads to is passed in as two functions by ConnectCardViews.
    TDetailsPictureFilter(QObject* parent, std::function<void()> resized,
                          std::function<void(QObject*)> clicked)
        : QObject(parent), m_resized(std::move(resized)), m_clicked(std::move(clicked)) {}

protected:
    // A resize is reported and then passed on, since the widget still has to handle it. A release
    // of the left button is used up here by returning true. Everything else goes through
    // untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            m_resized();
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_clicked(watched);
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_resized;
    std::function<void(QObject*)> m_clicked;
};

// The details rows by category: the category's name and language text, and its fields.
struct TDetailsCategory {
    // The name finds the category's row again in LocalizeDetailsPane and ApplyDetailsCustomFields,
    // so it must stay the same in all three places. TextId is looked up anew each time the
    // language text is needed.
    const char* Name;
    const char* TextId;
    // Field names in the order the rows are shown. ConfigureDetailsPane puts vgDetails in front of
    // each to form the row's name.
    QStringList Fields;
};

const std::array<TDetailsCategory, 4>& detailsCategories() {
    // Built once on first use and shared, so the rows created by ConfigureDetailsPane and the
    // captions changed by LocalizeDetailsPane come from one list.
    static const std::array<TDetailsCategory, 4> categories{{
        {"vgDetailsCategoryRowGeneralInfo",
         "cSEditCoinDlgTSGeneral",
         {"Metal", "CoinType", "Name", "Year", "WeightGram", "WeightOz", "Purity", "Series", "MintID",
          "Country"}},
        {"vgDetailsCategoryRowPurchaseData",
         "cSEditCoinDlgTSPurchase",
         {"Qty", "Price", "ExpectedPremium", "Store", "Condition", "Status", "Owner", "Packaging", "Location",
          "Grade", "GradeService", "Rare", "Rating", "SerialNumbers"}},
        {"vgDetailsCategoryRowSpec",
         "cSEditCoinDlgTSSpec",
         {"ObverseDesc", "ReverseDesc", "FaceValue", "FaceValueCurrency", "Thickness", "Diameter", "Width",
          "Height", "Edge", "MintMark", "Mintage", "Artist", "Description"}},
        {"vgDetailsCategoryRowCustomFields",
         "cSEditCoinDlgTSCustom",
         {"Custom1", "Custom2", "Custom3", "Custom4", "Custom5", "Custom6", "Custom7", "Custom8", "Custom9",
          "Custom10"}},
    }};
    return categories;
}

// The height of the picture row, in lines, for each thumb size.
constexpr int kThumbLines[] = {4, 9, 14};

} // namespace

// Builds the three card views, binds them to the items, puts them on their grid levels and then
// sets up the details pane. CreateClientArea must have made the grid and the pane before;
// ConnectCardViews follows afterwards, because it connects to the views created here. Without a
// data module the views are built with no model.
void TLGWMainForm::CreateCardViews() {
    QAbstractItemModel* items = DM_InternalData ? &DM_InternalData->dsMain : nullptr;

    GridThumbsView = newCardView("GridThumbsView", {"ThumbFront", "Caption", "Name", "Metal", "Year",
                                                    "WeightG", "MintID", "Qty", "Country", "Price"});
    setPictureAndLabel(*GridThumbsView, 0);
    GridThumbsView->SetCardWidth(209);
    GridThumbsView->SetStretchCards(true);
    GridThumbsView->SetCardIndent(7);
    GridThumbsView->SetPicturesAtMostSquare(true);
    GridThumbsView->SetCopyKeysEnabled(false);
    GridThumbsView->SetZoomEnabled(true);

    GridCardsView = newCardView("GridCardsView", {"ThumbFront", "Caption", "Name", "Metal", "Series", "Year",
                                                  "WeightG", "MintID", "Qty"});
    setPictureAndLabel(*GridCardsView, 0);
    // The picture and the caption each begin a layer. Since the visible list puts ThumbFront first
    // and Caption second, the picture is alone in its layer and the text fields follow the
    // caption.
    GridCardsView->SetItemBeginsLayer(GridCardsView->FindItemByFieldName(QStringLiteral("ThumbFront")), true,
                                      150);
    GridCardsView->SetItemBeginsLayer(GridCardsView->FindItemByFieldName(QStringLiteral("Caption")), true);
    GridCardsView->SetCardWidth(313);
    GridCardsView->SetStretchCards(true);
    GridCardsView->SetCardIndent(7);
    GridCardsView->SetFocusRectAlways(true);

    // The shelf shows its hidden items as plain text.
    SetCheckBoxEditors(*GridThumbsView);
    SetCheckBoxEditors(*GridCardsView);

    // The two photo fields are extra items that only the shelf has, and they stay hidden. The
    // shelf thus holds several picture items, which is why ShelfPictureItem checks visibility as
    // well as kind.
    GridShelveView = newCardView("GridShelveView", {"Caption", "ThumbFront"},
                                 {QStringLiteral("PhotoFront"), QStringLiteral("PhotoBack")});
    setPictureAndLabel(*GridShelveView, 5);
    GridShelveView->SetCardWidth(150);
    GridShelveView->SetCardIndent(35);

    for (TGridCardView* view : {GridThumbsView, GridCardsView, GridShelveView}) {
        // All three views read the same model, so an edit or a filter reaches each of them without
        // copying.
        view->SetSourceModel(items);
        // Every view focuses the items' current row.
        if (DM_InternalData)
            view->SetDataController(&TLWDataSetBinder::Of(DM_InternalData->dsMain));
        // The shelf has a style sheet of its own, because ApplyThumbSize puts the shelf picture
        // into its background and content styles.
        if (DM_Styles)
            view->SetStyles(view == GridShelveView ? &DM_Styles->StyleSheetShelve
                                                   : &DM_Styles->StyleSheetCardView);
    }
    SetGridView(GridLevelThumbs, GridThumbsView);
    SetGridView(GridLevelCards, GridCardsView);
    SetGridView(GridLevelShelves, GridShelveView);
    ConfigureDetailsPane();
}

// Attaches the handlers once the views exist. Commands go to ApplyThumbSize and FlipACoin, data
// changes to the totals, and changes of the current row to the details pane. The closing call to
// DetailsRecordChanged fills the pane for the state at the start, for which no signal arrives.
void TLGWMainForm::ConnectCardViews() {
    actThumbSize->SetOnExecute([this] { ApplyThumbSize(); });
    actFlipACoin->SetOnExecute([this] { FlipACoin(); });
    // Every change of the items (opening, refreshing, filtering, editing) counts the totals again.
    connect(GridThumbsView->Events(), &TGridViewEvents::DataChanged, this, [this] { ScheduleTotals(); });
    if (DM_InternalData) {
        TLWDataSet& data = DM_InternalData->qDS_Items;
        // The details show the items' current row, which the views' focused record moves.
        connect(&data, &TLWDataSet::CurrentChanged, this, [this] { DetailsRecordChanged(); });
        // After a reset the row numbers may stand for other items, so the record is read again
        // even when the number is the same.
        connect(&DM_InternalData->dsMain, &QAbstractItemModel::modelReset, this,
                [this] { DetailsRecordChanged(); });
        // Pictures are decoded later and announce themselves as a changed cell. Only a change that
        // covers the shown record redraws them: with record 7 shown, rows 5 to 9 do and rows 8 to
        // 9 do not.
        connect(&DM_InternalData->dsMain, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                    const int record = vgDetails->Record();
                    if (record >= topLeft.row() && record <= bottomRight.row())
                        UpdateDetailsPictures();
                });
    }
    auto* pictures = new TDetailsPictureFilter(
        this, [this] { ResizeDetailsPictures(); },
        [this](QObject* picture) {
            // The pane shows the thumbnails, but a click opens the stored photo of the same side.
            ShowDetailsPicture(picture == imgFront ? QStringLiteral("PhotoFront")
                                                   : QStringLiteral("PhotoBack"));
        });
    pnlThumbs->installEventFilter(pictures);
    imgFront->installEventFilter(pictures);
    imgBack->installEventFilter(pictures);
    DetailsRecordChanged();
}

void TLGWMainForm::ApplyThumbSize() {
    const QAction* chosen = grpThumbSize ? grpThumbSize->checkedAction() : nullptr;
    // With nothing checked the size is 1, Medium. The clamp keeps the number within 0 to 2, the
    // range of the line table and of the shelf pictures.
    const int size = std::clamp(chosen ? chosen->data().toInt() : 1, 0, 2);
    // Remembered before the view is examined, so the choice is kept even when another kind of view
    // is active and the method returns early.
    ThumbSize = size;
    // The picture row of the focused view, when it is the thumbnails or the shelf.
    TGridView* focused = Grid->ActiveView();
    TGridCardView* view = focused == GridThumbsView   ? GridThumbsView
                          : focused == GridShelveView ? GridShelveView
                                                      : nullptr;
    if (!view)
        return;
    const int picture =
        view == GridShelveView ? ShelfPictureItem() : view->FindItemByFieldName(QStringLiteral("ThumbFront"));
    if (picture < 0)
        return;
    // Small, Medium and Large give 4, 9 and 14 lines. This has to happen before the card width is
    // worked out below, which depends on the resulting picture height.
    view->SetItemLines(picture, kThumbLines[size]);
    if (view != GridShelveView)
        return;
    const TImagePicture* background = DataModuleImages ? &DataModuleImages->ShelveImage(size) : nullptr;
    const QPixmap bitmap = background ? QPixmap::fromImage(background->Image()) : QPixmap();
    // Both styles get the same bitmap. Without a shelf picture it is a null bitmap, which replaces
    // the one of the size before.
    if (DM_Styles) {
        DM_Styles->StyleShelveBackground->SetBitmap(bitmap);
        DM_Styles->StyleShelveContent->SetBitmap(bitmap);
    }
    // A row of cards a shelf, the cards standing on its board.
    if (!bitmap.isNull())
        view->SetRowPitch(bitmap.height(), bitmap.height() / 12);
    // Makes the card follow the picture's height so that the picture has a roughly square place: a
    // height of 120 gives a width of 127. When the layout has no place for the picture, the width
    // stays as it was.
    if (const TGridCardLayout::TPlace* place = view->CardLayout().PlaceOf(picture))
        view->SetCardWidth(place->Value.height() + 7);
}

// Goes by kind and visibility instead of field name, because FlipACoin changes the field of this
// very item. Returns -1 when no picture is visible, which both callers test.
int TLGWMainForm::ShelfPictureItem() const {
    // The shelf's one visible picture row, wherever flip a coin has bound it.
    for (int i = 0; i < GridShelveView->ItemCount(); ++i) {
        if (GridShelveView->Item(i).Kind == TGridCardItemKind::Picture && GridShelveView->ItemVisible(i))
            return i;
    }
    return -1;
}

void TLGWMainForm::FlipACoin() {
    // Both items are looked up before either is renamed. After the first renaming two items would
    // carry the same field name, and a search for the second could find the wrong one.
    const auto swap = [](TGridCardView* view, const QString& a, const QString& b) {
        const int first = view->FindItemByFieldName(a);
        const int second = view->FindItemByFieldName(b);
        view->BeginUpdate();
        if (first >= 0)
            view->SetItemFieldName(first, b);
        if (second >= 0)
            view->SetItemFieldName(second, a);
        view->EndUpdate();
    };
    const QString front = QStringLiteral("ThumbFront"), back = QStringLiteral("ThumbBack");
    // The items keep their place, size and visibility and only exchange their fields, so running
    // the command twice brings the front back.
    swap(GridThumbsView, front, back);
    swap(GridCardsView, front, back);
    // The shelf's picture row shows the back, or the front when it shows the back.
    const int shelf = ShelfPictureItem();
    if (shelf >= 0)
        GridShelveView->SetItemFieldName(shelf, GridShelveView->Item(shelf).FieldName == back ? front : back);
}

// Creates the rows in the order of the category list. Row names such as vgDetailsMetal are the
// handles by which the other methods find rows later, so prefix and field name must not change on
// their own.
void TLGWMainForm::ConfigureDetailsPane() {
    vgDetails->BeginUpdate();
    vgDetails->SetHeaderWidth(180);
    for (const TDetailsCategory& category : detailsCategories()) {
        // The category is added before its fields, so that the rows that follow come to stand
        // under it.
        vgDetails->AddCategory(QString::fromLatin1(category.Name), text(category.TextId));
        for (const QString& field : category.Fields)
            vgDetails->AddRow(QStringLiteral("vgDetails") + field, field);
    }
    // Yes/no fields show a check box; the first custom field is a memo until the custom fields
    // are applied.
    if (DataModuleImages) {
        for (int row = 0; row < vgDetails->RowCount(); ++row) {
            // Category rows have no field and are passed over. For the rest, the repository item
            // assigned to the field tells whether it is a yes/no field.
            if (!vgDetails->IsCategory(row) &&
                DataModuleImages->FieldItem(vgDetails->RowFieldName(row)) == DataModuleImages->cbNotNull)
                vgDetails->SetRowEditor(row, DataModuleImages->cbNotNull);
        }
        vgDetails->SetRowEditor(vgDetails->FindRow(QStringLiteral("vgDetailsCustom1")),
                                DataModuleImages->Memo);
    }
    vgDetails->SetModel(DM_InternalData ? &DM_InternalData->dsMain : nullptr);
    vgDetails->EndUpdate();
    for (QLabel* picture : {imgFront, imgBack}) {
        picture->setToolTip(QStringLiteral("Click to enlarge"));
        // Both pictures begin hidden, and UpdateDetailsPictures shows them once a record has a
        // thumbnail.
        picture->hide();
    }
}

void TLGWMainForm::LocalizeDetailsPane() {
    vgDetails->BeginUpdate();
    // Renames only the category rows, found by name, so it can run again at each change of
    // language without building the pane anew.
    for (const TDetailsCategory& category : detailsCategories())
        vgDetails->SetRowCaption(vgDetails->FindRow(QString::fromLatin1(category.Name)),
                                 text(category.TextId));
    vgDetails->EndUpdate();
}

void TLGWMainForm::ApplyDetailsCustomFields() {
    vgDetails->BeginUpdate();
    bool anyShown = false;
    for (int i = 0; i < CustomFieldCount; ++i) {
        const TLGWCustomField& field = CustomFields[size_t(i)];
        // The settings count from 0, the rows from 1: the entry at index 0 belongs to
        // vgDetailsCustom1. A row that is not found is skipped.
        const int row = vgDetails->FindRow(QStringLiteral("vgDetailsCustom%1").arg(i + 1));
        if (row < 0)
            continue;
        // A custom field is shown only when custom fields are on as a whole and this one is on
        // too. Caption and editor are set in either case, so they are right when the row is shown
        // later.
        const bool enabled = CustomFieldsEnabled && field.Enabled;
        vgDetails->SetRowVisible(row, enabled);
        vgDetails->SetRowCaption(row, field.DisplayName);
        vgDetails->SetRowEditor(
            row, DataModuleImages ? DataModuleImages->CustomFieldRepositoryItem(field.DataType) : nullptr);
        anyShown = anyShown || enabled;
    }
    const int category = vgDetails->FindRow(QStringLiteral("vgDetailsCategoryRowCustomFields"));
    // The heading disappears when none of its rows is shown, so no empty category is left behind.
    if (category >= 0)
        vgDetails->SetRowVisible(category, CustomFieldsEnabled && anyShown);
    vgDetails->EndUpdate();
}

// Connects the views the grid holds at the time of the call, so it has to run after all views are
// in place; one added later would not be followed.
void TLGWMainForm::ConnectDetailsToViews() {
    // Once per batch of changes, after the view has placed its focus.
    const auto follow = [this] {
        if (m_followPending)
            return;
        // Stays set until FollowFocusedVisibleRow runs from the event loop. Ten changes in one
        // batch therefore queue a single call.
        m_followPending = true;
        QMetaObject::invokeMethod(
            this, [this] { FollowFocusedVisibleRow(); }, Qt::QueuedConnection);
    };
    for (TGridView* view : Grid->Views()) {
        connect(view->Events(), &TGridViewEvents::DataChanged, this, follow);
        connect(view->Events(), &TGridViewEvents::FocusedRecordChanged, this, follow);
    }
    connect(Grid, &TGrid::ActiveViewChanged, this, follow);
}

// A quick search or a filter can hide the items' current row in the active view, where the user
// cannot see it: the view's focused visible row takes its place (the first row when the view
// focuses none), and with no row visible the details show nothing.
void TLGWMainForm::FollowFocusedVisibleRow() {
    // Cleared first, so that changes caused by the move below can queue another pass. That pass
    // finds the new row visible and does not move again.
    m_followPending = false;
    TGridView* view = Grid->ActiveView();
    if (view && DM_InternalData && DM_InternalData->Connected()) {
        TLWDataSet& items = DM_InternalData->qDS_Items;
        const int current = items.CurrentRow();
        // Moves only while browsing. During an edit or an insert the current row is left where it
        // is, even if the view hides it.
        if (!view->RecordShown(current) && items.State() == TLWDataSetState::Browse) {
            int record = view->FocusedRecordIndex();
            // Runs only when no record is focused. Rows with a negative record index are passed
            // over, so the first row that stands for an item is taken.
            for (int row = 0; record < 0 && row < view->RowCount(); ++row)
                record = view->Row(row).RecordIndex;
            if (record >= 0 && view->RecordShown(record)) {
                // A move that fails is reported to the user, and the pane is still refreshed
                // afterwards from whatever row is current then.
                try {
                    items.MoveTo(record);
                } catch (const std::exception& e) {
                    ShowErrorMessage(QString::fromUtf8(e.what()));
                }
            }
        }
    }
    DetailsRecordChanged();
}

// Brings the pane in line with the current row. The record is -1 without an open database or when
// the active view hides the item, and the rows and pictures then show nothing.
void TLGWMainForm::DetailsRecordChanged() {
    int record =
        DM_InternalData && DM_InternalData->Connected() ? DM_InternalData->qDS_Items.CurrentRow() : -1;
    // An item the active view hides is not shown either.
    if (const TGridView* view = Grid ? Grid->ActiveView() : nullptr; view && !view->RecordShown(record))
        record = -1;
    vgDetails->BeginUpdate();
    // The record is stored in vgDetails first, because UpdateDetailsPictures, ShowDetailsPicture
    // and the data change handler all read it from there.
    vgDetails->SetRecord(record);
    // Coins and rounds have a diameter and an edge, bars a width and a height; other types keep
    // the rows as they are.
    if (record >= 0 && !isNull(record, QStringLiteral("CoinType"))) {
        const TLWDataSet& data = DM_InternalData->qDS_Items;
        const int type = data.Value(record, data.FieldByName(QStringLiteral("CoinType"))->Index()).toInt();
        if (type >= 0 && type <= 3) {
            // Of the types 0 to 3 only 3 is a bar. For type 3 the width and height rows are shown
            // and diameter and edge hidden; for 0, 1 and 2 it is the other way round.
            const bool round = type != 3;
            for (const char* row : {"vgDetailsDiameter", "vgDetailsEdge"})
                vgDetails->SetRowVisible(vgDetails->FindRow(QString::fromLatin1(row)), round);
            for (const char* row : {"vgDetailsWidth", "vgDetailsHeight"})
                vgDetails->SetRowVisible(vgDetails->FindRow(QString::fromLatin1(row)), !round);
        }
    }
    vgDetails->EndUpdate();
    UpdateDetailsPictures();
}

void TLGWMainForm::UpdateDetailsPictures() {
    const int record = vgDetails->Record();
    const std::array<std::pair<QLabel*, QString>, 2> pictures{
        {{imgFront, QStringLiteral("ThumbFront")}, {imgBack, QStringLiteral("ThumbBack")}}};
    for (const auto& [label, field] : pictures) {
        // False also when no record is shown, since isNull answers true for -1. The label is then
        // hidden and emptied, so no picture of an earlier item remains in it.
        const bool shown = !isNull(record, field);
        label->setVisible(shown);
        if (!shown) {
            label->clear();
            continue;
        }
        auto& model = DM_InternalData->dsMain;
        const int column = model.ColumnOfField(field);
        const qreal dpr = label->devicePixelRatioF();
        // The picture is requested in device pixels to be sharp on scaled screens: a label of 150
        // by 100 at a ratio of 1.5 asks for 225 by 150. Giving the pixmap the same ratio below
        // brings it back to the label's size when drawn.
        const QSize box = (QSizeF(label->size()) * dpr).toSize();
        const QImage image =
            column >= 0 && !box.isEmpty() ? model.CellPicture(model.index(record, column), box) : QImage();
        // A picture not decoded yet arrives with a change of its cell.
        if (image.isNull())
            continue;
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(dpr);
        label->setPixmap(pixmap);
    }
}

void TLGWMainForm::ResizeDetailsPictures() {
    // Limits each picture to half the panel, so a lone picture does not spread over the whole
    // width. The extra pixel makes up for the rounding: a panel of 371 gives 186, and two of those
    // cover it.
    const int width = pnlThumbs->width() / 2 + 1;
    for (QLabel* picture : {imgFront, imgBack})
        picture->setMaximumWidth(width);
    UpdateDetailsPictures();
}

void TLGWMainForm::ShowDetailsPicture(const QString& fieldName) {
    const int record = vgDetails->Record();
    // Nothing opens for a side without a photo. A thumbnail may be shown while the photo field is
    // empty, so the photo is tested separately.
    if (isNull(record, fieldName))
        return;
    const TLWDataSet& data = DM_InternalData->qDS_Items;
    const QVariant value = data.Value(record, data.FieldByName(fieldName)->Index());
    ShowPictureDataModal(this, value.toByteArray());
}

// Collects many changes into one count. The first call queues the work for the event loop, and
// further calls before it runs only confirm that the totals are out of date.
void TLGWMainForm::ScheduleTotals() {
    m_totalsStale = true;
    if (m_totalsPending)
        return;
    m_totalsPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before counting, so a change that arrives during the count queues a new one
            // and is not lost.
            m_totalsPending = false;
            UpdateTotals();
        },
        Qt::QueuedConnection);
}

void TLGWMainForm::UpdateTotals() {
    // Without an open database the method leaves early and m_totalsStale stays set, so the totals
    // are still marked as outdated.
    if (!DM_InternalData || !DM_InternalData->Connected())
        return;
    TUpdatesPaused bar(StatusBar);
    // The position in the array is the metal's number: 0 gold, 1 silver, 2 platinum. Totals of
    // other metals are skipped below, as they have no button.
    const std::array<std::pair<QAction*, const char*>, 3> buttons{
        {{btnTotalOzGold, "cSMainStatusBarTotalGoldFmt"},
         {btnTotalOzSilver, "cSMainStatusBarTotalSilverFmt"},
         {btnTotalOzPlatinum, "cSMainStatusBarTotalPlatinumFmt"}}};
    for (const auto& button : buttons)
        button.first->setVisible(false);
    for (const TMetalTotals& totals : DM_InternalData->BasicStats()) {
        if (totals.Metal < 0 || totals.Metal > 2)
            continue;
        const auto& [button, id] = buttons[size_t(totals.Metal)];
        // A metal with a total entry but no weight value is shown as zero, while a metal with no
        // entry at all keeps its button hidden.
        button->setText(FormatText(text(id), {totals.TotalWeightOZ.value_or(0.0)}));
        button->setVisible(true);
    }
    m_totalsStale = false;
}

void TLGWMainForm::UpdateSpotButton(QAction* button, const TSpotPrice* price) {
    // Without a price the button keeps what it shows, be it the dash from the start or the last
    // known price.
    if (!price || int(price->Metal) < 0)
        return;
    // The amount is formatted by the user's currency item when there is one. Otherwise a plain
    // number with two decimals is used.
    const QString money = DataModuleImages ? DataModuleImages->edUsersCurrency->DisplayText(price->Price)
                                           : FormatFloat(QStringLiteral(",0.00"), price->Price);
    button->setText(FormatText(QStringLiteral("%s: %s"), {MetalName(int(price->Metal)), money}));
    button->setToolTip(FormatText(text("cSMainSpotPriceHintFmt"), {price->DateC}));
    // Only a fall gives the down icon; an unchanged price, with a change of 0, counts as up.
    if (DataModuleImages)
        button->setIcon(DataModuleImages->ToolbarIcon(price->ChangeAbs < 0 ? tiPriceDown : tiPriceUp));
}

void TLGWMainForm::SpotPricesChanged() {
    {
        // Pauses the bar while six buttons change. The enclosing block ends the pause before the
        // items are valued again.
        TUpdatesPaused bar(StatusBar);
        // The array is indexed by the number cast to TMetal, so its order must match that type's
        // values. Palladium, rhodium and copper are updated too, although their buttons are
        // hidden.
        const std::array<QAction*, 6> buttons{btnSpotGold,      btnSpotSilver,  btnSpotPlatinum,
                                              btnSpotPalladium, btnSpotRhodium, btnSpotCopper};
        for (int metal = 0; metal < 6; ++metal)
            UpdateSpotButton(buttons[size_t(metal)],
                             SpotPrices ? SpotPrices->FindByMetal(TMetal(metal)) : nullptr);
    }
    // New prices give every item new values; they are computed again from the rows in memory. While
    // an item is being edited nothing is recomputed: the values follow with the next refresh.
    if (!DM_InternalData || !DM_InternalData->Connected())
        return;
    const TLWDataSet& items = DM_InternalData->qDS_Items;
    // Prices can arrive at any time, also while the user is editing, so the state is checked right
    // before the values are computed again.
    if (items.State() == TLWDataSetState::Edit || items.State() == TLWDataSetState::Insert)
        return;
    DM_InternalData->Revalue();
}
