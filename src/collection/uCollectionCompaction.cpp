/*
 * Rewrites a collection file with VACUUM on a worker thread and reports the end to another
 * object's thread. Start launches Run, which checks the disk space, opens its own connection and
 * has SQLite poll the cancel flag while the statement runs. The error text is written before the
 * atomic result, so it may be read once the result is no longer Running.
 */
#include "uCollectionCompaction.h"

#include "uCollectionFile.h"
#include "uDatabaseError.h"
#include "uFileUtils.h"
#include "uFormat.h"
#include "uSQLiteConnection.h"
#include "uZTStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

TCollectionCompaction::TCollectionCompaction(QString fileName) : m_fileName(std::move(fileName)) {}

TCollectionCompaction::~TCollectionCompaction() {
    // Set before the join, so that the wait lasts only until the next poll and not until the whole
    // file is rewritten.
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
}

QString TCollectionCompaction::SpaceProblem(const QString& fileName) {
    const qint64 size = QFileInfo(fileName).size();
    const QString folder = QFileInfo(fileName).absolutePath();
    const QString temp = QDir::tempPath();
    const QStorageInfo fileDisk(folder);
    const QStorageInfo tempDisk(temp);
    // On one disk both copies need room together.
    const bool shared =
        fileDisk.isValid() && tempDisk.isValid() && fileDisk.rootPath() == tempDisk.rootPath();
    const auto lacks = [](const QStorageInfo& disk, qint64 needed) {
        return disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < needed;
    };
    // A 3 GB file needs 6 GB free on one shared disk, or 3 GB on each of two. A disk whose free
    // space is unknown does not count as lacking room.
    if (shared ? lacks(fileDisk, 2 * size) : lacks(fileDisk, size) || lacks(tempDisk, size)) {
        return FormatText(LangText(QStringLiteral("cSMainCompactNeedsSpaceFmt")),
                          {QDir::toNativeSeparators(fileName), FormatFileSize(shared ? 2 * size : size),
                           QDir::toNativeSeparators(temp)});
    }
    return {};
}

void TCollectionCompaction::Start(QObject* context, std::function<void()> onFinished) {
    m_context = context;
    m_onFinished = std::move(onFinished);
    m_result = Running;
    // Started last, so Run sees the fields set above. The old thread must not be joinable here:
    // assigning over a joinable std::thread ends the program.
    m_thread = std::thread([this] { Run(); });
}

void TCollectionCompaction::Run() {
    TResult result = Done;
    const QString problem = SpaceProblem(m_fileName);
    if (!problem.isEmpty()) {
        m_error = problem;
        result = Failed;
    } else {
        try {
            TSQLiteConnection db;
            db.Open(m_fileName, SQLITE_OPEN_READWRITE);
            db.SetBusyTimeout(CollectionBusyTimeoutMs);
            // Checked every few thousand steps of the statement: a stop rolls the compaction back.
            sqlite3_progress_handler(
                db.Handle(), 4096,
                [](void* cancel) { return static_cast<std::atomic_bool*>(cancel)->load() ? 1 : 0; },
                &m_cancel);
            db.Execute(QStringLiteral("VACUUM;"));
        } catch (const EDatabaseError& e) {
            // Any database error after a stop request counts as Cancelled; a stop that comes too
            // late to interrupt the statement still ends as Done.
            result = m_cancel ? Cancelled : Failed;
            m_error = e.Reason();
        }
    }
    m_result = result;
    if (QObject* context = m_context.data()) {
        // The user-interface thread owns context; it waits for this thread before freeing it.
        QMetaObject::invokeMethod(context, m_onFinished, Qt::QueuedConnection);
    }
}
