#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <unordered_map>

// Short texts that repeat down a column (pick-list values, countries, years) read as one shared
// string instead of one allocation per row.
class TLWTextPool {
public:
    QString Text(const char* utf8, qsizetype bytes);

private:
    static constexpr qsizetype LongestShared = 64;
    static constexpr size_t MostTexts = 1024;
    struct THash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept {
            return std::hash<std::string_view>()(text);
        }
    };
    std::unordered_map<std::string, QString, THash, std::equal_to<>> m_texts;
};
