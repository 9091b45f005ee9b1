#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

// Compacts a collection file ("VACUUM") on a connection and a thread of its own, so that the
// user-interface thread stays responsive while a large file is rewritten (minutes for several GB),
// and can be stopped: a stopped or failed compaction leaves the file as it was. The program's own
// connection to the file may stay open meanwhile; it must not write to it.
class TCollectionCompaction {
public:
    enum TResult { Running, Done, Cancelled, Failed };

    explicit TCollectionCompaction(QString fileName);
    // Stops a compaction under way and waits for its thread.
    ~TCollectionCompaction();
    TCollectionCompaction(const TCollectionCompaction&) = delete;
    TCollectionCompaction& operator=(const TCollectionCompaction&) = delete;

    // Starts the compaction; when it ends, onFinished runs on context's thread (not when context is
    // gone by then).
    void Start(QObject* context, std::function<void()> onFinished);
    // Asks a compaction under way to stop.
    void Cancel() noexcept { m_cancel = true; }
    TResult Result() const noexcept { return m_result; }
    // Failed: why, naming the file.
    const QString& Error() const noexcept { return m_error; }

    // Why the disks lack the room a compaction of fileName needs (a copy of the file in the temporary
    // folder and a journal as large beside it); empty when they have it.
    static QString SpaceProblem(const QString& fileName);

private:
    void Run();

    QString m_fileName;
    std::thread m_thread;
    std::atomic_bool m_cancel{false};
    std::atomic<TResult> m_result{Running};
    QString m_error;
    QPointer<QObject> m_context;
    std::function<void()> m_onFinished;
};
