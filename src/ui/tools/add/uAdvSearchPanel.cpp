/*
 * Builds the popup with the search filters and turns its contents into a TSearchFilter on request.
 * The constructor creates the editors from repository items of the image module and leaves titles,
 * labels and buttons without text, so Localize has to run before DropDown shows the panel. The
 * values live in the editors alone: the search button merely emits SearchClicked, and whoever
 * handles it reads them through Filter. The weight unit is shared by both weight bounds, so a
 * change of the combo box rebinds the two editors together.
 */
#include "uAdvSearchPanel.h"
#include "TCheckComboItem.h"

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "TCustomEdit.h"
#include "TEditRepositoryItem.h"
#include "TLookupComboItem.h"
#include "TSpinItem.h"
#include "dmImages.h"
#include "uZTStrings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The width is fixed, while DropDown picks a height between the two bounds from the size hint.
constexpr int kWidth = 587;
constexpr int kMinHeight = 164;
constexpr int kMaxHeight = 300;

// A bound's number; an empty bound counts as 0.
double numberOf(const TCustomEdit* edit) {
    // An empty bound and a typed 0 become the same number, so a reader of the filter cannot tell
    // them apart.
    const QVariant value = edit->EditValue();
    return IsNullValue(value) ? 0.0 : value.toDouble();
}

} // namespace

