#pragma once

#include <QByteArray>
#include <list>
#include <optional>
#include <unordered_map>

// Pictures read by key, least recently used first out, within a byte and a count bound.
class TLWPictureCache {
public:
    explicit TLWPictureCache(qint64 byteLimit = 32 * 1024 * 1024, int countLimit = 0);

    // countLimit 0 means no bound by count. Shrinks at once to fit.
    void SetLimits(qint64 byteLimit, int countLimit);
    qint64 ByteLimit() const noexcept { return m_byteLimit; }
    int CountLimit() const noexcept { return m_countLimit; }

    // The picture of a field of the row with the key, if kept; it becomes the most recent.
    std::optional<QByteArray> Find(int field, qint64 key);
    // A picture larger than the byte bound is not kept.
    void Insert(int field, qint64 key, const QByteArray& picture);
    void RemoveKey(qint64 key);
    void Clear() noexcept;

    qint64 Bytes() const noexcept { return m_bytes; }
    int Count() const noexcept { return int(m_map.size()); }

private:
    struct TEntryKey {
        int Field;
        qint64 Key;
        bool operator==(const TEntryKey&) const = default;
    };
    struct THash {
        size_t operator()(const TEntryKey& k) const noexcept {
            return std::hash<qint64>()(k.Key) ^ (size_t(k.Field) * 0x9E3779B97F4A7C15ull);
        }
    };
    struct TEntry {
        TEntryKey Key;
        QByteArray Picture;
    };
    void Evict();

    std::list<TEntry> m_entries; // most recent first
    std::unordered_map<TEntryKey, std::list<TEntry>::iterator, THash> m_map;
    qint64 m_byteLimit;
    int m_countLimit;
    qint64 m_bytes = 0;
};
