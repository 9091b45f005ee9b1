// The progress window of a long command: Close ends it for good, and a message of any kind finds
// no progress window that could come back over it, also when it shows from the events that a
// step serves.

#include "MessageDlgAnswer.h"
#include "ProgressWindows.h"
#include "TCommandProgress.h"
#include "uApplication.h"
#include "uDialogs.h"
#include "uZTStrings.h"

#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class TestCommandProgress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        CreateLanguageObject();
        QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    }

    void cleanupTestCase() { FreeLanguageObject(); }

    void cleanup() {
        TCommandProgress::SetHook({});
        SetErrorMessageHandler({});
    }

    // Closed, the window is hidden, its timer stopped and the window gone once the events are
    // served; closing again does nothing, later steps show nothing and ask no test hook, and a
    // Cancel pressed before stays pressed.
    void closeIsForGood_data() {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("running") << false;
        QTest::newRow("cancelled") << true;
    }

    void closeIsForGood() {
        QFETCH(bool, cancelled);
        QWidget owner;
        owner.show();
        TCommandProgress progress(&owner, QStringLiteral("Caption"), QStringLiteral("Working..."));
        int asked = 0;
        TCommandProgress::SetHook([&asked](qint64, qint64) {
            ++asked;
            return true;
        });
        QVERIFY(progress.Step(1, 10));
        QCOMPARE(ProgressWindowsThatCanShow(), QStringList{QStringLiteral("Working...")});
        const QPointer<QProgressDialog> dialog = progress.Dialog();
        if (cancelled)
            dialog->findChild<QPushButton*>()->click();
        QCOMPARE(progress.Cancelled(), cancelled);
        progress.Close();
        progress.Close();
        QVERIFY(!progress.Dialog());
        QVERIFY(ProgressWindowsThatCanShow().isEmpty());
        QCOMPARE(progress.Cancelled(), cancelled);
        progress.ShowBusy();
        progress.SetOnCancel([] { QFAIL("a closed window was cancelled"); });
        QCOMPARE(progress.Step(5, 10), !cancelled);
        QCOMPARE(progress.Tick(10, 10), !cancelled);
        QCOMPARE(progress.Poll(), !cancelled);
        QCOMPARE(asked, 1);
        QVERIFY(ProgressWindowsThatCanShow().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dialog);
    }

    // Every message closes the progress windows still open before it shows; the command's work goes
    // on without one.
    void aMessageClosesTheProgressWindowsStillOpen_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("an error") << "error";
        QTest::newRow("a message box") << "message box";
        QTest::newRow("an error from the events a step serves") << "error during a step";
    }

    void aMessageClosesTheProgressWindowsStillOpen() {
        QFETCH(QString, how);
        QWidget owner;
        owner.show();
        TCommandProgress first(&owner, QStringLiteral("Caption"), QStringLiteral("First..."));
        TCommandProgress second(&owner, QStringLiteral("Caption"), QStringLiteral("Second..."));
        QVERIFY(first.Step(1, 10) && second.Step(1, 10));
        QCOMPARE(ProgressWindowsThatCanShow().size(), 2);
        int messages = 0;
        QStringList atMessage;
        const auto seen = [&] {
            ++messages;
            atMessage << ProgressWindowsThatCanShow();
        };
        SetErrorMessageHandler([&seen](const QString&) { seen(); });
        TMessageDlgAnswerer answers([&seen](QDialog& dialog) {
            seen();
            TMessageDlgAnswerer::PressButton(QStringLiteral("OK"))(dialog);
        });
        if (how == QLatin1String("error")) {
            ShowErrorMessage(QStringLiteral("It failed."));
        } else if (how == QLatin1String("message box")) {
            MessageDlgZT(QStringLiteral("It failed."), mtError, {mbOK}, mbOK);
        } else {
            // An unchanged bar serves the events: the message shows inside the step.
            QTimer::singleShot(0, [] { ShowErrorMessage(QStringLiteral("It failed.")); });
            QVERIFY(first.Step(1, 10));
        }
        QCOMPARE(messages, 1);
        QVERIFY2(atMessage.isEmpty(), qPrintable(atMessage.join(QLatin1Char('\n'))));
        QVERIFY(!first.Dialog() && !second.Dialog());
        QVERIFY(first.Step(2, 10) && second.Tick(10, 10));
        QVERIFY(ProgressWindowsThatCanShow().isEmpty());
    }
};

QTEST_MAIN(TestCommandProgress)
#include "tst_CommandProgress.moc"
