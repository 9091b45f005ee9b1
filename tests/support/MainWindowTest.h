#pragma once

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TDM_InternalData;
class TLGWMainForm;
class TLWAction;
class TDataModuleImages;
class TTempSettingsRoot;

// What the main window's tests stand on. For the whole test: the English texts, the styles and
// the image module. For each test: settings of its own, a temporary folder and the program's data
// module, with no collection remembered and the thumbnails view chosen.
class TMainWindowTest {
protected:
    TMainWindowTest();
    ~TMainWindowTest();

    // False when the English texts could not be loaded.
    bool SetUpTestCase();
    void TearDownTestCase();
    void SetUpTest();
    void TearDownTest();

    // Makes a collection of items (see CollectionFixture), runs sql on it and opens it; false when
    // it did not open.
    [[nodiscard]] bool OpenItems(int items, const QStringList& sql = {});
    // The next opening returns with the first two items in and holds back the rest, in batches of
    // two on two connections, until something waits for them.
    void HoldItemsLoad();
    // Shows the window at its size from the settings, with the action list updated only when
    // asked, runs the view command and handles the deferred messages. False when the window was
    // not exposed or the command not run.
    [[nodiscard]] static bool ShowOn(TLGWMainForm& form, TLWAction* view);
    // The enabled and checked states of the window's commands, after its action list updated
    // them, with the view of that level active, a file open or not and records selected or not.
    static void VerifyActionStates(TLGWMainForm& form, int level, bool fileOpen, bool selection);

    std::unique_ptr<TTempSettingsRoot> m_root;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TDM_InternalData> m_dm;
    std::unique_ptr<TDataModuleImages> m_images;
};
