// The quick-connect dialog and the FTP window's connection entry points: the dialog's checks, the
// host taken from a command-line address, the login transcript through the window, the welcome box,
// the keep-alive NOOP and the REST 0 probe; scripted peers for exact transcripts, pyftpdlib end to end.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "FTP.h"
#include "FtpScripts.h"
#include "FtpWindowRun.h"
#include "FileListView.h"
#include "FtpEngine.h"
#include "FtpLogBox.h"
#include "FtpPeers.h"
#include "FtpSettings.h"
#include "ProgramFolder.h"
#include "QTestMain.h"
#include "RecentHosts.h"
#include "ScriptedDesktop.h"
#include "ScriptedFtpPeer.h"
#include "siteman.h"
#include "quick.h"

namespace {

using C = FtpCommand;

// Returns null for an unknown name, so a misspelt name crashes at the caller instead of failing a
// comparison.
QLineEdit *edit(QWidget *dialog, const char *name)
{
    return dialog->findChild<QLineEdit *>(name);
}

// The entries of a connection that should succeed. A test overrides the leading members it cares
// about, in declaration order, and keeps the other defaults.
struct Entries {
    QString host = "127.0.0.1";
    QString port = "21";
    QString login = "ana";
    QString password = "seven77";
    // An empty folder means that no start folder is opened after the login.
    QString folder;
    // The index of a button in RadioGroup2. The tests below end in BinaryMode with 1 and in
    // AsciiMode with 0.
    int type = 2;
};

void fill(QDialog &dialog, const Entries &entries)
{
    edit(&dialog, "HostEdit")->setText(entries.host);
    edit(&dialog, "PortEdit")->setText(entries.port);
    edit(&dialog, "LoginEdit")->setText(entries.login);
    edit(&dialog, "PasswordEdit")->setText(entries.password);
    edit(&dialog, "remotediredit")->setText(entries.folder);
    // The button's name is put together from the type, so 1 checks "RadioGroup2Item1". A type
    // without a button would dereference null.
    dialog.findChild<QRadioButton *>(qPrintable(QString("RadioGroup2Item%1").arg(entries.type)))->setChecked(true);
}

// The answers of one quick connection: the dialog filled in, then OK.
TFTPfrm::DialogRunner answer(const Entries &entries)
{
    // The entries are copied into the runner, because callers pass a temporary that is gone before
    // the dialog opens.
    return [entries](QDialog &dialog) {
        fill(dialog, entries);
        dialog.findChild<QPushButton *>("Button1")->click();
    };
}

// Answers each client with "421 Too many users" and closes, on a thread of its own.
class RefusingPeer {
public:
    // An empty greeting: the peer accepts and never says a word (each client stays open until the end).
    explicit RefusingPeer(QByteArray greeting = "421 Too many users\r\n") : m_greeting(std::move(greeting))
    {
        m_listening = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which makes the system choose a free one. After
        // bind, getsockname writes the chosen port back into the same structure.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // On a failure the constructor returns with m_port still 0 and no thread started; the
        // tests check port() before they connect.
        if (::bind(m_listening, reinterpret_cast<sockaddr *>(&address), size) != 0 || ::listen(m_listening, 4) != 0
            || ::getsockname(m_listening, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // Started last, once the socket listens and m_port is set, so the thread needs no lock for
        // either.
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd ready {m_listening, POLLIN, 0};
                // Waits at most 50 ms at a time, so the loop sees m_stop soon. A plain accept()
                // would block until another client came and the destructor's join would hang.
                if (::poll(&ready, 1, 50) <= 0)
                    continue;
                const int client = ::accept(m_listening, nullptr, nullptr);
                if (client < 0)
                    continue;
                // Counted before the greeting goes out, so a client that has read its refusal is
                // already in the count when the test looks at it.
                ++m_accepted;
                if (m_greeting.isEmpty()) {
                    // The socket is kept open so that the client meets silence and runs into its
                    // time-out; closing it would end the attempt at once.
                    m_silentClients.push_back(client);
                    continue;
                }
                (void)!::send(client, m_greeting.constData(), size_t(m_greeting.size()), MSG_NOSIGNAL);
                ::close(client);
            }
        });
    }
    ~RefusingPeer()
    {
        // The order matters: raise the flag, join the thread, and only then close the sockets it
        // was using. joinable() is false when the constructor gave up early.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (int client : m_silentClients)
            ::close(client);
        ::close(m_listening);
    }
    quint16 port() const { return m_port; }
    int accepted() const { return m_accepted; }

private:
    // Set before the thread starts and only read afterwards, so it needs no lock.
    QByteArray m_greeting;
    std::vector<int> m_silentClients; // the peer's thread only, until it has stopped
    int m_listening = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop {false};
    // Written by the peer's thread and read by the test's, hence atomic.
    std::atomic<int> m_accepted {0};
    std::thread m_thread;
};

