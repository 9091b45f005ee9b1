#pragma once

#include <QString>
#include <QTemporaryDir>

// Points the current user's registry root at a fresh temporary folder for as long as it lives, then
// gives back the root that was set before and removes the folder.
class TTempSettingsRoot {
public:
    TTempSettingsRoot();
    ~TTempSettingsRoot();
    TTempSettingsRoot(const TTempSettingsRoot&) = delete;
    TTempSettingsRoot& operator=(const TTempSettingsRoot&) = delete;

    // The root folder, ending in "/".
    QString Path() const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};
