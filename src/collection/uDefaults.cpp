/*
 * Keeps the program's settings in global variables and moves them between those variables and a
 * registry-style store. One table function, visitSettings, is run with a Reader to load and with a
 * Writer to save. InitializeDefaults has to come first: it derives the key path from the branding
 * file, creates the store and loads; FinalizeDefaults saves and then frees the store. A save is
 * collected in a batch and reports failure through its result. The remaining functions mostly turn
 * weights, metals and coin types into display text.
 */
#include "uDefaults.h"

#include "TRegValues.h"
#include "TRegistry.h"
#include "uFileUtils.h"
#include "uProtect.h"
#include "uProxyValues.h"
#include "uRegistry.h"
#include "uZTSettings.h"
#include "uZTStrings.h"

#include <QLocale>
#include <cmath>
#include <exception>

// Borrowed pointer to the object g_settings owns; null before InitializeDefaults and after
// FinalizeDefaults.
TZTCustomSettings* Settings = nullptr;
TOEMInfo OEMInfo;
QString SettingsKeyPath;
TFormatSettings EnglishFormatSettings = EnglishUSFormatSettings();

TLGWDefaultValues DefaultValues;
TLGWDicts Dicts;
TLGWCustomFields CustomFields;

// These values hold only until LoadSettings overwrites them. The numbers and flags repeat the
// defaults in visitSettings, so a changed default has to be changed in both places. Currency
// starts empty here and gets its default from the locale there.
QString DBPath;
bool ThemeNonClientDrawing = true;
int ThemeIndex = 4;
int ColorSchemeAccentIndex = 0;
QString Currency;
int CurrentView = mvCards;
int MainFormLeft = 10;
int MainFormTop = 10;
int MainFormWidth = 1040;
int MainFormHeight = 830;
bool MainFormMaximized = true;
int ThumbSize = 1;
int FrameWidth = 350;
bool FrameClosed = false;
int FrameThumbsHeight = 200;
bool FrameThumbsClosed = false;
int StatsCurrentView = 0;
int StatsGroupByFieldIndex = 0;
bool CustomFieldsEnabled = false;