// Greeting, USER, PASS, PWD, TYPE A, the login folder's (empty) listing and the REST 0 probe (in
// TYPE I, then back to TYPE A).
ScriptedFtpPeer &login(ScriptedFtpPeer &peer)
{
    // The greeting is sent unasked. After it each expect() stands for one command from the client,
    // and the send() behind it is the reply, so the script has to follow the window's order of
    // commands exactly.
    peer.send("220-Corvane test\r\n220 Ready\r\n")
        .expect().send("331 Password required\r\n")
        .expect().send("230 Logged in\r\n")
        .expect().send("257 \"/home/ana\" is the current directory\r\n")
        .expect().send("200 Type set to A\r\n");
    // The listing helper adds the commands and the data transfer of one folder listing, here
    // without entries. The chain it returns still belongs to this peer, so tests can append more
    // steps.
    return listing(peer, peer.address(), QByteArray())
        .expect().send("200 Type set to I\r\n")
        .expect().send("350 Restarting at 0\r\n")
        .expect().send("200 Type set to A\r\n");
}

} // namespace

class QuickTest : public QObject {
    Q_OBJECT

private:
    ScriptedDesktop *desktop = nullptr;
    // Becomes null when the window has been deleted, which is how cleanup and the closing test
    // know that it is really gone.
    QPointer<TFTPfrm> window;

    // The interval is in seconds and 0 turns the keep-alive off. Tests that need other values than
    // init's save them before they open the window.
    void saveSettings(int noopInterval = 180, bool showWelcome = true)
    {
        FtpSettings settings; // short time-outs: a test that goes wrong fails instead of hanging
        settings.cxTOut = settings.txTOut = settings.rxTOut = 10;
        settings.noopInterval = noopInterval;
        settings.showWelcome = showWelcome;
        settings.email = "me@example.com";
        QVERIFY(settings.save());
    }

    TFTPfrm *open()
    {
        window = new TFTPfrm;
        window->resize(900, 600);
        window->show();
        return window;
    }

    // A new window's quick connection to a scripted peer, with the default entries.
    void quickConnect(ScriptedFtpPeer &peer)
    {
        // The script must be complete before the peer starts. The port is known only now, so the
        // entries are built after it.
        const quint16 port = peer.start();
        open();
        window->setDialogRunner(answer(Entries {"127.0.0.1", QString::number(port)}));
        runToEnd(window, C::QuickConnection);
    }

    // Tests take the log's size before an action and pass it here, so that earlier lines do not
    // disturb an exact comparison.
    QStringList logSince(int from) const { return window->logBox()->lines().mid(from); }

private slots:
    void init()
    {
        desktop = new ScriptedDesktop;
        // The hosts are kept on disk and would carry over from one test to the next; the refused
        // login below expects to find none.
        QFile::remove(ProgramFolder::filePath("corvane.ini")); // no recent hosts of the last test
        saveSettings();
    }

    void cleanup()
    {
        if (window) { // closed without the question about open connections
            // A copy of the list, because each DesConnecta takes a connection away while the loop
            // is running.
            const QList<int> sockets = window->connections();
            for (int socket : sockets)
                window->DesConnecta(socket);
            window->close();
            // The window is deleted from the event loop after the close, so the test waits for the
            // pointer to clear before it deletes the desktop.
            QTRY_VERIFY(!window);
        }
        delete desktop;
        desktop = nullptr;
    }

