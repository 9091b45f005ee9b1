/*
 * Builds the window that edits one mint, with the logo on the left and a group of captioned field
 * editors on the right. Bind makes each editor from a repository item, ties it to a field of the
 * mints table and appends it to m_editors. The grid layout and FieldEditor work from that list, so
 * the order of the Bind calls is also the order of the rows. Mouse events of the logo and its
 * parts pass through eventFilter, where a double click opens the picture viewer.
 */
#include "frmEditMint.h"

#include "TCheckBoxItem.h"
#include "TCustomEdit.h"
#include "THyperLinkItem.h"
#include "TImageComboItem.h"
#include "TMemoItem.h"
#include "TPictureEdit.h"
#include "TPictureItem.h"
#include "TRibbon.h"
#include "TTextEdit.h"
#include "TTextItem.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "frmPic.h"
#include "uApplication.h"
#include "uDialogs.h"
#include "uLWDataSet.h"
#include "uLWFieldBinding.h"
#include "uLayoutHelpers.h"
#include "uZTStrings.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QString text(const char* id) {
    return LangText(QString::fromLatin1(id));
}

constexpr int LogoSize = 200;
// The room the fixed splitter leaves between the logo and the fields.
constexpr int SplitterSpace = 10;

} // namespace

// The form owns the items for the logo and the name; the other editors are made from items shared
// through DataModuleImages.
TEditMintForm::TEditMintForm(TCreateKey key, QWidget* owner)
    : TAbstractRibbonDBEditForm(key, owner),
      m_logoItem(std::make_unique<TPictureItem>(QStringLiteral("cxDBImage1Properties"))),
      m_nameItem(std::make_unique<TTextItem>(QStringLiteral("edtMintNameProperties"))) {
    setObjectName(QStringLiteral("EditMintForm"));
    setWindowTitle(QStringLiteral("Edit mint"));
    setMinimumSize(500, 407);
    resize(672, 584);

    // The picture editor's own menu, posting at once; a file that is no picture, or too big, is
    // refused with a warning and the logo shown before stays.
    m_logoItem->SetTransparent(true);
    m_logoItem->SetImmediatePost(true);
    m_logoItem->SetMenuItems(TPictureItem::miCut | TPictureItem::miCopy | TPictureItem::miPaste |
                             TPictureItem::miDelete | TPictureItem::miLoad | TPictureItem::miSave);
    m_logoItem->SetOnMessage([](const QString& message) { MessageDlgZT(message, mtWarning, {mbOK}, mbOK); });

    LayoutControl = new QWidget(ClientArea());
    LayoutControl->setObjectName(QStringLiteral("LayoutControl"));
    ClientArea()->layout()->addWidget(LayoutControl);
    auto* row = new QHBoxLayout(LayoutControl);
    row->setContentsMargins(0, 10, 10, 10);
    row->setSpacing(0);
    // The left margin above is 0, so this spacer supplies the 10 pixels before the logo.
    row->addSpacing(10);

    // The cast relies on a TPictureItem creating a TPictureEdit.
    cxDBImage1 = static_cast<TPictureEdit*>(Bind(QStringLiteral("Logo"), *m_logoItem, LayoutControl));
    cxDBImage1->setObjectName(QStringLiteral("cxDBImage1"));
    cxDBImage1->setFixedSize(LogoSize, LogoSize);
    cxDBImage1->setCursor(Qt::PointingHandCursor);
    // A double click anywhere on the logo opens the viewer.
    cxDBImage1->installEventFilter(this);
    // Child widgets receive their own mouse events, so each needs the filter too. Only the
    // children that exist at this point are covered.
    for (QWidget* part : cxDBImage1->findChildren<QWidget*>())
        part->installEventFilter(this);
    row->addWidget(cxDBImage1, 0, Qt::AlignTop);
    row->addSpacing(SplitterSpace);

    lgData = new QGroupBox(QStringLiteral("Mint information"), LayoutControl);
    lgData->setObjectName(QStringLiteral("lgData"));
    auto* grid = new QGridLayout(lgData);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    const TDataModuleImages* dm = DataModuleImages;
    // The Bind calls fix the row order. Description must stay last, because the loop below gives
    // the last editor the tall place at the bottom.
    edtMintName = Bind(QStringLiteral("Name"), *m_nameItem, lgData);
    edtMintName->setObjectName(QStringLiteral("edtMintName"));
    Bind(QStringLiteral("Country"), *dm->ImageComboBoxItemCountries, lgData);
    Bind(QStringLiteral("URL"), *dm->HyperLink, lgData);
    Bind(QStringLiteral("IsPrivate"), *dm->cbNotNull, lgData);
    Bind(QStringLiteral("Description"), *dm->Memo, lgData);
    int line = 0;
    for (TCustomEdit* editor : m_editors) {
        if (editor == cxDBImage1)
            continue;
        // The bare field name serves as caption until Localize runs.
        auto* caption = new QLabel(FieldBindingOf(editor)->FieldName(), lgData);
        caption->setObjectName(QStringLiteral("li") + FieldBindingOf(editor)->FieldName());
        caption->setTextFormat(Qt::PlainText);
        caption->setBuddy(editor);
        if (editor == m_editors.last()) {
            // The description: its caption above it, and the rest of the height.
            grid->addWidget(caption, line++, 0, 1, 2);
            grid->addWidget(editor, line, 0, 1, 2);
            grid->setRowStretch(line, 1);
            break;
        }
        grid->addWidget(caption, line, 0);
        grid->addWidget(editor, line++, 1);
    }
    grid->setColumnStretch(1, 1);
    row->addWidget(lgData, 1);
}

