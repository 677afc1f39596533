// The Telnet window against a scripted peer (exact transcripts) and the system's telnetd.
#include <memory>

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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

// Lets a test write protocol bytes in decimal. Each int is cast to char, so 255 becomes the byte
// 0xFF, and values must lie in 0 to 255. Zeros are kept because the bytes are appended one at a
// time; a plain C string would end at the first zero.
QByteArray b(std::initializer_list<int> list)
{
    QByteArray out;
    for (int c : list)
        out += char(c);
    return out;
}

// Takes a reference, so the window must still exist: after a close the QPointer may be null and
// must not be dereferenced for this.
QByteArray shown(TTelnet2frm &window)
{
    return window.terminal().screen().shownText("\n");
}

} // namespace

// Qt Test runs each private slot as a test, with init() before it and cleanup() after it, so no
// test inherits another's window, message boxes or beep count.
class TestTelnet2 : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The settings file goes before the window is built, so the window cannot pick up values
        // that an earlier test wrote. A test that needs a setting writes it itself.
        QFile::remove(ProgramFolder::filePath("corvane.ini"));
        // The desktop is created before the window and released after it, so boxes and beeps have
        // somewhere to go for the window's whole life.
        m_desktop = std::make_unique<ScriptedDesktop>();
        m_window = new TTelnet2frm;
        m_window->show();
    }
    void cleanup()
    {
        // A test that closed the window has already emptied the QPointer. Deleting null does
        // nothing, so both kinds of test can end here.
        delete m_window.data();
        m_desktop.reset();
    }

    // The peer plays its steps in order and stops at each expectation until the bytes have come.
    // The test then compares the complete transcript, so an extra, missing or reordered byte fails
    // it.
    void negotiatesAndLogsIn()
    {
        ScriptedTelnetPeer peer;
        const QByteArray greeting = b({255, 253, 31, 255, 253, 24, 255, 251, 3, 255, 253, 1, 255, 254, 3})
            + b({255, 250, 24, 1, 255, 240});
        // The three pieces are 25, 5 and 2 bytes long, so the peer holds its login prompt back
        // until 32 bytes of answers have arrived.
        const QByteArray answers = b({255, 251, 31, 255, 250, 31, 0, 80, 0, 24, 255, 240, 255, 252, 24, 255, 253,
                                      3, 255, 251, 1, 255, 250, 24, 0}) + "VT100" + b({255, 240});
        peer.send(greeting).expect(answers.size()).send("login: ").expectText("root\r\n").send("Password: ")
            .expectText("secret\r\n").send("\r\nWelcome\r\n").close();
        // The script has to be complete before start(). The port it returns is checked because 0
        // is no port to connect to.
        const quint16 port = peer.start();
        QVERIFY(port);
        QVERIFY(m_window->connectWithLogin("127.0.0.1", port, true, "root", "secret"));
        QCOMPARE(m_window->windowTitle(), QString("Corvane FTP Suite - Telnet : 127.0.0.1"));
        QVERIFY(!m_window->findChild<QAction *>("QuickSB")->isEnabled());
        // One full stop marks a session that the host ended. After QuitSBClick() the text has
        // three, so the two endings can be told apart.
        QTRY_COMPARE_WITH_TIMEOUT(m_window->statusText(), QString("Not Connected."), 10000);
        // The peer's own error is checked before the transcript, because it says which step
        // failed.
        QVERIFY2(peer.error().isEmpty(), qPrintable(peer.error()));
        // The login goes only after the host's first text, the password only after the next.
        QCOMPARE(peer.received(), answers + "root\r\nsecret\r\n");
        QVERIFY(shown(*m_window).contains("Welcome"));
        QCOMPARE(m_desktop->messages(), QStringList {"The connection with the Host has been closed."});
        // Counts the whole session, so a beep during the negotiation or the login would fail here
        // as well.
        QCOMPARE(m_desktop->beeps, 1);
        QCOMPARE(m_window->windowTitle(), QString("Corvane FTP Suite - Telnet"));
        QVERIFY(m_window->findChild<QAction *>("QuickSB")->isEnabled());
        // The list holds the bare host, without the port that was used.
        QCOMPARE(RecentHosts(RecentHosts::Tool::Telnet).hosts(), QStringList {"127.0.0.1"});
    }

    void loginWaitsForThePrompts()
    {
        // A banner comes first, then the prompt in a block of its own; the host echoes the login
        // as a tty does. Each pause gives a client that answered too early the time to show it.
        ScriptedTelnetPeer peer;
        // The prompt is in capitals and ends in two blanks, so finding it may depend neither on
        // case nor on exact trailing space. After the second pause the transcript must still be
        // just the login: the echoed name is no cue for the password.
        peer.send("\r\nDebian GNU/Linux 12\r\n\r\n").pause(300).expectSoFar("").send("vm LOGIN:  ")
            .expectText("root\r\n").send("root\r\n").pause(300).expectSoFar("root\r\n").send("Password: ")
            .expectText("secret\r\n").send("\r\nWelcome\r\n").close();
        QVERIFY(m_window->connectWithLogin("127.0.0.1", peer.start(), true, "root", "secret"));
        QTRY_COMPARE_WITH_TIMEOUT(m_window->statusText(), QString("Not Connected."), 10000);
        QVERIFY2(peer.error().isEmpty(), qPrintable(peer.error()));
        QCOMPARE(peer.received(), QByteArray("root\r\nsecret\r\n"));
        QVERIFY(shown(*m_window).contains("vm LOGIN:  root"));
        // The peer never echoes the password, so it could appear on the screen only if the client
        // drew it itself.
        QVERIFY(!shown(*m_window).contains("secret"));
    }

    void loginGivesUpWithoutAPrompt()
    {
        ScriptedTelnetPeer peer;
        // Neither line asks for a login. The 8 bytes awaited are the length of "logout\r\n", which
        // keeps the peer there until the test logs out.
        peer.send("Welcome to the router\r\n> ").expect(8);
        // Set before connecting, and small enough for the give-up to arrive within the five
        // seconds that QTRY_VERIFY waits by default.
        m_window->setLoginPromptBound(300);
        QVERIFY(m_window->connectWithLogin("127.0.0.1", peer.start(), true, "root", "secret"));
        QTRY_VERIFY(!m_window->loginStatusText().isEmpty());
        QCOMPARE(m_window->loginStatusText(),
                 QString("The host showed no login prompt: the automatic login sent nothing. Type the login yourself."));
        // Giving up ends the automatic login, not the session: the user can go on by hand.
        QVERIFY(m_window->isConnected());
        QVERIFY(peer.received().isEmpty());
        m_window->QuitSBClick();
        QTRY_COMPARE(peer.received(), QByteArray("logout\r\n")); // the first thing it ever sent
    }

    void loginGivesUpWithoutAPasswordPrompt()
    {
        ScriptedTelnetPeer peer;
        // After the echo comes "Last login: today", which contains "login:" in the middle of a
        // line. It must neither bring the name a second time nor pass for a password prompt.
        peer.send("login: ").expectText("root\r\n").send("root\r\nLast login: today\r\n$ ").expect(8);
        m_window->setLoginPromptBound(300);
        QVERIFY(m_window->connectWithLogin("127.0.0.1", peer.start(), true, "root", "secret"));
        QTRY_VERIFY(!m_window->loginStatusText().isEmpty());
        QCOMPARE(m_window->loginStatusText(),
                 QString("The host showed no password prompt: the password was not sent. Type it yourself."));
        // Checked before QuitSBClick(), which adds its own "logout\r\n" to the transcript.
        QCOMPARE(peer.received(), QByteArray("root\r\n"));
        m_window->QuitSBClick();
        QTRY_COMPARE(peer.received(), QByteArray("root\r\nlogout\r\n"));
    }

    void loginAgainstTelnetd()
    {
        TelnetdPeer telnetd;
        // An empty string means that the server runs; otherwise it holds the reason, and the test
        // is skipped rather than failed on a system without a usable telnetd.
        const QString why = telnetd.startWithLogin("corvane", "s3cret-word");
        if (!why.isEmpty())
            QSKIP(qPrintable("telnetd cannot run here: " + why));
        QVERIFY(m_window->connectWithLogin("127.0.0.1", telnetd.port(), true, "corvane", "s3cret-word"));
        QTRY_VERIFY_WITH_TIMEOUT(shown(*m_window).contains("Welcome, corvane"), 15000);
        // The second "corvane" is the echo of the name that the client sent. The screen is passed
        // as the message, to show what came instead.
        QVERIFY2(shown(*m_window).contains("corvane login: corvane"), shown(*m_window).constData());
        // Looks for a part of the password, so that even an incomplete echo is caught.
        QVERIFY(!shown(*m_window).contains("s3cret"));
        m_window->QuitSBClick();
    }

    void keysAndLogout()
    {
        ScriptedTelnetPeer peer;
        peer.send("$ ").expect(1);
        const quint16 port = peer.start();
        // With false no automatic login runs, and the empty name and password go unused.
        QVERIFY(m_window->connectWithLogin("127.0.0.1", port, false, {}, {}));
        // The prompt has to be on the screen before the cursor column is noted, or its arrival
        // would move the cursor and spoil the comparison below.
        QTRY_VERIFY(shown(*m_window).startsWith("$ "));
        const int col = m_window->terminal().screen().cursorCol();
        QTest::keyClicks(m_window->view(), "ls");
        QTest::keyClick(m_window->view(), Qt::Key_Return);
        QTest::keyClick(m_window->view(), Qt::Key_Up);
        QTest::keyClick(m_window->view(), Qt::Key_Tab);
        // Page Up adds nothing to the transcript: the expected bytes end with the tab of the key
        // before.
        QTest::keyClick(m_window->view(), Qt::Key_PageUp);
        // The literal is split because a hex escape takes in every hex digit that follows: "\x1bA"
        // would be read as the single number 0x1BA.
        QTRY_COMPARE(peer.received(), QByteArray("ls\r\n\x1b" "A\t"));
        QCOMPARE(m_window->terminal().screen().cursorCol(), col); // no local echo
        m_window->QuitSBClick();
        QTRY_VERIFY(peer.received().endsWith("logout\r\n"));
        QCOMPARE(m_window->statusText(), QString("Not Connected..."));
        // Logging out from this side shows no box, unlike a connection that the host closes.
        QVERIFY(m_desktop->messages().isEmpty());
        QVERIFY(!m_window->isConnected());
    }

    // No connection is made here, so what the screen shows comes from the local echo alone.
    void localEchoAndBackspace()
    {
        m_window->setLocalEcho(true);
        QTest::keyClick(m_window->view(), Qt::Key_Backspace);
        QCOMPARE(m_desktop->beeps, 1); // at column 1: a beep, nothing sent
        QTest::keyClicks(m_window->view(), "ls");
        QCOMPARE(m_window->terminal().screen().rowText(1).left(3), QByteArray("ls "));
        // Delete steps back as Backspace does: after "ls" the cursor is in column 3 and ends in
        // column 2.
        QTest::keyClick(m_window->view(), Qt::Key_Delete);
        QCOMPARE(m_window->terminal().screen().cursorCol(), 2);
        m_window->setLocalEcho(false);
        // The cursor stands on the "s", so a drawn "x" would turn the row into "lx ". The
        // unchanged row also shows that the step back erased nothing.
        QTest::keyClicks(m_window->view(), "x");
        QCOMPARE(m_window->terminal().screen().rowText(1).left(3), QByteArray("ls "));
    }

    void refusedAndUnknownHosts()
    {
        // A port that nothing listens on, so the connection is refused at once.
        m_window->setPort(PeerProcess::freePort());
        QVERIFY(!m_window->ConnectaAServidor("127.0.0.1"));
        QCOMPARE(m_desktop->messages(), QStringList {"The connection with the Host has been closed."});
        QCOMPARE(m_window->statusText(), QString("Not Connected..."));

        auto resolver = std::make_shared<FakeResolver>();
        // The fake knows no names, so the look-up fails without asking a real name server.
        Resolver::setCurrent(resolver);
        // A name that does not resolve fails; it is never tried at 0.0.0.0.
        QVERIFY(!m_window->ConnectaAServidor("nowhere.invalid"));
        Resolver::setCurrent(nullptr);
        // Takes the last message because the refused connection above has already left one.
        QCOMPARE(m_desktop->messages().last(), QString(">ERROR 11001 : socket not connected."));
        QVERIFY(m_window->findChild<QAction *>("ConnectarAServidorSB")->isEnabled());
    }

    void closeQueryKeepsSessionOnNo()
    {
        ScriptedTelnetPeer peer;
        peer.send("hi").expect(1);
        QVERIFY(m_window->connectWithLogin("127.0.0.1", peer.start(), false, {}, {}));
        // The answers are scripted before close() asks its question; false stands for No, and
        // close() then reports that the window stayed.
        m_desktop->answers = {false};
        QVERIFY(!m_window->close());
        QVERIFY(m_window->isConnected());
        QCOMPARE(m_desktop->boxes.last().title, QString("Corvane FTP Suite - Telnet"));
        QCOMPARE(m_desktop->boxes.last().text, QString("Do you want to close the current connection?"));
        m_desktop->answers = {true};
        QVERIFY(m_window->close());
        // Waits, because the window may be destroyed only when the event loop runs again, after
        // close() has returned.
        QTRY_VERIFY(m_window.isNull());
        QTRY_VERIFY(peer.received().endsWith("logout\r\n"));
    }

    void copySaveAndLog()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath("session.log");
        // Stands in for the file dialog, which would otherwise wait for a user.
        m_window->setFileChooser([&](QWidget *, const QString &, const QString &) { return log; });
        m_window->OpenLogFile1Click();
        m_window->terminal().receive("ab\r\n");
        m_window->CloseLogFile1Click();
        QFile logFile(log);
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        // The log is no plain copy of the input: 4 bytes go in and 8 come out, with a line break
        // after the "a" too.
        QCOMPARE(logFile.readAll(), QByteArray("a\r\nb\r\n\r\n"));

        m_window->CopySBClick();
        const QString copied = QGuiApplication::clipboard()->text();
        // Each of the 24 rows gives its 80 columns, blanks included, and one carriage return: 24 *
        // 81 = 1944 characters.
        QCOMPARE(copied.size(), 24 * 81);
        QCOMPARE(copied.count('\r'), 24);
        QVERIFY(!copied.contains('\n'));
        QVERIFY(copied.startsWith("ab "));

        const QString saved = dir.filePath("telnet.log");
        m_window->setFileChooser([&](QWidget *, const QString &proposed, const QString &) {
            // On failure QCOMPARE executes a bare return, which would not compile in a lambda that
            // returns a string. The inner lambda returns nothing and takes that return.
            [&] { QCOMPARE(proposed, ProgramFolder::filePath("telnet.log")); }();
            return saved;
        });
        {
            // The block closes the file, so "old" is on the disk before the window looks at it.
            QFile old(saved);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        // No to replacing the existing file: its content has to survive. The same save is then
        // repeated with Yes.
        m_desktop->answers = {false};
        m_window->SaveScreentoFile2Click();
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
        file.close();
        m_desktop->answers = {true};
        m_window->SaveScreentoFile2Click();
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray screen = file.readAll();
        // Unlike the clipboard text, the file ends each row with two characters: 24 * (80 + 2) =
        // 1968.
        QCOMPARE(screen.size(), 24 * 82);
        QVERIFY(screen.startsWith("ab " + QByteArray(77, ' ') + "\r\n"));
    }

    void pasteSendsAndDraws()
    {
        ScriptedTelnetPeer peer;
        peer.send("$").expect(2500);
        QVERIFY(m_window->connectWithLogin("127.0.0.1", peer.start(), false, {}, {}));
        QTRY_VERIFY(shown(*m_window).startsWith("$"));
        QGuiApplication::clipboard()->setText(QString(2500, 'p'));
        m_window->PAsteSBClick();
        QTRY_COMPARE(peer.received(), QByteArray(2500, 'p'));
        // The peer sends nothing but "$", so these characters were drawn by the paste itself. With
        // the "$" they fill 2501 cells, more than the 1920 of the screen, so it has scrolled and
        // row 2 is full.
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
        // 2500 characters and one line break make 2502 bytes. If the paste were logged both when
        // sent and when drawn, the file would hold at least 5000.
        QCOMPARE(logFile.readAll(), text.toLatin1() + "\r\n");
    }

    void contextMenuWordsAndState()
    {
        auto *menu = m_window->findChild<QMenu *>("TerminalMenu");
        QVERIFY(menu);
        QStringList captions;
        for (QAction *action : menu->actions())
            captions << action->text();
        // Separators count as actions with an empty text, so they take up positions in the list.
        // The indexes used below, 1 and 2, come before the first of them.
        QCOMPARE(captions, QStringList({"Telnet &Site Manager\tCtrl+S", "&Quick Connection\tCtrl+Q",
                                        "Log&out\tCtrl+L", "", "&Copy\tCtrl+K", "&Paste\tCtrl+P", "",
                                        "Save Screen To &File\tCtrl+F", "P&rint Screen\tCtrl+R", "",
                                        "&Options\tCtrl+O"}));
        ScriptedTelnetPeer peer;
        peer.send("hi").expect(8);
        QVERIFY(m_window->connectWithLogin("127.0.0.1", peer.start(), false, {}, {}));
        QVERIFY(!menu->actions().at(1)->isEnabled());
        menu->actions().at(2)->trigger(); // Logout through the context menu
        QVERIFY(!m_window->isConnected());
        QVERIFY(menu->actions().at(1)->isEnabled());
    }

    void optionsDefaults()
    {
        IniFile ini(ProgramFolder::filePath("corvane.ini"));
        // Written before the dialog is built, with values that differ from the defaults, so that
        // the reset has something to change.
        ini.writeInteger("Telnet", "TelnetPort", 2323);
        ini.writeInteger("Telnet", "NAWS", 1);
        ini.writeInteger("Telnet", "LocalEcho", 1);
        TOptionsTelnetfrm options;
        // Button3 puts the defaults into the dialog and Button1 stores them, so their order
        // matters.
        options.Button3Click();
        options.Button1Click();
        // The fallback of -1 is none of the expected values, so a key that was never written fails
        // the check.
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
        // Replaces the colour dialog. Red 0x10, green 0x20 and blue 0x30 become 0x10 + 0x20 * 256
        // + 0x30 * 65536 = 0x302010.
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
        // A second window, built after the setting was written; the one from init() is older than
        // it. cleanup() does not know this window, so the test deletes it.
        QPointer<TTelnet2frm> window = new TTelnet2frm;
        QVERIFY(window->connectWithLogin("127.0.0.1", port, false, {}, {}));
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
            // The writer completes the file when it is destroyed, so the block has to end before
            // the file is read.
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
        // Fills in the answer in place of the dialog; returning true accepts it. The captured port
        // stays valid because the click below runs within this function.
        m_window->setQuickScript([&](TTelnet2frm::QuickAnswer *answer) {
            answer->host = "127.0.0.1";
            answer->port = port;
            answer->localEcho = true;
            return true;
        });
        m_window->QuickSBClick();
        QVERIFY(m_window->isConnected());
        QVERIFY(m_window->localEcho());
        QCOMPARE(RecentHosts(RecentHosts::Tool::Telnet).hosts(), QStringList {"127.0.0.1"});
        m_window->QuitSBClick();
        // A recent host connects with the port of the settings again.
        const quint16 settingsPort = PeerProcess::freePort();
        IniFile(ProgramFolder::filePath("corvane.ini")).writeInteger("Telnet", "TelnetPort", settingsPort);
        // Nothing listens on this port and the connection fails, but the test needs only the port
        // that was chosen. The repeated host must not appear twice in the list.
        m_window->FesConnectar("127.0.0.1");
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
        // ConnectaAServidor() returns only when the attempt is over, so the timer can fire only if
        // that call runs the event loop while it waits. Without the release() here the wait would
        // go on.
        QTimer::singleShot(0, m_window.data(), [&] {
            duringLookUp = m_window->windowTitle();
            resolver->release();
        });
        const bool connected = m_window->ConnectaAServidor("slow.test");
        // The fake is removed before the checks, since a failed check leaves the function at once.
        Resolver::setCurrent(nullptr);
        QVERIFY(connected);
        QCOMPARE(duringLookUp, QString("Corvane FTP Suite - Telnet"));
        QCOMPARE(m_window->windowTitle(), QString("Corvane FTP Suite - Telnet : slow.test"));
    }

    void closingEndsTheConnectWait()
    {
        auto resolver = std::make_shared<FakeResolver>();
        resolver->held = "slow.test";
        Resolver::setCurrent(resolver);
        m_desktop->answers = {true};
        // Closes the window from inside the wait below. The window is the timer's context, so the
        // call is dropped if the window is already gone.
        QTimer::singleShot(100, m_window.data(), [this] { m_window->close(); });
        QVERIFY(!m_window->ConnectaAServidor("slow.test"));
        QTRY_VERIFY(m_window.isNull());
        // The answer comes after the window has been destroyed and must find nothing left to call.
        resolver->release();
        Resolver::setCurrent(nullptr);
    }

    void realTelnetd()
    {
        TelnetdPeer telnetd;
        const QString why = telnetd.start();
        if (!why.isEmpty())
            QSKIP(qPrintable("telnetd cannot run here: " + why));
        m_window->setPort(telnetd.port());
        QVERIFY(m_window->ConnectaAServidor("127.0.0.1"));
        // Lower case, because the wording of the prompt belongs to the system's own login program.
        QTRY_VERIFY_WITH_TIMEOUT(shown(*m_window).toLower().contains("login:"), 15000);
        m_window->QuitSBClick();
        QCOMPARE(m_window->statusText(), QString("Not Connected..."));
    }

private:
    std::unique_ptr<ScriptedDesktop> m_desktop;
    // A QPointer becomes null when the window is destroyed, which is how the tests see that a
    // close went through.
    QPointer<TTelnet2frm> m_window;
};

CORVANE_QTEST_MAIN(TestTelnet2)
#include "tst_telnet2.moc"