namespace {

std::unique_ptr<TZTRegistrySettings> g_settings;
// True only once LoadSettings has returned. If loading throws, it stays false and FinalizeDefaults
// does not write half-loaded variables over the stored ones.
bool g_loaded = false;

const QString kProxyPasswordSetting = QStringLiteral("Inet.ProxyPassword");

// The pick-lists in the order in which they are read and written.
constexpr std::array<int, DictCount> kDictOrder{2, 0, 1, 3, 4, 5, 6, 7, 8, 9};

// The number is zero-based: i = 0 gives "CustomField0", although that element belongs to the item
// column "Custom1".
QString customFieldPrefix(int i) {
    return QStringLiteral("CustomField%1").arg(i);
}

// Walks every setting in the order of the settings table. The reader and the writer below are
// the two visitors, so the order and the defaults are stated once.
template <class Visitor> void visitSettings(Visitor& v) {
    // Visitors are matched by method name and parameters alone, so a new kind of setting needs a
    // method in both Reader and Writer. Steps without a variable argument here are those where
    // loading and saving do different work.
    v.dbPathAndLanguage();
    v.boolean(QStringLiteral("Theme.NonClientDrawing"), ThemeNonClientDrawing, true);
    v.integer(QStringLiteral("Theme.ThemeIndex"), ThemeIndex, 4);
    v.integer(QStringLiteral("Theme.ColorSchemeAccentIndex"), ColorSchemeAccentIndex, 0);
    v.string(QStringLiteral("Inet.ProxyHost"), ProxyHost, QString());
    v.integer(QStringLiteral("Inet.ProxyPort"), ProxyPort, 0);
    v.string(QStringLiteral("Inet.ProxyUsername"), ProxyUsername, QString());
    v.password();
    v.inetAccess();
    // The default is worked out from the current locale on every walk, so it can differ between
    // the load and a later save.
    v.string(QStringLiteral("Currency"), Currency, GetDefaultCurrency());
    v.integer(QStringLiteral("CurrentView"), CurrentView, int(mvCards));
    v.integer(QStringLiteral("MainForm.Left"), MainFormLeft, 10);
    v.integer(QStringLiteral("MainForm.Top"), MainFormTop, 10);
    v.integer(QStringLiteral("MainForm.Width"), MainFormWidth, 1040);
    v.integer(QStringLiteral("MainForm.Height"), MainFormHeight, 830);
    v.boolean(QStringLiteral("MainForm.Maximized"), MainFormMaximized, true);
    v.integer(QStringLiteral("ThumbSize"), ThumbSize, 1);
    v.integer(QStringLiteral("Frame.Width"), FrameWidth, 350);
    v.boolean(QStringLiteral("Frame.Closed"), FrameClosed, false);
    v.integer(QStringLiteral("Frame.Thumbs.Height"), FrameThumbsHeight, 200);
    v.boolean(QStringLiteral("Frame.Thumbs.Closed"), FrameThumbsClosed, false);
    v.integer(QStringLiteral("Stats.CurrentView"), StatsCurrentView, 0);
    v.integer(QStringLiteral("Stats.GroupByFieldIndex"), StatsGroupByFieldIndex, 0);
    v.integer(QStringLiteral("DefaultValues.Qty"), DefaultValues.Qty, 1);
    v.real(QStringLiteral("DefaultValues.Rating"), DefaultValues.Rating, 5.0);
    // The default texts from here to GradeService are spelled exactly like lines of the built-in
    // pick-lists in uDictionaries.cpp; a change there has to be repeated here.
    v.string(QStringLiteral("DefaultValues.Condition"), DefaultValues.Condition,
             QStringLiteral("Brilliant uncirculated (BU)"));
    v.string(QStringLiteral("DefaultValues.Status"), DefaultValues.Status, QStringLiteral("In collection"));
    v.string(QStringLiteral("DefaultValues.Packaging"), DefaultValues.Packaging,
             QStringLiteral("Plastic capsule"));
    v.string(QStringLiteral("DefaultValues.Location"), DefaultValues.Location, QStringLiteral("Vault"));
    v.string(QStringLiteral("DefaultValues.Owner"), DefaultValues.Owner, QStringLiteral("Me"));
    v.string(QStringLiteral("DefaultValues.Store"), DefaultValues.Store, QStringLiteral("Local coin shop"));
    v.string(QStringLiteral("DefaultValues.Grade"), DefaultValues.Grade, QStringLiteral("Not graded"));
    v.string(QStringLiteral("DefaultValues.GradeService"), DefaultValues.GradeService,
             QStringLiteral("Not graded"));
    // Only the sequence is special, the index stays the real one: conditions (2) come first, then
    // purities (0) and edges (1).
    for (int index : kDictOrder)
        v.dict(index);
    v.boolean(QStringLiteral("CustomFieldsEnabled"), CustomFieldsEnabled, false);
    for (int i = 0; i < CustomFieldCount; ++i) {
        TLGWCustomField& f = CustomFields[static_cast<size_t>(i)];
        const QString prefix = customFieldPrefix(i);
        // The prefix doubles as the default display name, so an unnamed first field shows as
        // "CustomField0".
        v.string(prefix + QStringLiteral(".DisplayName"), f.DisplayName, prefix);
        v.integer(prefix + QStringLiteral(".DataType"), f.DataType, 0);
        v.boolean(prefix + QStringLiteral(".Enabled"), f.Enabled, false);
    }
}

// Takes each variable by reference and assigns it at once. When a read throws, the variables
// visited earlier already hold their new values.
struct Reader {
    TZTCustomSettings& s;

    void dbPathAndLanguage() {
        string(QStringLiteral("DBPath"), DBPath, QString());
        // The language is loaded at once, so every text read from here on is localised.
        const QString language = s.GetStringValue(QStringLiteral("Language"), QStringLiteral("English"));
        // A language that cannot be loaded, such as one whose name is no longer known, falls back
        // to the English built into the program.
        if (!LoadLanguage(language))
            LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English"));
    }
    void string(const QString& name, QString& var, const QString& def) { var = s.GetStringValue(name, def); }
    void integer(const QString& name, int& var, int def) { var = s.GetIntValue(name, def); }
    void boolean(const QString& name, bool& var, bool def) { var = s.GetBoolValue(name, def); }
    void real(const QString& name, double& var, double def) { var = s.GetFloatValue(name, def); }
    void password() {
        const QString stored = s.GetStringValue(kProxyPasswordSetting, QString());
        // ProtectionKeyFile depends on SettingsKeyPath, so the path must be set before any load or
        // the password is looked up under the wrong key file.
        ProxyPassword = UnprotectText(stored, ProtectionKeyFile());
    }
    void inetAccess() {
        InetAccess = static_cast<TInetAccess>(s.GetIntValue(QStringLiteral("Inet.InetAccess"), 0));
    }
    void dict(int index) {
        // Only Current comes from the store. Default is always the built-in list, which is why the
        // Writer stores Current alone.
        TDict& d = Dicts[index];
        d.Current = s.GetStringValue(DictSettingName(index), BuiltInDict(index));
        d.Default = BuiltInDict(index);
    }
};

struct Writer {
    TZTCustomSettings& s;

