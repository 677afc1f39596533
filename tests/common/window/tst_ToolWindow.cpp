/*
 * Checks how a ToolWindow closes. close() first asks; a No leaves everything as it was. With no
 * wait open it commits and the window deletes itself, while an open WaitScope makes it cancel the
 * waits and put the close off until the last scope has ended. Probe answers the question and
 * counts the calls, and a QPointer that turns null shows that the window is gone. The last two
 * tests cover closing inside an MDI area and the help and web commands.
 */
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <optional>

#include "BuildInfo.h"
#include "QTestMain.h"
#include "ScriptedDesktop.h"
#include "ToolWindow.h"

namespace {

// Replaces the three hooks that closing calls: agrees is the answer to the question, and the
// counters show which steps were reached and how often.
class Probe : public ToolWindow {
public:
    Probe() : ToolWindow(nullptr, "PingHelp.hlp", "Traceroute") {}
    bool askToClose() override { return agrees; }
    void commitClose() override { ++commits; }
    void cancelWaits() override { ++cancels; }
    bool agrees = true;
    int commits = 0;
    int cancels = 0;
};

} // namespace

class ToolWindowTest : public QObject {
    Q_OBJECT

private slots:
    void closeAsksThenCommits()
    {
        QPointer<Probe> probe = new Probe;
        probe->agrees = false;
        QVERIFY(!probe->close());
        QCOMPARE(probe->commits, 0);
        probe->agrees = true;
        QVERIFY(probe->close());
        QCOMPARE(probe->commits, 1);
        // Deferred deletion is not carried out by plain event processing at this level, so these
        // events are sent by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!probe); // closed windows delete themselves
    }

    void closeDuringAWaitIsDeferredUntilItUnwinds()
    {
        QPointer<Probe> probe = new Probe;
        {
            ToolWindow::WaitScope outer(probe);
            {
                ToolWindow::WaitScope inner(probe);
                // Returns false although the user agreed: the close is accepted but put off. The
                // second call must not cancel again, so cancels stays at 1.
                QVERIFY(!probe->close());
                QVERIFY(!probe->close()); // a second close while closing is ignored
                QCOMPARE(probe->cancels, 1);
            }
            QCoreApplication::processEvents();
            QVERIFY(probe); // the outer wait is still on the stack
            QCOMPARE(probe->commits, 0);
        }
        // With the outer scope gone, the event loop can finish the close that was put off.
        QTRY_VERIFY(!probe);
    }

    // The question comes before anything is cancelled: a No leaves the wait running.
    void closeDuringAWaitAsksFirst()
    {
        QPointer<Probe> probe = new Probe;
        probe->agrees = false;
        {
            ToolWindow::WaitScope wait(probe);
            QVERIFY(!probe->close());
            QCOMPARE(probe->cancels, 0);
            // close() returns false after a No and after a deferred Yes alike; closing() tells the
            // two apart.
            QVERIFY(!wait.closing());
            probe->agrees = true;
            QVERIFY(!probe->close());
            QCOMPARE(probe->cancels, 1);
            QVERIFY(wait.closing());
        }
        QTRY_VERIFY(!probe);
    }

    // A commit that waits (QUIT) holds the window until it has returned.
    void aCommitThatWaitsHoldsTheWindow()
    {
        struct Quitting : Probe {
            // Kept in a member so that the wait outlives commitClose(), as if the commit were
            // still going on.
            std::optional<ToolWindow::WaitScope> quit;
            void commitClose() override
            {
                Probe::commitClose();
                quit.emplace(this);
            }
        };
        QPointer<Quitting> probe = new Quitting;
        QVERIFY(!probe->close());
        QCOMPARE(probe->commits, 1);
        // No wait was open when close() was called, so there was nothing to cancel. The scope
        // opened by the commit is what holds the window.
        QCOMPARE(probe->cancels, 0);
        QCoreApplication::processEvents();
        QVERIFY(probe);
        probe->quit.reset();
        QTRY_VERIFY(!probe);
    }

    void closeInsideTheWorkAreaClosesTheSubWindow()
    {
        QMdiArea area;
        auto *probe = new Probe;
        // The sub-window is watched instead of the probe: closing just the inner widget would
        // leave an empty frame in the area.
        QPointer<QMdiSubWindow> sub = area.addSubWindow(probe);
        sub->show();
        probe->Close1Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!sub);
    }

    void helpAboutAndWebCommands()
    {
        ScriptedDesktop desktop;
        // May live on the stack because it is never closed here, and so never deletes itself.
        Probe probe;
        probe.Contents1Click();
        // value(0) gives an empty string when there was no message, so the check fails instead of
        // reading past the end.
        QVERIFY(desktop.messages().value(0).contains("PingHelp.html"));
        probe.VisitCorvaneFTPWebSite1Click();
        QCOMPARE(desktop.openedUrls, QStringList({BuildInfo::WEB_PAGE}));
        QAction *contents = probe.makeContentsAction();
        QCOMPARE(contents->shortcut(), QKeySequence(Qt::Key_F1));
        // F1 works while the focus is in this window or its children, so several tool windows in
        // one main window do not compete for the key.
        QCOMPARE(contents->shortcutContext(), Qt::WidgetWithChildrenShortcut);
        QCOMPARE(probe.makeWebPageAction("&Visit Corvane FTP Web Site")->objectName(),
                 QString("VisitCorvaneFTPWebSite1"));
    }
};

CORVANE_QTEST_MAIN(ToolWindowTest)
#include "tst_ToolWindow.moc"
