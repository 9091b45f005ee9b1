#include "uPackTranslations.h"

#include "uZTStrings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>
#include <memory>

namespace {

constexpr int kEnglishLocale = 1033;

// The locale ids that have translations of the pack's texts, and the catalogue of each.
struct TPackLocale {
    int LocaleId;
    const char* Catalogue;
};
constexpr TPackLocale kPackLocales[] = {
    {1031, "de"},    {1040, "it"}, {1036, "fr"}, {1049, "ru"}, {1034, "es"},    {1026, "bg"}, {2052, "zh_CN"},
    {1028, "zh_TW"}, {1029, "cs"}, {1030, "da"}, {1043, "nl"}, {1035, "fi"},    {1032, "el"}, {1037, "he"},
    {1038, "hu"},    {1042, "ko"}, {1044, "nb"}, {1045, "pl"}, {2070, "pt_PT"}, {1048, "ro"}, {1053, "sv"},
    {1055, "tr"},    {1058, "uk"}, {1066, "vi"}, {1079, "ka"},
};

// Texts whose disambiguation is a language id come from the loaded language; an id the language
// lacks leaves the class's own English text.
class TLanguageTextTranslator final : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char*, const char* disambiguation, int) const override {
        if (!disambiguation || std::strncmp(disambiguation, "cS", 2) != 0)
            return QString();
        const QString text = LangText(QString::fromLatin1(disambiguation));
        return text.isEmpty() ? QString() : text;
    }
};

struct TPackState {
    std::unique_ptr<TLanguageTextTranslator> Texts;
    std::unique_ptr<QTranslator> Catalogue;
    int LocaleId = kEnglishLocale;
};

TPackState& state() {
    static TPackState s;
    return s;
}

} // namespace

QString PackCatalogueName(int localeId) {
    for (const TPackLocale& locale : kPackLocales)
        if (locale.LocaleId == localeId)
            return QString::fromLatin1(locale.Catalogue);
    return QString();
}

int PackLanguageLocaleId() {
    return state().LocaleId;
}

void ApplyPackLanguage(int localeId) {
    TPackState& s = state();
    // Installed again on every switch: that tells every widget that the texts changed.
    if (s.Texts)
        QCoreApplication::removeTranslator(s.Texts.get());
    else
        s.Texts = std::make_unique<TLanguageTextTranslator>();
    QCoreApplication::installTranslator(s.Texts.get());

    if (localeId == s.LocaleId)
        return;
    if (localeId == kEnglishLocale) {
        // English is the pack's own language.
        if (s.Catalogue)
            QCoreApplication::removeTranslator(s.Catalogue.get());
        s.Catalogue.reset();
        s.LocaleId = kEnglishLocale;
        return;
    }
    const QString name = PackCatalogueName(localeId);
    if (name.isEmpty())
        return;
    auto catalogue = std::make_unique<QTranslator>();
    if (!catalogue->load(QStringLiteral("qtbase_") + name,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    if (s.Catalogue)
        QCoreApplication::removeTranslator(s.Catalogue.get());
    s.Catalogue = std::move(catalogue);
    QCoreApplication::installTranslator(s.Catalogue.get());
    s.LocaleId = localeId;
}
