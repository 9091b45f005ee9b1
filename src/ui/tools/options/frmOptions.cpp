/*
 * Shows the program's settings in four tabs and writes them back to the global settings when the
 * user presses OK. FormCreate fills the editors through LoadValues with m_loading set, so that
 * filling them counts neither as an edit nor as a preview; from then on the signal handlers record
 * which default rows and proxy fields were touched. Picking a theme or a language acts on the
 * program at once, while the other values wait for btnOKClick, which checks them, copies them into
 * the globals, saves, and puts the old globals back if saving fails. Closing with any result but
 * mrOk goes through RestoreFound, which takes back the previewed theme and language using the
 * state noted in the constructor.
 */
#include "frmOptions.h"

#include "TComboItem.h"
#include "TCustomEdit.h"
#include "TEditRepositoryItem.h"
#include "TImageComboItem.h"
#include "TImagePicture.h"
#include "TRatingItem.h"
#include "TSpinItem.h"
#include "dmImages.h"
#include "frmAdd.h"
#include "frmMain.h"
#include "uDefaults.h"
#include "uDialogs.h"
#include "uFormat.h"
#include "uMainFormEvents.h"
#include "uMessages.h"
#include "uOptionsRules.h"
#include "uProxyValues.h"
#include "uResources.h"
#include "uSpot.h"
#include "uStringUtils.h"
#include "uThemeSkin.h"
#include "uZTStrings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <climits>
#include <optional>
#include <stdexcept>

namespace {

// Asks the window to take its colours from the theme again once the main window has applied a
// preview (posted after the preview, so handled after it).
const QEvent::Type kRestyleEvent = QEvent::Type(QEvent::registerEventType());

// A flag is a small picture: a text longer than this is not decoded.
constexpr int kMaxFlagText = 64 * 1024;
// Flags are fitted into this box, and the language combo uses the same size for its icons, so the
// two must change together.
constexpr int kFlagHeight = 11;
constexpr int kMaxFlagWidth = 32;
// The built-in English, listed when the language folder has no file of it.
const QString kEnglish = QStringLiteral("English");

QString text(const char* id) {
    return LangText(QString::fromLatin1(id));
}

// Looks the main window up anew on each call and gives null when there is none, so callers have to
// test the result before they post to it or call it.
TLGWMainForm* mainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<TLGWMainForm*>(widget))
            return main;
    return nullptr;
}

// The flag of a language; an empty picture when its text is no picture.
QPixmap decodeFlagImage(const QByteArray& base64) {
    // The limit applies to the base64 text before any decoding: 65536 characters stand for at most
    // 49152 bytes of picture.
    if (base64.size() > kMaxFlagText)
        return {};
    // The callback turns the picture's own size into the size wanted, keeping its proportions
    // within 32 by 11. A 64x32 flag becomes 22x11, limited by the height; a 100x10 one becomes
    // 32x3, limited by the width. An empty size is handed back as it is, since it has no
    // proportions to keep.
    const QImage image = TImagePicture::DecodeFitted(Base64Decode(base64), [](QSize size) {
        if (size.isEmpty())
            return size;
        return size.scaled(kMaxFlagWidth, kFlagHeight, Qt::KeepAspectRatio);
    });
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// The built-in English as a language of the list.
TLang builtInEnglish() {
    // The name is set before the resource is looked at, so a missing resource or a missing
    // attribute still gives an entry that can be listed and chosen. FileName is the key the
    // language is loaded by; Name is only what the list shows.
    TLang lang;
    lang.FileName = kEnglish;
    lang.Name = kEnglish;
    if (!ResourceExists(QStringLiteral("ENGLISHLANG")))
        return lang;
    // Only the attributes of the root element matter, so reading stops at the first start element.
    // A malformed text also ends the loop, because atEnd turns true on an error.
    QXmlStreamReader reader(LoadResourceBytes(QStringLiteral("ENGLISHLANG")));
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        // Attribute names match in any case. An empty name attribute is passed over, which leaves
        // the preset name standing.
        if (attribute.name().compare(QLatin1String("name"), Qt::CaseInsensitive) == 0 &&
            !attribute.value().isEmpty())
            lang.Name = attribute.value().toString();
        else if (attribute.name().compare(QLatin1String("FlagImage"), Qt::CaseInsensitive) == 0)
            lang.FlagImage = attribute.value().toLatin1();
    }
    return lang;
}

// The format comes from the language texts, so a translation with wrong placeholders can make
// FormatText throw. The fallback keeps the message readable in that case.
QString formatOr(const QString& format, const QVariantList& args, const QString& fallback) {
    try {
        return FormatText(format, args);
    } catch (const std::exception&) {
        return fallback;
    }
}

// A page of the tab control, with the window's margins.
QWidget* newTab(QTabWidget* tabs, const char* name) {
    // The tab gets no caption here; Localize sets it, finding the tab by its page.
    auto* page = new QWidget(tabs);
    page->setObjectName(QString::fromLatin1(name));
    tabs->addTab(page, QString());
    return page;
}

QFrame* newSeparator(QWidget* parent) {
    auto* separator = new QFrame(parent);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    return separator;
}

QLabel* newLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

