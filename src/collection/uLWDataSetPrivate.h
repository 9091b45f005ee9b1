// What the pieces of TLWDataSet share: raising its error, the read scope, the load event and ChangeAll.
#pragma once

#include "uDatabaseError.h"
#include "uLWDataSet.h"

#include <QEvent>
#include <malloc.h>

namespace LWDataSetPrivate {

[[noreturn]] inline void Raise(const QString& message) {
    throw EDataSetError(message);
}

// After rows were read on worker threads. Each reader thread allocates from a malloc arena of its
// own, and what it freed there (rows read aside, texts of its pools, statement buffers) stays
// mapped: the user-interface thread, which holds the rows from now on, never allocates from those
// arenas. Handing the free pages back keeps them from counting against the program for good.
inline void ReturnReadersMemory() noexcept {
    malloc_trim(0);
}

// Sets the row the fields read from while a row is read in, calculated or filtered, and puts
// the previous one back at the end of the scope.
template <typename Mode> class TReadScope {
public:
    TReadScope(QVariant*& row, Mode& mode, QVariant* newRow, Mode newMode)
        : m_row(row), m_mode(mode), m_savedRow(row), m_savedMode(mode) {
        row = newRow;
        mode = newMode;
    }
    ~TReadScope() {
        m_row = m_savedRow;
        m_mode = m_savedMode;
    }
    TReadScope(const TReadScope&) = delete;
    TReadScope& operator=(const TReadScope&) = delete;

private:
    QVariant*& m_row;
    Mode& m_mode;
    QVariant* m_savedRow;
    Mode m_savedMode;
};

// Wakes the data set on its own thread when a worker has read a batch.
class TLoadEvent : public QEvent {
public:
    explicit TLoadEvent(int generation) : QEvent(EventType()), Generation(generation) {}
    static QEvent::Type EventType() {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    const int Generation;
};

} // namespace LWDataSetPrivate

template <typename F> void TLWDataSet::ChangeAll(F&& change) {
    const bool notify = Notify();
    if (notify)
        Q_EMIT AboutToReset();
    change();
    if (notify)
        Q_EMIT ResetDone();
}
