/*
 * Decodes UTF-8 text, sharing one QString among equal texts of up to 64 bytes; once 1024 are kept,
 * new ones are decoded without being stored.
 */
#include "uLWTextPool.h"

QString TLWTextPool::Text(const char* utf8, qsizetype bytes) {
    if (bytes > LongestShared)
        return QString::fromUtf8(utf8, bytes);
    const std::string_view key(utf8 ? utf8 : "", size_t(bytes));
    if (const auto it = m_texts.find(key); it != m_texts.end())
        return it->second;
    QString text = QString::fromUtf8(utf8, bytes);
    if (m_texts.size() < MostTexts)
        m_texts.emplace(std::string(key), text);
    return text;
}
