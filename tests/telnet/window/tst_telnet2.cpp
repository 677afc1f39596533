// The Telnet window against a scripted peer (exact transcripts) and the system's telnetd.
#include <functional>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QPaintEvent>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroTask>

#include "FakeResolver.h"
#include "IniFile.h"
#include "ProgramFolder.h"
#include "QTestMain.h"
#include "RecentHosts.h"
#include "ScriptedDesktop.h"
#include "ScriptedTelnetPeer.h"
#include "TOptionsTelnetfrm.h"
#include "TelnetdPeer.h"
#include "TerminalView.h"
#include "telnet2.h"

namespace {

// Turns decimal values into raw bytes: b({255, 240}) gives the two bytes FF F0. Values outside 0
// to 255 would lose their upper bits in the cast.
QByteArray b(std::initializer_list<int> list)
{
    QByteArray out;
    for (int c : list)
        out += char(c);
    return out;
}

// The rows are joined by line feeds, so startsWith() on the result tests the top row, while
// contains() searches the whole screen.
QByteArray shown(TTelnet2frm &window)
{
    return window.terminal().screen().shownText("\n");
}

// A loopback listener that never accepts. The kernel completes connections into its backlog
// and keeps what they send unread; with a backlog of 0 and one connection already in it, a
// further connect stays pending (its SYN goes unanswered).
class SilentListener {
public:
    // Any step that fails leaves the port at 0, so a test notices it when it tries to connect.
    explicit SilentListener(int backlog)
    {
        m_listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The zeroed address has port 0, which asks the kernel for a free port. getsockname() then
        // writes the chosen one back into the same structure, so it has to come after bind().
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listening, reinterpret_cast<sockaddr *>(&address), length) == 0
            && ::listen(m_listening, backlog) == 0
            && ::getsockname(m_listening, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    // The filler exists only if fill() was called. Closing the sockets also ends connections that
    // were completed but never accepted.
    ~SilentListener()
    {
        if (m_filler >= 0)
            ::close(m_filler);
        ::close(m_listening);
    }
    quint16 port() const { return m_port; }
    // Takes the one place in a backlog of 0, after which a further connection stays pending. Call
    // it once, because the destructor closes a single filler. It returns false if the connection
    // cannot be made.
    bool fill()
    {
        m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(m_port);
        return ::connect(m_filler, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }

private:
    int m_listening = -1;
    int m_filler = -1;
    // In host byte order; ntohs() and htons() convert at the socket calls.
    quint16 m_port = 0;
};

// Calls `seen` for every event of one type that reaches `watched`.
class EventSpy : public QObject {
public:
    // The spy filters events from its construction on, and Qt drops the filter when the spy is
    // destroyed. As a local variable it therefore stops watching at the end of the test.
    EventSpy(QObject *watched, QEvent::Type type, std::function<void(QEvent *)> seen)
        : m_type(type), m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }

protected:
    // Runs before the watched object handles the event. Returning false passes the event on, so
    // watching changes nothing. The event belongs to Qt, and a callback must not keep the pointer.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            m_seen(event);
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void(QEvent *)> m_seen;
};

} // namespace

// Connecting is a coroutine here. Most tests run it to its end with QCoro::waitFor(), which keeps
// the event loop going meanwhile; the closeDuring... tests keep the task instead and close the
// window while it is suspended.
class TestTelnet2 : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Removed before the window is built, so that each test starts without stored settings.
        QFile::remove(ProgramFolder::filePath("corvane.ini"));
        m_desktop = std::make_unique<ScriptedDesktop>();
        // Held by a QPointer and not by an owning pointer, because a closed window destroys itself
        // and a second delete would then be wrong.
        m_window = new TTelnet2frm;
        m_window->show();
    }
    void cleanup()
    {
        delete m_window.data();
        // The desktop goes last, so that it is still there for whatever the window does while it
        // is being deleted.
        m_desktop.reset();
    }

    void negotiatesAndLogsIn()
    {
        ScriptedTelnetPeer peer;
        const QByteArray greeting = b({255, 253, 31, 255, 253, 24, 255, 251, 3, 255, 253, 1, 255, 254, 3})
            + b({255, 250, 24, 1, 255, 240});
        // WILL NAWS and the size, WILL TTYPE, DO SGA, WONT ECHO (the client echoes nothing back),
        // nothing for DONT SGA (it is off), and the terminal type.
        const QByteArray answers = b({255, 251, 31, 255, 250, 31, 0, 80, 0, 24, 255, 240, 255, 251, 24, 255, 253,
                                      3, 255, 252, 1, 255, 250, 24, 0}) + "VT100" + b({255, 240});
        // The login prompt waits for all 32 bytes of answers (25 + 5 + 2). After "Welcome" the
        // peer waits for one more byte before it closes, which keeps the session open while the
        // test looks at the title and the button.
        peer.send(greeting).expect(answers.size()).send("login: ").expectText("root\r\n").send("root\r\nPassword: ")
            .expectText("secret\r\n").send("\r\nWelcome\r\n").expect(1).close();
        const quint16 port = peer.start();
        QVERIFY(port);
        // waitFor() returns the coroutine's own result, true for a connection that was made.
        QVERIFY(QCoro::waitFor(m_window->connectWithLogin("127.0.0.1", port, true, "root", "secret")));
        QCOMPARE(m_window->windowTitle(), QString("Corvane FTP Suite - Telnet : 127.0.0.1"));
        QVERIFY(!m_window->findChild<QAction *>("QuickSB")->isEnabled());
        // This key is the byte that the peer is waiting for; without it the host would not close
        // and the status below would not change. It is also the "x" at the end of the transcript.
        QTest::keyClick(m_window->view(), Qt::Key_X);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->statusText(), QString("Not Connected."), 10000);
        QVERIFY2(peer.error().isEmpty(), qPrintable(peer.error()));
        QCOMPARE(peer.received(), answers + "root\r\nsecret\r\nx");
        QVERIFY(shown(*m_window).contains("Welcome"));
        QCOMPARE(m_desktop->messages(), QStringList {"The connection with the Host has been closed."});
        // The count runs over the whole session: the close by the host is the one occasion for a
        // beep.
        QCOMPARE(m_desktop->beeps, 1);
        QCOMPARE(m_window->windowTitle(), QString("Corvane FTP Suite - Telnet"));
        QVERIFY(m_window->findChild<QAction *>("QuickSB")->isEnabled());
        QCOMPARE(RecentHosts(RecentHosts::Tool::Telnet).hosts(), QStringList {"127.0.0.1"});
    }

    void loginWaitsForThePrompts()
    {
        // A banner comes first, then the prompt in a block of its own; the host echoes the login
        // as a tty does. Each pause gives a client that answered too early the time to show it.
        ScriptedTelnetPeer peer;
        // Trailing blanks and capitals must not hide the prompt. The first pause shows that the
        // banner alone brings no answer, the second that the echoed name does not release the
        // password.
        peer.send("\r\nDebian GNU/Linux 12\r\n\r\n").pause(300).expectSoFar("").send("vm LOGIN:  ")
            .expectText("root\r\n").send("root\r\n").pause(300).expectSoFar("root\r\n").send("Password: ")
            .expectText("secret\r\n").send("\r\nWelcome\r\n").close();
        QVERIFY(QCoro::waitFor(m_window->connectWithLogin("127.0.0.1", peer.start(), true, "root", "secret")));
        QTRY_COMPARE_WITH_TIMEOUT(m_window->statusText(), QString("Not Connected."), 10000);
        QVERIFY2(peer.error().isEmpty(), qPrintable(peer.error()));
        QCOMPARE(peer.received(), QByteArray("root\r\nsecret\r\n"));
        QVERIFY(shown(*m_window).contains("vm LOGIN:  root"));
        // The script contains no echo of the password, so finding it here would mean that the
        // client had drawn it.
        QVERIFY(!shown(*m_window).contains("secret"));
    }

    void loginGivesUpWithoutAPrompt()
    {
        ScriptedTelnetPeer peer;
        peer.send("Welcome to the router\r\n> ").expect(8);
        // Has to be set before connecting. A short bound makes the give-up come well within the
        // default wait of QTRY_VERIFY.
        m_window->setLoginPromptBound(300);
        QVERIFY(QCoro::waitFor(m_window->connectWithLogin("127.0.0.1", peer.start(), true, "root", "secret")));
        QTRY_VERIFY(!m_window->loginStatusText().isEmpty());
        QCOMPARE(m_window->loginStatusText(),
                 QString("No login prompt from the host: log in by hand."));
        QVERIFY(m_window->isConnected());
        // Has to come before QuitSBClick(), whose "logout\r\n" is the 8 bytes that the peer is
        // waiting for.
        QVERIFY(peer.received().isEmpty());
        m_window->QuitSBClick();
        QTRY_COMPARE(peer.received(), QByteArray("logout\r\n")); // the first thing it ever sent
    }

    void loginGivesUpWithoutAPasswordPrompt()
    {
        ScriptedTelnetPeer peer;
        // The text after the echo contains "login:" inside "Last login: today" and ends in a shell
        // prompt. Neither may bring out the name again or the password.
        peer.send("login: ").expectText("root\r\n").send("root\r\nLast login: today\r\n$ ").expect(8);
        m_window->setLoginPromptBound(1000);
        QVERIFY(QCoro::waitFor(m_window->connectWithLogin("127.0.0.1", peer.start(), true, "root", "secret")));
        // The coroutine's result does not report the missing prompt; the status text does, so the
        // test polls it.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->loginStatusText().isEmpty(), 10000);
        QCOMPARE(m_window->loginStatusText(),
                 QString("No password prompt: the password was not sent."));
        QCOMPARE(peer.received(), QByteArray("root\r\n"));
        m_window->QuitSBClick();
        QTRY_COMPARE(peer.received(), QByteArray("root\r\nlogout\r\n"));
    }

    void loginAnswersNoBannerText()
    {
        // A banner that pauses right after "login:" and "password:" in the middle of its lines,
        // before the login prompt and again after the login's echo: the pauses are longer than
        // the quiet time, so only the prompt lines' own shape tells them from prompts.
        const int pause = 2 * LoginPrompt::QUIET_MS;
        ScriptedTelnetPeer peer;
        // Each block that stops at a colon is followed by a pause and a check. Nothing may be sent
        // before "vm login: ", and after the echoed name the transcript must still be "root\r\n"
        // when "Forgot your password:" has stood there for the whole pause.
        peer.send("Welcome. Please login:").pause(pause).expectSoFar("")
            .send(" with the account you were given.\r\nForgot your password:").pause(pause).expectSoFar("")
            .send(" ask the desk.\r\n\r\nvm login: ").expectText("root\r\n")
            .send("root\r\nForgot your password:").pause(pause).expectSoFar("root\r\n")
            .send(" ask again.\r\nPassword: ").expectText("secret\r\n").send("\r\nWelcome\r\n").close();
        QVERIFY(QCoro::waitFor(m_window->connectWithLogin("127.0.0.1", peer.start(), true, "root", "secret")));
        // Allows more time than the other logins, because the script itself pauses three times.
        QTRY_COMPARE_WITH_TIMEOUT(m_window->statusText(), QString("Not Connected."), 15000);
        QVERIFY2(peer.error().isEmpty(), qPrintable(peer.error()));
        QCOMPARE(peer.received(), QByteArray("root\r\nsecret\r\n"));
        QVERIFY(!shown(*m_window).contains("secret"));
    }

    void negotiationAgreesOnceAndTheServersEchoStopsTheLocalOne()
    {
        // A peer that acknowledges the acknowledgements: the second round gets no answer at all.
        ScriptedTelnetPeer peer;
        // Three requests of three bytes each, and as many bytes of answers. The peer sends the
        // same requests twice, and after the second time the transcript must still be 9 bytes
        // long: a client that answered settled options again could keep two such ends talking for
        // ever.
        const QByteArray requests = b({255, 253, 24, 255, 251, 1, 255, 251, 3});
        const QByteArray answers = b({255, 251, 24, 255, 253, 1, 255, 253, 3});
        peer.send(requests).expect(answers.size()).send(requests).pause(300).expectSoFar(answers).send("$ ")
            .expectText("x").send("x");
        // Switched on before connecting, so that the negotiation has a local echo to turn off.
        m_window->setLocalEcho(true);
        QVERIFY(QCoro::waitFor(m_window->connectWithLogin("127.0.0.1", peer.start(), false, {}, {})));
        QTRY_VERIFY(shown(*m_window).startsWith("$ "));
        QTest::keyClick(m_window->view(), Qt::Key_X);
        // The peer returns the "x" only once it has received it. If the wait fails, the message
        // shows both the peer's error and the screen.
        QTRY_VERIFY2(shown(*m_window).startsWith("$ x"), qPrintable(peer.error() + shown(*m_window)));
        QVERIFY2(peer.error().isEmpty(), qPrintable(peer.error()));
        QCOMPARE(peer.received(), answers + "x");
        // The blank after the "x" is the point of this check: drawn by both sides, the row would
        // read "$ xx".
        QVERIFY(shown(*m_window).startsWith("$ x "));  // drawn once: the server's echo alone
        m_window->QuitSBClick();
    }

    void fullScreenProgramsUnderTelnetd()
    {
        // The session's TERM is the type the client announced, which the system knows: clear and
        // top run (under the type telnetd makes up when it is refused, both fail).
        TelnetdPeer telnetd;
        // The && makes top depend on clear, so one failure is enough to keep its table off the
        // screen. The cat at the end reads on without output, so the session stays open and the
        // screen stays as top left it.
        const QString why = telnetd.startWithProgram("#!/bin/sh\nclear && top -n 1\nexec cat >/dev/null\n");
        if (!why.isEmpty())
            QSKIP(qPrintable("telnetd cannot run here: " + why));
        m_window->setPort(telnetd.port());
        QVERIFY(QCoro::waitFor(m_window->ConnectaAServidor("127.0.0.1")));
        // Its last line feed at the exit scrolls its first row away.
        QTRY_VERIFY_WITH_TIMEOUT(shown(*m_window).contains("PID USER"), 15000);
        // Top's first row has scrolled away, so its second, the one with the tasks, is now at the
        // top.
        QVERIFY2(shown(*m_window).startsWith("Tasks:"), shown(*m_window).constData());
        m_window->QuitSBClick();
    }

    void loginAgainstTelnetd()
    {
        TelnetdPeer telnetd;
        // Returns an empty string when the server is up, otherwise the reason, which becomes the
        // skip message.
        const QString why = telnetd.startWithLogin("corvane", "s3cret-word");
        if (!why.isEmpty())
            QSKIP(qPrintable("telnetd cannot run here: " + why));
        QVERIFY(QCoro::waitFor(m_window->connectWithLogin("127.0.0.1", telnetd.port(), true, "corvane", "s3cret-word")));
        QTRY_VERIFY_WITH_TIMEOUT(shown(*m_window).contains("Welcome, corvane"), 15000);
        // The name after the prompt is the remote terminal's echo of the automatic login; on
        // failure the whole screen is printed.
        QVERIFY2(shown(*m_window).contains("corvane login: corvane"), shown(*m_window).constData());
        // A search for the first part of the word also catches a password that was echoed in part.
        QVERIFY(!shown(*m_window).contains("s3cret"));
        m_window->QuitSBClick();
    }

    void keysAndLogout()
    {
        ScriptedTelnetPeer peer;
        peer.send("$ ").expect(1);
        const quint16 port = peer.start();
        QVERIFY(QCoro::waitFor(m_window->connectWithLogin("127.0.0.1", port, false, {}, {})));
        // Waiting for the prompt here keeps it from moving the cursor after its column has been
        // noted.
        QTRY_VERIFY(shown(*m_window).startsWith("$ "));
        const int col = m_window->terminal().screen().cursorCol();
        QTest::keyClicks(m_window->view(), "ls");
        QTest::keyClick(m_window->view(), Qt::Key_Return);
        QTest::keyClick(m_window->view(), Qt::Key_Up);
        QTest::keyClick(m_window->view(), Qt::Key_Tab);
        QTest::keyClick(m_window->view(), Qt::Key_PageUp);
        // Up is sent as three bytes, ESC [ A, and Page Up as none: "ls\r\n", the arrow and the tab
        // make 8 bytes in all.
        QTRY_COMPARE(peer.received(), QByteArray("ls\r\n\x1b[A\t"));
        QCOMPARE(m_window->terminal().screen().cursorCol(), col); // no local echo
        m_window->QuitSBClick();
        QTRY_VERIFY(peer.received().endsWith("logout\r\n"));
        // Three full stops stand for a logout from this side; a close by the host leaves one. Here
        // no message box appears either.
        QCOMPARE(m_window->statusText(), QString("Not Connected..."));
        QVERIFY(m_desktop->messages().isEmpty());
        QVERIFY(!m_window->isConnected());
    }

    // Without a connection there is no remote echo, so every character seen here was drawn
    // locally.
    void localEchoAndBackspace()
    {
        m_window->setLocalEcho(true);
        QTest::keyClick(m_window->view(), Qt::Key_Backspace);
        QCOMPARE(m_desktop->beeps, 1); // at column 1: a beep, nothing sent
        QTest::keyClicks(m_window->view(), "ls");
        QCOMPARE(m_window->terminal().screen().rowText(1).left(3), QByteArray("ls "));
        // The cursor goes from column 3 back to column 2, as it would with Backspace.
        QTest::keyClick(m_window->view(), Qt::Key_Delete);
        QCOMPARE(m_window->terminal().screen().cursorCol(), 2);
        m_window->setLocalEcho(false);
        QTest::keyClicks(m_window->view(), "x");
        // An "x" drawn at the cursor would replace the "s". The row stays as it was, so the echo
        // is off, and the step back before it left the "s" in place.
        QCOMPARE(m_window->terminal().screen().rowText(1).left(3), QByteArray("ls "));
    }

    void viewPaintsTheChangedRowsOnceAFrame()
    {
        TerminalView *view = m_window->view();
        // A window that is not yet exposed gets no paint events, and the count below would mean
        // nothing.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // Brings out the updates that are still due from the start and gives them five frames to
        // be painted, so that they are not counted as part of the change under test.
        view->screenChanged(); // the erase of every row at the start
        QTest::qWait(5 * TerminalView::FRAME_MS);
        QList<QRegion> painted;
        // The cast is sound because the spy passes on paint events only. The region is copied,
        // since the event is gone after the call.
        EventSpy spy(view, QEvent::Paint, [&](QEvent *event) { painted << static_cast<QPaintEvent *>(event)->region(); });
        // The escape sequence moves the cursor to row 3, column 1, before the word is written. The
        // 50 notices that follow bring no new content and have to merge into the same frame.
        m_window->terminal().receive("\x1b[3;1Hthree");
        for (int block = 0; block < 50; ++block)
            view->screenChanged();
        QTRY_VERIFY(!painted.isEmpty());
        // Three more frames give a second, unwanted paint the time to arrive before the count.
        QTest::qWait(3 * TerminalView::FRAME_MS);
        QCOMPARE(painted.size(), 1);
        // Row 3 and row 1, where the cursor was; nothing else.
        const int height = view->cellSize().height(), width = view->width();
        // Terminal rows count from 1 and pixels from 0, so row 3 begins at 2 * height.
        QVERIFY(painted[0].contains(QRect(0, 2 * height, width, height)));
        QVERIFY(painted[0].contains(QRect(0, 0, width, height)));
        QVERIFY(!painted[0].intersects(QRect(0, height, width, height)));
        // Row 4 begins at 3 * height, and the 21 rows from there reach the bottom of the 24-row
        // screen.
        QVERIFY(!painted[0].intersects(QRect(0, 3 * height, width, 21 * height)));
    }

    void refusedAndUnknownHosts()
    {
        // Nothing listens on a free port, so the connection is refused at once instead of waiting
        // for a time-out.
        m_window->setPort(PeerProcess::freePort());
        QVERIFY(!QCoro::waitFor(m_window->ConnectaAServidor("127.0.0.1")));
        QCOMPARE(m_desktop->messages(), QStringList {"The connection with the Host has been closed."});
        QCOMPARE(m_window->statusText(), QString("Not Connected..."));

        // An empty fake: no name in it resolves, and no real name server is asked.
        auto resolver = std::make_shared<FakeResolver>();
        Resolver::setCurrent(resolver);
        // A name that does not resolve fails; it is never tried at 0.0.0.0.
        QVERIFY(!QCoro::waitFor(m_window->ConnectaAServidor("nowhere.invalid")));
        Resolver::setCurrent(nullptr);
        // The refusal above has already left its own message, so this one is the last in the list.
        QCOMPARE(m_desktop->messages().last(), QString(">ERROR 11001 : socket not connected."));
        QVERIFY(m_window->findChild<QAction *>("ConnectarAServidorSB")->isEnabled());
    }

    void closeQueryKeepsSessionOnNo()
    {
        ScriptedTelnetPeer peer;
        peer.send("hi").expect(1);
        QVERIFY(QCoro::waitFor(m_window->connectWithLogin("127.0.0.1", peer.start(), false, {}, {})));
        // The question takes its answer from this list, so it has to be filled before close().
        // With false the close is refused and the session goes on.
        m_desktop->answers = {false};
        QVERIFY(!m_window->close());
        QVERIFY(m_window->isConnected());
        QCOMPARE(m_desktop->boxes.last().title, QString("Corvane FTP Suite - Telnet"));
        QCOMPARE(m_desktop->boxes.last().text, QString("Do you want to close the current connection?"));
        m_desktop->answers = {true};
        QVERIFY(m_window->close());
        // The window can outlive the call to close(), so its end is awaited and not checked at
        // once.
        QTRY_VERIFY(m_window.isNull());
        QTRY_VERIFY(peer.received().endsWith("logout\r\n"));
    }

    void copySaveAndLog()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath("session.log");
        m_window->setFileChooser([&](QWidget *, const QString &, const QString &) { return log; });
        m_window->OpenLogFile1Click();
        // Feeds the terminal directly, so the log can be tested without a host.
        m_window->terminal().receive("ab\r\n");
        m_window->CloseLogFile1Click();
        QFile logFile(log);
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        QCOMPARE(logFile.readAll(), QByteArray("a\r\nb\r\n\r\n"));
        // These three permission bits must all be clear, since the log of a session can hold
        // private text: neither the group nor others may read it.
        QCOMPARE(logFile.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), QFile::Permissions());

        m_window->CopySBClick();
        const QString copied = QGuiApplication::clipboard()->text();
        // 24 rows of 80 columns, each followed by a single carriage return, give 1944 characters.
        // The saved file below uses two characters per row end and comes to 24 * 82 = 1968.
        QCOMPARE(copied.size(), 24 * 81);
        QCOMPARE(copied.count('\r'), 24);
        QVERIFY(!copied.contains('\n'));
        QVERIFY(copied.startsWith("ab "));

        const QString saved = dir.filePath("telnet.log");
        m_window->setFileChooser([&](QWidget *, const QString &proposed, const QString &) {
            // The extra lambda is needed because QCOMPARE leaves its function with a plain return
            // when it fails, and the outer lambda has to return a string.
            [&] { QCOMPARE(proposed, ProgramFolder::filePath("telnet.log")); }();
            return saved;
        });
        {
            // Leaving the block closes the file, so its content is written before the save looks
            // at it.
            QFile old(saved);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        m_desktop->answers = {false};
        m_window->SaveScreentoFile2Click();
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
        // Closed so that the second open() starts from the beginning and reads what the new save
        // wrote.
        file.close();
        m_desktop->answers = {true};
        m_window->SaveScreentoFile2Click();
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray screen = file.readAll();
        QCOMPARE(screen.size(), 24 * 82);
        QVERIFY(screen.startsWith("ab " + QByteArray(77, ' ') + "\r\n"));
    }

    void pasteSendsAndDraws()
    {
        ScriptedTelnetPeer peer;
        peer.send("$").expect(2500);
        QVERIFY(QCoro::waitFor(m_window->connectWithLogin("127.0.0.1", peer.start(), false, {}, {})));
        QTRY_VERIFY(shown(*m_window).startsWith("$"));
        QGuiApplication::clipboard()->setText(QString(2500, 'p'));
        m_window->PAsteSBClick();
        QTRY_COMPARE(peer.received(), QByteArray(2500, 'p'));
        // Nothing echoes the paste, as the peer sends only "$", so the window draws it itself.
        // 2501 characters are more than the 1920 cells of the screen; after scrolling, row 2 holds
        // a full 80 of them.
        QCOMPARE(m_window->terminal().screen().rowText(2), QByteArray(80, 'p'));
    }

    void pasteWithTheLogOpenLogsItOnce()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath("paste.log");
        m_window->setFileChooser([&](QWidget *, const QString &, const QString &) { return log; });
        m_window->OpenLogFile1Click();
        const QString text = QString(2500, 'p');
        QGuiApplication::clipboard()->setText(text);
        m_window->PAsteSBClick();
        m_window->CloseLogFile1Click();
        QFile logFile(log);
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        // One copy with its line break is 2502 bytes. The paste is both sent and drawn, and
        // logging it at both places would double the text.
        QCOMPARE(logFile.readAll(), text.toLatin1() + "\r\n");
    }

    void contextMenuWordsAndState()
    {
        auto *menu = m_window->findChild<QMenu *>("TerminalMenu");
        QVERIFY(menu);
        QStringList captions;
        for (QAction *action : menu->actions())
            captions << action->text();
        // The empty texts are the separators, which count as actions too. Positions 1 and 2, used
        // below, lie before the first separator.
        QCOMPARE(captions, QStringList({"Telnet &Site Manager\tCtrl+S", "&Quick Connection\tCtrl+Q",
                                        "Log&out\tCtrl+L", "", "&Copy\tCtrl+K", "&Paste\tCtrl+P", "",
                                        "Save Screen To &File\tCtrl+F", "P&rint Screen\tCtrl+R", "",
                                        "&Options\tCtrl+O"}));
        ScriptedTelnetPeer peer;
        peer.send("hi").expect(8);
        QVERIFY(QCoro::waitFor(m_window->connectWithLogin("127.0.0.1", peer.start(), false, {}, {})));
        QVERIFY(!menu->actions().at(1)->isEnabled());
        menu->actions().at(2)->trigger(); // Logout through the context menu
        QVERIFY(!m_window->isConnected());
        QVERIFY(menu->actions().at(1)->isEnabled());
    }

    void optionsDefaults()
    {
        IniFile ini(ProgramFolder::filePath("corvane.ini"));
        // The port and the echo get values other than the defaults, so a reset that did nothing
        // would be noticed.
        ini.writeInteger("Telnet", "TelnetPort", 2323);
        ini.writeInteger("Telnet", "NAWS", 1);
        ini.writeInteger("Telnet", "LocalEcho", 1);
        TOptionsTelnetfrm options;
        // Button3 resets the values in the dialog and Button1 writes them to the file; the other
        // way round the old values would be stored.
        options.Button3Click();
        options.Button1Click();
        // A missing key would read as -1, which none of the expected numbers equals.
        QCOMPARE(ini.readInteger("Telnet", "TerminalColor", -1), 0);
        QCOMPARE(ini.readInteger("Telnet", "TerminalFontColor", -1), 16777215);
        QCOMPARE(ini.readInteger("Telnet", "TerminalFontSize", -1), 9);
        QCOMPARE(ini.readString("Telnet", "TerminalFontName", ""), QString("Fixedsys"));
        QCOMPARE(ini.readInteger("Telnet", "TelnetPort", -1), 23);
        QCOMPARE(ini.readInteger("Telnet", "LocalEcho", -1), 0);
        QCOMPARE(ini.readInteger("Telnet", "ClearScreen", -1), 0);
        QCOMPARE(ini.readInteger("Telnet", "NAWS", -1), 1); // hidden options keep their values
    }

    void optionsChooseColours()
    {
        TOptionsTelnetfrm options;
        // Takes the place of the colour dialog. The parts are stored in reverse order: blue 0x30,
        // green 0x20 and red 0x10 give 0x302010.
        options.setColorChooser([](QWidget *, const QColor &) { return QColor(0x10, 0x20, 0x30); });
        options.Panel1Click();
        options.Button1Click();
        // Stored as a Windows colour number, red in the low byte.
        QCOMPARE(IniFile(ProgramFolder::filePath("corvane.ini")).readInteger("Telnet", "TerminalColor", -1), 0x302010);
    }

    void clearScreenAtLogout()
    {
        IniFile(ProgramFolder::filePath("corvane.ini")).writeInteger("Telnet", "ClearScreen", 1);
        ScriptedTelnetPeer peer;
        peer.send("shown").expect(1);
        const quint16 port = peer.start();
        // The window from init() was built before the setting was written, so the test makes its
        // own and also deletes it.
        QPointer<TTelnet2frm> window = new TTelnet2frm;
        QVERIFY(QCoro::waitFor(window->connectWithLogin("127.0.0.1", port, false, {}, {})));
        QTRY_VERIFY(shown(*window).startsWith("shown"));
        window->QuitSBClick();
        QVERIFY(!shown(*window).contains("shown"));
        delete window.data();
    }

    void printsToPdf()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("screen.pdf");
        m_window->terminal().receive("printed row");
        {
            // The block ends the writer's life, and with it the writing, before the file is opened
            // for reading.
            QPdfWriter pdf(path);
            m_window->printScreen(pdf);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("%PDF"));
    }

    void quickConnectionUsesItsPortOnce()
    {
        ScriptedTelnetPeer peer;
        peer.send("hi").expect(1);
        const quint16 port = peer.start();
        m_window->setQuickScript([&](TTelnet2frm::QuickAnswer *answer) {
            answer->host = "127.0.0.1";
            answer->port = port;
            answer->localEcho = true;
            return true;
        });
        // The result is not used, because the state of the window tells whether the quick
        // connection worked.
        QCoro::waitFor(m_window->QuickSBClick());
        QVERIFY(m_window->isConnected());
        QVERIFY(m_window->localEcho());
        QCOMPARE(RecentHosts(RecentHosts::Tool::Telnet).hosts(), QStringList {"127.0.0.1"});
        m_window->QuitSBClick();
        // A recent host connects with the port of the settings again.
        const quint16 settingsPort = PeerProcess::freePort();
        IniFile(ProgramFolder::filePath("corvane.ini")).writeInteger("Telnet", "TelnetPort", settingsPort);
        // The attempt fails, as nothing listens there. What counts is that the port comes from the
        // settings and not from the quick connection, and that the known host is not listed twice.
        QCoro::waitFor(m_window->FesConnectar("127.0.0.1"));
        QCOMPARE(m_window->port(), int(settingsPort));
        QCOMPARE(RecentHosts(RecentHosts::Tool::Telnet).hosts().size(), 1);
    }

    void captionAfterTheLookUp()
    {
        ScriptedTelnetPeer peer;
        peer.send("hi").expect(1);
        const quint16 port = peer.start();
        auto resolver = std::make_shared<FakeResolver>();
        resolver->held = "slow.test";
        resolver->names["slow.test"] = SocketAddress(0x7F000001, 0);
        Resolver::setCurrent(resolver);
        m_window->setPort(port);
        QString duringLookUp;
        // Fires once waitFor() runs the event loop, while the look-up is still held, and release()
        // then lets the look-up finish. The lambda uses local variables by reference, which works
        // because the function is still waiting at that time.
        QTimer::singleShot(0, m_window.data(), [&] {
            duringLookUp = m_window->windowTitle();
            resolver->release();
        });
        const bool connected = QCoro::waitFor(m_window->ConnectaAServidor("slow.test"));
        // Done before the checks, because a failed QVERIFY returns immediately and would leave the
        // fake installed for the tests that follow.
        Resolver::setCurrent(nullptr);
        QVERIFY(connected);
        QCOMPARE(duringLookUp, QString("Corvane FTP Suite - Telnet"));
        QCOMPARE(m_window->windowTitle(), QString("Corvane FTP Suite - Telnet : slow.test"));
    }

    void closeDuringTheLookUp()
    {
        auto resolver = std::make_shared<FakeResolver>();
        resolver->held = "slow.test";
        Resolver::setCurrent(resolver);
        // A QCoro task starts to run when the function is called and returns to the caller at its
        // first wait, so the look-up is already under way here.
        QCoro::Task<bool> task = m_window->ConnectaAServidor("slow.test");
        closeDuring(task, [this] { return m_window->isWaiting(); });
        // Released only after the window is gone: the late result must not reach a destroyed
        // object.
        resolver->release();
        Resolver::setCurrent(nullptr);
        QVERIFY(m_desktop->boxes.isEmpty()); // no session yet: nothing to ask
    }

    void closeDuringTheConnect()
    {
        SilentListener listener(0);
        // Without the filler the kernel would complete the connection at once, and there would be
        // no pending connect to interrupt.
        QVERIFY(listener.fill());
        m_window->setPort(listener.port());
        QCoro::Task<bool> task = m_window->ConnectaAServidor("127.0.0.1");
        // The window shows this text while the connect is still pending, so it marks the stage to
        // close at.
        closeDuring(task, [this] { return m_window->statusText() == "Connected..."; });
    }

    void closeDuringTheLoginWait()
    {
        ScriptedTelnetPeer peer;
        // The greeting holds no prompt, so the automatic login keeps waiting. The 8 bytes awaited
        // are those of the logout.
        peer.send("Welcome\r\n").expect(8);
        QCoro::Task<bool> task = m_window->connectWithLogin("127.0.0.1", peer.start(), true, "root", "secret");
        // A session exists at this stage, so the close asks its question and needs an answer
        // ready.
        m_desktop->answers = {true};
        closeDuring(task, [this] { return shown(*m_window).contains("Welcome"); });
        QCOMPARE(m_desktop->boxes.last().text, QString("Do you want to close the current connection?"));
        QTRY_COMPARE(peer.received(), QByteArray("logout\r\n")); // no login was sent
    }

    void closeDuringASend()
    {
        // A host that reads nothing: a large paste fills the socket buffers and its send waits.
        SilentListener listener(4);
        // Succeeds although nobody accepts, because the kernel completes the connection into the
        // backlog of 4.
        QVERIFY(QCoro::waitFor(m_window->connectWithLogin("127.0.0.1", listener.port(), false, {}, {})));
        // 16 << 20 is 16,777,216 characters, chosen by size alone: more than the socket buffers of
        // both ends take in while the other side reads nothing.
        QGuiApplication::clipboard()->setText(QString(16 << 20, 'p'));
        m_window->PAsteSBClick();
        // The click returns while the rest of the paste is still unsent; this shows that the send
        // is really suspended.
        QVERIFY(m_window->isWaiting());
        m_desktop->answers = {true};
        m_window->close();
        // The paste is cancelled and the close's own logout goes if it still fits; when it has to
        // wait for room in its turn, closing again ends that wait.
        QTRY_VERIFY(m_window.isNull() || !m_window->isConnected());
        // The window may have gone already, so the pointer is tested before the second close.
        if (m_window)
            m_window->close();
        QTRY_VERIFY(m_window.isNull());
    }

    void realTelnetd()
    {
        TelnetdPeer telnetd;
        const QString why = telnetd.start();
        if (!why.isEmpty())
            QSKIP(qPrintable("telnetd cannot run here: " + why));
        m_window->setPort(telnetd.port());
        QVERIFY(QCoro::waitFor(m_window->ConnectaAServidor("127.0.0.1")));
        QTRY_VERIFY_WITH_TIMEOUT(shown(*m_window).toLower().contains("login:"), 15000);
        m_window->QuitSBClick();
        QCOMPARE(m_window->statusText(), QString("Not Connected..."));
    }

