// The session opening against a scripted peer: exact transcripts of the login and its refusals.
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include "EngineLog.h"
#include "FtpEngine.h"
#include "FtpLogin.h"
#include "ScriptedFtpPeer.h"
#include "TcpSocket.h"

namespace {

// Gathers the lines of two sources in one list: the engine's logLine signal and the line callback
// handed to the login. Sharing the list keeps their relative order, which the transcript tests
// compare. Both lambdas capture this, so a Session has to stay where it was built; the tests
// create it as a local and never copy it.
struct Session {
    TestEngine engine;
    QStringList log;
    // Has to be declared after engine and log: members are built in declaration order, and this
    // initializer binds the engine and a callback that writes to log.
    FtpLogin login {engine, [this](const QString &line) { log << line; }};

    Session()
    {
        QObject::connect(&engine, &FtpEngine::logLine, [this](const QString &line) { log << line; });
    }
    // The whole opening: the login, then PWD and TYPE A.
    FtpLogin::Outcome logIn(ScriptedFtpPeer &peer, const QString &user, const QString &password)
    {
        // waitFor spins the event loop until the coroutine ends, so the test reads as straight
        // code. The peer starts here, while the arguments are evaluated, which is why each test
        // queues its script before calling.
        FtpLogin::Outcome outcome = QCoro::waitFor(login.logIn("127.0.0.1", peer.start(), user, password));
        // A failed login has no folder to open. On success openLoginFolder works on the same
        // outcome and can still turn it into a failure, as the 421 test shows, so the returned
        // status covers both steps.
        if (outcome.ok())
            QCoro::waitFor(login.openLoginFolder(outcome));
        return outcome;
    }
};

} // namespace

TEST(FtpLogin, UserPassPwdAndTypeWithThePasswordMasked)
{
    ScriptedFtpPeer peer;
    // The greeting goes out unasked; every later reply waits for a command. Four expects stand for
    // USER, PASS, PWD and TYPE A, in that order.
    peer.send("220-Welcome\r\n220 Ready\r\n")
        .expect().send("331 Password required\r\n")
        .expect().send("230 Logged in\r\n")
        .expect().send("257 \"/home/ana\" is the current directory\r\n")
        .expect().send("200 Type set to A\r\n");
    Session session;
    const FtpLogin::Outcome outcome = session.logIn(peer, "ana", "seven77");
    ASSERT_TRUE(outcome.ok());
    EXPECT_TRUE(TcpSocket::isOpen(outcome.socket));
    EXPECT_EQ(outcome.serverAddress, "127.0.0.1");
    EXPECT_EQ(outcome.folder, "/home/ana");
    // The welcome joins the greeting and the 230 that answers PASS, but leaves out the
    // intermediate 331 line.
    EXPECT_EQ(outcome.welcome, QStringList({"220-Welcome", "220 Ready", "230 Logged in"}));
    // The peer must get the real password; masking is for the log alone, where the seven
    // characters of "seven77" show as seven asterisks.
    EXPECT_EQ(peer.received(), QStringList({"USER ana", "PASS seven77", "PWD", "TYPE A"}));
    // The first two lines are logged before the greeting arrives and are skipped here. From there
    // on the list is exact: ">" marks what was sent and "--->" what was received.
    EXPECT_EQ(session.log.mid(2), QStringList({"--->220-Welcome", "--->220 Ready", ">USER ana",
                                               "--->331 Password required", ">PASS *******", "--->230 Logged in",
                                               ">PWD", "--->257 \"/home/ana\" is the current directory",
                                               ">TYPE A", "--->200 Type set to A"}));
}

