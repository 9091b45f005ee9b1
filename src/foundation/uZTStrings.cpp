/*
 * Loads texts from XML language files and serves them by an id that ignores ASCII case. A load
 * parses into a fresh TLanguageData and swaps it in under m_lock only when the whole document was
 * accepted, so a failed load leaves the language in use as it was. Readers take a shared pointer
 * through Current and keep a consistent set even if a load replaces it meanwhile. The free
 * functions forward to one global object and give false, empty or zero results while none exists.
 * GetLanguagesList works without that object, reading just the root attributes of each file.
 */
#include "uZTStrings.h"

#include "uFileUtils.h"
#include "uResources.h"
#include "uStringUtils.h"
#include "uXMLUtils.h"

#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>

namespace {

// A plain white 16 by 11 PNG, for a language file without a flag.
const char kWhiteFlag[] =
    "iVBORw0KGgoAAAANSUhEUgAAABAAAAALCAIAAAD5gJpuAAAACXBIWXMAAAsSAAALEgHS3X78AAAAF0lEQVQokWP8//"
    "8/AymAiSTVoxqGrgYAXlMDE1TxJWUAAAAASUVORK5CYII=";

// The atomic covers only the pointer: callers must be done with the object before
// FreeLanguageObject deletes it.
std::atomic<TXMLLanguage*> g_language{nullptr};

// Gives -1 for anything that isn't a digit of the base: 'a' is 10 in base 16 but -1 in base 10.
int digitValue(char16_t c, int base) {
    int v = -1;
    if (c >= u'0' && c <= u'9')
        v = c - u'0';
    else if (c >= u'a' && c <= u'f')
        v = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        v = c - u'A' + 10;
    return v < base ? v : -1;
}

// A 64-bit integer in decimal, or hexadecimal after "$" or "0x", with an optional sign and
// leading blanks.
bool tryParseInt64(const QString& text, qint64& result) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return false;
    // Decimal stops at the signed limit; hexadecimal takes all 64 bits.
    const quint64 limit = base == 16 ? ~quint64(0) : quint64(1) << 63;
    quint64 value = 0;
    for (; i < n; ++i) {
        const int d = digitValue(text[i].unicode(), base);
        // Tested before multiplying, so the next step can't pass limit: in decimal,
        // 922337203685477580 may still take an 8, which makes 2^63, but not a 9.
        if (d < 0 || value > (limit - quint64(d)) / quint64(base))
            return false;
        value = value * quint64(base) + quint64(d);
    }
    // 2^63 fits only with a minus sign, so "-9223372036854775808" parses and the same digits
    // without the sign don't.
    if (base == 10 && !negative && value == limit)
        return false;
    // Negating while unsigned avoids signed overflow for that lowest value. Hexadecimal wraps into
    // the sign: "$FFFFFFFFFFFFFFFF" gives -1.
    result = negative ? qint64(0 - value) : qint64(value);
    return true;
}

// A number that does not parse leaves the field as it was.
void readNumber(const QString& text, qint32& field) {
    qint64 value = 0;
    // Only the low 32 bits are kept, so "4294967295" is stored as -1.
    if (tryParseInt64(text, value))
        field = qint32(quint32(quint64(value)));
}

// The content of a "String" element: nothing, or one text or character-data node.
bool elementText(const QDomElement& element, QString& text) {
    const QDomNodeList children = element.childNodes();
    if (children.isEmpty()) {
        text.clear();
        return true;
    }
    const QDomNode only = children.item(0);
    // Nested elements, or text mixed with other nodes, are refused, and ParseLanguage then rejects
    // the whole document.
    if (children.count() != 1 || !(only.isText() || only.isCDATASection()))
        return false;
    text = only.nodeValue();
    return true;
}

} // namespace

TXMLLanguage::TXMLLanguage() : m_data(std::make_shared<const TLanguageData>()) {}

