/*
 * Drives a real TMainfrm with fake child windows and checks its menus, focus handling, shortcuts,
 * window layout and exit. Before each test, init() clears the shared counters and registers a fake
 * FTP tool and a fake quick-connect handler, so windows the program opens by itself are fakes too.
 * Tests that need children get them through openFakes() or makeFake(), then read back the shared
 * event log, captions, sizes or the boxes a ScriptedDesktop has recorded. Results that arrive
 * through the event loop are awaited with the QTRY macros.
 */
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolButton>

#include "ProgramFolder.h"
#include "QTestMain.h"
#include "ScriptedDesktop.h"
#include "FakeResolver.h"
#include "ToolRegistry.h"
#include "ToolWindow.h"
#include "main.h"

namespace {

// A tool window whose close question answers as told and which records what happened to it.
class FakeTool : public ToolWindow {
public:
    explicit FakeTool(QWidget *parent) : ToolWindow(parent, "FTPHelp.hlp") {}
    // The question is logged before the answer is returned, so a refusal leaves an "ask:" entry as
    // well.
    bool askToClose() override
    {
        ++asked;
        events << "ask:" + windowTitle();
        return agrees;
    }
    void commitClose() override { events << "commit:" + windowTitle(); }
    void cancelWaits() override { events << "cancel:" + windowTitle(); }

    // Read at the moment of the question, so a test can change it between two attempts to close.
    bool agrees = true;
    int asked = 0;
    // One log shared by the fakes, so that a test can check the order of events across windows.
    // init() empties it; making a new window does not.
    static QStringList events;
};

QStringList FakeTool::events;
// Numbers the fakes made since init(), and so also shows whether the program has opened a window
// by itself.
int g_created = 0;
QStringList g_quickConnects;

// The counter is raised before it is used, so the first fake after init() is "Fake 1". Event log
// and menu captions tell windows apart by this title.
FakeTool *makeFake(QWidget *owner)
{
    auto *tool = new FakeTool(owner);
    tool->setWindowTitle(QString("Fake %1").arg(++g_created));
    return tool;
}

// The tests look at whether the file exists, so its content does not matter. QFile's destructor
// closes it before the function returns.
void writeCopyDat()
{
    QFile file(ProgramFolder::filePath("copy.dat"));
    file.open(QIODevice::WriteOnly);
    file.write("clip");
}

} // namespace

// Qt Test runs the private slots one by one in the order of declaration, with init() before each
// test. The helpers stand under plain private so that they are not run as tests. A failed QCOMPARE
// or QVERIFY returns from the function it stands in.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // Hands the fakes straight to showToolWindow() without asking ToolRegistry for them. The list
    // is in creation order, and the last one opened is the front window. A pointer must not be
    // used once its window has closed and been deleted.
    QList<FakeTool *> openFakes(TMainfrm &main, int count)
    {
        QList<FakeTool *> fakes;
        for (int i = 0; i < count; ++i) {
            FakeTool *fake = makeFake(&main);
            main.showToolWindow(fake);
            fakes << fake;
        }
        return fakes;
    }

    QStringList windowItems(TMainfrm &main)
    {
        auto *menu = main.findChild<QMenu *>("Windows1");
        // Opening the menu would send this signal; emitting it lets the window list be brought up
        // to date without a popup.
        emit menu->aboutToShow();
        QStringList captions;
        bool afterSeparator = false;
        for (QAction *action : menu->actions()) {
            if (afterSeparator)
                captions << action->text();
            // Updated after the check above, so the separator itself is left out and the first
            // caption taken is that of the action behind it.
            afterSeparator = afterSeparator || action->objectName() == "N5";
        }
        return captions;
    }

