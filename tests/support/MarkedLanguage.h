#pragma once

#include "TCommandProgress.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A language that is the built-in English with the texts of some ids marked ("[id] " before the
// English), written into a folder of its own and loaded while the object lives: a text shown with
// the mark comes from the language file. The built-in English is loaded again at the end.
class TMarkedLanguage {
public:
    explicit TMarkedLanguage(const QStringList& ids);
    ~TMarkedLanguage();
    TMarkedLanguage(const TMarkedLanguage&) = delete;
    TMarkedLanguage& operator=(const TMarkedLanguage&) = delete;

    bool Loaded() const { return m_loaded; }
    static QString Mark(const QString& id) { return QLatin1Char('[') + id + QStringLiteral("] "); }

    // A progress hook that records the text of every progress window open at each step.
    static TCommandProgress::THook RecordProgressTexts(QStringList& texts);

private:
    QTemporaryDir m_dir;
    bool m_loaded = false;
};
