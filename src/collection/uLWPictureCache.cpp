/*
 * Pairs a list ordered by recency with a hash map that points into it; both always hold the same
 * entries, and m_bytes is the sum of their costs. Lookups go through Touch, which moves a hit to
 * the front, and inserts through Put, which ends in Evict trimming from the back.
 */
#include "uLWPictureCache.h"

#include <algorithm>

namespace {
// What an entry without bytes of its own costs: its bookkeeping.
constexpr qint64 EntryOverhead = 64;
} // namespace

TLWPictureCache::TLWPictureCache(qint64 byteLimit, int countLimit)
    : m_byteLimit(byteLimit), m_countLimit(countLimit) {}

void TLWPictureCache::SetLimits(qint64 byteLimit, int countLimit) {
    m_byteLimit = byteLimit;
    m_countLimit = countLimit;
    Evict();
}

TLWPictureCache::TEntry* TLWPictureCache::Touch(const TEntryKey& key) {
    const auto it = m_map.find(key);
    if (it == m_map.end())
        return nullptr;
    // Splicing relinks the node without copying it, so the iterator held in the map stays valid.
    m_entries.splice(m_entries.begin(), m_entries, it->second);
    return &*it->second;
}

void TLWPictureCache::Put(const TEntryKey& key, TEntry entry) {
    // The old entry goes first, even when its replacement then proves too large to keep.
    if (const auto it = m_map.find(key); it != m_map.end()) {
        m_bytes -= it->second->Cost;
        m_entries.erase(it->second);
        m_map.erase(it);
    }
    // Placed at the front, such an entry would make Evict empty the whole cache before dropping it
    // too.
    if (entry.Cost > m_byteLimit)
        return;
    m_bytes += entry.Cost;
    m_entries.push_front(std::move(entry));
    m_map.emplace(key, m_entries.begin());
    Evict();
}

std::optional<QByteArray> TLWPictureCache::Find(int field, qint64 key) {
    if (const TEntry* entry = Touch(TEntryKey{field, key, 0, 0}))
        return entry->Picture;
    return std::nullopt;
}

void TLWPictureCache::Insert(int field, qint64 key, const QByteArray& picture) {
    const TEntryKey entryKey{field, key, 0, 0};
    Put(entryKey, TEntry{entryKey, picture, QImage(), picture.size()});
}

std::optional<QImage> TLWPictureCache::FindImage(int field, qint64 key, QSize size) {
    // Size 0 x 0 is the key of the file bytes, so it must not reach the lookup.
    if (size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    if (const TEntry* entry = Touch(TEntryKey{field, key, size.width(), size.height()}))
        return entry->Image;
    return std::nullopt;
}

void TLWPictureCache::InsertImage(int field, qint64 key, QSize size, const QImage& image) {
    if (size.width() <= 0 || size.height() <= 0)
        return;
    const TEntryKey entryKey{field, key, size.width(), size.height()};
    // A null image has 0 bytes and is charged 64, so such records still count towards the byte
    // limit.
    Put(entryKey, TEntry{entryKey, QByteArray(), image, qMax(qint64(image.sizeInBytes()), EntryOverhead)});
}

void TLWPictureCache::RemoveKey(qint64 key) {
    RemoveKeys({key});
}

void TLWPictureCache::RemoveKeys(std::vector<qint64> keys) {
    if (keys.empty())
        return;
    // Raised even if nothing is cached for the keys: a decode from the old bytes may still be
    // running.
    ++m_generation;
    std::sort(keys.begin(), keys.end());
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (std::binary_search(keys.begin(), keys.end(), it->Key.Key)) {
            m_bytes -= it->Cost;
            m_map.erase(it->Key);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

void TLWPictureCache::Clear() noexcept {
    ++m_generation;
    m_entries.clear();
    m_map.clear();
    m_bytes = 0;
}

void TLWPictureCache::Evict() {
    // With a limit of 100 and costs 60 (newest) and 50, the total 110 drops the 50 and stops at
    // 60.
    while (!m_entries.empty() && (m_bytes > m_byteLimit || (m_countLimit > 0 && Count() > m_countLimit))) {
        m_bytes -= m_entries.back().Cost;
        // The key lives in the list node, so the map entry must go before the node does.
        m_map.erase(m_entries.back().Key);
        m_entries.pop_back();
    }
}
