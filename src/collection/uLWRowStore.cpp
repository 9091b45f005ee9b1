#include "uLWRowStore.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace {
// Blocks are whole huge pages, so the kernel can back them with few page faults.
constexpr size_t BlockBytes = size_t(2) << 20;
constexpr size_t PageBytes = 4096;
} // namespace

TLWRowStore::TBlock::TBlock(size_t count, size_t bytes) : Count(count) {
    // A whole block is a huge page; a smaller one is rounded up to whole pages.
    const size_t alignment = bytes >= BlockBytes ? BlockBytes : PageBytes;
    const size_t size = (bytes + alignment - 1) / alignment * alignment;
    void* memory = std::aligned_alloc(alignment, size);
    if (!memory)
        throw std::bad_alloc();
    if (alignment == BlockBytes)
        madvise(memory, size, MADV_HUGEPAGE);
    Values = static_cast<QVariant*>(memory);
    for (size_t i = 0; i < count; ++i)
        new (Values + i) QVariant();
}

TLWRowStore::TBlock::~TBlock() {
    for (size_t i = 0; i < Count; ++i)
        Values[i].~QVariant();
    std::free(Values);
}

QVariant* TLWRowStore::Allocate() {
    if (!m_free.empty()) {
        QVariant* row = m_free.back();
        m_free.pop_back();
        return row;
    }
    if (m_usedInLast == m_rowsInLast) {
        // SQLite's bound of 2000 columns keeps a row far below a block.
        size_t rows = BlockBytes / (m_width * sizeof(QVariant));
        if (m_blocks.empty() && m_rowsHint > 0)
            rows = std::min(rows, m_rowsHint);
        m_blocks.push_back(std::make_unique<TBlock>(rows * m_width, rows * m_width * sizeof(QVariant)));
        m_rowsInLast = rows;
        m_usedInLast = 0;
    }
    return m_blocks.back()->Values + (m_usedInLast++) * m_width;
}

void TLWRowStore::Release(QVariant* row) {
    for (size_t i = 0; i < m_width; ++i)
        row[i] = QVariant();
    m_free.push_back(row);
}

void TLWRowStore::Clear() noexcept {
    m_blocks.clear();
    m_free.clear();
    m_rowsInLast = 0;
    m_usedInLast = 0;
}

void TLWRowStore::Adopt(TLWRowStore&& other) {
    if (&other == this || other.m_blocks.empty())
        return;
    // The last block of this store keeps taking new rows; the other's unused tail becomes free.
    TBlock& otherLast = *other.m_blocks.back();
    for (size_t i = other.m_usedInLast; i < other.m_rowsInLast; ++i)
        m_free.push_back(otherLast.Values + i * m_width);
    m_free.insert(m_free.end(), other.m_free.begin(), other.m_free.end());
    m_blocks.insert(m_blocks.begin(), std::make_move_iterator(other.m_blocks.begin()),
                    std::make_move_iterator(other.m_blocks.end()));
    other.m_blocks.clear();
    other.Clear();
}