// A language file is tried first, so a file named English takes precedence over the built-in text.
// The resource stands in for English only; any other name without a loadable file gives false.
bool LoadLanguageOrBuiltIn(const QString& name) {
    if (LoadLanguage(name))
        return true;
    return name == kEnglish && LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), kEnglish);
}

TOptionsForm::TOptionsForm(TCreateKey key, QWidget* owner) : TAbstractLayoutForm(key, owner) {
    setObjectName(QStringLiteral("OptionsForm"));
    resize(560, 470);
    // Both are noted before any editor exists, and so before a preview can change them.
    // RestoreFound returns to exactly these two.
    m_foundLanguage = CurrentLanguageName();
    m_foundPalette = CurrentSkinPalette();

    TabControl = new QTabWidget(lgContainer);
    TabControl->setObjectName(QStringLiteral("lgContainer_Tabs"));
    ContainerLayout()->addWidget(TabControl);
    CreateGeneralTab();
    CreateCustomFieldsTab();
    CreateDefaultValuesTab();
    CreateProxyTab();
}

void TOptionsForm::CreateGeneralTab() {
    tsGeneral = newTab(TabControl, "tsGeneral");
    auto* form = new QFormLayout(tsGeneral);
    form->setContentsMargins(12, 12, 12, 12);
    form->setVerticalSpacing(8);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    cbLang = new QComboBox(tsGeneral);
    cbLang->setObjectName(QStringLiteral("cbLang"));
    cbLang->setIconSize(QSize(kMaxFlagWidth, kFlagHeight));
    lLanguage = newLabel(tsGeneral, "lLanguage");
    lLanguage->setBuddy(cbLang);
    form->addRow(lLanguage, cbLang);

    cbCurrency = new QComboBox(tsGeneral);
    cbCurrency->setObjectName(QStringLiteral("cbCurrency"));
    cbCurrency->setEditable(true);
    // Typed text must not become a new entry of the list. CheckInput decides later whether the
    // text is acceptable.
    cbCurrency->setInsertPolicy(QComboBox::NoInsert);
    cbCurrency->setMaxVisibleItems(16);
    cbCurrency->addItems(OptionsCurrencies());
    // Typing completes to an entry whatever the case.
    cbCurrency->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    cbCurrency->completer()->setCompletionMode(QCompleter::InlineCompletion);
    lCurrency = newLabel(tsGeneral, "lCurrency");
    lCurrency->setBuddy(cbCurrency);
    form->addRow(lCurrency, cbCurrency);

    QFrame* separator = newSeparator(tsGeneral);
    form->addRow(separator);

    cbTheme = new QComboBox(tsGeneral);
    cbTheme->setObjectName(QStringLiteral("cbTheme"));
    cbTheme->addItems(OptionsThemeNames());
    cbTheme->setMaxVisibleItems(18);
    lTheme = newLabel(tsGeneral, "lTheme");
    lTheme->setBuddy(cbTheme);
    form->addRow(lTheme, cbTheme);

    cbColorSchemeAccent = new QComboBox(tsGeneral);
    cbColorSchemeAccent->setObjectName(QStringLiteral("cbColorSchemeAccent"));
    cbColorSchemeAccent->addItems(OptionsAccentNames());
    lThemeColor = newLabel(tsGeneral, "lThemeColor");
    lThemeColor->setBuddy(cbColorSchemeAccent);
    form->addRow(lThemeColor, cbColorSchemeAccent);

    // Connected only after the theme and accent combos are filled: adding the first entries to an
    // empty combo selects one and emits currentIndexChanged, which would start a preview while the
    // window is still being built. The language combo is filled later, under m_loading.
    connect(cbTheme, &QComboBox::currentIndexChanged, this, [this] { ThemeChanged(); });
    connect(cbColorSchemeAccent, &QComboBox::currentIndexChanged, this, [this] { ThemeChanged(); });
    connect(cbLang, &QComboBox::currentIndexChanged, this, [this] { LanguageChanged(); });
}

void TOptionsForm::CreateCustomFieldsTab() {
    tsCustomFields = newTab(TabControl, "tsCustomFields");
    auto* layout = new QVBoxLayout(tsCustomFields);
    layout->setContentsMargins(12, 12, 12, 12);
    cbEnableCustomFields = new QCheckBox(tsCustomFields);
    cbEnableCustomFields->setObjectName(QStringLiteral("cbEnableCustomFields"));
    layout->addWidget(cbEnableCustomFields);
    QFrame* separator = newSeparator(tsCustomFields);
    layout->addWidget(separator);

    TLCustomFields = new QTreeWidget(tsCustomFields);
    TLCustomFields->setObjectName(QStringLiteral("TLCustomFields"));
    TLCustomFields->setColumnCount(2);
    TLCustomFields->setRootIsDecorated(false);
    // The rows must keep their order, because row i is read from and written back to
    // CustomFields[i]. Sorting would hand a field the name and type of another.
    TLCustomFields->setSortingEnabled(false);
    TLCustomFields->setUniformRowHeights(true);
    TLCustomFields->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::SelectedClicked);
    TLCustomFields->header()->setSectionsMovable(false);
    TLCustomFields->header()->setStretchLastSection(false);
    TLCustomFields->header()->setSectionResizeMode(TLCustomFieldsColDisplayName, QHeaderView::Stretch);
    TLCustomFields->header()->setSectionResizeMode(TLCustomFieldsColType, QHeaderView::Fixed);
    TLCustomFields->header()->resizeSection(TLCustomFieldsColType, 190);
    layout->addWidget(TLCustomFields, 1);
    connect(cbEnableCustomFields, &QCheckBox::toggled, this, [this] { UpdateEnabledStates(); });
}

