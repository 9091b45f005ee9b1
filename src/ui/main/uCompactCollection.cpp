#include "uCompactCollection.h"

#include "TCommandProgress.h"
#include "uZTStrings.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

TCompactionOutcome CompactCollectionFile(QWidget* parent, const QString& caption, const QString& fileName) {
    TCollectionCompaction compaction(fileName);
    TCommandProgress progress(parent, caption, LangText(QStringLiteral("cSMainCompactProgress")));
    progress.SetOnCancel([&compaction] { compaction.Cancel(); });
    QEventLoop loop;
    bool finished = false;
    // The progress window's test hook stands in for Cancel.
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&progress, &compaction] {
        if (!progress.Poll())
            compaction.Cancel();
    });
    QTimer show;
    show.setSingleShot(true);
    QObject::connect(&show, &QTimer::timeout, &loop, [&loop] { loop.quit(); });
    compaction.Start(&loop, [&loop, &finished] {
        finished = true;
        loop.quit();
    });
    poll.start();
    show.start(500);
    // Until the window shows, a click must not reach the window behind it (a second command, a
    // dialog's OK).
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        // The window is modal now: the clicks held back reach it or are refused, and its Cancel
        // can be pressed.
        progress.ShowBusy();
        loop.exec();
    }
    show.stop();
    poll.stop();
    progress.Close();
    return {compaction.Result(), compaction.Error()};
}
