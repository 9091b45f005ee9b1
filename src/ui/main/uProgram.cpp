#include "uProgram.h"

#include "dmImages.h"
#include "dmInternalData.h"
#include "dmStyles.h"
#include "frmAdd.h"
#include "frmEditSimpleDictionary.h"
#include "frmMain.h"
#include "frmMints.h"
#include "frmOptions.h"
#include "frmPic.h"
#include "frmSorting.h"
#include "frmSplash.h"
#include "uApplication.h"
#include "uDebug.h"
#include "uDefaults.h"
#include "uEndSession.h"
#include "uObjs.h"
#include "uProxyValues.h"
#include "uSpot.h"
#include "uZTStrings.h"

#include <cstdio>
#include <exception>
#include <memory>

namespace {

// Tells the user that the settings written as the program ends were not stored, and where and why:
// in a message on a normal close; at the end of a session, which must not wait for an answer, in
// the error output and the debug log only.
void tellSettingsNotSaved(const TSaveSettingsResult& saved) {
    if (saved.Ok)
        return;
    const QString text = SettingsNotSavedText(QStringLiteral("cSMainSettingsNotSavedFmt"), {}, saved);
    if (EndOfSessionRequested()) {
        std::fprintf(stderr, "Ledgerwick: %s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
        DebugLog(text);
        return;
    }
    ShowErrorMessage(text);
}

} // namespace

TProgramUnits::TProgramUnits() {
    m_units = {
        {"uZTStrings", [] { CreateLanguageObject(); }, [] { FreeLanguageObject(); }},
        {"uDownloader", [] { InitializeProxyValues(); }, [] { FinalizeProxyValues(); }},
        {"uDefaults", [] { InitializeDefaults(); }, [] { tellSettingsNotSaved(FinalizeDefaults()); }},
        {"uObjs", [] { InitializeObjs(); }, [] { FinalizeObjs(); }},
        {"uSpot", [] { InitializeSpot(); }, [] { FinalizeSpot(); }},
        {"dmStyles", [] { InitializeStyles(); }, [] { FinalizeStyles(); }},
        {"frmAdd", [] { InitializeAddForm(); }, [] { FinalizeAddForm(); }},
        {"frmMints", [] { InitializeMintsForm(); }, [] { FinalizeMintsForm(); }},
        {"frmSorting", [] { InitializeSortForm(); }, [] { FinalizeSortForm(); }},
        {"frmOptions", [] { InitializeOptionsForm(); }, [] { FinalizeOptionsForm(); }},
    };
}

TProgramUnits::~TProgramUnits() {
    Finalize();
}

void TProgramUnits::Initialize() {
    while (m_started < m_units.size()) {
        // Counted before it runs: a unit that fails half way still gets its end call.
        const Unit& unit = m_units[m_started++];
        unit.initialize();
    }
}

void TProgramUnits::Finalize() {
    while (m_started > 0) {
        --m_started;
        m_units[m_started].finalize();
    }
}

namespace {

QString errorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

int RunProgram(int& argc, char** argv) {
    InstallEndSessionHandlers();
    TLGWApplication app(argc, argv);
    ConnectEndSession();

    TProgramUnits units;
    std::unique_ptr<TDataModuleImages> imageModule;
    std::unique_ptr<TDM_InternalData> dataModule;
    std::unique_ptr<TLGWMainForm> mainForm;
    int exitCode = 0;
    std::exception_ptr failure;
    try {
        units.Initialize();

        SplashForm = new TSplashForm();
        SplashForm->show();
        QCoreApplication::processEvents();

        imageModule = std::make_unique<TDataModuleImages>();
        DataModuleImages = imageModule.get();
        // "Show full size" of the picture editors opens the picture viewer over the window in use.
        TDataModuleImages::SetPictureViewer(
            [](const TImagePicture& picture) { ShowPictureModal(QApplication::activeWindow(), picture); });
        RegisterDictionaryEditor();
        dataModule = std::make_unique<TDM_InternalData>();
        DM_InternalData = dataModule.get();
        // The items are valued at the program's spot prices; the main window hears of new prices
        // and has the items re-valued from memory.
        dataModule->SetPriceSource(
            [](TMetal metal) { return SpotPrices ? SpotPrices->PriceOf(metal) : 0.0; });
        mainForm = std::make_unique<TLGWMainForm>();
        mainForm->show();
        if (!EndOfSessionRequested())
            exitCode = app.exec();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Nothing is written over the settings: the unit that holds them only saves what it loaded.
        ShowErrorMessage(errorText(failure));
        exitCode = 1;
    }
    units.Finalize();
    // The windows and data modules go last, the main window first, then the modules in the reverse
    // order of their making; the collection file closes with its module.
    mainForm.reset();
    DM_InternalData = nullptr;
    dataModule.reset();
    DataModuleImages = nullptr;
    TDataModuleImages::SetPictureViewer({});
    TDataModuleImages::SetDictionaryEditor({});
    imageModule.reset();
    delete SplashForm.data();
    return exitCode;
}