std::shared_ptr<TLanguageData> TXMLLanguage::ParseLanguage(const QDomDocument& document,
                                                           const QString& defaultName) const {
    const QDomElement root = document.documentElement();
    if (root.isNull())
        return nullptr;
    // The numbers start from the language in use, so an attribute that doesn't parse keeps the
    // current value. A missing or empty one doesn't: its default text below parses and is stored.
    const auto current = Current();
    auto data = std::make_shared<TLanguageData>();
    data->CurrentLanguage = current->CurrentLanguage;
    data->Charset = current->Charset;
    data->CodePage = current->CodePage;
    data->LocaleId = current->LocaleId;

    data->LanguageName = GetAttrDef(root, QStringLiteral("name"), defaultName);
    readNumber(GetAttrDef(root, QStringLiteral("CodePage"), QStringLiteral("0")), data->CodePage);
    readNumber(GetAttrDef(root, QStringLiteral("LocaleId"), QStringLiteral("0")), data->LocaleId);
    data->RightToLeft =
        SameTextAscii(GetAttrDef(root, QStringLiteral("BiDiMode"), QStringLiteral("LeftToRight")),
                      QStringLiteral("RightToLeft"));
    readNumber(GetAttrDef(root, QStringLiteral("Charset"), QStringLiteral("1")), data->Charset);

    const QString nameAttr = QStringLiteral("name");
    for (QDomNode child = root.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement() || !SameTextAscii(child.nodeName(), QStringLiteral("string")))
            continue;
        const QDomElement element = child.toElement();
        QString text;
        // Unlike the root's attributes, "name" must be spelled exactly like this; one element with
        // "Name" instead makes the whole load fail.
        if (!element.hasAttribute(nameAttr) || !elementText(element, text))
            return nullptr;
        // GetText upper-cases the id in the same way, so "Ok" and "OK" are one id, and the later
        // element's text is the one found.
        data->Texts.insert(AsciiUpperCase(element.attribute(nameAttr)), text);
    }
    return data;
}

bool TXMLLanguage::loadFrom(const QByteArray& bytes, const QString& name) {
    QDomDocument document;
    if (!document.setContent(bytes))
        return false;
    auto data = ParseLanguage(document, name);
    if (!data)
        return false;
    // This is the name the caller asked for; LanguageName holds the one the file gives itself.
    data->CurrentLanguage = name;
    m_document = std::move(document);
    // Declared before the lock, so the old data that the swap leaves here is released after the
    // mutex, and readers wait only for the swap.
    std::shared_ptr<const TLanguageData> published = std::move(data);
    std::lock_guard lock(m_lock);
    m_data.swap(published);
    return true;
}

bool TXMLLanguage::LoadLanguage(const QString& name) {
    // The name comes from a setting: it must stay a file inside the language folder.
    if (name.contains(u'/') || name.contains(u'\\') || name == u"..")
        return false;
    try {
        const QString path = LangFolder() + name + QStringLiteral(".xml");
        if (!QFileInfo(path).isFile())
            return false;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // readAll doesn't report a failure itself, so a file read only in part is noticed through
        // error() afterwards.
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return false;
        return loadFrom(bytes, name);
    } catch (...) {
        return false;
    }
}

bool TXMLLanguage::LoadLanguageFromResource(const QString& resName, const QString& name) {
    // Stands outside the try: an exception from LoadResourceBytes reaches the caller, while one
    // raised during parsing gives false.
    const QByteArray bytes = LoadResourceBytes(resName);
    try {
        return loadFrom(bytes, name);
    } catch (...) {
        return false;
    }
}

QString TXMLLanguage::GetText(const QString& id) const {
    return Current()->Texts.value(AsciiUpperCase(id));
}

QString TXMLLanguage::CurrentLanguage() const {
    return Current()->CurrentLanguage;
}
QString TXMLLanguage::LanguageName() const {
    return Current()->LanguageName;
}
qint32 TXMLLanguage::Charset() const {
    return Current()->Charset;
}
qint32 TXMLLanguage::CodePage() const {
    return Current()->CodePage;
}
qint32 TXMLLanguage::LocaleId() const {
    return Current()->LocaleId;
}
bool TXMLLanguage::RightToLeft() const {
    return Current()->RightToLeft;
}