// As a Qt::Popup window the panel closes when the user clicks outside it; it is only hidden then,
// so the editors keep their contents.
TAdvSearchPanel::TAdvSearchPanel(QWidget* parent) : QFrame(parent, Qt::Popup) {
    setObjectName(QStringLiteral("lcAdvSearch"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // The image module must exist before a panel is built, because its repository items create all
    // seven value editors.
    Q_ASSERT(DataModuleImages);
    TDataModuleImages& images = *DataModuleImages;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    auto* groups = new QHBoxLayout();
    groups->setSpacing(10);
    // Hands back the box and, through the reference parameter, the form inside it. The equal
    // stretch factors let the three groups share spare width evenly.
    const auto group = [this, groups](const char* name, QFormLayout*& form) {
        auto* box = new QGroupBox(this);
        box->setObjectName(QString::fromLatin1(name));
        form = new QFormLayout(box);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        form->setLabelAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        groups->addWidget(box, 1);
        return box;
    };
    const auto editor = [this](const TEditRepositoryItem& item, const char* name) {
        TCustomEdit* edit = item.CreateEditor(this);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    // The label is created without text and stored in the member passed in, which is how Localize
    // reaches it later. The buddy lets a shortcut in the label's text move the focus to the field.
    const auto row = [this](QFormLayout* form, QLabel*& label, QWidget* field) {
        label = new QLabel(this);
        label->setBuddy(field);
        form->addRow(label, field);
    };

    QFormLayout* filter = nullptr;
    m_filter = group("grpFilter", filter);
    cbMetals = editor(*images.ccbMetals, "cbMetals");
    cbTypes = editor(*images.ccbCoinTypes, "cbTypes");
    cbMint = editor(*images.lcbMints, "cbMint");
    row(filter, m_metal, cbMetals);
    row(filter, m_type, cbTypes);
    row(filter, m_mint, cbMint);

    QFormLayout* weight = nullptr;
    m_weight = group("grpWeightRange", weight);
    seWeightFrom = editor(*images.seWeightOz, "seWeightFrom");
    seWeightTo = editor(*images.seWeightOz, "seWeightTo");
    // The order of the two entries is fixed by their use: Filter and SetWeightUnit hand the bare
    // index to WeightUnitOfIndex, so swapping the texts would swap the units.
    cbWeightUnit = new QComboBox(this);
    cbWeightUnit->setObjectName(QStringLiteral("cbWeightUnit"));
    // A fixed list: the texts are the form's own.
    cbWeightUnit->addItems({QStringLiteral("Troy oz"), QStringLiteral("Gram")});
    row(weight, m_weightFrom, seWeightFrom);
    row(weight, m_weightTo, seWeightTo);
    row(weight, m_unit, cbWeightUnit);

    QFormLayout* year = nullptr;
    m_year = group("grpYearRange", year);
    seYearFrom = editor(*images.seYear, "seYearFrom");
    seYearTo = editor(*images.seYear, "seYearTo");
    row(year, m_yearFrom, seYearFrom);
    row(year, m_yearTo, seYearTo);
    layout->addLayout(groups, 1);

    auto* buttons = new QHBoxLayout();
    btnAdvClear = new QPushButton(this);
    btnAdvClear->setObjectName(QStringLiteral("btnAdvClear"));
    btnAdvSearch = new QPushButton(this);
    btnAdvSearch->setObjectName(QStringLiteral("btnAdvSearch"));
    for (QPushButton* button : {btnAdvClear, btnAdvSearch}) {
        // Keeps Enter in an editor from pressing one of these buttons by way of a dialog's
        // auto-default handling.
        button->setAutoDefault(false);
        button->setMinimumWidth(90);
    }
    buttons->addWidget(btnAdvClear);
    buttons->addStretch(1);
    buttons->addWidget(btnAdvSearch);
    layout->addLayout(buttons);

    connect(btnAdvClear, &QPushButton::clicked, this, &TAdvSearchPanel::Clear);
    connect(btnAdvSearch, &QPushButton::clicked, this, &TAdvSearchPanel::SearchClicked);
    // Connected only after the entries were added, since adding them to an empty combo box already
    // selects index 0. Nothing is missed: both weight editors were created from the troy ounce
    // item, which matches that index.
    connect(cbWeightUnit, &QComboBox::currentIndexChanged, this, &TAdvSearchPanel::SetWeightUnit);
    setMinimumSize(kWidth, kMinHeight);
}

TSearchFilter TAdvSearchPanel::Filter() const {
    TSearchFilter filter;
    const QVariant metals = cbMetals->EditValue();
    filter.Metals = IsNullValue(metals) ? QString() : metals.toString();
    const QVariant types = cbTypes->EditValue();
    filter.CoinTypes = IsNullValue(types) ? QString() : types.toString();
    const QVariant mint = cbMint->EditValue();
    // Without a chosen mint, MintID keeps the default of TSearchFilter instead of being set to 0
    // here.
    if (!IsNullValue(mint))
        filter.MintID = mint.toLongLong();
    filter.WeightFrom = numberOf(seWeightFrom);
    filter.WeightTo = numberOf(seWeightTo);
    // An index that stands for no unit is read as troy ounces, the unit the weight editors start
    // with.
    filter.WeightUnit = WeightUnitOfIndex(cbWeightUnit->currentIndex()).value_or(TWeightUnit::TroyOunce);
    filter.YearFrom = int(numberOf(seYearFrom));
    filter.YearTo = int(numberOf(seYearTo));
    return filter;
}

void TAdvSearchPanel::Clear() {
    // The unit combo box is left out on purpose of the unit rule: the weight editors stay bound to
    // the item that matches its index. No search is started from here.
    for (TCustomEdit* edit : {cbMetals, cbTypes, cbMint, seWeightFrom, seWeightTo, seYearFrom, seYearTo})
        edit->SetEditValue(QVariant());
}

void TAdvSearchPanel::SetWeightUnit(int index) {
    const std::optional<TWeightUnit> unit = WeightUnitOfIndex(index);
    // Both tests come before either editor is touched, so the two bounds never end up with
    // different units.
    if (!unit || !DataModuleImages)
        return;
    const TEditRepositoryItem& item =
        *unit == TWeightUnit::Gram ? static_cast<const TEditRepositoryItem&>(*DataModuleImages->seWeightG)
                                   : *DataModuleImages->seWeightOz;
    // The numbers are not converted: a bound of 2 entered as troy ounces is 2 grams after the
    // switch, and Filter reports it with the new unit.
    seWeightFrom->Rebind(item);
    seWeightTo->Rebind(item);
}

// Sets texts only, so it can be called again after a change of language without touching the
// values. The two range groups share the texts for their lower and upper bounds.
void TAdvSearchPanel::Localize() {
    m_filter->setTitle(LangText(QStringLiteral("cSAddDlgFilter")));
    m_weight->setTitle(LangText(QStringLiteral("cSAddDlgWeightRange")));
    m_year->setTitle(LangText(QStringLiteral("cSAddDlgYearRange")));
    m_metal->setText(LangText(QStringLiteral("cSF_Metal")));
    m_type->setText(LangText(QStringLiteral("cSF_Type")));
    m_mint->setText(LangText(QStringLiteral("cSF_Mint")));
    for (QLabel* from : {m_weightFrom, m_yearFrom})
        from->setText(LangText(QStringLiteral("cSFrom")));
    for (QLabel* to : {m_weightTo, m_yearTo})
        to->setText(LangText(QStringLiteral("cSTo")));
    m_unit->setText(LangText(QStringLiteral("cSUnit")));
    btnAdvClear->setText(LangText(QStringLiteral("cSClear")));
    btnAdvSearch->setText(LangText(QStringLiteral("cSAddDlgactSearch")));
}

void TAdvSearchPanel::DropDown(QWidget* anchor) {
    // The height is settled before the position, because the test for room below the anchor needs
    // it.
    const int height = std::clamp(sizeHint().height(), kMinHeight, kMaxHeight);
    resize(kWidth, height);
    const QPoint bottomRight = anchor->mapToGlobal(QPoint(anchor->width(), anchor->height()));
    const bool rightToLeft = anchor->layoutDirection() == Qt::RightToLeft;
    // In a left-to-right layout the right edges meet: an anchor ending at x = 1400 puts the panel
    // at 813. In a right-to-left layout the left edges meet instead.
    QPoint at(rightToLeft ? anchor->mapToGlobal(QPoint(0, 0)).x() : bottomRight.x() - kWidth,
              bottomRight.y());
    // Kept on the screen.
    if (const QScreen* screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // The inner max keeps the upper limit from falling below the lower one on a screen
        // narrower than the panel, which std::clamp does not allow; the panel then starts at the
        // screen's left edge.
        at.setX(std::clamp(at.x(), available.left(), std::max(available.left(), available.right() - kWidth)));
        // Without enough room below, the panel goes above the anchor, its bottom at the anchor's
        // top.
        if (at.y() + height > available.bottom())
            at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height);
    }
    // Moved before it is shown, so it does not appear at its old place first.
    move(at);
    show();
    activateWindow();
    cbMetals->setFocus();
}
