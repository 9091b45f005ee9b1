#pragma once

#include "frmAbstractLayoutForm.h"

#include <QPalette>
#include <QSet>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class TCustomEdit;

// The options window: language, currency, theme and accent, the ten custom fields, the default
// values of new items and the internet connection. It reads the in-memory settings when made and
// writes and saves them only on OK, all or nothing. A theme is previewed in the main window and a
// language applied at once while it is open; whatever closes it without OK (Cancel, Escape, the
// close box) puts back the language, the texts, the reading order and the theme it found, whoever
// opened it.
class TOptionsForm : public TAbstractLayoutForm {
    Q_OBJECT

public:
    TOptionsForm(TCreateKey key, QWidget* owner);

    void Localize() override;
    // Loads and applies a language at once: this window's texts and the main window's.
    void SetLanguage(const QString& name);

    // Components, by the names the program gives them.
    QTabWidget* TabControl = nullptr;
    QWidget* tsGeneral = nullptr;
    QWidget* tsCustomFields = nullptr;
    QWidget* tsDefaultValues = nullptr;
    QWidget* tsProxySettings = nullptr;
    QComboBox* cbLang = nullptr;
    QComboBox* cbCurrency = nullptr;
    QComboBox* cbTheme = nullptr;
    QComboBox* cbColorSchemeAccent = nullptr;
    QCheckBox* cbEnableCustomFields = nullptr;
    QTreeWidget* TLCustomFields = nullptr;
    QLabel* lDefaultValuesDesc = nullptr;
    QWidget* vgDefaultValues = nullptr;
    // The ten rows of the default values, in the order of DefaultValues' fields as listed.
    enum TDefaultRow {
        vgDefaultValuesRowQty,
        vgDefaultValuesRowCondition,
        vgDefaultValuesRowStatus,
        vgDefaultValuesRowPackaging,
        vgDefaultValuesRowLocation,
        vgDefaultValuesRowOwner,
        vgDefaultValuesRowStore,
        vgDefaultValuesRowRating,
        vgDefaultValuesRowGrade,
        vgDefaultValuesRowGradeService,
        DefaultRowCount
    };
    QLabel* DefaultRowCaption[DefaultRowCount] = {};
    TCustomEdit* DefaultRowEditor[DefaultRowCount] = {};
    QRadioButton* rbDirect = nullptr;
    QRadioButton* rbProxy = nullptr;
    QGroupBox* lgProxy = nullptr;
    QLineEdit* edtProxyHost = nullptr;
    QSpinBox* seProxyPort = nullptr;
    QCheckBox* cbProxyAuth = nullptr;
    QLineEdit* edtProxyUsername = nullptr;
    QLineEdit* edtProxyPassword = nullptr;
    QLabel* lLanguage = nullptr;
    QLabel* lCurrency = nullptr;
    QLabel* lTheme = nullptr;
    QLabel* lThemeColor = nullptr;
    QLabel* lProxyHost = nullptr;
    QLabel* lProxyPort = nullptr;
    QLabel* lProxyUsername = nullptr;
    QLabel* lProxyPassword = nullptr;

    // Custom-field list columns.
    enum { TLCustomFieldsColDisplayName = 0, TLCustomFieldsColType = 1 };
    // The data-type chooser of a custom-field row.
    QComboBox* CustomFieldType(int row) const;

    // Closing without OK puts back what the window found.
    void done(int result) override;

protected:
    void FormCreate() override;
    void btnOKClick() override;
    void customEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void CreateGeneralTab();
    void CreateCustomFieldsTab();
    void CreateDefaultValuesTab();
    void CreateProxyTab();
    void LoadLanguages();
    void LoadValues();
    void UpdateEnabledStates();
    void ThemeChanged();
    void LanguageChanged();
    // Refuses a value on OK: names the field, shows its tab and gives it the focus.
    void Refuse(QWidget* tab, QWidget* field, const QString& caption, const QString& reasonId);
    bool CheckInput();
    void RestoreFound();

    // What the window found when it opened, put back when it closes without OK.
    QString m_foundLanguage;
    QPalette m_foundPalette;
    bool m_previewed = false;
    bool m_loading = false;
    bool m_restored = false;
    // Values loaded, for the checks of values the user did not change.
    QVariant m_loadedDefault[DefaultRowCount];
    QSet<int> m_touchedDefaults;
    bool m_proxyTouched = false;
};

// The options window over owner, on its first tab or on the connection tab, shown modally; its
// result.
int ShowOptions(QWidget* owner, bool connectionTab = false);
// Unit start and end: the options window becomes the main window's Options command and the add
// window's proxy settings.
void InitializeOptionsForm();
void FinalizeOptionsForm();
// Loads a language by its file's name; English comes from the built-in texts when the language
// folder has no file of it. False when nothing was loaded.
bool LoadLanguageOrBuiltIn(const QString& name);