TEST(FtpLogin, AUserReplyOfTwoLogsInWithoutPassword)
{
    ScriptedFtpPeer peer;
    // Three expects are enough: USER, PWD and TYPE A. A PASS sent by mistake would take the 257
    // reply meant for PWD, and the received list below would show it.
    peer.send("220 Ready\r\n").expect().send("230 Welcome\r\n").expect().send("257 \"/\"\r\n").expect().send("200 ok\r\n");
    Session session;
    const FtpLogin::Outcome outcome = session.logIn(peer, "anonymous", "me@example.com");
    ASSERT_TRUE(outcome.ok());
    // The 230 that answers USER directly is not added to the welcome, unlike the 230 after PASS in
    // the test above.
    EXPECT_EQ(outcome.welcome, QStringList({"220 Ready"}));
    EXPECT_EQ(peer.received(), QStringList({"USER anonymous", "PWD", "TYPE A"}));
}

TEST(FtpLogin, RefusalsCloseTheSocketWithTheirLines)
{
    struct Case {
        const char *name;
        QByteArray greeting;
        QList<QByteArray> replies;
        QStringList lastLines;
    };
    // The expected lines are the tail of the log, so they also prove what is absent. After 332 the
    // "--NOT CONNECTED-- " line follows at once, with no ">ERROR with password" between. The
    // refused greeting ends on its own line, with explanatory text appended to the server's.
    const Case cases[] = {
        {"a greeting that is not 2xx", "421 Too many users\r\n", {},
         {"--->421 Too many users Service Unavailable"}},
        // A banner broken over two lines: its second line is read where USER's reply is due. It is
        // no reply, so never a login (before, it counted as one and PASS was never sent).
        {"a line without a code where USER's reply is due", "220 Welcome\r\nto our server\r\n", {},
         {"--->to our server", ">ERROR with USER", "--NOT CONNECTED-- "}},
        {"a line without a code where PASS's reply is due", "220 Ready\r\n", {"331 Password\r\n", "Welcome\r\n"},
         {"--->Welcome", ">ERROR with password", "--NOT CONNECTED-- "}},
        {"USER refused", "220 Ready\r\n", {"530 Not allowed\r\n"},
         {"--->530 Not allowed", ">ERROR with USER", "--NOT CONNECTED-- "}},
        {"PASS refused", "220 Ready\r\n", {"331 Password\r\n", "530 Login incorrect\r\n"},
         {"--->530 Login incorrect", ">ERROR with password", "--NOT CONNECTED-- "}},
        {"an account would be needed", "220 Ready\r\n", {"331 Password\r\n", "332 Need account\r\n"},
         {"--->332 Need account", "--NOT CONNECTED-- "}},
    };
    // A new peer and session for each row, so that no log line or socket carries over to the next.
    for (const Case &c : cases) {
        ScriptedFtpPeer peer;
        peer.send(c.greeting);
        // One reply per command: no entry means the script ends with the greeting, one answers
        // USER, two answer USER and PASS.
        for (const QByteArray &reply : c.replies)
            peer.expect().send(reply);
        Session session;
        const FtpLogin::Outcome outcome = session.logIn(peer, "ana", "pw");
        EXPECT_EQ(outcome.status, FtpLogin::Status::Refused) << c.name;
        EXPECT_EQ(outcome.socket, -1) << c.name;
        // Compares as many lines from the end as the row lists: with three expected lines, the
        // last three of the log.
        EXPECT_EQ(session.log.mid(session.log.size() - c.lastLines.size()), c.lastLines) << c.name;
    }
}

TEST(FtpLogin, AServerThatClosesDuringTheGreetingIsCancelled)
{
    ScriptedFtpPeer peer;
    // The greeting is cut in the middle of a line: neither a line end nor the closing "220 " line
    // arrives before the close.
    peer.send("220-Wel").close();
    Session session;
    // Starts at -1, so the check for 0 or more fails if connectionClosed is not emitted.
    int closed = -1;
    QObject::connect(&session.engine, &FtpEngine::connectionClosed, [&](int socket) { closed = socket; });
    const FtpLogin::Outcome outcome = session.logIn(peer, "ana", "pw");
    EXPECT_EQ(outcome.status, FtpLogin::Status::Cancelled);
    EXPECT_GE(closed, 0);
    EXPECT_FALSE(TcpSocket::isOpen(closed));
    EXPECT_EQ(session.log.last(), "--The server closed the connection--"); // not the user's cancel
}