private:
    // Closes the window while `task` waits (once `waiting` holds) and checks that the window goes,
    // and only after the coroutine has returned.
    template <class T>
    void closeDuring(QCoro::Task<T> &task, const std::function<bool()> &waiting)
    {
        // The connection below ends with this object when the function returns, so its lambda can
        // never touch the local flag after that.
        QObject guard;
        bool destroyedUnderWait = false;
        // Runs during the window's destruction and notes whether the coroutine was still suspended
        // then; it would later resume on a deleted window.
        connect(m_window.data(), &QObject::destroyed, &guard, [&] { destroyedUnderWait = !task.isReady(); });
        // A failed check leaves only this helper, not the test that called it.
        QTRY_VERIFY(waiting());
        // Makes sure that the close hits a running wait; a finished task would let the test pass
        // without testing anything.
        QVERIFY(!task.isReady());
        // The return value is left aside, because the window may have to stay until the coroutine
        // has ended. The check that follows waits for its end.
        m_window->close();
        QTRY_VERIFY(m_window.isNull());
        QVERIFY(task.isReady());
        QVERIFY(!destroyedUnderWait);
    }

    // Records the boxes and beeps and supplies the scripted answers, so no test has to wait for a
    // user.
    std::unique_ptr<ScriptedDesktop> m_desktop;
    // Becomes null when the window is destroyed, which the close tests wait for and cleanup()
    // relies on.
    QPointer<TTelnet2frm> m_window;
};

CORVANE_QTEST_MAIN(TestTelnet2)
#include "tst_telnet2.moc"