// Gives null for a row that does not exist or whose type column holds no combo; btnOKClick then
// leaves that field's type alone.
QComboBox* TOptionsForm::CustomFieldType(int row) const {
    QTreeWidgetItem* item = TLCustomFields->topLevelItem(row);
    return item ? qobject_cast<QComboBox*>(TLCustomFields->itemWidget(item, TLCustomFieldsColType)) : nullptr;
}

void TOptionsForm::CreateDefaultValuesTab() {
    tsDefaultValues = newTab(TabControl, "tsDefaultValues");
    auto* layout = new QVBoxLayout(tsDefaultValues);
    layout->setContentsMargins(12, 12, 12, 12);
    lDefaultValuesDesc = newLabel(tsDefaultValues, "lDefaultValuesDesc");
    lDefaultValuesDesc->setWordWrap(true);
    layout->addWidget(lDefaultValuesDesc);

    vgDefaultValues = new QWidget(tsDefaultValues);
    vgDefaultValues->setObjectName(QStringLiteral("vgDefaultValues"));
    auto* rows = new QFormLayout(vgDefaultValues);
    rows->setContentsMargins(0, 4, 0, 0);
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->addWidget(vgDefaultValues);
    layout->addStretch(1);

    // The row number ties several lists together: these names, the editors below, the values in
    // LoadValues and the text ids in Localize. All must keep the same order; index 7, for example,
    // is the rating in each of them. A new row has to be added at the same place in all four.
    static const char* const names[DefaultRowCount] = {
        "vgDefaultValuesRowQty",         "vgDefaultValuesRowCondition", "vgDefaultValuesRowStatus",
        "vgDefaultValuesRowPackaging",   "vgDefaultValuesRowLocation",  "vgDefaultValuesRowOwner",
        "vgDefaultValuesRowStore",       "vgDefaultValuesRowRating",    "vgDefaultValuesRowGrade",
        "vgDefaultValuesRowGradeService"};
    TDataModuleImages* dm = DataModuleImages;
    // The editors come from the shared image and editor module. Without it they stay null, and the
    // code that loads, checks and stores the defaults skips rows that have no editor.
    const TEditRepositoryItem* editors[DefaultRowCount] = {};
    if (dm) {
        const TEditRepositoryItem* items[DefaultRowCount] = {
            dm->seQty,   dm->cbCondition, dm->cbStatus,      dm->cbPackaging, dm->cbLocation,
            dm->cbOwner, dm->cbStore,     dm->RatingControl, dm->cbGrade,     dm->cbGradeService};
        std::copy(std::begin(items), std::end(items), std::begin(editors));
    }
    for (int row = 0; row < DefaultRowCount; ++row) {
        // The label is made even for a row without an editor, because Localize writes to every
        // caption without testing it.
        DefaultRowCaption[row] = newLabel(vgDefaultValues, names[row]);
        if (!editors[row])
            continue;
        TCustomEdit* editor = editors[row]->CreateEditor(vgDefaultValues);
        editor->setObjectName(QString::fromLatin1(names[row]) + QStringLiteral("Edit"));
        DefaultRowEditor[row] = editor;
        DefaultRowCaption[row]->setBuddy(editor);
        rows->addRow(DefaultRowCaption[row], editor);
        // Marks the row as edited by the user. CheckInput and btnOKClick look only at marked rows.
        // The mark stays even if the user types the old value again.
        connect(editor, &TCustomEdit::EditValueChanged, this, [this, row] {
            if (!m_loading)
                m_touchedDefaults.insert(row);
        });
    }
}

