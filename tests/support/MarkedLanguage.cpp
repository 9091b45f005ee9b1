/*
 * Writes a copy of the English language XML with marks in chosen strings and makes it the current
 * language. m_loaded turns true only if every id was found, the file was written whole and the
 * language loaded.
 */
#include "MarkedLanguage.h"

#include "uFileUtils.h"
#include "uResources.h"
#include "uZTStrings.h"

#include <QApplication>
#include <QFile>
#include <QProgressDialog>

TMarkedLanguage::TMarkedLanguage(const QStringList& ids) {
    QByteArray xml = LoadResourceBytes(QStringLiteral("ENGLISHLANG"));
    for (const QString& id : ids) {
        const QByteArray start = "<String name=\"" + id.toLatin1() + "\">";
        const qsizetype at = xml.indexOf(start);
        if (at < 0)
            return;
        // The mark goes right behind the opening tag, so it begins the text and leaves the tags
        // intact for the next search.
        xml.insert(at + start.size(), Mark(id).toUtf8());
    }
    SetLangFolderOverride(m_dir.path() + QLatin1Char('/'));
    QFile file(LangFolder() + QStringLiteral("Marked.xml"));
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
        return;
    // Closing flushes the XML to disk before LoadLanguage reads it.
    file.close();
    m_loaded = LoadLanguage(QStringLiteral("Marked"));
}

TCommandProgress::THook TMarkedLanguage::RecordProgressTexts(QStringList& texts) {
    // The hook holds the list by reference, so texts must outlive it.
    return [&texts](qint64, qint64) {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(widget))
                texts << progress->labelText();
        return true;
    };
}

TMarkedLanguage::~TMarkedLanguage() {
    SetLangFolderOverride(QString());
    LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English"));
}