private slots:
    void init()
    {
        g_created = 0;
        g_quickConnects.clear();
        FakeTool::events.clear();
        // FTP alone gets a factory here; unregisteredToolsAreDisabled() relies on Telnet having
        // none.
        ToolRegistry::registerTool(Tool::FTP, [](QWidget *owner) { return makeFake(owner); });
        // Notes how many windows existed when the handler ran, which address it got and for which
        // window. It does not suspend, so the entry is complete when the call returns. It is
        // registered anew for each test because one test registers a handler that refers to its
        // own local main window.
        ToolRegistry::registerQuickConnect([](QWidget *window, QString argument) -> QCoro::Task<> {
            g_quickConnects << QString("%1 windows, %2 for %3").arg(g_created).arg(argument, window->windowTitle());
            co_return;
        });
    }

    void unregisteredToolsAreDisabled()
    {
        TMainfrm main;
        QVERIFY(main.findChild<QToolButton *>("FTPSB")->isEnabled());
        QVERIFY(main.findChild<QAction *>("NewFTPSession1")->isEnabled());
        QVERIFY(!main.findChild<QToolButton *>("TelnetSB")->isEnabled());
        QVERIFY(!main.findChild<QAction *>("NewTelnetSession1")->isEnabled());
        const QStringList buttons = {"FTPSB", "MFTPSB", "tftpclientsb", "TFTPserversb", "TelnetSB",
                                     "PingSB", "Traceroutesb", "FingerSB", "whoissb", "GetIPSB"};
        for (const QString &name : buttons) {
            auto *button = main.findChild<QToolButton *>(name);
            QVERIFY2(button, qPrintable(name));
            // Qt makes an Alt shortcut of the letter after an ampersand in a button's text. Two
            // owners of the same key make it ambiguous, and then neither is simply triggered.
            QVERIFY2(!button->text().contains('&'), qPrintable(name + " would clash with a menu shortcut"));
        }
    }

    void noArgumentsOpenNoWindow()
    {
        TMainfrm main;
        main.FormActivate();
        QCOMPARE(main.workArea()->subWindowList().size(), 0);
    }

    void eachArgumentOpensItsWindowAfterThePreviousOneIsDone()
    {
        TMainfrm main({"ftp://one.example", "two.example"});
        main.FormActivate();
        // The leading number proves the order: had both windows been opened before the first
        // address was handled, the first entry would read "2 windows".
        QCOMPARE(g_quickConnects,
                 QStringList({"1 windows, ftp://one.example for Fake 1", "2 windows, two.example for Fake 2"}));
        main.FormActivate(); // switching back to the program opens nothing more
        QCOMPARE(main.workArea()->subWindowList().size(), 2);
    }

    void showingTheWindowCountsAsItsFirstActivation()
    {
        TMainfrm main({"ftp://one.example"});
        main.show(); // no window manager activates it here
        // The activation comes through the event loop after show(), hence the wait. The direct
        // FormActivate() below must then find the address already used up.
        QTRY_COMPARE(g_quickConnects.size(), 1);
        main.FormActivate();
        QCOMPARE(g_quickConnects.size(), 1);
    }

    void windowMenuListsEachChildOnce()
    {
        TMainfrm main;
        QList<FakeTool *> fakes = openFakes(main, 3);
        QCOMPARE(windowItems(main), QStringList({"&0 Fake 1", "&1 Fake 2", "&2 Fake 3"}));
        main.workArea()->subWindowList().at(1)->close();
        // The digit is the position in the current list, not a lasting number: with Fake 2 gone,
        // Fake 3 moves up from "&2" to "&1".
        QCOMPARE(windowItems(main), QStringList({"&0 Fake 1", "&1 Fake 3"}));
    }

    void windowMenuItemBringsItsOwnWindowToTheFront()
    {
        TMainfrm main;
        main.show();
        openFakes(main, 2);
        // Called for its effect on the menu: the window entries must be there before they can be
        // triggered below.
        windowItems(main);
        auto *menu = main.findChild<QMenu *>("Windows1");
        menu->actions().last()->trigger(); // "&1 Fake 2" is the front window already
        // The two children fill the last two places of the menu, so size() - 2 is "&0 Fake 1".
        menu->actions().at(menu->actions().size() - 2)->trigger();
        QCOMPARE(main.workArea()->activeSubWindow()->widget()->windowTitle(), QString("Fake 1"));
    }

    void closeAllLeavesTheWindowThatRefuses()
    {
        TMainfrm main;
        QList<FakeTool *> fakes = openFakes(main, 3);
        fakes[1]->agrees = false;
        main.CloseAll1Click();
        // Closed children go by deferred deletion, which Qt carries out from the event loop. No
        // loop runs here, so the events are delivered by hand; otherwise closed windows could
        // still be counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(main.workArea()->subWindowList().size(), 1);
        QCOMPARE(main.workArea()->subWindowList().first()->widget()->windowTitle(), QString("Fake 2"));
    }

    void exitAnsweredNoChangesNothing()
    {
        // Declared before the main window and so destroyed after it, which keeps the script in
        // place for the window's whole life.
        ScriptedDesktop desktop;
        desktop.answers = {false};
        writeCopyDat();
        TMainfrm main;
        openFakes(main, 2);
        // close() returns false when the window turns the close event down, here because of the
        // scripted No.
        QVERIFY(!main.close());
        QCOMPARE(desktop.boxes.size(), 1);
        QCOMPARE(desktop.boxes[0].title, QString("Corvane FTP Suite"));
        QCOMPARE(desktop.boxes[0].text, QString("Are you sure that you want to exit?"));
        QVERIFY(QFile::exists(ProgramFolder::filePath("copy.dat")));
        QVERIFY(!FakeTool::events.join(' ').contains("commit")); // the children were only asked
    }

    // A child busy with a login: the exit asks first, and a No leaves the login under way as it was.
    void exitAnsweredNoCancelsNothingOfAWaitingChild()
    {
        ScriptedDesktop desktop;
        desktop.answers = {false};
        TMainfrm main;
        FakeTool *busy = openFakes(main, 1)[0];
        {
            // The child counts as waiting for as long as this object lives. The inner block ends
            // the wait at its closing brace while the main window still exists, so that the agreed
            // close can then go through.
            ToolWindow::WaitScope login(busy);
            // The child itself agrees here; it is the No in the box that stops the exit. The
            // child's agreement alone must not end its wait.
            QVERIFY(!main.close());
            QVERIFY(!FakeTool::events.join(' ').contains("cancel"));
            busy->agrees = false; // Close All: the child asks, and its user says No
            main.CloseAll1Click();
            QVERIFY(!FakeTool::events.join(' ').contains("cancel"));
            busy->agrees = true;
            main.CloseAll1Click();
            QCOMPARE(FakeTool::events.filter("cancel").size(), 1); // agreed: now its wait is ended
        }
        QTRY_VERIFY(main.workArea()->subWindowList().isEmpty());
        QCOMPARE(FakeTool::events.last(), QString("commit:Fake 1")); // committed once the wait was gone
    }

    void exitAnsweredYesCommitsEveryChildAndDeletesTheClipboardFile()
    {
        ScriptedDesktop desktop;
        desktop.answers = {true};
        writeCopyDat();
        TMainfrm main;
        openFakes(main, 2);
        main.close(); // the children close on their own time; the program leaves when they have gone
        // Both questions come before the first commit, so a refusal by the last child asked would
        // find nothing committed yet. Fake 2, the front window, is asked first. Comparing the
        // whole list also shows that no child is asked or committed twice.
        QTRY_COMPARE(FakeTool::events, QStringList({"ask:Fake 2", "ask:Fake 1", "commit:Fake 2", "commit:Fake 1"}));
        QTRY_VERIFY(!QFile::exists(ProgramFolder::filePath("copy.dat")));
        QCOMPARE(desktop.boxes.size(), 1); // no child asked twice
    }

    void aChildThatRefusesStopsTheExitBeforeTheQuestion()
    {
        ScriptedDesktop desktop;
        desktop.answers = {true};
        TMainfrm main;
        openFakes(main, 2)[0]->agrees = false;
        QVERIFY(!main.close());
        // Fake 1 refuses, so the exit ends before the box and the scripted Yes stays unused.
        QVERIFY(desktop.boxes.isEmpty());
    }

    void panelZeroIsTwoThirdsOfTheWidth()
    {
        TMainfrm main;
        main.show();
        main.resize(900, 600);
        main.FormResize();
        // The width with the frame counts, and the division rounds down: a frame 910 wide gives
        // 1820 / 3 = 606.
        QCOMPARE(main.findChild<QLabel *>("Panel0")->width(), main.frameGeometry().width() * 2 / 3);
    }

    void hintsGoToPanelZero()
    {
        TMainfrm main;
        auto *button = main.findChild<QToolButton *>("PingSB");
        QStatusTipEvent tip(button->statusTip());
        // Sent to the button and not to the window, because the tip has to travel up the chain of
        // parents, as it does when the mouse enters the button.
        QCoreApplication::sendEvent(button, &tip);
        QCOMPARE(main.statusText(), QString("New Ping Session"));
        main.setStatusText("/home/user/ 3 folders");
        QCOMPARE(main.findChild<QLabel *>("Panel0")->text(), QString("/home/user/ 3 folders"));
    }

    void activeChildsShortcutWinsOverTheMenus()
    {
        TMainfrm main;
        main.show();
        FakeTool *fake = openFakes(main, 1)[0];
        // Two actions with the same key in reach of the focus make the key ambiguous in Qt. The
        // main window therefore has to give up its own F1 while the child has the focus.
        QAction *childHelp = fake->makeContentsAction(); // F1, as in the main window's Help menu
        int childHelpRuns = 0;
        // Cuts the action off from the child's own handler, so that F1 does no more than raise the
        // counter.
        disconnect(childHelp, nullptr, fake, nullptr);
        connect(childHelp, &QAction::triggered, [&childHelpRuns] { ++childHelpRuns; });
        // The action was added after the child had been shown. Taking the activation away and
        // giving it back lets the main window look at the child's actions anew.
        main.workArea()->setActiveSubWindow(nullptr);
        main.workArea()->setActiveSubWindow(main.workArea()->subWindowList().first());
        QVERIFY(QTest::qWaitForWindowActive(&main));
        fake->setFocus();
        QTRY_VERIFY(main.findChild<QAction *>("Contents1")->shortcut().isEmpty()); // once the focus settled
        QTest::keyClick(fake, Qt::Key_F1);
        QCOMPARE(childHelpRuns, 1);
        main.workArea()->subWindowList().first()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_COMPARE(main.findChild<QAction *>("Contents1")->shortcut(), QKeySequence(Qt::Key_F1));
    }

    void menuKeyWorksWhileTheFocusIsOutsideTheChild()
    {
        ScriptedDesktop desktop;
        TMainfrm main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        FakeTool *fake = openFakes(main, 1)[0];
        QAction *childHelp = fake->makeContentsAction(); // F1, as in the main window's Help menu
        int childHelpRuns = 0;
        disconnect(childHelp, nullptr, fake, nullptr);
        connect(childHelp, &QAction::triggered, [&childHelpRuns] { ++childHelpRuns; });
        main.workArea()->setActiveSubWindow(main.workArea()->subWindowList().first());
        auto *button = main.findChild<QToolButton *>("FTPSB");
        button->setFocus(); // the child is active, but its window-local F1 cannot fire from here
        QTRY_COMPARE(main.findChild<QAction *>("Contents1")->shortcut(), QKeySequence(Qt::Key_F1));
        QTest::keyClick(button, Qt::Key_F1);
        // The help answers with a message when its HTML file is missing, so this count needs a
        // program folder without that file.
        QCOMPARE(desktop.messages().size(), 1); // the suite's help
        QCOMPARE(childHelpRuns, 0);
        fake->setFocus();
        QTRY_VERIFY(main.findChild<QAction *>("Contents1")->shortcut().isEmpty());
        QTest::keyClick(fake, Qt::Key_F1);
        QCOMPARE(childHelpRuns, 1);
        QCOMPARE(desktop.messages().size(), 1);
    }

    void aChildsAltKeysWinOverTheMenuBarAndTheToolKeys()
    {
        TMainfrm main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        FakeTool *fake = makeFake(&main);
        int fileMenuRuns = 0;
        // Alt+S collides with the mnemonic in the title "&Sessions" and Alt+F with the shortcut of
        // NewFTPSession1, so both kinds of clash are covered.
        for (Qt::Key key : {Qt::Key_F, Qt::Key_S}) { // like the FTP window's File and FTP Session menus
            auto *menuKey = new QAction(fake);
            menuKey->setShortcut(QKeySequence(Qt::ALT | key));
            // Limits the key to the child and the widgets inside it; with the focus elsewhere the
            // main window can have its keys back.
            menuKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            fake->addAction(menuKey);
            if (key == Qt::Key_F)
                connect(menuKey, &QAction::triggered, [&fileMenuRuns] { ++fileMenuRuns; });
        }
        main.showToolWindow(fake);
        auto *sessions = main.findChild<QMenu *>("Sessions1");
        // Taking the ampersand out of the title is what frees Alt+S for the child.
        QTRY_COMPARE(sessions->title(), QString("Sessions"));
        QTest::keyClick(fake, Qt::Key_F, Qt::AltModifier);
        QCOMPARE(fileMenuRuns, 1);
        // Had Alt+F reached the main window's menu, the registered factory would have made a
        // second fake and raised this to 2.
        QCOMPARE(g_created, 1); // no new FTP window

        main.findChild<QToolButton *>("FTPSB")->setFocus();
        QTRY_COMPARE(sessions->title(), QString("&Sessions"));
        QCOMPARE(main.findChild<QAction *>("NewFTPSession1")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F));
    }

    // The focus moves while a dialog of a child is destroyed: its actions, half gone, are never read.
    void aDialogDestroyedWithTheFocusInsideIsNoHarm()
    {
        TMainfrm main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        FakeTool *fake = openFakes(main, 1)[0];
        auto *dialog = new QDialog(fake);
        auto *edit = new QLineEdit(dialog);
        auto *action = new QAction(dialog);
        action->setShortcut(QKeySequence(Qt::Key_F1));
        dialog->addAction(action);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        delete dialog; // under AddressSanitizer, a look at its actions now is a use after free
        // The fake has no F1 of its own, so once the dialog's action is gone the key must be back
        // in the menu.
        QTRY_COMPARE(main.findChild<QAction *>("Contents1")->shortcut(), QKeySequence(Qt::Key_F1));
    }

    void aNewToolWindowTakesTheKeyboard()
    {
        TMainfrm main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        FakeTool *fake = openFakes(main, 1)[0];
        QWidget *focus = QApplication::focusWidget();
        // The focus may sit on a widget inside the child. If nothing has the focus, isAncestorOf()
        // gets a null pointer and gives false, so the test fails without a crash.
        QVERIFY(focus == fake || fake->isAncestorOf(focus));
    }

    void aFixedSizeWindowOpensWithItsFrameOverMaximisedOnes()
    {
        TMainfrm main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        openFakes(main, 1);
        QMdiSubWindow *big = main.workArea()->subWindowList().first();
        big->showMaximized();
        FakeTool *dns = makeFake(&main);
        dns->setFixedSize(370, 190);
        // By default QMdiArea maximises the window that takes over from a maximised one; a
        // fixed-size child has to be kept out of that.
        QMdiSubWindow *fixed = main.showToolWindow(dns);
        QCOMPARE(main.workArea()->activeSubWindow(), fixed);
        QVERIFY(!fixed->isMaximized());
        QVERIFY(big->isMaximized());
        QCOMPARE(dns->size(), QSize(370, 190));
        QVERIFY(fixed->height() > dns->height()); // its title bar is there
        QVERIFY(fixed->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(fixed->windowFlags() & Qt::WindowMaximizeButtonHint));

        // Back to the big one: it is shown maximised again, the fixed one keeps its size.
        main.workArea()->setActiveSubWindow(big);
        QVERIFY(big->isMaximized());
        main.workArea()->setActiveSubWindow(fixed);
        QVERIFY(!fixed->isMaximized());
        QCOMPARE(dns->size(), QSize(370, 190));
    }

    void tileAndStripKeepAFixedSizeWindowsSize()
    {
        TMainfrm main;
        main.resize(800, 600);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        openFakes(main, 2);
        FakeTool *telnet = makeFake(&main);
        telnet->setFixedSize(660, 420); // larger than its cell
        QMdiSubWindow *fixed = main.showToolWindow(telnet);
        // The size with the frame, taken before the first arranging; tiling and cascading must
        // both leave it alone.
        const QSize framed = fixed->size();
        const QRect area = main.workArea()->viewport()->rect();
        // The first window, tiled above it, is brought to the front.
        main.workArea()->setActiveSubWindow(main.workArea()->subWindowList(QMdiArea::CreationOrder).first());
        for (auto arrange : {&TMainfrm::TileWindows1Click, &TMainfrm::Cascade1Click}) {
            (main.*arrange)();
            QCOMPARE(fixed->size(), framed);
            QCOMPARE(telnet->size(), QSize(660, 420));
            QVERIFY(area.contains(fixed->geometry()));
            // No window tiled beside it covers its title bar.
            QWidget *atTitle = main.workArea()->viewport()->childAt(fixed->geometry().topLeft() + QPoint(fixed->width() / 2, 4));
            // childAt() gives the innermost widget at that point, so the hit may be the window
            // itself or something inside it.
            QVERIFY(atTitle == fixed || fixed->isAncestorOf(atTitle));
        }
        // The loop ended with a cascade, so the windows are tiled again before they are compared
        // with the grid. Three windows are open, hence three cells: the fixed one counts too.
        main.TileWindows1Click();
        const QList<QRect> cells = MdiArranger::tile(area, 3, MdiArranger::TileMode::Horizontal);
        QCOMPARE(main.workArea()->subWindowList(QMdiArea::CreationOrder).first()->geometry(), cells[0]);
    }

    void trayMenuInItsOwnOrder()
    {
        TMainfrm main;
        QStringList names;
        for (QAction *action : main.findChild<QMenu *>("menutrayicon")->actions())
            names << (action->isSeparator() ? QString("-") : action->objectName());
        QCOMPARE(names, QStringList({"OpenCorvaneFTP1", "OpenwithFTPsession1", "OpenwithTelnetsession1",
                                     "OpenwithFingersession1", "OpenwithPing1", "OpenwithGetIP1",
                                     "OpenwithWhoIssession1", "-", "ExitCorvaneFTP1"}));
    }

    void exitDuringTheFirstAddressOpensNoFurtherWindow()
    {
        ScriptedDesktop desktop;
        desktop.answers = {true};
        TMainfrm main({"ftp://one.example", "ftp://two.example"});
        // Registered after the window exists, because it captures it by reference, and before
        // FormActivate(), which leads to its call.
        ToolRegistry::registerQuickConnect([&main](QWidget *, QString) -> QCoro::Task<> {
            main.close();
            co_return;
        });
        main.FormActivate();
        // Going on to the second address would have raised this to 2.
        QCOMPARE(g_created, 1);
    }

    void helpOpensTheHtmlFileOrSaysItIsMissing()
    {
        ScriptedDesktop desktop;
        TMainfrm main;
        main.Contents1Click();
        QCOMPARE(desktop.messages(),
                 QStringList({"The help file \"corvaneftp.html\" is missing from the program folder."}));
        // An empty file is enough, since the test checks what is opened and not what it shows.
        QFile file(ProgramFolder::filePath("corvaneftp.html"));
        file.open(QIODevice::WriteOnly);
        file.close();
        main.Contents1Click();
        QCOMPARE(desktop.openedUrls.size(), 1);
        QVERIFY(desktop.openedUrls[0].endsWith("/corvaneftp.html"));
    }

    void infoMenuAnswers()
    {
        ScriptedDesktop desktop;
        auto resolver = std::make_shared<FakeResolver>();
        resolver->names[QSysInfo::machineHostName()] = SocketAddress(0x7F000042, 0);
        Resolver::setCurrent(resolver);
        TMainfrm main;
        main.MyHostName1Click();
        QTRY_COMPARE(desktop.boxes.size(), 1);
        QCOMPARE(desktop.boxes[0].text, QSysInfo::machineHostName());
        main.MyIPAddress1Click();
        QTRY_COMPARE(desktop.boxes.size(), 2);
        QCOMPARE(desktop.boxes[1].title, QString("CORVANE FTP"));
        QCOMPARE(desktop.boxes[1].text, QString("127.0.0.66"));
        main.WindowsIPConfiguration1Click();
        // Read without a wait: this box must be there when the click handler returns.
        QVERIFY(desktop.boxes[2].text.contains("127.0.0.1"));

        Resolver::setCurrent(std::make_shared<FakeResolver>()); // this machine's name no longer resolves
        main.MyIPAddress1Click();
        QTRY_COMPARE(desktop.boxes.size(), 4);
        QVERIFY2(desktop.boxes[3].text.startsWith("My IP address is not known. The look-up of this machine's name"),
                 qPrintable(desktop.boxes[3].text));
        // The resolver is set through a static call and would outlast this test, so the fake is
        // taken out again.
        Resolver::setCurrent(nullptr);
    }
};

CORVANE_QTEST_MAIN(MainWindowTest)
#include "tst_main.moc"
