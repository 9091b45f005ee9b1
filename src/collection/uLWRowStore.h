#pragma once

#include <QVariant>
#include <memory>
#include <vector>

// The memory of a data set's rows: rows of one width cut from large blocks, so that reading
// many rows costs few allocations and few page faults. A released row's slot is used again.
class TLWRowStore {
public:
    explicit TLWRowStore(size_t width = 0) : m_width(width ? width : 1) {}
    // A store for about rowsHint rows: its first block holds no more than that (a store that
    // takes a small batch of rows keeps no large block mostly empty).
    TLWRowStore(size_t width, size_t rowsHint) : m_width(width ? width : 1), m_rowsHint(rowsHint) {}
    TLWRowStore(TLWRowStore&&) noexcept = default;
    TLWRowStore& operator=(TLWRowStore&&) noexcept = default;
    ~TLWRowStore() = default;

    size_t Width() const noexcept { return m_width; }
    // A row whose values are all Null.
    QVariant* Allocate();
    // Clears the row's values; its slot serves a later row.
    void Release(QVariant* row);
    void Clear() noexcept;
    // Takes over the rows of other (of the same width) and its free slots; rows already handed
    // out keep their addresses. Other is left empty.
    void Adopt(TLWRowStore&& other);

private:
    struct TBlock {
        QVariant* Values = nullptr;
        size_t Count = 0;
        TBlock(size_t count, size_t bytes);
        ~TBlock();
        TBlock(const TBlock&) = delete;
        TBlock& operator=(const TBlock&) = delete;
    };
    size_t m_width;
    size_t m_rowsHint = 0;
    size_t m_rowsInLast = 0;
    size_t m_usedInLast = 0;
    std::vector<std::unique_ptr<TBlock>> m_blocks;
    std::vector<QVariant*> m_free;
};
