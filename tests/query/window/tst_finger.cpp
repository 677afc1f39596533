/*
 * Runs the Finger and Whois windows against a scripted server on this machine, with a scripted
 * desktop that records boxes and beeps. A typical test starts the peer, gives its port to the
 * window, lets a QueryWindowDriver answer the dialogs and waits for the query; then it checks the
 * pane, the status, the request sent and the stored settings. The other tests cancel, close or
 * destroy the window in the middle of a query or dialog, using timers that fire during the wait.
 * Ports and recent hosts live in ini files that outlast a window, so tests that depend on them
 * write or erase them first.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

#include "FakeResolver.h"
#include "IniFile.h"
#include "ProgramFolder.h"
#include "QueryWindowDriver.h"
#include "RecentHosts.h"
#include "ReplyPane.h"
#include "ScriptedDesktop.h"
#include "ScriptedQueryPeer.h"
#include "SiteDialogDriver.h"
#include "TcpSocket.h"
#include "Whois.h"
#include "finger.h"

namespace {

// Blocks come back joined by '\n'. A line longer than ReplyPane::PIECE_SIZE would therefore show
// extra breaks here, which is why the long-line test looks at the saved file and the clipboard
// instead.
QString paneText(QueryWindow &window)
{
    return window.findChild<QPlainTextEdit *>("terminal")->toPlainText();
}

QString statusText(QueryWindow &window)
{
    return window.findChild<QLabel *>("StatusBar1Panel0")->text();
}

// Reports a missing child by name. It uses EXPECT because gtest's ASSERT macros work only in
// functions that return void.
template <class T>
T *child(QueryWindow &window, const char *name)
{
    T *found = window.findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

quint16 closedPort()
{
    const int listening = TcpSocket::listen(SocketAddress(0x7F000001, 0));
    const quint16 port = TcpSocket::localAddress(listening)->port();
    TcpSocket::close(listening);
    return port;
}

// Setting the value in code moves no focus, so the handler for leaving the field is called by
// hand. It makes the port take effect and also writes it to the tool's ini file.
void usePort(QueryWindow &window, int port)
{
    auto *spin = window.findChild<QSpinBox *>("SpinEdit1");
    spin->setValue(port);
    window.SpinEdit1Exit();
}

// Saves a picture just when CORVANE_SHOT_DIR names a folder; an ordinary run writes nothing.
void shoot(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("CORVANE_SHOT_DIR");
    if (!folder.isEmpty())
        window.grab().save(folder + "/" + name + ".png");
}

} // namespace

TEST(Fingerfrm, QuickQueryShowsTheReplyAndRemembersTheHost)
{
    ScriptedDesktop desktop;
    ScriptedQueryPeer peer;
    // Split inside a line, and between two characters of "cr\u00e9\u00e9e".
    peer.send("Login: root    Name: cr\xc3\xa9").pause(40).send("\xc3\xa9\x65\r\nNo Pl").pause(40).send("an.\r\n");
    // The script is complete before the start, which returns the port the window has to use. The
    // pauses of 40 ms let the parts arrive as separate receives.
    const quint16 port = peer.start();
    TFingerfrm window;
    window.show();
    usePort(window, port);
    QueryWindowDriver driver(window);
    driver.text = "root";
    EXPECT_FALSE(child<QAction>(window, "SavetoFile1")->isEnabled()) << "nothing to save yet";

    QCoro::waitFor(window.QuickSBClick());

    // The driver notes the fields before it fills them in, so this is what the dialog itself
    // offered.
    EXPECT_EQ(driver.shownHost, "") << "the quick dialog opens empty";
    EXPECT_EQ(paneText(window), QString::fromUtf8("Login: root    Name: cr\xc3\xa9\xc3\xa9\x65\nNo Plan.\n"));
    // One connection and one request: the text of the dialog, ended by CR LF.
    EXPECT_EQ(peer.requests(), std::vector<QByteArray>{"root\r\n"});
    EXPECT_EQ(statusText(window), "Not Connected.");
    EXPECT_FALSE(window.isBusy());
    EXPECT_TRUE(child<QToolButton>(window, "QuickSB")->isEnabled());
    EXPECT_TRUE(child<QToolButton>(window, "PrintScreenSB")->isEnabled());
    EXPECT_TRUE(child<QAction>(window, "SavetoFile1")->isEnabled());
    EXPECT_EQ(RecentHosts(RecentHosts::Tool::Finger).hosts().value(0), "127.0.0.1");
    EXPECT_EQ(desktop.beeps, 1);
    EXPECT_TRUE(desktop.boxes.isEmpty());
    shoot(window, "finger");
}

TEST(Fingerfrm, RefusedConnectionShowsTheErrorAndAddsNoHost)
{
    ScriptedDesktop desktop;
    // Other tests may have left recent hosts in this file; without the erase, the check for an
    // empty list below could fail because of them.
    IniFile(ProgramFolder::filePath("corvane.ini")).eraseSection("Finger");
    TFingerfrm window;
    usePort(window, closedPort());
    QueryWindowDriver driver(window);
    QCoro::waitFor(window.QuickSBClick());
    // 10061 is the Winsock number for a refused connection.
    EXPECT_EQ(desktop.messages(), QStringList{"ERROR 10061 while connecting [CONNECT]."});
    EXPECT_EQ(desktop.boxes.value(0).title, Desktop::applicationTitle());
    EXPECT_EQ(statusText(window), "Not Connected.");
    EXPECT_TRUE(RecentHosts(RecentHosts::Tool::Finger).hosts().isEmpty());
    EXPECT_EQ(desktop.beeps, 2) << "the failed attempt, then the end of the query";
}

TEST(Fingerfrm, EmptyHostOrCancelStartsNothing)
{
    ScriptedDesktop desktop;
    TFingerfrm window;
    QueryWindowDriver driver(window);
    // Blanks count as no host, even though the dialog is accepted.
    driver.host = "  ";
    QCoro::waitFor(window.QuickSBClick());
    driver.host = "127.0.0.1";
    driver.accept = false;
    QCoro::waitFor(window.QuickSBClick());
    QCoro::waitFor(window.ConnectarAServidorSBClick()); // the site manager closed without Connect
    EXPECT_EQ(driver.quickDialogs, 2);
    EXPECT_EQ(driver.siteManagers, 1);
    EXPECT_EQ(statusText(window), "Not Connected.");
    // A query that ran would have beeped at its end, so 0 shows that none of the three attempts
    // got that far.
    EXPECT_EQ(desktop.beeps, 0);
}

TEST(Fingerfrm, RecentHostOpensTheQuickDialogWithTheHost)
{
    ScriptedDesktop desktop;
    ScriptedQueryPeer peer;
    peer.send("users\r\n");
    const quint16 port = peer.start();
    TFingerfrm window;
    usePort(window, port);
    QueryWindowDriver driver(window);
    driver.keepFields = true;
    QCoro::waitFor(window.FesConnectar("127.0.0.1"));
    EXPECT_EQ(driver.shownHost, "127.0.0.1");
    EXPECT_EQ(driver.shownText, "");
    // An empty text is still sent, as a bare CR LF.
    EXPECT_EQ(peer.requests(), std::vector<QByteArray>{"\r\n"});
    EXPECT_EQ(paneText(window), "users\n");
}

TEST(Whoisfrm, SavedSiteFillsTheQuickDialog)
{
    ScriptedDesktop desktop;
    TWhoisfrm window;
    QString shownHost, shownText;
    // QueryWindowDriver would cancel the site manager, so this test brings its own runner: it
    // creates, saves and connects a site, then reads the quick dialog that follows.
    window.setDialogRunner([&](QDialog &dialog) {
        if (auto *sites = qobject_cast<TSitefrm *>(&dialog)) {
            SiteDialogDriver driver(*sites);
            driver.newNode(false);
            driver.set("HostEdit", "registry");
            driver.set("addressedit", "127.0.0.1");
            driver.set("LoginEdit", "example.org");
            driver.button("SaveB")->click();
            driver.button("ConnectB")->click();
        } else if (auto *quick = qobject_cast<QuickQueryDialog *>(&dialog)) {
            shownHost = quick->host();
            shownText = quick->text();
            // Rejected, so no query starts; the test ends with the values handed from the site to
            // the dialog.
            quick->reject();
        }
    });
    QCoro::waitFor(window.ConnectarAServidorSBClick());
    EXPECT_EQ(shownHost, "127.0.0.1");
    EXPECT_EQ(shownText, "example.org");
}

TEST(Fingerfrm, PortFileGivesThePortAndAZeroBecomesTheDefault)
{
    ScriptedDesktop desktop;
    IniFile file(ProgramFolder::filePath("finger.ini"));
    // Written before the window is built, because the window takes its port from the file at
    // construction.
    file.writeInteger("FINGER", "Port", 7979);
    TFingerfrm window;
    EXPECT_EQ(window.port(), 7979);
    EXPECT_EQ(child<QSpinBox>(window, "SpinEdit1")->value(), 7979);
    // A zero typed into the field turns into 79 in three places: the window's port, the field
    // itself and the file.
    usePort(window, 0);
    EXPECT_EQ(window.port(), 79);
    EXPECT_EQ(child<QSpinBox>(window, "SpinEdit1")->value(), 79);
    EXPECT_EQ(file.readInteger("FINGER", "Port", 0), 79);
}

TEST(Fingerfrm, PortPrompt)
{
    struct Case {
        const char *answer;
        int port;      // after the prompt (starting from 79)
        bool box;      // an error box was shown
    };
    const Case cases[] = {
        {"7000", 7000, false},
        {"", 79, false},
        {"abc", 79, true},
        // Cut to 16 bits, 65615 would be port 79: refused, never wrapped.
        {"65615", 79, true},
    };
    for (const Case &c : cases) {
        ScriptedDesktop desktop;
        // Starts each case from 79; otherwise the 7000 saved by the first case would be the
        // starting port of the second.
        IniFile(ProgramFolder::filePath("finger.ini")).writeInteger("FINGER", "Port", 79);
        TFingerfrm window;
        // Queued before the click, since the prompt takes its answer from this list while the slot
        // runs.
        desktop.inputs.push_back(QString(c.answer));
        window.SetFingerPort1Click();
        EXPECT_EQ(window.port(), c.port) << c.answer;
        EXPECT_EQ(IniFile(ProgramFolder::filePath("finger.ini")).readInteger("FINGER", "Port", 0), c.port) << c.answer;
        // messages() leaves out the input box, which boxes does contain: "abc" gives one message,
        // while "7000" gives none although a prompt was shown.
        EXPECT_EQ(desktop.messages().size(), c.box ? 1 : 0) << c.answer;
        // Stops the case here if no prompt came up, as boxes[0] would then not exist.
        ASSERT_FALSE(desktop.boxes.isEmpty());
        EXPECT_EQ(desktop.boxes[0].kind, "input");
        EXPECT_EQ(desktop.boxes[0].title, "Finger");
        EXPECT_EQ(desktop.boxes[0].text, "&Please enter the new Port value:");
    }
}

TEST(Fingerfrm, SavedReplyHasOneCrLfLinePerPaneLine)
{
    ScriptedDesktop desktop;
    ScriptedQueryPeer peer;
    peer.send("one\r\ntwo\r\n");
    const quint16 port = peer.start();
    TFingerfrm window;
    usePort(window, port);
    QueryWindowDriver driver(window);
    QCoro::waitFor(window.QuickSBClick());
    QTemporaryDir folder;
    QString proposed;
    // Takes the place of the file dialog: it notes the proposed name and returns a path in the
    // temporary folder, which is removed with the test.
    window.setSaveFileChooser([&](QWidget *, const QString &name) {
        proposed = name;
        return folder.filePath("reply.txt");
    });
    window.SavetoFile1Click();
    EXPECT_EQ(proposed, "FingerResponse.txt");
    QFile saved(folder.filePath("reply.txt"));
    // Opened without QIODevice::Text, so line ends are compared as the bytes on disk. The pane
    // holds "one\ntwo\n"; each '\n' must become CR LF, with no extra line at the end.
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "one\r\ntwo\r\n");
}

TEST(Fingerfrm, PrintsThePane)
{
    ScriptedDesktop desktop;
    ScriptedQueryPeer peer;
    peer.send("printable\r\n");
    const quint16 port = peer.start();
    TFingerfrm window;
    usePort(window, port);
    QueryWindowDriver driver(window);
    QCoro::waitFor(window.QuickSBClick());
    QTemporaryDir folder;
    QPrinter printer;
    // PDF output goes to a file, so the test needs no printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath("reply.pdf"));
    window.printTo(printer);
    EXPECT_EQ(printer.docName(), "Corvane FTP Suite - FINGER");
    EXPECT_GT(QFile(folder.filePath("reply.pdf")).size(), 0);
}

TEST(Fingerfrm, BusyWindowStartsNoSecondQueryAndCancelKeepsTheText)
{
    ScriptedDesktop desktop;
    ScriptedQueryPeer peer;
    // Hold keeps the connection open after the text, so the server does not end the query and the
    // window is still busy when the timer fires.
    peer.send("so far\r\n").end(ScriptedQueryPeer::End::Hold);
    const quint16 port = peer.start();
    TFingerfrm window;
    usePort(window, port);
    QueryWindowDriver driver(window);
    bool disabledWhileBusy = false;
    // Runs inside the waitFor below. The results are stored and checked after it, when the query
    // has ended.
    QTimer::singleShot(200, &window, [&] {
        disabledWhileBusy = window.isBusy() && !child<QToolButton>(window, "QuickSB")->isEnabled()
                            && !child<QToolButton>(window, "ConnectarAServidorSB")->isEnabled();
        window.QuickSBClick(); // ignored while busy
        window.QuitSBClick();
    });
    QCoro::waitFor(window.QuickSBClick());
    EXPECT_TRUE(disabledWhileBusy);
    // Still 1: the second click returned without opening a dialog.
    EXPECT_EQ(driver.quickDialogs, 1);
    EXPECT_EQ(paneText(window), "so far\n");
    EXPECT_TRUE(desktop.messages().isEmpty()) << "a cancel is no error";
    EXPECT_TRUE(child<QToolButton>(window, "QuickSB")->isEnabled());
    // -1 means that the engine has no socket left, so the cancel has also closed the connection.
    EXPECT_EQ(window.engine().socket(), -1);
}

// A close during the look-up, or while a server holds the reply open, ends the wait; the window
// goes once the query has returned, never from inside it.
TEST(Fingerfrm, ClosingDuringAQueryWaitsForItToUnwind)
{
    // The first host stops the query in the look-up, as the resolver holds that name; the second
    // reaches the peer, which sends a line and then holds the connection. Both kinds of wait must
    // end on a close.
    for (const char *host : {"slow.example", "127.0.0.1"}) {
        auto resolver = std::make_shared<FakeResolver>();
        resolver->held = "slow.example";
        Resolver::setCurrent(resolver);
        ScriptedDesktop desktop;
        ScriptedQueryPeer peer;
        peer.send("held\r\n").end(ScriptedQueryPeer::End::Hold);
        const quint16 port = peer.start();
        QPointer<TFingerfrm> window = new TFingerfrm;
        window->show();
        usePort(*window, port);
        QueryWindowDriver driver(*window);
        driver.host = host;
        QTimer::singleShot(150, window, [&] { window->close(); });
        QCoro::waitFor(window->QuickSBClick());
        // Deleting the window inside close would pull it away from under its own running query, so
        // it must still exist here.
        ASSERT_FALSE(window.isNull()) << host << ": still alive when its query returns";
        EXPECT_TRUE(desktop.messages().isEmpty()) << host << ": " << desktop.messages().join('|').toStdString();
        // The deletion is a posted event. These rounds deliver it, at most 50 of them, so a window
        // that never goes fails the check below instead of hanging the test.
        for (int i = 0; i < 50 && window; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete), QCoreApplication::processEvents();
        EXPECT_TRUE(window.isNull()) << host;
        // The held look-up is let go while its resolver is still current; the next pass installs a
        // new one.
        resolver->release();
        Resolver::setCurrent(nullptr);
    }
}

TEST(Whoisfrm, WhoisConfiguration)
{
    ScriptedDesktop desktop;
    ScriptedQueryPeer peer;
    peer.send("% This is a whois server\r\n\r\nDomain Name: EXAMPLE.COM\r\n");
    const quint16 port = peer.start();
    TWhoisfrm window;
    window.show();
    EXPECT_EQ(window.windowTitle(), "Corvane FTP Suite - Whois");
    // Checked before usePort, which changes the port and stores the new one in Whois.ini.
    EXPECT_EQ(window.port(), 43);
    EXPECT_EQ(child<QLabel>(window, "Label1")->text(), "&Whois Port :");
    EXPECT_NE(window.findChild<QAction *>("SetWhoisPort1"), nullptr);
    EXPECT_NE(window.findChild<QAction *>("CancelCurrentWhois1"), nullptr);
    usePort(window, port);
    EXPECT_EQ(IniFile(ProgramFolder::filePath("Whois.ini")).readInteger("WHOIS", "Port", 0), port);
    QueryWindowDriver driver(window);
    driver.text = "example.com";
    QCoro::waitFor(window.QuickSBClick());
    EXPECT_EQ(peer.requests(), std::vector<QByteArray>{"example.com\r\n"});
    // The blank line between the two parts of the reply is kept.
    EXPECT_EQ(paneText(window), "% This is a whois server\n\nDomain Name: EXAMPLE.COM\n");
    EXPECT_EQ(RecentHosts(RecentHosts::Tool::Whois).hosts().value(0), "127.0.0.1");
    shoot(window, "whois");
}

// The window can go away (the main window closing) while its quick dialog or its site manager is up.
TEST(Fingerfrm, DestroyedWhileItsQuickDialogOrSiteManagerIsUp)
{
    for (const bool siteManager : {false, true}) {
        ScriptedDesktop desktop;
        // No dialog runner is set, so the real modal dialogs open.
        QPointer<TFingerfrm> window = new TFingerfrm;
        window->show();
        // Queued before the click, because the click does not return while the dialog is up; the
        // timer fires in the dialog's own event loop. The lambda holds a copy of the QPointer.
        QTimer::singleShot(0, [window] {
            EXPECT_NE(QApplication::activeModalWidget(), nullptr) << "the dialog is up";
            delete window.data();
        });
        if (siteManager)
            window->ConnectarAServidorSBClick();
        else
            window->QuickSBClick();
        // There is no waitFor: the window has been deleted during the call, and the slot has to
        // return without touching it.
        EXPECT_TRUE(window.isNull()) << (siteManager ? "site manager" : "quick dialog");
    }
}

// A reply without line breaks is shown as it comes, in pieces the pane lays out one at a time (the
// layout of one long line would cost its whole length at every append); saved and copied it is the
// one line the server sent.
TEST(Fingerfrm, LongLineIsShownInPiecesAndKeptWhole)
{
    ScriptedDesktop desktop;
    QByteArray line;
    // Counts up, "0 1 2 3 ", until the line has at least 131072 bytes. The numbers differ along
    // the line, so a piece lost, doubled or out of order would change the text.
    for (int i = 0; line.size() < 128 * 1024; ++i)
        line += QByteArray::number(i) + ' ';
    ScriptedQueryPeer peer;
    peer.send("head\r\n" + line + "\r\ntail\r\n");
    const quint16 port = peer.start();
    TFingerfrm window;
    usePort(window, port);
    QueryWindowDriver driver(window);
    QCoro::waitFor(window.QuickSBClick());
    const QString expected = "head\n" + QString::fromLatin1(line) + "\ntail\n";

    auto *pane = window.findChild<QPlainTextEdit *>("terminal");
    // A block's length includes its separator, hence the + 1. The limit holds for the short lines
    // as well.
    for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next())
        ASSERT_LE(block.length(), ReplyPane::PIECE_SIZE + 1) << "block " << block.blockNumber();

    QTemporaryDir folder;
    window.setSaveFileChooser([&](QWidget *, const QString &) { return folder.filePath("reply.txt"); });
    window.SavetoFile1Click();
    QFile saved(folder.filePath("reply.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The ends of the pieces must not reach the file: the long line comes back with a single CR LF
    // behind it.
    EXPECT_EQ(saved.readAll(), "head\r\n" + line + "\r\ntail\r\n");

    // Copying everything joins the pieces again, so the clipboard has the three line breaks of the
    // reply and no more.
    window.SelectAllSBClick();
    window.Copy1Click();
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    // From inside the first piece of the long line to inside its third: two piece ends lie between.
    QTextCursor part(pane->document());
    // "head\n" takes positions 0 to 4, so 15 is the eleventh character of the long line. No piece
    // ends before it, so the same index fits expected.
    part.setPosition(15);
    // Each piece end takes up one position in the document but is no character of the reply. The
    // selection spans 2 * PIECE_SIZE + 100 positions with two such ends, so the copy has 2 less: 2
    // * PIECE_SIZE + 98 characters.
    part.setPosition(15 + 2 * ReplyPane::PIECE_SIZE + 100, QTextCursor::KeepAnchor);
    pane->setTextCursor(part);
    window.Copy1Click();
    EXPECT_EQ(QApplication::clipboard()->text(), expected.mid(15, 2 * ReplyPane::PIECE_SIZE + 98));
}