TEST(FtpLogin, AGreetingTooShortForOneIsAbandoned)
{
    ScriptedFtpPeer peer;
    // "22" is one digit short of a reply code. The 230 is scripted so that a login which wrongly
    // went on would succeed and be caught by the checks below.
    peer.send("22\r\n").expect().send("230 In\r\n");
    Session session;
    const FtpLogin::Outcome outcome = QCoro::waitFor(session.login.logIn("127.0.0.1", peer.start(), "ana", "pw"));
    EXPECT_EQ(outcome.status, FtpLogin::Status::Cancelled);
    EXPECT_EQ(session.log.mid(session.log.size() - 2), QStringList({"--->22", "--CANCELED--"}));
    EXPECT_TRUE(peer.received().isEmpty()); // USER never went out
}

TEST(FtpLogin, ARefusedConnectionFailsInTheConnectRoutine)
{
    ScriptedFtpPeer peer; // started and stopped: nobody listens on its port any more
    // Starting the peer first yields a real port number; stopping it leaves that port without a
    // listener, so the connection is refused.
    const quint16 port = peer.start();
    peer.stop();
    Session session;
    const FtpLogin::Outcome outcome = QCoro::waitFor(session.login.logIn("127.0.0.1", port, "ana", "pw"));
    EXPECT_EQ(outcome.status, FtpLogin::Status::ConnectFailed);
    EXPECT_TRUE(session.log.contains(">ERROR 10057 : socket not connected.")) << session.log.join('\n').toStdString();
}

TEST(FtpLogin, AStrayLineInsideAMultiLineGreetingStaysPartOfIt)
{
    // Read whole (RFC 959 4.2): the plain text line does not end the greeting, so the USER reply is
    // the server's answer to USER and not the greeting's last line.
    ScriptedFtpPeer peer;
    peer.send("220-Welcome\r\nplain text\r\n220 Ready\r\n").expect().send("230 In\r\n");
    Session session;
    // Calls the login alone, since the script has no replies for PWD and TYPE A. If the greeting
    // ended at "plain text", "220 Ready" would pass for the answer to USER and log in too early.
    const FtpLogin::Outcome outcome = QCoro::waitFor(session.login.logIn("127.0.0.1", peer.start(), "ana", "pw"));
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(outcome.welcome, QStringList({"220-Welcome", "plain text", "220 Ready"}));
    EXPECT_EQ(session.log.mid(2), QStringList({"--->220-Welcome", "--->plain text", "--->220 Ready", ">USER ana",
                                               "--->230 In"}));
}

TEST(FtpLogin, AUserThatCannotBeSentFailsWithoutAnotherLine)
{
    ScriptedFtpPeer peer;
    peer.send("220 Ready\r\n");
    Session session;
    // The line break inside the name would put a second command, DELE x, on the control
    // connection. The login has to stop before any byte of USER leaves, hence NotSent and an empty
    // received list.
    const FtpLogin::Outcome outcome = QCoro::waitFor(session.login.logIn("127.0.0.1", peer.start(), "ana\r\nDELE x", "pw"));
    EXPECT_EQ(outcome.status, FtpLogin::Status::NotSent);
    EXPECT_EQ(outcome.socket, -1);
    EXPECT_TRUE(session.log.filter("DELE").filter(">USER").isEmpty()) << session.log.join('\n').toStdString();
    EXPECT_TRUE(peer.received().isEmpty());
}

TEST(FtpLogin, AServerThatClosesDuringPwdIsCancelledAndClosed)
{
    ScriptedFtpPeer peer;
    peer.send("220 Ready\r\n").expect().send("230 In\r\n").expect().close();
    Session session;
    // The two steps are run apart, so that the socket can be noted between them.
    FtpLogin::Outcome outcome = QCoro::waitFor(session.login.logIn("127.0.0.1", peer.start(), "ana", "pw"));
    ASSERT_TRUE(outcome.ok());
    // Copied before the folder step: a login ended there can leave -1 in the outcome, and isOpen
    // has to be asked about the descriptor that was really in use.
    const int socket = outcome.socket;
    EXPECT_FALSE(QCoro::waitFor(session.login.openLoginFolder(outcome)));
    EXPECT_EQ(outcome.status, FtpLogin::Status::Cancelled);
    EXPECT_FALSE(TcpSocket::isOpen(socket));
    EXPECT_EQ(session.log.last(), "--The server closed the connection--");
}

