/*
 * Scans the items front to back, so the first of several equal names wins.
 */
#include "TEditRepository.h"

TEditRepositoryItem* TEditRepository::Find(const QString& name) const {
    for (const auto& item : m_items)
        if (item->Name().compare(name, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}
