#pragma once

#include <QtGlobal>

class TSQLiteConnection;

// Raises a connection's page cache to at least the size given, for as long as it lives, and puts
// it back afterwards (also when the work in between fails). With SQLite's default cache (2 MB) a
// statement or transaction changing many pages writes changed pages out before the commit, and
// syncs the journal first, every few hundred pages; a larger cache keeps them in memory.
class TRaisedPageCache {
public:
    TRaisedPageCache(TSQLiteConnection& db, qint64 kib);
    ~TRaisedPageCache();
    TRaisedPageCache(const TRaisedPageCache&) = delete;
    TRaisedPageCache& operator=(const TRaisedPageCache&) = delete;

private:
    TSQLiteConnection& m_db;
    qint64 m_saved = 0;
    bool m_raised = false;
};