std::shared_ptr<const TLanguageData> TXMLLanguage::Current() const {
    // Held just long enough to copy the pointer; the caller's copy keeps the data alive after a
    // later swap.
    std::lock_guard lock(m_lock);
    return m_data;
}

void TLanguagesListEx2::SortByValues() {
    // Stable, so languages whose names differ only in ASCII case keep the order in which their
    // files were listed.
    std::stable_sort(begin(), end(),
                     [](const TLang& a, const TLang& b) { return CompareTextAscii(a.Name, b.Name) < 0; });
}

void CreateLanguageObject() {
    // A repeated call keeps the existing object and the language loaded in it.
    if (!g_language.load())
        g_language.store(new TXMLLanguage);
}

void FreeLanguageObject() {
    // The pointer is cleared before the object is deleted, so later calls find null, and a second
    // call deletes nothing.
    delete g_language.exchange(nullptr);
}

TXMLLanguage* LanguageObject() {
    return g_language.load();
}

bool LoadLanguage(const QString& name) {
    TXMLLanguage* language = g_language.load();
    return language && language->LoadLanguage(name);
}

bool LoadLanguageFromResource(const QString& resName, const QString& name) {
    TXMLLanguage* language = g_language.load();
    return language && language->LoadLanguageFromResource(resName, name);
}

QString LangText(const QString& id) {
    const TXMLLanguage* language = g_language.load();
    return language ? language->GetText(id) : QString();
}

QString CurrentLanguageName() {
    const TXMLLanguage* language = g_language.load();
    return language ? language->CurrentLanguage() : QString();
}

qint32 LanguageLocaleId() {
    const TXMLLanguage* language = g_language.load();
    return language ? language->LocaleId() : 0;
}

bool LanguageRightToLeft() {
    const TXMLLanguage* language = g_language.load();
    return language && language->RightToLeft();
}

QStringList ListLanguageNames(const QString& folder) {
    QStringList names;
    for (const QString& file : ListFiles(folder.isEmpty() ? LangFolder() : folder))
        names.append(FileNameWithoutExt(file));
    return names;
}

TLanguagesListEx2 GetLanguagesList(const QString& folder) {
    TLanguagesListEx2 list;
    // The paths below are made by plain joining, so the folder must end in a delimiter.
    const QString dir = AddTrailingDelimiter(folder.isEmpty() ? LangFolder() : folder);
    // One record serves every file, so a number that does not parse keeps the previous file's.
    TLang lang;
    for (const QString& name : ListLanguageNames(dir)) {
        const QString path = dir + name + QStringLiteral(".xml");
        // Names arrive without their extension, so one taken from another kind of file may have no
        // .xml to read.
        if (!QFileInfo(path).isFile())
            continue;
        const auto document = XMLFromText(ReadTextFile(path, QStringConverter::Utf8));
        // A file that has no root or doesn't parse is left out without affecting the others.
        if (!document || !document->Active)
            continue;
        const QDomElement root = document->Document.documentElement();
        if (root.isNull())
            continue;
        lang.FileName = name;
        lang.Name = GetAttrDef(root, QStringLiteral("name"), name);
        // The flag stays in its text form; nothing is decoded here.
        lang.FlagImage =
            GetAttrDef(root, QStringLiteral("FlagImage"), QString::fromLatin1(kWhiteFlag)).toLatin1();
        readNumber(GetAttrDef(root, QStringLiteral("Charset"), QStringLiteral("1")), lang.Charset);
        // A missing code page or locale is listed as 1252 or 1033, whereas ParseLanguage takes 0
        // for both.
        readNumber(GetAttrDef(root, QStringLiteral("CodePage"), QStringLiteral("1252")), lang.CodePage);
        readNumber(GetAttrDef(root, QStringLiteral("LocaleID"), QStringLiteral("1033")), lang.LocaleID);
        list.append(lang);
    }
    list.SortByValues();
    return list;
}