void TOptionsForm::CreateProxyTab() {
    tsProxySettings = newTab(TabControl, "tsProxySettings");
    auto* layout = new QVBoxLayout(tsProxySettings);
    layout->setContentsMargins(12, 12, 12, 12);
    rbDirect = new QRadioButton(tsProxySettings);
    rbDirect->setObjectName(QStringLiteral("rbDirect"));
    rbProxy = new QRadioButton(tsProxySettings);
    rbProxy->setObjectName(QStringLiteral("rbProxy"));
    // Neither is checked for a stored value that is neither.
    rbDirect->setAutoExclusive(false);
    rbProxy->setAutoExclusive(false);
    layout->addWidget(rbDirect);
    layout->addWidget(rbProxy);

    lgProxy = new QGroupBox(tsProxySettings);
    lgProxy->setObjectName(QStringLiteral("lgProxy"));
    auto* grid = new QGridLayout(lgProxy);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    edtProxyHost = new QLineEdit(lgProxy);
    edtProxyHost->setObjectName(QStringLiteral("edtProxyHost"));
    seProxyPort = new QSpinBox(lgProxy);
    seProxyPort->setObjectName(QStringLiteral("seProxyPort"));
    // The wide range lets a large stored port show as it is instead of being cut down to a limit.
    // Whether a port is acceptable is decided by CheckProxyPort when OK is pressed. A negative
    // stored port shows as 0, which btnOKClick allows for.
    seProxyPort->setRange(0, INT_MAX);
    seProxyPort->setMinimumWidth(90);
    lProxyHost = newLabel(lgProxy, "lProxyHost");
    lProxyHost->setBuddy(edtProxyHost);
    lProxyPort = newLabel(lgProxy, "lProxyPort");
    lProxyPort->setBuddy(seProxyPort);
    grid->addWidget(lProxyHost, 0, 0);
    grid->addWidget(edtProxyHost, 0, 1);
    grid->addWidget(lProxyPort, 0, 2);
    grid->addWidget(seProxyPort, 0, 3);
    cbProxyAuth = new QCheckBox(lgProxy);
    cbProxyAuth->setObjectName(QStringLiteral("cbProxyAuth"));
    grid->addWidget(cbProxyAuth, 1, 0, 1, 4);
    edtProxyUsername = new QLineEdit(lgProxy);
    edtProxyUsername->setObjectName(QStringLiteral("edtProxyUsername"));
    lProxyUsername = newLabel(lgProxy, "lProxyUsername");
    lProxyUsername->setBuddy(edtProxyUsername);
    grid->addWidget(lProxyUsername, 2, 0);
    grid->addWidget(edtProxyUsername, 2, 1, 1, 3);
    edtProxyPassword = new QLineEdit(lgProxy);
    edtProxyPassword->setObjectName(QStringLiteral("edtProxyPassword"));
    edtProxyPassword->setEchoMode(QLineEdit::Password);
    lProxyPassword = newLabel(lgProxy, "lProxyPassword");
    lProxyPassword->setBuddy(edtProxyPassword);
    grid->addWidget(lProxyPassword, 3, 0);
    grid->addWidget(edtProxyPassword, 3, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    layout->addWidget(lgProxy);
    layout->addStretch(1);

    // The two buttons exclude each other once the user picks one.
    connect(rbDirect, &QRadioButton::clicked, this, [this] {
        // With auto-exclusion off, clicking a button that is already checked unchecks it. Setting
        // it again keeps the user's choice on, and the other button has to be cleared by hand.
        rbDirect->setChecked(true);
        rbProxy->setChecked(false);
    });
    connect(rbProxy, &QRadioButton::clicked, this, [this] {
        rbProxy->setChecked(true);
        rbDirect->setChecked(false);
    });
    // Shared by all the proxy controls. The line edits use textEdited, which setText does not
    // emit, but toggled and valueChanged also fire for changes made by code, so loading has to be
    // told apart through m_loading. The enabled states are brought up to date in either case.
    const auto touched = [this] {
        if (!m_loading)
            m_proxyTouched = true;
        UpdateEnabledStates();
    };
    connect(rbDirect, &QRadioButton::toggled, this, touched);
    connect(rbProxy, &QRadioButton::toggled, this, touched);
    connect(cbProxyAuth, &QCheckBox::toggled, this, touched);
    connect(edtProxyHost, &QLineEdit::textEdited, this, touched);
    connect(seProxyPort, &QSpinBox::valueChanged, this, touched);
    connect(edtProxyUsername, &QLineEdit::textEdited, this, touched);
    connect(edtProxyPassword, &QLineEdit::textEdited, this, touched);
}

// Setting the values emits the same change signals as the user's own input. Without m_loading,
// opening the window would count as a theme preview and mark the defaults and the proxy as edited.
void TOptionsForm::FormCreate() {
    TAbstractLayoutForm::FormCreate();
    m_loading = true;
    LoadValues();
    m_loading = false;
}

void TOptionsForm::LoadLanguages() {
    cbLang->clear();
    TLanguagesListEx2 list = GetLanguagesList();
    bool english = false;
    // English is recognised by its exact file name, not by the name shown, which a language file
    // is free to choose.
    for (const TLang& lang : list)
        english = english || lang.FileName == kEnglish;
    // An appended entry lands at the end, so the list has to be sorted again before it goes into
    // the combo.
    if (!english) {
        list.append(builtInEnglish());
        list.SortByValues();
    }
    for (const TLang& lang : list) {
        const QPixmap flag = decodeFlagImage(lang.FlagImage);
        // The file name travels as the item's data. LoadValues finds the current language by it,
        // and LanguageChanged passes it on for loading.
        cbLang->addItem(flag.isNull() ? QIcon() : QIcon(flag), lang.Name, lang.FileName);
    }
}

void TOptionsForm::LoadValues() {
    // Loading, in the program's order.
    TabControl->setCurrentWidget(tsGeneral);
    LoadLanguages();
    // findData gives -1 for a language that is not in the list. The combo then shows no choice,
    // and LanguageChanged ignores that index.
    cbLang->setCurrentIndex(cbLang->findData(CurrentLanguageName()));
    // A stored index outside the list selects nothing: with 5 entries, a stored 7 becomes -1.
    // ThemeChanged then shows no preview, and btnOKClick keeps the stored number until the user
    // picks an entry. The accent below works the same way.
    cbTheme->setCurrentIndex(ThemeIndex >= 0 && ThemeIndex < cbTheme->count() ? ThemeIndex : -1);
    cbColorSchemeAccent->setCurrentIndex(ColorSchemeAccentIndex >= 0 &&
                                                 ColorSchemeAccentIndex < cbColorSchemeAccent->count()
                                             ? ColorSchemeAccentIndex
                                             : -1);
    const QVariant values[DefaultRowCount] = {
        DefaultValues.Qty,      DefaultValues.Condition,   DefaultValues.Status, DefaultValues.Packaging,
        DefaultValues.Location, DefaultValues.Owner,       DefaultValues.Store,  DefaultValues.Rating,
        DefaultValues.Grade,    DefaultValues.GradeService};
    for (int row = 0; row < DefaultRowCount; ++row) {
        m_loadedDefault[row] = values[row];
        if (DefaultRowEditor[row])
            DefaultRowEditor[row]->SetEditValue(values[row]);
    }
    cbEnableCustomFields->setChecked(CustomFieldsEnabled);
    // A stored 0 or 1 shows as direct and 2 as proxy. Any other value leaves both buttons
    // unchecked, and btnOKClick then does not touch InetAccess.
    rbDirect->setChecked(InetAccess == 0 || InetAccess == 1);
    rbProxy->setChecked(InetAccess == 2);
    edtProxyHost->setText(ProxyHost);
    seProxyPort->setValue(ProxyPort);
    edtProxyUsername->setText(ProxyUsername);
    edtProxyPassword->setText(ProxyPassword);
    // The tick is derived, not loaded: a stored user name means that authentication is in use.
    cbProxyAuth->setChecked(!ProxyUsername.isEmpty());
    // Called outright because setChecked emits nothing when the state does not change. A check box
    // that starts unchecked and is loaded as unchecked would otherwise leave its dependent fields
    // enabled.
    UpdateEnabledStates();

    TLCustomFields->clear();
    QStringList types;
    // A type's position in this list is the field's DataType, so the order of the entries must not
    // be changed here. Without the module the list is empty, every type combo stands at -1, and OK
    // leaves the stored types as they were.
    if (DataModuleImages)
        for (const TImageComboItem::TEntry& entry : DataModuleImages->cbCustomFields->Items())
            types << entry.Description;
    for (int i = 0; i < CustomFieldCount; ++i) {
        const TLGWCustomField& field = CustomFields[size_t(i)];
        auto* item = new QTreeWidgetItem(TLCustomFields);
        // The check box in the name column carries the field's Enabled flag, so one column both
        // names the field and switches it on.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable |
                       Qt::ItemIsUserCheckable);
        item->setText(TLCustomFieldsColDisplayName, field.DisplayName);
        item->setCheckState(TLCustomFieldsColDisplayName, field.Enabled ? Qt::Checked : Qt::Unchecked);
        auto* type = new QComboBox(TLCustomFields);
        type->setObjectName(QStringLiteral("cbCustomFields%1").arg(i));
        type->addItems(types);
        type->setCurrentIndex(field.DataType >= 0 && field.DataType < types.size() ? field.DataType : -1);
        // The tree takes ownership of the combo, so clearing the tree or removing the item also
        // disposes of it. CustomFieldType fetches it again from here.
        TLCustomFields->setItemWidget(item, TLCustomFieldsColType, type);
    }
    // The text is set first so that a stored currency missing from the list is still shown. The
    // exact match afterwards only moves the selection to the right entry. As the index may not
    // belong to the text shown, CheckInput and btnOKClick read the text and never the index.
    cbCurrency->setEditText(Currency);
    if (const int index = cbCurrency->findText(Currency, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        index >= 0)
        cbCurrency->setCurrentIndex(index);
}

// A widget inside a disabled group stays unusable whatever its own state. With authentication
// ticked but direct access chosen, the user name is enabled on its own account yet blocked by
// lgProxy, and it becomes usable as soon as the proxy is chosen.
void TOptionsForm::UpdateEnabledStates() {
    edtProxyUsername->setEnabled(cbProxyAuth->isChecked());
    edtProxyPassword->setEnabled(cbProxyAuth->isChecked());
    lProxyUsername->setEnabled(cbProxyAuth->isChecked());
    lProxyPassword->setEnabled(cbProxyAuth->isChecked());
    lgProxy->setEnabled(rbProxy->isChecked());
    TLCustomFields->setEnabled(cbEnableCustomFields->isChecked());
}

// Has to be repeatable: SetLanguage calls it again while the window is open. It changes captions
// only and leaves the values the user has entered alone. Refuse takes its field names from these
// labels, so its messages follow the language too.
void TOptionsForm::Localize() {
    TAbstractLayoutForm::Localize();
    setWindowTitle(text("cSMainactOptions"));
    static const char* const rowIds[DefaultRowCount] = {
        "cSF_Qty",   "cSF_Condition", "cSF_Status", "cSF_Packaging", "cSF_Location",
        "cSF_Owner", "cSF_Store",     "cSF_Rating", "cSF_Grade",     "cSF_GradeService"};
    for (int row = 0; row < DefaultRowCount; ++row)
        DefaultRowCaption[row]->setText(text(rowIds[row]));
    TabControl->setTabText(TabControl->indexOf(tsGeneral), text("cSOptionsTSGeneral"));
    TabControl->setTabText(TabControl->indexOf(tsCustomFields), text("cSOptionsTSCustomFields"));
    TabControl->setTabText(TabControl->indexOf(tsDefaultValues), text("cSOptionsTSDefaultValues"));
    TabControl->setTabText(TabControl->indexOf(tsProxySettings), text("cSOptionsTSConnectionSettings"));
    lLanguage->setText(text("cSOptionsLanguage"));
    lCurrency->setText(text("cSOptionsCurrency"));
    lTheme->setText(text("cSOptionsTheme"));
    lThemeColor->setText(text("cSOptionsThemeColor"));
    cbEnableCustomFields->setText(text("cSOptionsEnableCustom"));
    TLCustomFields->setHeaderLabels({text("cSOptionsDisplayName"), text("cSOptionsDataType")});
    lDefaultValuesDesc->setText(text("cSOptionsDefaultValuesDesc"));
    rbDirect->setText(text("cSOptionsProxyDirect"));
    rbProxy->setText(text("cSOptionsProxyProxy"));
    lgProxy->setTitle(text("cSOptionsProxySettings"));
    lProxyHost->setText(text("cSOptionsProxyHost"));
    lProxyPort->setText(text("cSOptionsProxyPort"));
    cbProxyAuth->setText(text("cSOptionsProxyAuth"));
    lProxyUsername->setText(text("cSOptionsProxyUsername"));
    lProxyPassword->setText(text("cSOptionsProxyPassword"));
}

// Previews the pair of theme and accent without touching ThemeIndex or ColorSchemeAccentIndex,
// which stay as stored until OK. Both combos need a choice, since the event carries both indices.
void TOptionsForm::ThemeChanged() {
    if (m_loading || cbTheme->currentIndex() < 0 || cbColorSchemeAccent->currentIndex() < 0)
        return;
    TLGWMainForm* main = mainWindow();
    if (!main)
        return;
    // Tells RestoreFound that there is a skin to take back; without a preview it leaves the theme
    // alone.
    m_previewed = true;
    QCoreApplication::postEvent(
        main, new TApplyThemeEvent(cbTheme->currentIndex(), cbColorSchemeAccent->currentIndex()));
    // The preview changes the colours under this window too: it restyles when the skin changes.
}

bool TOptionsForm::event(QEvent* event) {
    // A previewed theme lands on the main window behind everything it has waiting; the skin comes
    // first and the style module's colours right after it, so the window restyles once both are in.
    if (event->type() == QEvent::ApplicationPaletteChange)
        QCoreApplication::postEvent(this, new QEvent(kRestyleEvent));
    return TAbstractLayoutForm::event(event);
}

void TOptionsForm::customEvent(QEvent* event) {
    // The event type is registered at run time and lies in the range Qt delivers to customEvent.
    // Other custom events still go to the base class.
    if (event->type() == kRestyleEvent) {
        ApplyStyle();
        return;
    }
    TAbstractLayoutForm::customEvent(event);
}

void TOptionsForm::LanguageChanged() {
    if (m_loading || cbLang->currentIndex() < 0)
        return;
    const QString name = cbLang->currentData().toString();
    // Choosing the language already loaded would only load it again and redraw every text.
    if (name != CurrentLanguageName())
        SetLanguage(name);
}

// This window takes the new texts at once, while the main window gets a posted event and follows
// when its queue is handled. RestoreFound has to flush that event before it goes back to the old
// language.
void TOptionsForm::SetLanguage(const QString& name) {
    LoadLanguageOrBuiltIn(name);
    Localize();
    if (TLGWMainForm* main = mainWindow())
        QCoreApplication::postEvent(main, new QEvent(WM_USER_RELOCALIZE));
}

// Tells the user why a field was refused and leads there: the field's tab comes to the front
// first, and the focus is set after the message has closed, so that it ends up in the field.
// reasonId is the id of a text, not the text itself. If the format fails, the message is the
// caption, a colon and the reason.
void TOptionsForm::Refuse(QWidget* tab, QWidget* field, const QString& caption, const QString& reasonId) {
    TabControl->setCurrentWidget(tab);
    const QString reason = LangText(reasonId);
    MessageDlgZT(formatOr(text("cSOptionsInvalidValueFmt"), {caption, reason},
                          caption + QStringLiteral(": ") + reason),
                 mtWarning, {mbOK}, mbOK);
    field->setFocus(Qt::OtherFocusReason);
}

// Stops at the first refusal, so the user sees one message at a time. It leaves the stored
// settings alone, which lets btnOKClick simply return when it fails.
bool TOptionsForm::CheckInput() {
    // The currency: an entry of the list (in any case), or the stored value unchanged.
    const QString typed = cbCurrency->currentText();
    // A null entry means the text is not in the list. Text equal to the stored currency passes all
    // the same, so an unlisted stored currency does not stop the user from saving other settings.
    if (OptionsCurrencyEntry(typed).isNull() && typed != Currency) {
        Refuse(tsGeneral, cbCurrency, lCurrency->text(), QStringLiteral("cSOptionsErrCurrency"));
        return false;
    }
    // The check returns the id of a reason, or an empty text when the value is fine. A row the
    // user has not touched passes unchecked, so an odd stored default cannot block OK.
    const auto checkDefault = [this](int row, QString (*check)(const QVariant&)) {
        if (!m_touchedDefaults.contains(row) || !DefaultRowEditor[row])
            return true;
        const QString reason = check(DefaultRowEditor[row]->EditValue());
        if (reason.isEmpty())
            return true;
        Refuse(tsDefaultValues, DefaultRowEditor[row], DefaultRowCaption[row]->text(), reason);
        return false;
    };
    if (!checkDefault(vgDefaultValuesRowQty, CheckDefaultQty) ||
        !checkDefault(vgDefaultValuesRowRating, CheckDefaultRating))
        return false;
    // The proxy's values are checked once the user has chosen the proxy or changed them.
    if (rbProxy->isChecked() && (m_proxyTouched || InetAccess != 2)) {
        if (QString reason = CheckProxyHost(edtProxyHost->text()); !reason.isEmpty()) {
            Refuse(tsProxySettings, edtProxyHost, lProxyHost->text(), reason);
            return false;
        }
        if (QString reason = CheckProxyPort(seProxyPort->value()); !reason.isEmpty()) {
            Refuse(tsProxySettings, seProxyPort, lProxyPort->text(), reason);
            return false;
        }
        if (QString reason = CheckProxyUsername(edtProxyUsername->text()); !reason.isEmpty()) {
            // The user name field is disabled while this box is unticked and could not take the
            // focus. Ticking it runs UpdateEnabledStates through the toggled signal, which enables
            // the field before Refuse leads there.
            if (!cbProxyAuth->isChecked())
                cbProxyAuth->setChecked(true);
            Refuse(tsProxySettings, edtProxyUsername, lProxyUsername->text(), reason);
            return false;
        }
    }
    return true;
}

// Works in a fixed order: check, keep the old globals, write the new ones, save, and only then
// close. When the check or the save fails the window stays open with the user's input, so OK can
// be tried again.
void TOptionsForm::btnOKClick() {
    if (!CheckInput())
        return;
    // Kept to be put back when the settings cannot be saved.
    const int oldTheme = ThemeIndex;
    const int oldAccent = ColorSchemeAccentIndex;
    const TLGWDefaultValues oldDefaults = DefaultValues;
    const TInetAccess oldAccess = InetAccess;
    const QString oldHost = ProxyHost;
    const int oldPort = ProxyPort;
    const QString oldUser = ProxyUsername;
    const QString oldPassword = ProxyPassword;
    const bool oldCustomEnabled = CustomFieldsEnabled;
    const TLGWCustomFields oldCustom = CustomFields;
    const QString oldCurrency = Currency;

    // An empty combo keeps what is stored.
    if (cbColorSchemeAccent->currentIndex() >= 0)
        ColorSchemeAccentIndex = cbColorSchemeAccent->currentIndex();
    if (cbTheme->currentIndex() >= 0)
        ThemeIndex = cbTheme->currentIndex();
    // A value the user did not change goes back exactly as stored.
    const auto edited = [this](int row) -> std::optional<QVariant> {
        // No value means the row was not touched, which differs from a touched row the user has
        // emptied. The first leaves the setting alone; the second overwrites it.
        if (!m_touchedDefaults.contains(row) || !DefaultRowEditor[row])
            return std::nullopt;
        return DefaultRowEditor[row]->EditValue();
    };
    // An emptied editor stores an empty text, while an untouched row leaves the target exactly as
    // it was.
    const auto textOf = [&edited](int row, QString& target) {
        if (const std::optional<QVariant> v = edited(row))
            target = IsNullValue(*v) ? QString() : v->toString();
    };
    // The conversion to int drops any fraction. The value has already been through
    // CheckDefaultQty, because a row that is edited here was also checked in CheckInput.
    if (const std::optional<QVariant> v = edited(vgDefaultValuesRowQty))
        DefaultValues.Qty = int(v->toDouble());
    textOf(vgDefaultValuesRowCondition, DefaultValues.Condition);
    textOf(vgDefaultValuesRowStatus, DefaultValues.Status);
    textOf(vgDefaultValuesRowPackaging, DefaultValues.Packaging);
    textOf(vgDefaultValuesRowLocation, DefaultValues.Location);
    textOf(vgDefaultValuesRowOwner, DefaultValues.Owner);
    textOf(vgDefaultValuesRowStore, DefaultValues.Store);
    if (const std::optional<QVariant> v = edited(vgDefaultValuesRowRating))
        DefaultValues.Rating = v->toDouble();
    textOf(vgDefaultValuesRowGrade, DefaultValues.Grade);
    textOf(vgDefaultValuesRowGradeService, DefaultValues.GradeService);
    if (rbDirect->isChecked())
        InetAccess = iaDirect;
    else if (rbProxy->isChecked())
        InetAccess = iaProxy;
    ProxyHost = edtProxyHost->text();
    // Compares with what the spin box showed after loading, not with the stored port. A stored -1
    // was shown as 0; if the user leaves it, 0 equals qMax(0, -1) and -1 is kept. Entering 8080
    // differs from 0 and is stored.
    if (seProxyPort->value() != qMax(0, oldPort))
        ProxyPort = seProxyPort->value();
    ProxyUsername = edtProxyUsername->text();
    ProxyPassword = edtProxyPassword->text();
    CustomFieldsEnabled = cbEnableCustomFields->isChecked();
    for (int i = 0; i < CustomFieldCount; ++i) {
        QTreeWidgetItem* item = TLCustomFields->topLevelItem(i);
        TLGWCustomField& field = CustomFields[size_t(i)];
        field.DisplayName = item->text(TLCustomFieldsColDisplayName);
        // A type combo without a selection keeps the stored DataType, so a type this list does not
        // know survives an OK.
        if (QComboBox* type = CustomFieldType(i); type && type->currentIndex() >= 0)
            field.DataType = type->currentIndex();
        field.Enabled = item->checkState(TLCustomFieldsColDisplayName) == Qt::Checked;
    }
    // The currency is stored in the list's own spelling, whatever case the user typed. Null can
    // only mean the stored value that CheckInput let through, so that one is kept.
    const QString entry = OptionsCurrencyEntry(cbCurrency->currentText());
    Currency = entry.isNull() ? oldCurrency : entry;

    // SaveSettings is handed no values, so everything has to be in the globals before this call.
    const TSaveSettingsResult saved = SaveSettings();
    if (!saved.Ok) {
        // The globals must not differ from what was saved, or the program would run on settings
        // that are gone at the next start. RestoreFound also relies on the old theme and accent
        // being back if the user now cancels.
        ThemeIndex = oldTheme;
        ColorSchemeAccentIndex = oldAccent;
        DefaultValues = oldDefaults;
        InetAccess = oldAccess;
        ProxyHost = oldHost;
        ProxyPort = oldPort;
        ProxyUsername = oldUser;
        ProxyPassword = oldPassword;
        CustomFieldsEnabled = oldCustomEnabled;
        CustomFields = oldCustom;
        Currency = oldCurrency;
        MessageDlgZT(SettingsNotSavedText(QStringLiteral("cSOptionsSaveFailedFmt"), {}, saved), mtError,
                     {mbOK}, mbOK);
        return;
    }
    // Prices in the old currency would stay until the next refresh.
    if (Currency != oldCurrency && SpotPrices)
        SpotPrices->Refresh();
    // Reached only after a successful save. With mrOk, done leaves the previewed theme and
    // language in place.
    SetModalResult(mrOk);
}

// The previews are taken back before the base class finishes the window, whatever result other
// than mrOk it closes with.
void TOptionsForm::done(int result) {
    if (result != mrOk)
        RestoreFound();
    TAbstractLayoutForm::done(result);
}

void TOptionsForm::RestoreFound() {
    // The restore runs at most once, even if done is called again for the same window.
    if (m_restored)
        return;
    m_restored = true;
    TLGWMainForm* main = mainWindow();
    // Previews and switches still on their way land first, so nothing comes after the restore.
    if (main) {
        // Handles only these two event types for the main window; whatever else it has waiting
        // keeps its turn.
        QCoreApplication::sendPostedEvents(main, WM_USER_APPLY_THEME);
        QCoreApplication::sendPostedEvents(main, WM_USER_RELOCALIZE);
    }
    // Judged by the language loaded now, so a user who switched away and back again causes no
    // reload.
    const bool switched = CurrentLanguageName() != m_foundLanguage;
    if (switched)
        LoadLanguageOrBuiltIn(m_foundLanguage);
    // The skin found goes back first: a stored theme without a skin of its own leaves the skin on
    // screen as it is, which would otherwise be the last one previewed.
    if (main && m_previewed) {
        SetSkinPalette(m_foundPalette);
        // These globals still hold the stored theme: the preview never writes to them, and a
        // failed save has put them back.
        main->ApplyTheme(ThemeIndex, ColorSchemeAccentIndex);
    }
    // The main window is told directly instead of by a posted event, so its texts are right again
    // before this window is finished.
    if (main && switched)
        main->LocalizeUI();
}

// LoadValues brings the General tab to the front, so the connection tab can only be chosen once
// the form has been created and loaded. The result is that of the modal run.
int ShowOptions(QWidget* owner, bool connectionTab) {
    auto form = TAbstractLayoutForm::Create<TOptionsForm>(owner);
    if (connectionTab)
        form->TabControl->setCurrentWidget(form->tsProxySettings);
    return form->ShowModal();
}

// The main window and the add window open the options through these callbacks. The add window's
// one goes straight to the connection tab and drops the result.
void InitializeOptionsForm() {
    TLGWMainForm::SetOptionsWindowRunner([](QWidget* owner) { return ShowOptions(owner); });
    TAddForm::SetProxySettingsDialog([](QWidget* owner) { ShowOptions(owner, true); });
}

// Empty functions take the callbacks out again. Each callback set in InitializeOptionsForm needs
// its counterpart here.
void FinalizeOptionsForm() {
    TLGWMainForm::SetOptionsWindowRunner({});
    TAddForm::SetProxySettingsDialog({});
}