    void dbPathAndLanguage() {
        s.SetStringValue(QStringLiteral("Language"), QStringLiteral("English"), CurrentLanguageName());
        string(QStringLiteral("DBPath"), DBPath, QString());
    }
    // The visitor passes the value before the default, while the store's setters take the default
    // before the value. Both have the same type, so a mix-up would compile and store the default
    // instead of the user's value.
    void string(const QString& name, const QString& var, const QString& def) {
        s.SetStringValue(name, def, var);
    }
    void integer(const QString& name, int var, int def) { s.SetIntValue(name, def, var); }
    void boolean(const QString& name, bool var, bool def) { s.SetBoolValue(name, def, var); }
    void real(const QString& name, double var, double def) { s.SetFloatValue(name, def, var); }
    // NoteFailure is called without a batch object, so this relies on the TRegistryBatch that
    // SaveSettings keeps open during the walk.
    void password() {
        // The password is never stored in clear: when it cannot be protected the whole save fails
        // and the stored value stays as it was.
        if (ProxyPassword.isEmpty()) {
            s.SetStringValue(kProxyPasswordSetting, QString(), QString());
            return;
        }
        // The key file lies in the store's folder, which must exist before it can be made.
        TRegistry().OpenKey(SettingsKeyPath, true);
        const std::optional<QString> protectedText = ProtectText(ProxyPassword, ProtectionKeyFile());
        if (protectedText)
            s.SetStringValue(kProxyPasswordSetting, QString(), *protectedText);
        else
            TRegistryBatch::NoteFailure(ProtectionKeyFile(),
                                        QStringLiteral("The proxy password cannot be protected"));
    }
    void inetAccess() { s.SetIntValue(QStringLiteral("Inet.InetAccess"), 0, InetAccess); }
    void dict(int index) {
        s.SetStringValue(DictSettingName(index), BuiltInDict(index), Dicts[index].Current);
    }
};

// A company or product name becomes one key of the settings key path: one the store could not
// keep as a key is replaced.
QString safeKeyName(const QString& name, const QString& fallback) {
    return IsRegistryKeyName(name) ? name : fallback;
}

// The limit itself counts as equal. NaN on either side gives false, because comparisons with NaN
// fail.
bool sameWithin(double a, double b, double tolerance) {
    return std::fabs(a - b) <= tolerance;
}

} // namespace

// Settings must already point to a store; it is dereferenced unchecked.
void LoadSettings() {
    Reader r{*Settings};
    visitSettings(r);
}

TSaveSettingsResult SaveSettings() {
    // Created before the first setter runs, so that all writes of the walk belong to it and Commit
    // can store them together or not at all.
    TRegistryBatch batch;
    Writer w{*Settings};
    visitSettings(w);
    TSaveSettingsResult result;
    result.Ok = batch.Commit(&result.File, &result.Reason);
    return result;
}

QString SettingsNotSavedText(const QString& formatId, const QVariantList& what,
                             const TSaveSettingsResult& result) {
    try {
        // The values of what come first, so with one entry in what the file is the second argument
        // of the text and the reason the third.
        return FormatText(LangText(formatId), what + QVariantList{result.File, result.Reason});
    } catch (const std::exception&) {
        return result.File + QStringLiteral(": ") + result.Reason;
    }
}

QString GetDefaultDBFolder() {
    return Settings->GetStringValue(QStringLiteral("DefaultDBFolder"), QString());
}

QString GetDefaultCurrency() {
    const QString code = QLocale().currencySymbol(QLocale::CurrencyIsoCode);
    return code.trimmed().isEmpty() ? QStringLiteral("USD") : code;
}

