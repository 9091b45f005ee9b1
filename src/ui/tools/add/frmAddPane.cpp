// The add-items window's detail pane: the focused card's pictures and values.
#include "frmAdd.h"

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "TImageCollection.h"
#include "TLookupComboItem.h"
#include "TNumberItem.h"
#include "TVerticalGrid.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "frmPic.h"
#include "uCustomCXImageSlider.h"
#include "uDefaults.h"
#include "uDetailPaneModel.h"
#include "uObjs.h"

#include <QLabel>

void TAddForm::SetDefaultPictures(const TMetalAsset& item) {
    if (DataModuleImages) {
        cxImageCollection->SetPicture(0, DataModuleImages->BlankPicture(item.Metal, item.CoinType, true));
        cxImageCollection->SetPicture(1, DataModuleImages->BlankPicture(item.Metal, item.CoinType, false));
    }
    cxImageCollection->SetPicture(2, TImagePicture());
    cxImageCollection->SetPicture(3, TImagePicture());
    for (const auto& picture : item.Pictures) {
        // Skipping empty pictures keeps the blank in place until the real one has arrived;
        // WMItemPicture refreshes the pane then.
        if (picture->IsThumbnail() || picture->IsEmpty())
            continue;
        // Slots count from 0 and kinds from 1, so the obverse (1) goes to slot 0 and the in-a-box
        // picture (4) to slot 3. A kind outside this range has no slot. If two pictures share a
        // kind, the later one in the list wins.
        if (picture->Kind >= pkObverse && picture->Kind <= pkInABox)
            cxImageCollection->SetPicture(int(picture->Kind) - 1, *picture);
    }
}

// Shows one item in the pane, overwriting each value so nothing of the item before it remains;
// passing EmptyAsset is how callers clear the pane. It leaves m_paneItem alone, so callers that
// switch items set that themselves.
void TAddForm::UpdateRightPaneData(const TMetalAsset& item) {
    SetDefaultPictures(item);
    const auto column = [this](const char* name) { return m_paneModel->ColumnOf(QString::fromLatin1(name)); };
    const auto set = [this, &column](const char* name, const QVariant& value) {
        m_paneModel->SetValue(column(name), value);
    };

    // The grid's update encloses the model's change, so new values and row visibility belong to
    // one grid update.
    vgData->BeginUpdate();
    m_paneModel->BeginChange();
    vgData->SetRowCaption(vgData->FindRow(QStringLiteral("vgDataCategoryRowCaption")), item.GetCaption());
    set("vgDataEditorRowCoinType", item.CoinType);
    set("vgDataEditorRowMetal", item.Metal);
    set("vgDataEditorRowName", item.Name);
    set("vgDataEditorRowSeries", item.Series);
    set("vgDataEditorRowYear", item.Year);
    set("vgDataEditorRowWeight", WeightToText(item.WeightG));
    set("vgDataEditorRowPurity", item.Purity);
    set("vgDataEditorRowCountry", item.Country);
    set("vgDataEditorRowObverse", item.ObverseDesc);
    set("vgDataEditorRowReverse", item.ReverseDesc);
    set("vgDataEditorRowFaceValue",
        GeneralFloatText(item.FaceValue) + QLatin1Char(' ') + item.FaceValueCurrency);
    set("vgDataEditorRowThickness", item.Thickness);
    set("vgDataEditorRowDiameter", item.Diameter);
    set("vgDataEditorRowWidth", item.Width);
    set("vgDataEditorRowHeight", item.Height);
    set("vgDataEditorRowEdge", item.Edge);
    set("vgDataEditorRowMintMark", item.MintMark);
    set("vgDataEditorRowMintage", item.Mintage);
    set("vgDataEditorRowArtist", item.Artist);
    set("vgDataEditorRowDesc", item.Description.join(QLatin1Char('\n')));

    // A mint of the open collection shows through the mints list with its logo; another one by
    // its name alone.
    const qint64 mint = DM_InternalData ? DM_InternalData->MintIDByName(item.MintName) : -1;
    // Stays null for a mint known only by name, which clears the logo of the item shown before.
    QVariant logo;
    if (mint == -1) {
        // The lookup editor may remain from the previous item; it works on mint ids, while this
        // value is plain text.
        m_paneModel->SetEditor(column("vgDataEditorRowMint"), nullptr);
        set("vgDataEditorRowMint", item.MintName);
    } else {
        m_paneModel->SetEditor(column("vgDataEditorRowMint"),
                               DataModuleImages ? DataModuleImages->lcbMints : nullptr);
        set("vgDataEditorRowMint", mint);
        // DM_InternalData needs no check here: without it the id would be -1 and the other branch
        // would have run.
        logo = DM_InternalData->MintLogo(mint);
    }
    set("vgDataEditorRowMintPic", logo);
    m_paneModel->EndChange();
    // A null logo and an empty blob both count as no logo.
    UpdateRightPaneRows(item, !IsNullValue(logo) && !logo.toByteArray().isEmpty());
    vgData->EndUpdate();
    // The picture under the slider may have changed without the slider moving, so the kind label
    // is refreshed by hand.
    ImageSliderChange();
}

