#pragma once

#include <QList>
#include <mutex>

class TThread;

// The threads of a runner in the order they were added, behind the program's one lock. Adding a
// thread that is already listed does nothing.
class TThreadList {
public:
    // The list, held locked for as long as this object lives.
    class TLocked {
    public:
        TLocked(std::mutex& lock, const QList<TThread*>& list) : m_lock(lock), m_list(list) {}
        qsizetype Count() const { return m_list.size(); }
        bool IsEmpty() const { return m_list.isEmpty(); }
        TThread* operator[](qsizetype index) const { return m_list.at(index); }
        QList<TThread*>::const_iterator begin() const { return m_list.cbegin(); }
        QList<TThread*>::const_iterator end() const { return m_list.cend(); }

    private:
        std::unique_lock<std::mutex> m_lock;
        const QList<TThread*>& m_list;
    };

    TLocked LockList() const { return TLocked(m_lock, m_list); }
    void Add(TThread* thread);
    void Remove(TThread* thread);

private:
    // A standard mutex rather than QMutex so that the race detector sees it.
    mutable std::mutex m_lock;
    QList<TThread*> m_list;
};