    void theDialogCarriesItsControlsAndDefaults()
    {
        TQuickfrm quick;
        QCOMPARE(quick.objectName(), QString("Quickfrm"));
        QCOMPARE(quick.windowTitle(), QString("Quick Connection"));
        // PortEdit alone has a preset text; the other four start empty. The name of a failing
        // field is the message.
        for (const char *name : {"HostEdit", "LoginEdit", "PasswordEdit", "PortEdit", "remotediredit"})
            QVERIFY2(edit(&quick, name) && edit(&quick, name)->text() == (QString(name) == "PortEdit" ? "21" : ""), name);
        QCOMPARE(edit(&quick, "PasswordEdit")->echoMode(), QLineEdit::Password);
        QCOMPARE(quick.findChild<QGroupBox *>("RadioGroup1")->title(), QString("L&ogin Type"));
        QCOMPARE(quick.findChild<QGroupBox *>("RadioGroup2")->title(), QString("&Type"));
        QVERIFY(quick.findChild<QRadioButton *>("RadioGroup1Item0")->isChecked());
        QCOMPARE(quick.transferType(), 2);
        QVERIFY(quick.findChild<QPushButton *>("Button1")->isDefault());
        QCOMPARE(quick.findChild<QPushButton *>("Button2")->text(), QString("&Cancel"));
    }

