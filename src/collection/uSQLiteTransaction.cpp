#include "uSQLiteTransaction.h"

#include "uSQLiteConnection.h"

#include <QStringLiteral>

TSQLiteTransaction::TSQLiteTransaction(TSQLiteConnection& connection, bool immediate)
    : m_connection(connection) {
    m_savepoint = connection.InTransaction();
    connection.Execute(m_savepoint ? QStringLiteral("SAVEPOINT lw_guard")
                       : immediate ? QStringLiteral("BEGIN IMMEDIATE")
                                   : QStringLiteral("BEGIN"));
    m_active = true;
}

TSQLiteTransaction::~TSQLiteTransaction() {
    Rollback();
}

void TSQLiteTransaction::Commit() {
    if (!m_active)
        return;
    m_connection.Execute(m_savepoint ? QStringLiteral("RELEASE lw_guard") : QStringLiteral("COMMIT"));
    m_active = false;
}

void TSQLiteTransaction::Rollback() noexcept {
    if (!m_active)
        return;
    m_active = false;
    // SQLite may already have rolled the whole transaction back after an error such as a full
    // disk; then there is nothing left to undo.
    if (!m_connection.InTransaction())
        return;
    try {
        if (m_savepoint)
            m_connection.Execute(QStringLiteral("ROLLBACK TO lw_guard; RELEASE lw_guard"));
        else
            m_connection.Execute(QStringLiteral("ROLLBACK"));
    } catch (...) {
        // Nothing sensible remains to be done in a destructor; the connection reports the state.
    }
}
