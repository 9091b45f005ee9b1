/*
 * Guards each change to the list with the mutex that a TLocked view holds.
 */
#include "uThreadList.h"

void TThreadList::Add(TThread* thread) {
    std::lock_guard<std::mutex> locked(m_lock);
    if (!m_list.contains(thread))
        m_list.append(thread);
}

void TThreadList::Remove(TThread* thread) {
    std::lock_guard<std::mutex> locked(m_lock);
    m_list.removeOne(thread);
}