    void okAcceptsOnlyUsableEntries_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("folder");
        // The answers are for the Yes/No questions, in the order they come. An empty box text
        // means that no message may appear at all.
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("box");
        const QString noPassword = "You have not entered any Password\rDo you want to continue?";
        const QString noLogin = "You have not entered any Login\rDo you want to continue?";
        QTest::newRow("all given") << "h" << "21" << "ana" << "pw" << "" << QList<bool>() << true << "";
        // A host of blanks counts as no host.
        QTest::newRow("empty host") << "  " << "21" << "ana" << "pw" << "" << QList<bool>() << false
                                    << "Where do I have to connect me to?";
        QTest::newRow("empty port") << "h" << "" << "ana" << "pw" << "" << QList<bool>() << false
                                    << "'' is not a valid port number.";
        // The port rows test both ends of the range: 0 and 65536 are refused, 65535 is taken.
        QTest::newRow("port 0") << "h" << "0" << "ana" << "pw" << "" << QList<bool>() << false
                                << "'0' is not a valid port number.";
        QTest::newRow("port 65536") << "h" << "65536" << "ana" << "pw" << "" << QList<bool>() << false
                                    << "'65536' is not a valid port number.";
        QTest::newRow("port 65535") << "h" << "65535" << "ana" << "pw" << "" << QList<bool>() << true << "";
        // An FTP command ends at its line break, so this login sent as it stands would put a
        // second line, DELE x, on the control connection.
        QTest::newRow("LF in login") << "h" << "21" << "ana\nDELE x" << "pw" << "" << QList<bool>() << false
                                     << "The login must not contain a line break or a NUL character.";
        QTest::newRow("CR in password") << "h" << "21" << "ana" << "pw\rx" << "" << QList<bool>() << false
                                        << "The password must not contain a line break or a NUL character.";
        // The NUL is appended as a QChar, because a C string literal would end at it and leave a
        // plain "/pub".
        QTest::newRow("NUL in folder") << "h" << "21" << "ana" << "pw" << QString("/pub") + QChar(0) << QList<bool>()
                                       << false << "The remote directory must not contain a line break or a NUL character.";
        QTest::newRow("CR in host") << "h\rx" << "21" << "ana" << "pw" << "" << QList<bool>() << false
                                    << "The host address must not contain a line break or a NUL character.";
        // Missing passwords and logins are questions and not errors, so the scripted answer
        // decides whether the dialog is accepted.
        QTest::newRow("no password, No") << "h" << "21" << "ana" << "" << "" << QList<bool>{false} << false << noPassword;
        QTest::newRow("no password, Yes") << "h" << "21" << "ana" << "" << "" << QList<bool>{true} << true << noPassword;
        // An empty login accepted skips the password question.
        QTest::newRow("no login, Yes") << "h" << "21" << "" << "" << "" << QList<bool>{true} << true << noLogin;
        QTest::newRow("no login, No") << "h" << "21" << "" << "pw" << "" << QList<bool>{false} << false << noLogin;
    }

    void okAcceptsOnlyUsableEntries()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, folder);
        QFETCH(QList<bool>, answers);
        QFETCH(bool, accepted);
        QFETCH(QString, box);
        // Queued before the click, since the question comes up inside it and takes its answer at
        // once.
        for (bool yes : answers)
            desktop->answers.push_back(yes);
        TQuickfrm quick;
        fill(quick, Entries {host, port, login, password, folder, 2});
        quick.findChild<QPushButton *>("Button1")->click();
        QCOMPARE(quick.result() == QDialog::Accepted, accepted);
        // Either no box or exactly one, which also proves that the dialog stops at its first
        // complaint.
        QCOMPARE(desktop->boxes.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) {
            QCOMPARE(desktop->boxes.first().text, box);
            // Questions and plain messages carry different titles, so the expected one follows
            // from the box's kind.
            QCOMPARE(desktop->boxes.first().title,
                     desktop->boxes.first().kind == "question" ? QString("Corvane FTP Suite") : QString("CORVANE FTP"));
        }
    }

    void anonymousFillsTheLoginAndTheEmailAddress()
    {
        TQuickfrm quick;
        quick.show();
        edit(&quick, "LoginEdit")->setText("ana");
        quick.findChild<QRadioButton *>("RadioGroup1Item1")->click();
        QCOMPARE(quick.login(), QString("anonymous"));
        // The address comes from the email field of the settings saved in init.
        QCOMPARE(quick.password(), QString("me@example.com"));
        // Focus needs a shown window and arrives through the event loop, hence the show() above
        // and the polling here.
        QTRY_VERIFY(edit(&quick, "PasswordEdit")->hasFocus());
        quick.findChild<QRadioButton *>("RadioGroup1Item0")->click(); // Normal keeps the edits
        QCOMPARE(quick.login(), QString("anonymous"));
    }

    void thePortTakesOnlyDigits()
    {
        TQuickfrm quick;
        quick.show();
        QLineEdit *port = edit(&quick, "PortEdit");
        port->clear();
        QTest::keyClicks(port, "2a1-");
        QCOMPARE(port->text(), QString("21"));
        // Four keys are typed: 2 and 1 are kept, while a and the minus sign are dropped with a
        // beep each.
        QCOMPARE(desktop->beeps, 2);
        QTest::keyClick(port, Qt::Key_Backspace);
        QCOMPARE(port->text(), QString("2"));
        // Backspace is no rejected character: it edits the field and the count stays at two.
        QCOMPARE(desktop->beeps, 2);
    }

    void aCommandLineAddressGivesTheHostField_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("host");
        QTest::newRow("scheme and host") << "ftp://ftp.example.org" << "ftp.example.org";
        // Only the scheme and its slashes go. The later colon before 2121 is left alone, so the
        // user, port and path reach the host field untouched.
        QTest::newRow("user, port and path stay") << "ftp://ana@host:2121/pub" << "ana@host:2121/pub";
        QTest::newRow("no colon") << "ftp.example.org" << "ftp.example.org";
        QTest::newRow("nothing after the slashes") << "ftp://" << "";
        // A colon with nothing behind it, not even slashes, must give an empty host and not the
        // scheme's name.
        QTest::newRow("nothing after the colon") << "ftp:" << "";
    }

    void aCommandLineAddressGivesTheHostField()
    {
        QFETCH(QString, argument);
        QFETCH(QString, host);
        open();
        const int lines = window->logBox()->lines().size();
        QString offered;
        window->setDialogRunner([&](QDialog &dialog) {
            // Read while the dialog is open, because it is the window that owns it and it may be
            // gone when mostrarQuick ends.
            offered = edit(&dialog, "HostEdit")->text();
            dialog.reject();
        });
        QCoro::waitFor(window->mostrarQuick(argument));
        QCOMPARE(offered, host);
        // Cancelled: no attempt, no log line, the transfer type as it was.
        QCOMPARE(window->logBox()->lines().size(), lines);
        QVERIFY(window->action(C::AutoMode)->isChecked());
        QVERIFY(!window->isBusy());
    }

    void anEmptyHostFromTheCommandLineIsAskedFor()
    {
        open();
        // OK is pressed with the empty host as offered. The message appears, the dialog is not
        // accepted, and so nothing is connected.
        window->setDialogRunner([](QDialog &dialog) { dialog.findChild<QPushButton *>("Button1")->click(); });
        QCoro::waitFor(window->mostrarQuick("ftp://"));
        QCOMPARE(desktop->messages(), QStringList({"Where do I have to connect me to?"}));
        QCOMPARE(window->connections().size(), 0);
    }

    void aQuickConnectionLogsInWithItsExactTranscript()
    {
        ScriptedFtpPeer peer;
        // After the common login come the two replies for the start folder: one to CWD /pub and
        // one to PWD, which names the folder the window then shows.
        login(peer).expect().send("250 CWD ok\r\n").expect().send("257 \"/pub\"\r\n");
        listing(peer, peer.address(), "-rw-r--r-- 1 ftp ftp 5 Jan 01 00:00 in-pub.txt\r\n"); // the start folder's
        const quint16 port = peer.start();
        open();
        const int from = window->logBox()->lines().size();
        window->setDialogRunner(answer(Entries {"127.0.0.1", QString::number(port), "ana", "seven77", "/pub", 1}));
        runToEnd(window, C::QuickConnection);
        QCOMPARE(window->connections().size(), 1);
        const QStringList log = logSince(from);
        const int greeting = log.indexOf("--->220-Corvane test");
        // Strictly greater than 0, because the log has lines about connecting before the greeting;
        // -1 for a missing greeting fails too.
        QVERIFY2(greeting > 0, qPrintable(log.join('\n')));
        // Ten lines from the greeting to the reply to TYPE A. The password is shown as stars,
        // although the peer receives it in clear.
        QCOMPARE(log.mid(greeting, 10),
                 QStringList({"--->220-Corvane test", "--->220 Ready", ">USER ana", "--->331 Password required",
                              ">PASS *******", "--->230 Logged in", ">PWD",
                              "--->257 \"/home/ana\" is the current directory", ">TYPE A", "--->200 Type set to A"}));
        // Then the login folder's listing, and the probe.
        const int probe = log.indexOf(">REST 0");
        // The greeting and login take the lines up to greeting + 9, so the probe has to lie beyond
        // them with the folder's listing in between.
        QVERIFY(probe > greeting + 10);
        QVERIFY(log.mid(greeting + 10, probe - greeting - 10).contains(">LIST /home/ana/"));
        QCOMPARE(log.mid(probe, 3), QStringList({">REST 0", "--->350 Restarting at 0", "-This Server can resume broken downloads."}));
        QVERIFY(!log.join('\n').contains("seven77"));
        QStringList received = peer.received();
        // Each PORT line names the data port the client listens on, which changes from run to run,
        // so these lines are taken out before the exact comparison.
        received.removeIf([](const QString &line) { return line.startsWith("PORT "); });
        QCOMPARE(received.mid(0, 11), QStringList({"USER ana", "PASS seven77", "PWD", "TYPE A", "TYPE A", "LIST /home/ana/",
                                                   "CWD /home/ana/", "TYPE I", "REST 0", "TYPE A", "CWD /pub"}));
        // The welcome: the greeting's lines and the PASS reply, joined by CR, once.
        QCOMPARE(desktop->messages(), QStringList({"220-Corvane test\r220 Ready\r230 Logged in"}));
        QCOMPARE(RecentHosts(RecentHosts::Tool::FTP).hosts().value(0), QString("127.0.0.1"));
        QVERIFY(window->action(C::BinaryMode)->isChecked()); // the dialog's type, after the login
        QCOMPARE(window->currentFolder(), QString("/pub/"));  // then the start folder, listed
        // The one file of /pub and not the empty login folder, so the list shows the start
        // folder's entries.
        QCOMPARE(window->findChild<FileListView *>("List")->itemCount(), 1);
        // The name in brackets is FTP for a quick connection; one made from the site manager shows
        // the site's name there.
        QCOMPARE(window->findChild<QTreeView *>("Tree")->model()->index(1, 0).data().toString(), QString("127.0.0.1[FTP]"));
        QVERIFY(!window->isBusy());
    }

    void aRefusedLoginLeavesTypeAndFolderAlone()
    {
        saveSettings(180, false);
        ScriptedFtpPeer peer;
        peer.send("220 Ready\r\n").expect().send("530 Not allowed\r\n");
        const quint16 port = peer.start();
        // Loaded and saved again, so that the values written by saveSettings stay and only the
        // number of tries changes to one.
        FtpSettings settings = FtpSettings::load();
        settings.cxRT = 1;
        QVERIFY(settings.save());
        open();
        window->setDialogRunner(answer(Entries {"127.0.0.1", QString::number(port), "ana", "pw", "/pub", 0}));
        runToEnd(window, C::QuickConnection);
        QCOMPARE(window->connections().size(), 0);
        const QStringList log = window->logBox()->lines();
        // The end of the log is compared exactly, including the blank after the last dashes.
        QCOMPARE(log.mid(log.size() - 2), QStringList({">ERROR with USER", "--NOT CONNECTED-- "}));
        QVERIFY(log.filter("Trying again").isEmpty());
        // The entries asked for type 0 and /pub, but both are applied only after a login, so
        // AutoMode stays checked.
        QVERIFY(window->action(C::AutoMode)->isChecked());
        QVERIFY(desktop->messages().isEmpty());
        QVERIFY(RecentHosts(RecentHosts::Tool::FTP).hosts().isEmpty());
        QVERIFY(!window->isBusy());
    }

    void aServerThatRefusesEveryLoginIsTriedCxRtTimes()
    {
        saveSettings(180, false);
        RefusingPeer refusing; // answers every connection with a greeting that is no welcome
        QVERIFY(refusing.port() > 0);
        open();
        window->setDialogRunner(answer(Entries {"127.0.0.1", QString::number(refusing.port()), "ana", "pw",
                                                "/pub", 1}));
        runToEnd(window, C::QuickConnection);
        QCOMPARE(refusing.accepted(), 3); // CxRT's default
        const QStringList log = window->logBox()->lines();
        // Three attempts have two retries between them, so the retry line appears twice and the
        // refusal three times.
        QCOMPARE(log.filter("Trying again").size(), 2);
        QCOMPARE(log.filter("--->421 Too many users Service Unavailable").size(), 3);
        QCOMPARE(window->connections().size(), 0);
        QVERIFY(window->action(C::AutoMode)->isChecked()); // type and start folder untouched
        QVERIFY(!window->isBusy());
    }

    // A close while the dialog is up (Close All, the program's exit) ends the dialog and the command:
    // nothing is connected, and the window goes once the command has returned.
    void aCloseWhileTheDialogIsUpConnectsNothing()
    {
        saveSettings(180, false);
        RefusingPeer server;
        QVERIFY(server.port() > 0);
        open();
        window->setDialogRunner([this, &server](QDialog &dialog) {
            fill(dialog, Entries {"127.0.0.1", QString::number(server.port())});
            // close() returns false because the window cannot go while its command is running; it
            // closes once the command has returned.
            QVERIFY(!window->close()); // the command still holds the window
            QCOMPARE(dialog.result(), int(QDialog::Rejected)); // the close ended the dialog
            // Pressing OK on the rejected dialog must not revive the connection, which the
            // accepted count of 0 confirms at the end.
            dialog.findChild<QPushButton *>("Button1")->click(); // too late: the close came first
        });
        // The command is only triggered, and the test then waits for the window to vanish, as its
        // last act is to delete the window.
        window->action(C::QuickConnection)->trigger();
        QTRY_VERIFY(!window);
        QCOMPARE(server.accepted(), 0);
    }

    // A time-out is no Abort: the connection loop tries again, CxRT times in all.
    void aServerThatNeverGreetsIsTriedAgainAfterEachTimeOut()
    {
        FtpSettings settings;
        // One second each keeps the test short, since every one of the three tries has to run into
        // its time-out.
        settings.cxTOut = settings.txTOut = settings.rxTOut = 1;
        settings.showWelcome = false;
        QVERIFY(settings.save());
        // The braces make this an object; with empty parentheses the line would declare a
        // function.
        RefusingPeer silent(QByteArray{});
        QVERIFY(silent.port() > 0);
        open();
        window->setDialogRunner(answer(Entries {"127.0.0.1", QString::number(silent.port()), "ana", "pw", "", 1}));
        QVERIFY(runToEnd(window, C::QuickConnection));
        QCOMPARE(silent.accepted(), 3);
        QCOMPARE(window->logBox()->lines().filter(">ERROR: Timeout").size(), 3);
        QCOMPARE(window->connections().size(), 0);
    }

    void theSiteManagerEntryConnectsToTheChosenSite()
    {
        saveSettings(180, false);
        ScriptedFtpPeer peer;
        // The script ends with the login, so a site without a remote folder may not send a CWD
        // after it.
        login(peer);
        const quint16 port = peer.start();
        open();
        // One site, "Home server", in the FTP site list (no stored password).
        QFile sites(ProgramFolder::filePath("siteman.dat"));
        QVERIFY(sites.open(QIODevice::WriteOnly));
        // Written by hand, line by line with CRLF ends. Only the port is filled in, as it is known
        // once the peer has started.
        sites.write("1\r\n-----\r\n0\r\nNode\r\nHome server\r\n127.0.0.1\r\n" + QByteArray::number(port)
                    + "\r\nana\r\n0\r\n\r\n\r\n0\r\n2\r\n\r\n-----\r\n");
        // Closed here so that the text is on disk before the site manager reads it.
        sites.close();
        window->setDialogRunner([](QDialog &dialog) {
            // Checks that this command opens the site manager and not the quick dialog. A failure
            // leaves only the runner, so the dialog ends without a choice.
            QVERIFY(qobject_cast<TSitefrm *>(&dialog));
            auto *tree = dialog.findChild<QTreeWidget *>("tree");
            tree->setCurrentItem(tree->topLevelItem(0));
            dialog.findChild<QPushButton *>("ConnectB")->click();
        });
        runToEnd(window, C::SiteManager);
        QCOMPARE(window->connections().size(), 1);
        // A site without a stored password still sends PASS, with nothing after the blank.
        QCOMPARE(peer.received().mid(0, 2), QStringList({"USER ana", "PASS "}));
        QCOMPARE(window->findChild<QTreeView *>("Tree")->model()->index(1, 0).data().toString(),
                 QString("127.0.0.1[Home server]"));
    }

    void theKeepAliveSendsNoopOnlyWhileIdle()
    {
        saveSettings(1, false);
        ScriptedFtpPeer peer;
        // One more reply for the single NOOP that this test waits for.
        login(peer).expect().send("200 NOOP ok\r\n");
        quickConnect(peer);
        const int socket = window->currentSocket();
        QVERIFY(socket >= 0);
        QTimer *timer = window->noopTimer(socket);
        QVERIFY(timer && timer->isActive());
        // The setting of 1 second becomes 1000 milliseconds.
        QCOMPARE(timer->interval(), 1000);
        const int from = window->logBox()->lines().size();
        // The list must match exactly, so it is caught between the first NOOP's reply and the next
        // one a second later. The polling is much quicker than that.
        QTRY_COMPARE_WITH_TIMEOUT(logSince(from), QStringList({">NOOP 127.0.0.1", "--->200 NOOP ok"}), 5000);
        QCOMPARE(peer.received().last(), QString("NOOP"));
        QVERIFY(!window->isBusy());

        window->DesConnecta(socket); // the connection's timer goes with it
        QVERIFY(!window->noopTimer(socket));
    }

    void noKeepAliveWithAnIntervalOfZero()
    {
        saveSettings(0, false);
        ScriptedFtpPeer peer;
        login(peer);
        quickConnect(peer);
        QVERIFY(window->currentSocket() >= 0);
        // With an interval of 0 no timer is made at all, so the lookup gives null for a live
        // connection.
        QVERIFY(!window->noopTimer(window->currentSocket()));
        QVERIFY(desktop->messages().isEmpty()); // ShowWelcome 0: no welcome box
    }

    void aNoopThatCannotBeSentLeavesTheWindowIdle()
    {
        saveSettings(180, false);
        ScriptedFtpPeer peer;
        login(peer);
        quickConnect(peer);
        const int socket = window->currentSocket();
        QVERIFY(socket >= 0);
        window->engine().abort(); // the cancel an Abort leaves behind, which the keep-alive does not clear
        const int from = window->logBox()->lines().size();
        // Called directly, because the timer's 180 seconds would be far too long for a test.
        QCoro::waitFor(window->fesNOOP(socket));
        QVERIFY(logSince(from).filter(">NOOP").isEmpty());
        // The failing path has to release the window as the good one does; otherwise its commands
        // would stay disabled.
        QVERIFY(!window->isBusy());
        QVERIFY(window->action(C::QuickConnection)->isEnabled());
    }

    void aSessionWithPyftpdlib()
    {
        saveSettings(180, true);
        QTemporaryDir served;
        PeerProcess server;
        quint16 port = 0;
        const QString failure = FtpPeers::startPyftpdlib(server, served.path(), &port, "tester", "s3cret!");
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        open();
        window->setDialogRunner(answer(Entries {"127.0.0.1", QString::number(port), "tester", "s3cret!", "", 0}));
        runToEnd(window, C::QuickConnection);
        const int socket = window->currentSocket();
        // On failure the whole log is printed, since it shows at which step the real server and
        // the window parted.
        QVERIFY2(socket >= 0, qPrintable(window->logBox()->lines().join('\n')));
        QStringList log = window->logBox()->lines();
        QVERIFY(log.contains(">USER tester"));
        QVERIFY2(log.contains(">PASS *******"), qPrintable(log.join('|')));
        // pyftpdlib refuses REST in ASCII mode ("501 Resuming transfers not allowed in ASCII mode."):
        // the probe asks in TYPE I, so the login tells a server that can resume as one, then TYPE A again.
        QVERIFY2(log.contains(">REST 0"), qPrintable(log.join('|')));
        QVERIFY2(log.contains("-This Server can resume broken downloads."), qPrintable(log.join('|')));
        QCOMPARE(log.mid(log.size() - 2), QStringList({">TYPE A", "--->200 Type set to: ASCII."}));
        // Type 0 of the dialog checks AsciiMode, just as 1 checks BinaryMode in the transcript
        // test.
        QVERIFY(window->action(C::AsciiMode)->isChecked());
        QCOMPARE(window->currentFolder(), QString("/"));
        QCOMPARE(desktop->messages().size(), 1);
        // Only the PASS reply at the end is compared, because the greeting before it is the
        // server's own text.
        QVERIFY(desktop->messages().first().endsWith("\r230 Login successful."));

        const int from = log.size();
        QCoro::waitFor(window->fesNOOP(socket));
        QCOMPARE(logSince(from).value(0), QString(">NOOP 127.0.0.1"));
        // The reply code is enough here; the words after it are up to the server.
        QVERIFY(logSince(from).value(1).startsWith("--->200"));
    }
};

CORVANE_QTEST_MAIN(QuickTest)
#include "tst_quick.moc"