// Sets each listed row to shown or hidden by its rule, so a row hidden for one item can return for
// the next. A row missing from the table keeps its visibility.
void TAddForm::UpdateRightPaneRows(const TMetalAsset& item, bool hasMintLogo) {
    const std::pair<const char*, TDetailRow> rows[] = {
        {"vgDataEditorRowCoinType", TDetailRow::Type},
        {"vgDataEditorRowMetal", TDetailRow::Metal},
        {"vgDataEditorRowName", TDetailRow::Name},
        {"vgDataEditorRowSeries", TDetailRow::Series},
        {"vgDataEditorRowYear", TDetailRow::Year},
        {"vgDataEditorRowWeight", TDetailRow::Weight},
        {"vgDataEditorRowPurity", TDetailRow::Purity},
        {"vgDataEditorRowCountry", TDetailRow::Country},
        {"vgDataEditorRowMint", TDetailRow::Mint},
        {"vgDataEditorRowMintPic", TDetailRow::MintLogo},
        {"vgDataCategoryRowDesc", TDetailRow::DescriptionCategory},
        {"vgDataEditorRowObverse", TDetailRow::Obverse},
        {"vgDataEditorRowReverse", TDetailRow::Reverse},
        {"vgDataEditorRowFaceValue", TDetailRow::FaceValue},
        {"vgDataEditorRowThickness", TDetailRow::Thickness},
        {"vgDataEditorRowDiameter", TDetailRow::Diameter},
        {"vgDataEditorRowWidth", TDetailRow::Width},
        {"vgDataEditorRowHeight", TDetailRow::Height},
        {"vgDataEditorRowEdge", TDetailRow::Edge},
        {"vgDataEditorRowMintMark", TDetailRow::MintMark},
        {"vgDataEditorRowMintage", TDetailRow::Mintage},
        {"vgDataEditorRowArtist", TDetailRow::Artist},
        {"vgDataEditorRowDesc", TDetailRow::Description},
    };
    for (const auto& [name, rule] : rows)
        vgData->SetRowVisible(vgData->FindRow(QString::fromLatin1(name)),
                              DetailRowShown(rule, item, hasMintLogo));
}

// Reverses the slot mapping of SetDefaultPictures: index 2 gives kind 3, the side picture. With no
// picture, an empty one or an index outside 0 to 3, the label is cleared.
void TAddForm::ImageSliderChange() {
    const TImagePicture* current = ImageSlider->CurrentPicture();
    const int index = ImageSlider->ItemIndex();
    if (!current || current->Empty() || index < 0 || index > 3)
        lPicType->clear();
    else
        lPicType->setText(PictureKindName(TPictureKind(index + 1)));
}

void TAddForm::ImageSliderDblClick() {
    const TImagePicture* current = ImageSlider->CurrentPicture();
    if (current && !current->Empty())
        ShowPictureModal(this, *current);
}
