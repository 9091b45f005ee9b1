#include "uRaisedPageCache.h"

#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"

#include <exception>

TRaisedPageCache::TRaisedPageCache(TSQLiteConnection& db, qint64 kib) : m_db(db) {
    TSQLiteStatement size(db, QStringLiteral("PRAGMA cache_size"));
    TSQLiteStatement page(db, QStringLiteral("PRAGMA page_size"));
    if (!size.Step() || !page.Step())
        return;
    m_saved = size.ColumnInt64(0);
    // Positive: pages; negative: KiB.
    const qint64 held = m_saved >= 0 ? m_saved * page.ColumnInt64(0) / 1024 : -m_saved;
    if (held >= kib)
        return;
    db.Execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kib));
    m_raised = true;
}

TRaisedPageCache::~TRaisedPageCache() {
    if (!m_raised)
        return;
    try {
        m_db.Execute(QStringLiteral("PRAGMA cache_size = %1").arg(m_saved));
    } catch (const std::exception&) {
        // The connection keeps the larger cache until it closes; nothing else depends on it.
    }
}
