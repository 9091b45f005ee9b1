#include "uLWPictureCache.h"

TLWPictureCache::TLWPictureCache(qint64 byteLimit, int countLimit)
    : m_byteLimit(byteLimit), m_countLimit(countLimit) {}

void TLWPictureCache::SetLimits(qint64 byteLimit, int countLimit) {
    m_byteLimit = byteLimit;
    m_countLimit = countLimit;
    Evict();
}

std::optional<QByteArray> TLWPictureCache::Find(int field, qint64 key) {
    const auto it = m_map.find(TEntryKey{field, key});
    if (it == m_map.end())
        return std::nullopt;
    m_entries.splice(m_entries.begin(), m_entries, it->second);
    return it->second->Picture;
}

void TLWPictureCache::Insert(int field, qint64 key, const QByteArray& picture) {
    const TEntryKey entryKey{field, key};
    if (const auto it = m_map.find(entryKey); it != m_map.end()) {
        m_bytes -= it->second->Picture.size();
        m_entries.erase(it->second);
        m_map.erase(it);
    }
    if (picture.size() > m_byteLimit)
        return;
    m_entries.push_front(TEntry{entryKey, picture});
    m_map.emplace(entryKey, m_entries.begin());
    m_bytes += picture.size();
    Evict();
}

void TLWPictureCache::RemoveKey(qint64 key) {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->Key.Key == key) {
            m_bytes -= it->Picture.size();
            m_map.erase(it->Key);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

void TLWPictureCache::Clear() noexcept {
    m_entries.clear();
    m_map.clear();
    m_bytes = 0;
}

void TLWPictureCache::Evict() {
    while (!m_entries.empty() && (m_bytes > m_byteLimit || (m_countLimit > 0 && Count() > m_countLimit))) {
        m_bytes -= m_entries.back().Picture.size();
        m_map.erase(m_entries.back().Key);
        m_entries.pop_back();
    }
}
