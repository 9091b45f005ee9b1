#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

// One loaded language. Published languages are never changed again: a switch builds a new one
// aside and swaps it in, so a lookup on any thread sees either the old or the new table whole.
struct TLanguageData {
    QString CurrentLanguage; // the name it was loaded under
    QString LanguageName;    // display name from the root attribute "name"
    qint32 Charset = 0;
    qint32 CodePage = 0;
    qint32 LocaleId = 0;
    bool RightToLeft = false;
    QHash<QString, QString> Texts; // upper-cased id -> text
};

// The user-interface texts of the loaded language. Languages are loaded on the user-interface
// thread only; GetText and the field reads may be called from any thread.
class TXMLLanguage {
public:
    TXMLLanguage();

    // Reads document into a new language; numbers that do not parse keep the current
    // language's values. Nothing when the document breaks the language format.
    std::shared_ptr<TLanguageData> ParseLanguage(const QDomDocument& document,
                                                 const QString& defaultName) const;
    // Loads LangFolder() + name + ".xml". On any failure the current language stays as it was.
    bool LoadLanguage(const QString& name);
    // Loads a built-in resource under name. Raises EResNotFound when there is no such resource.
    bool LoadLanguageFromResource(const QString& resName, const QString& name);
    // The text of id in any case; empty when the language lacks it.
    QString GetText(const QString& id) const;

    // The document of the language loaded last (user-interface thread only).
    const QDomDocument& Document() const { return m_document; }
    QString CurrentLanguage() const;
    QString LanguageName() const;
    qint32 Charset() const;
    qint32 CodePage() const;
    qint32 LocaleId() const;
    bool RightToLeft() const;
    // The language as it stands now; stays valid and unchanged however long it is held.
    std::shared_ptr<const TLanguageData> Current() const;

private:
    bool loadFrom(const QByteArray& bytes, const QString& name);

    QDomDocument m_document;
    mutable std::mutex m_lock;
    std::shared_ptr<const TLanguageData> m_data;
};

// One language file, as the options window lists it.
struct TLang {
    QString FileName; // base name of the file
    QString Name;     // display name
    qint32 Charset = 0;
    qint32 CodePage = 0;
    qint32 LocaleID = 0;
    QByteArray FlagImage; // Base64 text of a PNG flag
};

class TLanguagesListEx2 : public QList<TLang> {
public:
    // By Name, ignoring ASCII case.
    void SortByValues();
};

// The one language object of the program: start-up creates it, the end of the program frees it.
// Without it the functions below give empty texts and defaults.
void CreateLanguageObject();
void FreeLanguageObject();
TXMLLanguage* LanguageObject();

bool LoadLanguage(const QString& name);
bool LoadLanguageFromResource(const QString& resName, const QString& name);
// The lookup every window and worker uses.
QString LangText(const QString& id);
QString CurrentLanguageName();
qint32 LanguageLocaleId();
bool LanguageRightToLeft();
// Base names of all files in folder (default LangFolder()), whatever their extension.
QStringList ListLanguageNames(const QString& folder = {});
// Every language file of folder (default LangFolder()) that parses, sorted by display name.
TLanguagesListEx2 GetLanguagesList(const QString& folder = {});
