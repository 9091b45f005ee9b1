#pragma once

#include "uDictionaries.h"
#include "uFormat.h"
#include "uOEM.h"

#include <QString>
#include <QVariantList>
#include <array>
#include <memory>

class TZTCustomSettings;

// Every user setting of the program lives here in a program-wide variable: loaded once at
// start-up, changed by the windows on the user-interface thread, written back at the end and
// whenever a window asks for it.

// Values given to every new item.
struct TLGWDefaultValues {
    int Qty = 1;
    QString Condition;
    QString Status;
    QString Packaging;
    QString Location;
    QString Owner;
    QString Store;
    double Rating = 5.0;
    QString Grade;
    QString GradeService;
};

enum TCustomFieldDataType { cfdtText = 0, cfdtInteger = 1, cfdtFloat = 2, cfdtCurrency = 3, cfdtBoolean = 4 };

struct TLGWCustomField {
    QString DisplayName;
    int DataType = cfdtText; // a TCustomFieldDataType
    bool Enabled = false;
};

constexpr int CustomFieldCount = 10;
// Element i belongs to the item column "Custom" + (i + 1).
using TLGWCustomFields = std::array<TLGWCustomField, CustomFieldCount>;

// The main window's views (setting "CurrentView").
enum TMainView { mvThumbnails = 0, mvCards = 1, mvTable = 2, mvShelves = 3, mvQuickStats = 4 };

// One troy ounce in grams: the one constant for every conversion between the two.
constexpr double GramsPerTroyOunce = 31.1035;

// The one settings store: a TZTRegistrySettings on the current user's key named by the branding
// file, created at unit start.
extern TZTCustomSettings* Settings;
extern TOEMInfo OEMInfo;
extern QString SettingsKeyPath;
// "." as decimal separator: for numbers written into SQL text or a catalogue request.
extern TFormatSettings EnglishFormatSettings;

extern TLGWDefaultValues DefaultValues;
extern TLGWDicts Dicts;
extern TLGWCustomFields CustomFields;

extern QString DBPath;
extern bool ThemeNonClientDrawing;
extern int ThemeIndex;
extern int ColorSchemeAccentIndex;
extern QString Currency;
extern int CurrentView;
extern int MainFormLeft;
extern int MainFormTop;
extern int MainFormWidth;
extern int MainFormHeight;
extern bool MainFormMaximized;
extern int ThumbSize;
extern int FrameWidth;
extern bool FrameClosed;
extern int FrameThumbsHeight;
extern bool FrameThumbsClosed;
extern int StatsCurrentView;
extern int StatsGroupByFieldIndex;
extern bool CustomFieldsEnabled;

// Reads every setting into its variable. Raises ERegistryException when a stored value has
// another kind than its setting.
void LoadSettings();
// What SaveSettings did: everything stored, or the file it could not write and why.
struct TSaveSettingsResult {
    bool Ok = true;
    QString File;
    QString Reason;
};
// Writes every setting from its variable ("DefaultDBFolder" never), all or nothing: when any of
// them cannot be stored (a folder or file that cannot be written, a password that cannot be
// protected) none is written and the result says which file and why.
TSaveSettingsResult SaveSettings();
// The sentence that tells the user a save failed: the language's text formatId with the values of
// what (naming what was not stored) and then the file and the reason; the file and the reason
// alone when the language's text does not take them.
QString SettingsNotSavedText(const QString& formatId, const QVariantList& what,
                             const TSaveSettingsResult& result);
// "DefaultDBFolder", read from the store at each call; empty when absent.
QString GetDefaultDBFolder();
// The user's locale's international currency code, "USD" when the locale has none.
QString GetDefaultCurrency();
QString WeightToText(double grams);
QString MetalName(int metal);
QString CoinTypeName(int coinType);

// The key file under which the proxy password is stored protected.
QString ProtectionKeyFile();

// Unit start: reads the branding file beside the program, opens the settings store under the
// key named by its company and product (removing the temporary files that writes killed part-way
// left in its folders), loads every setting. Raises on a missing or damaged branding file and on a
// stored value of the wrong kind; nothing is written then.
void InitializeDefaults();
// The same with another branding file (tests).
void InitializeDefaults(const QString& brandingFile);
// Unit end: writes every setting back (only when they were loaded) and frees the store. The
// result of that save; Ok when there was nothing to save.
TSaveSettingsResult FinalizeDefaults();
