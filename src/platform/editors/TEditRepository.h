#pragma once

#include "TEditRepositoryItem.h"

#include <QString>
#include <memory>
#include <vector>

// Owns the configured editors of a data module; windows refer to them and never free them.
class TEditRepository {
public:
    TEditRepository() = default;
    TEditRepository(const TEditRepository&) = delete;
    TEditRepository& operator=(const TEditRepository&) = delete;

    // Creates an item of kind T named name; the repository owns it.
    template <typename T, typename... Args> T* Add(const QString& name, Args&&... args) {
        auto item = std::make_unique<T>(name, std::forward<Args>(args)...);
        T* result = item.get();
        m_items.push_back(std::move(item));
        return result;
    }

    int Count() const noexcept { return int(m_items.size()); }
    TEditRepositoryItem* Item(int index) const { return m_items[size_t(index)].get(); }
    // The item with the name (letter case ignored); null when there is none.
    TEditRepositoryItem* Find(const QString& name) const;

private:
    std::vector<std::unique_ptr<TEditRepositoryItem>> m_items;
};
