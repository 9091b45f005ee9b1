#include "TTempSettingsRoot.h"

#include "TRegistry.h"

TTempSettingsRoot::TTempSettingsRoot() : m_previous(TRegistry::UserRootFolderOverride()) {
    // Never let a test write into the user's real settings.
    if (!m_dir.isValid())
        qFatal("Cannot create a temporary settings root: %s", qPrintable(m_dir.errorString()));
    TRegistry::SetUserRootFolder(Path());
}

TTempSettingsRoot::~TTempSettingsRoot() {
    TRegistry::SetUserRootFolder(m_previous);
}

QString TTempSettingsRoot::Path() const {
    return m_dir.path() + u'/';
}