// Child widgets would otherwise be deleted by the base destructor, after m_logoItem and m_nameItem
// are already gone.
TEditMintForm::~TEditMintForm() {
    // The editors go before the items they were made from.
    delete LayoutControl;
}

TLWDataSet* TEditMintForm::Mints() const {
    // Without the database module the result is null, and Bind hands that null to the binding.
    return DM_InternalData ? &DM_InternalData->tblMints : nullptr;
}

TCustomEdit* TEditMintForm::Bind(const QString& fieldName, const TEditRepositoryItem& item, QWidget* parent) {
    TCustomEdit* editor = item.CreateEditor(parent);
    // A default name; the constructor renames the logo and name editors afterwards.
    editor->setObjectName(QStringLiteral("ed") + fieldName);
    // The binding is not stored in the form: FieldBindingOf finds it again from the editor.
    auto* binding = new TLWFieldBinding(editor, Mints(), fieldName);
    binding->SetOnError([](const QString& message) { ShowErrorMessage(message); });
    m_editors.append(editor);
    return editor;
}

TCustomEdit* TEditMintForm::FieldEditor(const QString& fieldName) const {
    for (TCustomEdit* editor : m_editors)
        if (FieldBindingOf(editor)->FieldName() == fieldName)
            return editor;
    return nullptr;
}

void TEditMintForm::RefreshView() {
    // The name as it stands in the box, typed or not.
    const auto* name = qobject_cast<TTextEdit*>(edtMintName);
    // If the name editor is not a TTextEdit, the cast gives null and the document name becomes
    // empty.
    Ribbon->SetDocumentName(name ? name->LineEdit()->text() : QString());
}

void TEditMintForm::SetupControls() {}

void TEditMintForm::FinishControls() {}

void TEditMintForm::Localize() {
    TAbstractRibbonDBEditForm::Localize();
    CaptionsFromFieldLabels(LayoutControl);
    setWindowTitle(text("cSMainactEditMints"));
    lgData->setTitle(text("cSMainactEditMints"));
}

void TEditMintForm::ApplyTheme() {
    SetDisableAero(ApplyRibbonEditTheme(*Ribbon, this));
}

void TEditMintForm::ShowLogo() {
    if (cxDBImage1->Picture().Empty())
        return;
    ShowPictureModal(this, cxDBImage1->Picture());
}

// isAncestorOf is false for the widget itself, so the picture editor is tested separately. A
// watched object that is no widget casts to null and does not match.
bool TEditMintForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == cxDBImage1 || cxDBImage1->isAncestorOf(qobject_cast<QWidget*>(watched)))) {
        ShowLogo();
        // The double click ends here, even when ShowLogo finds no picture to show.
        return true;
    }
    return TAbstractRibbonDBEditForm::eventFilter(watched, event);
}
