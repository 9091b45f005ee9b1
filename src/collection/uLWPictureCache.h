#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <list>
#include <optional>
#include <unordered_map>
#include <vector>

// The one cache of a data set's pictures: the file bytes of pictures read by key, and pictures
// decoded and scaled to the size a view asked for, keyed by item key, field and size. Bounded in
// bytes (a decoded picture costs its pixels) and optionally by count; the least recently used
// entry goes first. User-interface thread only.
class TLWPictureCache {
public:
    explicit TLWPictureCache(qint64 byteLimit = 32 * 1024 * 1024, int countLimit = 0);

    // countLimit 0 means no bound by count. Shrinks at once to fit.
    void SetLimits(qint64 byteLimit, int countLimit);
    qint64 ByteLimit() const noexcept { return m_byteLimit; }
    int CountLimit() const noexcept { return m_countLimit; }

    // The picture bytes of a field of the row with the key, if kept; it becomes the most recent.
    std::optional<QByteArray> Find(int field, qint64 key);
    // A picture larger than the byte bound is not kept.
    void Insert(int field, qint64 key, const QByteArray& picture);

    // The picture of a field of the row with the key decoded for size, if kept; it becomes the
    // most recent.
    std::optional<QImage> FindImage(int field, qint64 key, QSize size);
    // Keeps a decoded picture (a null image records a picture that cannot be shown at all).
    void InsertImage(int field, qint64 key, QSize size, const QImage& image);

    // Drops everything kept of the row with the key (its bytes and its decoded pictures).
    void RemoveKey(qint64 key);
    // The same for the rows with the keys, in one pass over what is kept.
    void RemoveKeys(std::vector<qint64> keys);
    void Clear() noexcept;
    // Changes whenever kept pictures are dropped because they changed (RemoveKey, Clear), so that
    // a picture decoded from bytes read before can be told from a current one.
    quint64 Generation() const noexcept { return m_generation; }

    qint64 Bytes() const noexcept { return m_bytes; }
    int Count() const noexcept { return int(m_map.size()); }

private:
    struct TEntryKey {
        int Field;
        qint64 Key;
        int Width; // 0 x 0 for the file bytes
        int Height;
        bool operator==(const TEntryKey&) const = default;
    };
    struct THash {
        size_t operator()(const TEntryKey& k) const noexcept {
            return std::hash<qint64>()(k.Key) ^ (size_t(k.Field) * 0x9E3779B97F4A7C15ull) ^
                   (size_t(k.Width) << 20) ^ (size_t(k.Height) << 40);
        }
    };
    struct TEntry {
        TEntryKey Key;
        QByteArray Picture;
        QImage Image;
        qint64 Cost;
    };
    void Put(const TEntryKey& key, TEntry entry);
    TEntry* Touch(const TEntryKey& key);
    void Evict();

    std::list<TEntry> m_entries; // most recent first
    std::unordered_map<TEntryKey, std::list<TEntry>::iterator, THash> m_map;
    qint64 m_byteLimit;
    int m_countLimit;
    qint64 m_bytes = 0;
    quint64 m_generation = 0;
};