// 421 is the server closing the connection (RFC 959): the login ends there, with nothing more sent.
TEST(FtpLogin, A421ToPwdEndsTheLoginWithoutType)
{
    ScriptedFtpPeer peer;
    peer.send("220 Ready\r\n").expect().send("230 In\r\n").expect().send("421 Too many users, closing\r\n");
    Session session;
    const FtpLogin::Outcome outcome = session.logIn(peer, "ana", "pw");
    EXPECT_EQ(outcome.status, FtpLogin::Status::Cancelled);
    EXPECT_EQ(outcome.socket, -1);
    // TYPE A is missing from the list: the 421 ended the login before it was sent.
    EXPECT_EQ(peer.received(), QStringList({"USER ana", "PWD"}));
    EXPECT_EQ(session.log.last(), "--The server closed the connection--");
}

// A reply line past the limit makes this side close the connection: the log says so, and does not
// blame the server for the close.
TEST(FtpLogin, AnOverlongReplyIsClosedByThisSideAndSaysSo)
{
    ScriptedFtpPeer peer;
    // One line of 24576 filler bytes (3 * 8192) after a valid 230 code. The code alone would log
    // in, so the outcome shows that the length decides.
    peer.send("220 Ready\r\n").expect().send("230 " + QByteArray(3 * 8192, 'x') + "\r\n");
    Session session;
    const FtpLogin::Outcome outcome = QCoro::waitFor(session.login.logIn("127.0.0.1", peer.start(), "ana", "pw"));
    EXPECT_EQ(outcome.socket, -1);
    EXPECT_FALSE(outcome.ok());
    EXPECT_TRUE(session.log.last().contains("this program closed the connection")) << session.log.last().toStdString();
    EXPECT_FALSE(session.log.contains("--The server closed the connection--"));
}

// Asked in TYPE I (pyftpdlib refuses REST in TYPE A), then back to the session's TYPE A.
TEST(FtpLogin, RestZeroTellsWhetherTheServerResumes)
{
    struct Case {
        const char *name;
        QByteArray reply;
        bool resumes;
        QString line;
    };
    const Case cases[] = {
        {"350 accepted", "350 Restarting at 0\r\n", true, "-This Server can resume broken downloads."},
        {"502 refused", "502 Command not implemented\r\n", false, "-This Server can not resume broken downloads."},
    };
    for (const Case &c : cases) {
        ScriptedFtpPeer peer;
        peer.send("220 Ready\r\n").expect().send("230 In\r\n");
        // Three commands after the login: TYPE I, REST 0 and TYPE A. The middle reply alone
        // varies, and TYPE A is answered in both rows because the type is restored after a refusal
        // too.
        peer.expect().send("200 Type set to I\r\n").expect().send(c.reply).expect().send("200 Type set to A\r\n");
        Session session;
        const FtpLogin::Outcome outcome = QCoro::waitFor(session.login.logIn("127.0.0.1", peer.start(), "ana", "pw"));
        ASSERT_TRUE(outcome.ok()) << c.name;
        const bool resumes = QCoro::waitFor(FtpLogin::ComprobarREST(session.engine, outcome.socket,
                                                     [&](const QString &line) { session.log << line; }));
        EXPECT_EQ(resumes, c.resumes) << c.name;
        EXPECT_TRUE(session.log.contains(c.line)) << c.name;
        // Waits up to five seconds for the script to run out, so that the received list is
        // complete before it is compared.
        ASSERT_TRUE(peer.waitFinished(5000));
        // Skips USER ana, which came from the login.
        EXPECT_EQ(peer.received().mid(1), QStringList({"TYPE I", "REST 0", "TYPE A"})) << c.name;
    }
}
