/*
 * SQLite calls back into the guard while a statement runs, and each call decides whether the
 * statement goes on or is interrupted. Early calls only look at the clock; later ones build the
 * progress window, serve the program's events from inside the statement, and turn Cancel or the
 * session's end into one flag that stays set. A caller that catches a statement's error hands it
 * to Raise, which judges it by that flag, the temporary space limit and the message text.
 */
#include "uStatsGuard.h"

#include "TCommandProgress.h"
#include "uDatabaseError.h"
#include "uEndSession.h"
#include "uFileUtils.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"
#include "uSQLiteTempSpace.h"
#include "uStatsQueries.h"
#include "uZTStrings.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QList>
#include <QProgressDialog>
#include <QWindow>
#include <utility>

qint64 TStatsGuard::TempSpaceBytes = TStatsGuard::DefaultTempSpaceBytes;

namespace {

// Statements between two looks at the clock: a look costs far less than the steps.
constexpr int StepsPerLook = 1000;
// How often the events are served while the progress window shows.
constexpr int PumpMs = 50;

} // namespace

// Holds back the painting of every window but the progress window while it is installed, and asks
// the held windows to paint again when it goes.
class TStatsGuard::THeldPaints : public QObject {
public:
    explicit THeldPaints(QWidget* progress) : m_progress(progress) { qApp->installEventFilter(this); }
    // The filter comes off first, so the requests posted below are no longer held back.
    ~THeldPaints() override {
        qApp->removeEventFilter(this);
        // A window destroyed in the meantime has left a null pointer here and is skipped.
        for (const QPointer<QWidget>& window : std::as_const(m_held))
            if (window) {
                window->update();
                // A request held back leaves the window waiting for it.
                QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
            }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::Expose:
            break;
        default:
            return false;
        }
        // Paint requests can arrive at a widget or at the native window behind one, so both are
        // traced to their top-level widget, the unit that is held and later repainted.
        QWidget* window = nullptr;
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            window = widget->window();
        } else if (auto* handle = qobject_cast<QWindow*>(watched)) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->windowHandle() == handle)
                    window = top;
        }
        if (!window || window == m_progress)
            return false;
        // Each window is listed once however many of its events are swallowed, so one repaint
        // makes up for them all.
        if (!m_held.contains(window))
            m_held << window;
        return true;
    }

private:
    QPointer<QWidget> m_progress;
    QList<QPointer<QWidget>> m_held;
};

TStatsGuard::TStatsGuard(QWidget* parent, TSQLiteConnection& db)
    : m_parent(parent), m_db(db), m_limit(std::make_unique<TSQLiteTempSpaceLimit>(TempSpaceBytes)) {
    m_clock.start();
    // SQLite keeps a single progress handler per connection and stores this pointer, so the
    // destructor must take it off again.
    sqlite3_progress_handler(m_db.Handle(), StepsPerLook, &TStatsGuard::OnProgress, this);
}

TStatsGuard::~TStatsGuard() {
    // If the connection was closed before the guard went, no handler is left to remove.
    if (m_db.IsOpen()) {
        sqlite3_progress_handler(m_db.Handle(), 0, nullptr, nullptr);
    }
    if (m_progress)
        m_progress->Close();
    m_held.reset();
}

// A non-zero return makes SQLite interrupt the running statement, which then fails with an error
// of its own.
int TStatsGuard::OnProgress(void* guard) {
    return static_cast<TStatsGuard*>(guard)->Continue() ? 0 : 1;
}

bool TStatsGuard::Continue() {
    // The session's end stops the work as Cancel does; the program ends once it is out.
    if (EndOfSessionRequested())
        m_cancelled = true;
    if (m_cancelled)
        return false;
    // Events served below may run statements on this same connection and so come back here; they
    // are let through without serving events again. At 999 ms the work still goes on without a
    // window, at 1000 ms it does not.
    if (m_pumping || m_clock.elapsed() < ShowAfterMs)
        return true;
    if (!m_progress) {
        // A parent that is hidden cannot usefully own the window, so its own parent widget takes
        // over.
        QWidget* owner = m_parent && m_parent->isVisible() ? m_parent.data() : nullptr;
        if (!owner && m_parent)
            owner = m_parent->parentWidget();
        m_progress = std::make_unique<TCommandProgress>(
            owner, LangText(QStringLiteral("cSMainactStats")),
            LangText(QStringLiteral("cSStatsReadingFmt")).arg(QDir::toNativeSeparators(m_db.FileName())));
        // Nothing but the progress window may take input while a statement is under way.
        m_progress->Dialog()->setWindowModality(Qt::ApplicationModal);
        m_held = std::make_unique<THeldPaints>(m_progress->Dialog());
        m_progress->ShowBusy();
    } else if (m_sincePump.isValid() && m_sincePump.elapsed() < PumpMs) {
        // A call 20 ms after the last serving returns at once; one after 50 ms serves the events
        // again.
        return true;
    }
    m_sincePump.start();
    m_pumping = true;
    QCoreApplication::processEvents();
    m_pumping = false;
    // Both are asked after the events were served, since those events are what bring the answer.
    if (!m_progress->Poll() || EndOfSessionRequested())
        m_cancelled = true;
    return !m_cancelled;
}

// Runs the probes one by one and returns the first whose sum fails with the same overflow. The
// progress handler still watches them, so a cancelled probe ends the search with an empty result;
// other errors are passed over.
QString TStatsGuard::OverflowedSum() {
    for (const TStatsSumProbe& probe : StatsSumProbes(m_statement)) {
        try {
            TSQLiteStatement sum(m_db, probe.SQL);
            while (sum.Step()) {
            }
        } catch (const EDatabaseError& e) {
            if (m_cancelled)
                break;
            if (e.message() == QLatin1String("integer overflow"))
                return probe.Sum;
        }
    }
    return QString();
}

// The order matters: an interrupted statement also arrives here as a database error, so the flag
// is read before the error itself is judged.
void TStatsGuard::Raise(const EDatabaseError& error) {
    const QString file = QDir::toNativeSeparators(m_db.FileName());
    if (m_cancelled)
        throw EStatsCancelled(LangText(QStringLiteral("cSStatsCancelledFmt")).arg(file));
    if (m_limit->Exceeded())
        throw ELWException(
            LangText(QStringLiteral("cSStatsTempSpaceFmt")).arg(file, FormatFileSize(m_limit->Bytes())));
    if (error.message() == QLatin1String("integer overflow")) {
        const QString sum = OverflowedSum();
        // The search for the sum runs statements too, and may have been cancelled itself.
        if (m_cancelled)
            throw EStatsCancelled(LangText(QStringLiteral("cSStatsCancelledFmt")).arg(file));
        throw ELWException(
            LangText(QStringLiteral("cSStatsOverflowFmt")).arg(file, sum.isEmpty() ? m_statement : sum));
    }
    throw error;
}
