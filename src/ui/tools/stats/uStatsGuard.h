#pragma once

#include "uErrors.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <memory>

class EDatabaseError;
class QWidget;
class TCommandProgress;
class TSQLiteConnection;
class TSQLiteTempSpaceLimit;

// The reading of the statistics was stopped: by Cancel, or by the end of the session. Nothing went
// wrong, so it is not shown as an error; its text says what happened, for the log.
class EStatsCancelled : public ELWException {
    using ELWException::ELWException;
};

// Watches the statements that the statistics window runs on the collection's connection while it
// lives. Over a file's own view a statement may read slowly or never end: once the work has gone on
// for about a second a progress window with Cancel shows, and Cancel interrupts the statement that
// runs; so does the end of the session (uEndSession.h), which the events served meanwhile bring. The
// temporary files the statements write are bounded, so the disk never fills. Raise turns an error of a
// statement into one that names the file and says what went wrong.
//
// While the progress window shows, the events of the program are served from inside the statement,
// so that Cancel can be pressed; the other windows' painting (which may read pictures on the same
// connection) is held back until the guard goes.
//
// User-interface thread only; one at a time on a connection.
class TStatsGuard {
public:
    TStatsGuard(QWidget* parent, TSQLiteConnection& db);
    ~TStatsGuard();
    TStatsGuard(const TStatsGuard&) = delete;
    TStatsGuard& operator=(const TStatsGuard&) = delete;

    // Raises the error to show for error, which a statement raised under the guard: a want of
    // temporary space and a sum too large for SQLite's integers name the file; any other error is
    // raised as it is. Once the work was stopped it raises EStatsCancelled instead.
    [[noreturn]] void Raise(const EDatabaseError& error);
    // Told of each statement before it runs, with its values written in: Raise names the sum of it
    // that is too large.
    void SetStatement(const QString& sql) { m_statement = sql; }
    // For work that waits on statements outside the connection: false once the work is to stop (the
    // progress window shows after ShowAfterMs, and its Cancel or the session's end stops the work as
    // it stops a statement).
    bool Poll() { return Continue(); }

    // How long the work goes on before the progress window shows.
    static constexpr int ShowAfterMs = 1000;
    // The most temporary space the statements may take at once; tests set less.
    static constexpr qint64 DefaultTempSpaceBytes = qint64(256) << 20;
    static qint64 TempSpaceBytes;

private:
    static int OnProgress(void* guard);
    bool Continue();
    // The sum of the statement that failed that is too large; empty when none is found.
    QString OverflowedSum();

    class THeldPaints;
    QPointer<QWidget> m_parent;
    TSQLiteConnection& m_db;
    std::unique_ptr<TSQLiteTempSpaceLimit> m_limit;
    std::unique_ptr<TCommandProgress> m_progress;
    std::unique_ptr<THeldPaints> m_held;
    QElapsedTimer m_clock;
    QElapsedTimer m_sincePump;
    QString m_statement;
    bool m_cancelled = false;
    bool m_pumping = false;
};