// Tries whole ounces, then the common fractions, then kilograms, then plain grams. 31.1 g is
// 0.9999 oz and gives "1 oz"; 100 g is 3.215 oz, matches no fraction and stays in grams.
QString WeightToText(double grams) {
    const TFormatSettings fs = UserFormatSettings();
    const QString gramsText = FormatFloat(QStringLiteral("0.##"), grams, fs) + QStringLiteral(" g");
    const double ounces = grams / GramsPerTroyOunce;
    const double whole = std::nearbyint(ounces);
    // The tolerance here is in ounces, about 0.31 g, whereas the fractions below allow 0.01 g. So
    // 31 g (0.9967 oz) counts as one ounce, but 15.5 g is 0.05 g short of half an ounce and stays
    // in grams.
    if (sameWithin(whole, ounces, 0.01)) {
        // A weight read from a file or a catalogue answer may be any double; past the 64-bit range
        // the whole ounces are written digit by digit instead of through an integer.
        if (std::fabs(whole) < 9.0e18)
            return FormatText(QStringLiteral("%d oz"), {qlonglong(whole)}, fs);
        return FormatFloat(QStringLiteral("0"), whole, fs) + QStringLiteral(" oz");
    }

    struct Fraction {
        double grams;
        const char16_t* text;
    };
    // The closest two entries, 1/20 and 1/25 oz, lie about 0.31 g apart, so at most one can match
    // and their order does not matter.
    static const Fraction fractions[] = {
        {GramsPerTroyOunce / 2, u"\u00BD oz"},     {GramsPerTroyOunce / 4, u"\u00BC oz"},
        {GramsPerTroyOunce / 5, u"1/5 oz"},        {GramsPerTroyOunce / 10, u"1/10 oz"},
        {GramsPerTroyOunce / 20, u"1/20 oz"},      {GramsPerTroyOunce / 25, u"1/25 oz"},
        {GramsPerTroyOunce / 40, u"1/40 oz"},      {GramsPerTroyOunce * 3 / 4, u"\u00BE oz"},
        {GramsPerTroyOunce * 1.25, u"1\u00BC oz"}, {GramsPerTroyOunce * 1.5, u"1\u00BD oz"},
    };
    for (const Fraction& f : fractions)
        if (sameWithin(grams, f.grams, 0.01))
            return QString::fromUtf16(f.text);
    // Whole ounces have already returned: 3110.35 g is "100 oz", while 1000 g (32.15 oz) is shown
    // in kilograms.
    if (grams >= 1000)
        return FormatFloat(QStringLiteral("0.##"), grams / 1000, fs) + QStringLiteral(" kg");
    // NaN also ends up here, since it fails every comparison above.
    return gramsText;
}

// The metal number is the position in ids, so reordering the list would rename metals. A number
// outside 0 to 5 gives an empty string.
QString MetalName(int metal) {
    static const char* const ids[] = {"cS_AU", "cS_AG", "cS_PT", "cS_PD", "cS_RH", "cS_CU"};
    if (metal < 0 || metal >= int(std::size(ids)))
        return QString();
    return LangText(QLatin1String(ids[metal]));
}

// Works like MetalName, with valid numbers 0 to 4.
QString CoinTypeName(int coinType) {
    static const char* const ids[] = {"cS_Coin", "cS_RectCoin", "cS_Round", "cS_Bar", "cS_DivBar"};
    if (coinType < 0 || coinType >= int(std::size(ids)))
        return QString();
    return LangText(QLatin1String(ids[coinType]));
}

QString ProtectionKeyFile() {
    // Never a name relative to the working folder: no key file at all when the key path names no
    // folder.
    const QString folder = RegistryKeyFolder(HKEY_CURRENT_USER, SettingsKeyPath);
    // The name is appended directly, so the folder has to end with a separator.
    return folder.isEmpty() ? QString() : folder + QStringLiteral("secret.key");
}

void InitializeDefaults() {
    InitializeDefaults(AppFolder() + QStringLiteral("reg.enc"));
}

void InitializeDefaults(const QString& brandingFile) {
    // Cleared first, so that a failure in any step below also prevents a later save.
    g_loaded = false;
    OEMInfo = ReadOEMInfo(brandingFile);
    // Company and product are checked separately; one unusable name does not discard the other.
    SettingsKeyPath = QStringLiteral("Software\\") +
                      safeKeyName(OEMInfo.Company, QStringLiteral("Ledgerwick")) + QLatin1Char('\\') +
                      safeKeyName(OEMInfo.Product, QStringLiteral("Ledgerwick"));
    // Needs SettingsKeyPath, and runs before the store is created and read.
    RemoveRegistryTempFiles(HKEY_CURRENT_USER, SettingsKeyPath);
    g_settings = std::make_unique<TZTRegistrySettings>();
    g_settings->RootKey = HKEY_CURRENT_USER;
    g_settings->KeyPath = SettingsKeyPath;
    Settings = g_settings.get();
    LoadSettings();
    EnglishFormatSettings = EnglishUSFormatSettings();
    g_loaded = true;
}

TSaveSettingsResult FinalizeDefaults() {
    TSaveSettingsResult saved;
    // Must precede the lines below, because SaveSettings works through Settings. Without a load
    // the result keeps its initial Ok, and a second call therefore saves nothing. The store is
    // freed even when the save failed.
    if (Settings && g_loaded)
        saved = SaveSettings();
    g_loaded = false;
    Settings = nullptr;
    g_settings.reset();
    OEMInfo = TOEMInfo{};
    return saved;
}
