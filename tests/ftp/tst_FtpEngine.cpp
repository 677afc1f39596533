// The control-connection engine against a scripted peer: exact transcripts and the faults a real
// server does not make.
#include <gtest/gtest.h>

#include <functional>

#include <QTimer>

#include "EngineLog.h"
#include "EngineSessions.h"
#include "FakeResolver.h"
#include "FtpConnection.h"
#include <QCoro/QCoroTask>

#include "FtpEngine.h"
#include "ScriptedFtpPeer.h"
#include "SocketWaiter.h"
#include "TcpSocket.h"

namespace {

// A whole reply in one line: code, space, text. Scripts whose peer goes to connectAndGreet open
// with it; the tests about the greeting itself write their own.
const QByteArray GREETING = "220 Scripted peer\r\n";

} // namespace

TEST(FtpEngine, MultiLineRepliesAreReadWholeInEveryExchange)
{
    ScriptedFtpPeer peer;
    // An FTP reply that opens with "257-" ends at the first line that starts with "257 ", the same
    // code and a space. The two lines in between are traps: "226-" looks like the start of another
    // reply, and "226 " looks like a last line but carries the wrong code. A reader that stops at
    // any "ddd " line would leave "257 done" behind for DELE.
    peer.send("220-Welcome\r\n220-second line\r\n220 Ready\r\n")
        .expect().send("215-UNIX\r\n215 Type: L8\r\n")
        .expect().send("257-\"/a\" created\r\n226-inner line that looks like a code\r\n226 still inside\r\n257 done\r\n")
        .expect().send("250 deleted\r\n");
    TestEngine engine;
    EngineLog log(engine);
    const FtpEngine::Connection connection = QCoro::waitFor(engine.ConnectarAServidor("127.0.0.1", peer.start()));
    ASSERT_TRUE(connection.ok());
    EXPECT_EQ(connection.serverAddress, "127.0.0.1");
    FtpReply greeting;
    ASSERT_TRUE(QCoro::waitFor(engine.LlegirResposta(connection.socket, greeting)));
    EXPECT_EQ(greeting.lines().size(), 3);
    QByteArray system;
    EXPECT_TRUE(QCoro::waitFor(engine.fesSYST(connection.socket, &system)));
    // The text handed back is the whole reply: both lines with their codes, joined by a bare "\n"
    // in place of the CR LF on the wire.
    EXPECT_EQ(system, "215-UNIX\n215 Type: L8");
    EXPECT_TRUE(QCoro::waitFor(engine.fesMKD(connection.socket, "a")));
    // Had MKD's reply been read by its first line only, DELE would now get "226-inner ...".
    EXPECT_TRUE(QCoro::waitFor(engine.fesDELETEFILE(connection.socket, "b")));
    EXPECT_EQ(peer.received(), QStringList({"SYST", "MKD a", "DELE b"}));
    // The complete log in order. ">" marks the engine's notices and the commands it sends, "--->"
    // each line the server sent, so the inner lines of the 257 reply must show up before ">DELE
    // b".
    EXPECT_EQ(log.lines, QStringList({">Connecting socket to 127.0.0.1", ">Socket connected.",
                                      "--->220-Welcome", "--->220-second line", "--->220 Ready", ">SYST",
                                      "--->215-UNIX", "--->215 Type: L8", ">MKD a", "--->257-\"/a\" created",
                                      "--->226-inner line that looks like a code", "--->226 still inside",
                                      "--->257 done", ">DELE b", "--->250 deleted"}));
}

// Callers that read line by line (the login follows the greeting's lines itself) keep the count of
// owed replies right; one that stops inside a multi-line reply leaves the rest for the next command.
TEST(FtpEngine, RepliesReadLineByLineKeepTheConnectionInStep)
{
    ScriptedFtpPeer peer;
    // Two replies of two lines each. The test takes the greeting with two reads but the 230 reply
    // with just one, so "230 two" is still to come when NOOP is asked for.
    peer.send("220-a\r\n220 b\r\n").expect().send("230-one\r\n230 two\r\n").expect().send("200 ok\r\n");
    TestEngine engine;
    EngineLog log(engine);
    const FtpEngine::Connection connection = QCoro::waitFor(engine.ConnectarAServidor("127.0.0.1", peer.start()));
    ASSERT_TRUE(connection.ok());
    QByteArray line;
    // Both greeting lines must be read here. After "220 b" no reply is owed, so USER goes out with
    // no notice about a late reply, which the exact log at the end confirms.
    ASSERT_TRUE(QCoro::waitFor(engine.LlegirLinia(connection.socket, line)));
    ASSERT_TRUE(QCoro::waitFor(engine.LlegirLinia(connection.socket, line)));
    EXPECT_EQ(line, "220 b");
    log.take();
    ASSERT_TRUE(QCoro::waitFor(engine.EnviarComanda(connection.socket, "USER x")));
    ASSERT_TRUE(QCoro::waitFor(engine.LlegirLinia(connection.socket, line))); // "230-one" only
    FtpReply reply;
    EXPECT_TRUE(QCoro::waitFor(engine.exchange(connection.socket, "NOOP", reply)));
    EXPECT_EQ(reply.firstLine(), "200 ok");
    // The notice stands after USER and before NOOP: "230 two" is read and logged first, and NOOP
    // is sent after it. In the other order NOOP would have been answered by "230 two".
    EXPECT_EQ(log.lines, QStringList({">USER x", ">Reading the late reply of the interrupted command",
                                      "--->230 two", ">NOOP", "--->200 ok"}));
}

TEST(FtpEngine, GreetingThatNeverComesTimesOut)
{
    ScriptedFtpPeer peer; // accepts and says nothing
    TestEngine engine;
    // The third limit is the short one, as the test waits for a reply.
    // DataConnectionThatNeverComesTimesOut shortens the first one instead, for its wait on a data
    // connection.
    engine.setTimeouts(5, 5, 1);
    EngineLog log(engine);
    const FtpEngine::Connection connection = QCoro::waitFor(engine.ConnectarAServidor("127.0.0.1", peer.start()));
    // ok() does not wait for the greeting: a peer that accepts and stays silent passes here, and
    // the failure comes at the first read, in LlegirResposta.
    ASSERT_TRUE(connection.ok());
    FtpReply greeting;
    EXPECT_FALSE(QCoro::waitFor(engine.LlegirResposta(connection.socket, greeting)));
    EXPECT_TRUE(engine.timedOut());
    EXPECT_TRUE(engine.isCancelled()); // a time-out cancels the window's work
    EXPECT_EQ(log.lines.last(), ">ERROR: Timeout");
    EXPECT_FALSE(QCoro::waitFor(engine.EnviarComanda(connection.socket, "NOOP"))); // cancelled until cleared
}

TEST(FtpEngine, PeerClosingMidReplyTakesTheClosePathAtOnce)
{
    ScriptedFtpPeer peer;
    // "250-part one" opens a multi-line reply whose closing "250 " line never comes. The code
    // alone would mean success for CWD, so it must not be judged before the reply is complete.
    peer.send(GREETING).expect().send("250-part one\r\n").close();
    TestEngine engine;
    engine.setTimeouts(60, 60, 60); // a close must not wait for these
    EngineLog log(engine);
    const int socket = connectAndGreet(engine, peer);
    ASSERT_GE(socket, 0);
    EXPECT_FALSE(QCoro::waitFor(engine.fesCWD(socket, "/pub")));
    // A close cancels the engine just as a time-out does, so isCancelled() cannot tell the two
    // apart; timedOut() can.
    EXPECT_FALSE(engine.timedOut());
    // One entry and one alert: the loss of the connection is reported a single time, with the
    // handle that was lost.
    EXPECT_EQ(log.closed, QList<int>({socket}));
    EXPECT_EQ(log.alerts, 1);
    EXPECT_TRUE(engine.isCancelled());
    EXPECT_TRUE(log.lines.contains("--->250-part one"));
    // This line belongs to a refusal by the server, as in the "CWD refused" row of COMMAND_CASES.
    // Here the server gave no verdict, so it must not appear.
    EXPECT_FALSE(log.lines.contains(">Error changing Working Directory"));
}

// The drain before TYPE finds the connection closed (a zero-byte receive): the close path, no send.
TEST(FtpEngine, DrainThatFindsTheServerGoneTakesTheClosePath)
{
    ScriptedFtpPeer peer;
    peer.send(GREETING).close();
    TestEngine engine;
    EngineLog log(engine);
    const int socket = connectAndGreet(engine, peer);
    ASSERT_GE(socket, 0);
    // The peer must be through its script, close included, before TYPE is tried. Otherwise the
    // command could go out while the connection still looks open, and the drain would have nothing
    // to find.
    ASSERT_TRUE(peer.waitFinished(5000));
    log.take();
    EXPECT_FALSE(QCoro::waitFor(engine.fesTYPE(socket, 'I')));
    EXPECT_EQ(log.closed, QList<int>({socket}));
    EXPECT_TRUE(log.lines.isEmpty()); // nothing was sent
}

TEST(FtpEngine, ArgumentsWithLineBreaksOrNulAreNeverSent)
{
    ScriptedFtpPeer peer;
    // The script answers a single command. Had any piece of a refused one reached the peer, it
    // would have used up this answer and stood in received().
    peer.send(GREETING).expect().send("200 NOOP ok\r\n");
    TestEngine engine;
    EngineLog log(engine);
    const int socket = connectAndGreet(engine, peer);
    ASSERT_GE(socket, 0);
    log.take();
    // Sent as it is, this would reach the server as two commands, "CWD a" and "DELE precious".
    EXPECT_FALSE(QCoro::waitFor(engine.fesCWD(socket, "a\r\nDELE precious")));
    EXPECT_FALSE(QCoro::waitFor(engine.fesMKD(socket, "b\nc")));
    // The length 3 is needed: without it the array would end at the NUL and hold just "d", a valid
    // name. The old name "ok" is fine, so this also shows that both names are checked before RNFR
    // goes out; a check made at RNTO would leave the server with half a rename.
    EXPECT_FALSE(QCoro::waitFor(engine.fesRENAME(socket, "ok", QByteArray("d\0e", 3))));
    // A command line passed directly to EnviarComanda is held to the same rule as the arguments of
    // the fes routines.
    EXPECT_FALSE(QCoro::waitFor(engine.EnviarComanda(socket, "PASS se\rcret")));
    FtpReply reply;
    EXPECT_TRUE(QCoro::waitFor(engine.exchange(socket, "NOOP", reply)));
    EXPECT_EQ(peer.received(), QStringList({"NOOP"})); // nothing of the refused commands got through
    const QStringList refused = log.lines.filter("--REFUSED");
    // Four calls, four refusals: the rename counts once although it would take two commands.
    ASSERT_EQ(refused.size(), 4);
    // CR and LF each become one U+FFFD, so "a\r\nDELE" shows two of them and the refused text
    // cannot break the log line in two.
    EXPECT_EQ(refused[0], QString("--REFUSED: \"CWD a\uFFFD\uFFFDDELE precious\" holds a line break or NUL "
                                  "character; it was not sent--"));
    EXPECT_FALSE(refused[3].contains("cret")); // still a password
    // What the log would show if the new name had been cut at its NUL.
    EXPECT_FALSE(log.lines.contains(">RNTO d"));
}

// A reply line past the length limit is no reply: the exchange fails and the connection is dropped,
// so neither the line nor its rest is ever taken as an answer (a 4 MiB greeting is no good 220).
TEST(FtpEngine, AnOverlongReplyLineFailsTheExchange)
{
    // With "\r\n" the long line does end, far past the limit. With the empty tail it never ends,
    // and the peer keeps the connection open waiting for another command, so neither a line end
    // nor a close can be what stops the read.
    for (const QByteArray &tail : {QByteArray("\r\n"), QByteArray()}) {
        ScriptedFtpPeer peer;
        // The line starts with "250 ", the code that makes DELE succeed. If the engine cut the
        // line at the limit and used the beginning, fesDELETEFILE would return true.
        peer.send(GREETING).expect().send("250 " + QByteArray(3 * FtpConnection::MAX_LINE, 'x') + tail)
            .expect().send("257 made\r\n");
        TestEngine engine;
        EngineLog log(engine);
        const int socket = connectAndGreet(engine, peer);
        ASSERT_GE(socket, 0);
        EXPECT_FALSE(QCoro::waitFor(engine.fesDELETEFILE(socket, "f")));
        EXPECT_TRUE(log.lines.last().contains("longer than 8192 bytes")) << log.lines.last().toStdString();
        EXPECT_EQ(log.closed, QList<int>({socket}));
        EXPECT_TRUE(engine.isCancelled());
    }
}

// Text nobody asked for is dropped before the next command, but shown: a server that times the session
// out says why ("421") and closes.
TEST(FtpEngine, UnaskedTextBeforeACommandIsShown)
{
    ScriptedFtpPeer peer;
    peer.send(GREETING).send("421 Timeout: closing control connection.\r\n").close();
    TestEngine engine;
    EngineLog log(engine);
    const int socket = connectAndGreet(engine, peer);
    ASSERT_GE(socket, 0);
    ASSERT_TRUE(peer.waitFinished(5000)); // the 421 and the close are on their way
    log.take();
    EXPECT_FALSE(QCoro::waitFor(engine.fesCWD(socket, "/pub")));
    // value(0) gives an empty string when the log is empty, so a failure is reported as a mismatch
    // and does not stop the program on a bad index. The 421 comes first because it is read before
    // CWD could be sent.
    EXPECT_EQ(log.lines.value(0), "--->421 Timeout: closing control connection.");
    EXPECT_EQ(log.closed, QList<int>({socket}));
}

// Abort sends no ABOR; the server's late answer to the aborted command must not become the answer to
// the next one.
TEST(FtpEngine, AbortLeavesTheConnectionOutOfStepUntilTheLateReplyIsRead)
{
    ScriptedFtpPeer peer;
    // The gate holds back the answer to CWD until openGate(), so the abort is sure to come first,
    // however fast the machine.
    peer.send(GREETING).expect().gate().send("550 late refusal\r\n").expect().send("257 made\r\n");
    TestEngine engine;
    EngineLog log(engine);
    const int socket = connectAndGreet(engine, peer);
    ASSERT_GE(socket, 0);
    // QCoro::waitFor runs an event loop while it waits, which is why this timer can fire in the
    // middle of fesCWD on the same thread.
    QTimer::singleShot(50, [&] { engine.abort(); });
    EXPECT_FALSE(QCoro::waitFor(engine.fesCWD(socket, "/slow")));
    EXPECT_EQ(log.lines.last(), "--CANCELED--");
    EXPECT_FALSE(engine.timedOut());

    // This lets commands run again but does not settle what the server still owes: the answer to
    // CWD remains due, and the next command has to read it first.
    engine.clearCancel();
    peer.openGate();
    log.take();
    // If "550 late refusal" were taken as the answer to MKD, this would be false although the
    // server made the folder.
    EXPECT_TRUE(QCoro::waitFor(engine.fesMKD(socket, "y")));
    EXPECT_EQ(log.lines, QStringList({">Reading the late reply of the interrupted command",
                                      "--->550 late refusal", ">MKD y", "--->257 made"}));
    EXPECT_EQ(peer.received(), QStringList({"CWD /slow", "MKD y"}));
}

namespace {

// One row of the table below: a routine, what the peer answers and what must come of it. Replies
// are stored without their line end, which the loop adds.
struct CommandCase {
    const char *name;
    QList<QByteArray> replies; // one per command line the routine sends
    std::function<bool(FtpEngine &, int)> run;
    // What `run` must return, which is not always the routine's own result. Rows that expect false
    // join a second check with ||, so false means that the routine failed and the unwanted state
    // is absent too; rows that expect true join theirs with &&.
    bool result;
    QStringList sent;
    const char *lastLine; // the last log line
};

// Receives the text from fesSYST and fesPWD; static storage lets the lambdas use it without a
// capture. Rows share it and run in table order: "SYST refused" expects it empty and comes before
// the PWD row, which fills it.
QByteArray g_text;

// Refusals do not all end alike: CWD, CDUP, MKD, DELE and QUIT log an error line of their own
// after the reply, while RMD, RNFR, RNTO and SYST stop at the server's line. A rename needs 350 to
// RNFR before RNTO is sent, hence one command in the first rename row and two in the others. In
// the PWD reply a doubled quote stands for one quote inside the path, so "/a ""q"" b" gives /a "q"
// b. QUIT succeeds on a bare "2", so its first digit is enough, and the socket is closed even
// after a 500.
const CommandCase COMMAND_CASES[] = {
    {"CWD done", {"250 ok"}, [](FtpEngine &e, int s) { return QCoro::waitFor(e.fesCWD(s, "/pub")); }, true, {"CWD /pub"}, "--->250 ok"},
    {"CWD refused", {"550 no"}, [](FtpEngine &e, int s) { return QCoro::waitFor(e.fesCWD(s, "/x")); }, false, {"CWD /x"},
     ">Error changing Working Directory"},
    {"CDUP refused", {"550 no"}, [](FtpEngine &e, int s) { return QCoro::waitFor(e.fesCDUP(s)); }, false, {"CDUP"},
     ">Error changing to Parent Directory"},
    {"MKD refused", {"550 no"}, [](FtpEngine &e, int s) { return QCoro::waitFor(e.fesMKD(s, "d")); }, false, {"MKD d"},
     ">Error creating Directory"},
    {"RMD refused, no extra line", {"550 no"}, [](FtpEngine &e, int s) { return QCoro::waitFor(e.fesRMD(s, "d")); }, false,
     {"RMD d"}, "--->550 no"},
    {"DELE refused", {"550 no"}, [](FtpEngine &e, int s) { return QCoro::waitFor(e.fesDELETEFILE(s, "f")); }, false, {"DELE f"},
     ">Error deleting file"},
    {"RNFR refused: no RNTO", {"550 no such file"}, [](FtpEngine &e, int s) { return QCoro::waitFor(e.fesRENAME(s, "a", "b")); },
     false, {"RNFR a"}, "--->550 no such file"},
    {"rename done", {"350 ready", "250 renamed"}, [](FtpEngine &e, int s) { return QCoro::waitFor(e.fesRENAME(s, "a", "b")); },
     true, {"RNFR a", "RNTO b"}, "--->250 renamed"},
    {"RNTO refused", {"350 ready", "553 bad name"}, [](FtpEngine &e, int s) { return QCoro::waitFor(e.fesRENAME(s, "a", "b")); },
     false, {"RNFR a", "RNTO b"}, "--->553 bad name"},
    {"TYPE", {"200 Type set to I"}, [](FtpEngine &e, int s) { return QCoro::waitFor(e.fesTYPE(s, 'I')); }, true, {"TYPE I"},
     "--->200 Type set to I"},
    {"SYST refused", {"502 not here"}, [](FtpEngine &e, int s) { return QCoro::waitFor(e.fesSYST(s, &g_text)) || !g_text.isEmpty(); },
     false, {"SYST"}, "--->502 not here"},
    {"PWD with quotes inside", {"257 \"/a \"\"q\"\" b\" is current"},
     [](FtpEngine &e, int s) { return QCoro::waitFor(e.fesPWD(s, &g_text)) && g_text == "/a \"q\" b"; }, true, {"PWD"},
     "--->257 \"/a \"\"q\"\" b\" is current"},
    {"QUIT with a one-character reply", {"2"},
     [](FtpEngine &e, int s) { return QCoro::waitFor(e.fesQUIT(s)) && !TcpSocket::isOpen(s); }, true, {"QUIT"}, "--->2"},
    {"QUIT refused still closes", {"500 what"},
     [](FtpEngine &e, int s) { return QCoro::waitFor(e.fesQUIT(s)) || TcpSocket::isOpen(s); }, false, {"QUIT"}, ">Error Logging Out"},
};

} // namespace

TEST(FtpEngine, SingleCommands)
{
    for (const CommandCase &c : COMMAND_CASES) {
        ScriptedFtpPeer peer;
        peer.send(GREETING);
        // One expect() and send() pair for each reply: the "rename done" row becomes "350 ready"
        // after RNFR and "250 renamed" after RNTO. The bare "2" goes out as "2\r\n".
        for (const QByteArray &reply : c.replies)
            peer.expect().send(reply + "\r\n");
        TestEngine engine;
        EngineLog log(engine);
        const int socket = connectAndGreet(engine, peer);
        ASSERT_GE(socket, 0) << c.name;
        EXPECT_EQ(c.run(engine, socket), c.result) << c.name;
        peer.stop();
        EXPECT_EQ(peer.received(), c.sent) << c.name;
        EXPECT_EQ(log.lines.last(), c.lastLine) << c.name;
    }
}

TEST(FtpEngine, DataConnectionAcceptsOnlyTheServer)
{
    ScriptedFtpPeer peer;
    // The stranger connects first and the server second. Accepting the first caller would yield
    // the forged listing, and giving up after a refusal would yield nothing.
    peer.send(GREETING).expect().send("200 PORT ok\r\n")
        .connectData("127.0.0.2", "forged listing\r\n")
        .connectData("127.0.0.1", "drwxr-xr-x 2 ftp ftp 4096 Jan 01 00:00 pub\r\n");
    TestEngine engine;
    EngineLog log(engine);
    const int control = connectAndGreet(engine, peer);
    ASSERT_GE(control, 0);
    const int listening = QCoro::waitFor(engine.getListenSocket(control));
    ASSERT_GE(listening, 0);
    const quint16 port = TcpSocket::localAddress(listening)->port();
    // PORT carries the address and the port as decimal bytes, high byte first: port 5001 would be
    // sent as 19,137, since 19 * 256 + 137 = 5001. The port is known only at run time, so the
    // expected text is computed.
    EXPECT_EQ(peer.received().value(0), QString("PORT 127,0,0,1,%1,%2").arg(port >> 8).arg(port & 0xFF));
    EXPECT_EQ(TcpSocket::localAddress(listening)->toString(), "127.0.0.1"); // the control's local address

    const int data = QCoro::waitFor(engine.AcceptaSocket(listening));
    ASSERT_GE(data, 0);
    // AcceptaSocket closes the listening socket once it has its connection; from here the caller
    // owns `data` alone and closes it at the end.
    EXPECT_FALSE(TcpSocket::isOpen(listening));
    EXPECT_EQ(TcpSocket::recordedPeer(data)->toString(), "127.0.0.1");
    EXPECT_EQ(readUntilClosed(engine, data), "drwxr-xr-x 2 ftp ftp 4096 Jan 01 00:00 pub\r\n");
    EXPECT_TRUE(log.lines.contains(">Refused a data connection from 127.0.0.2: only the server 127.0.0.1 may connect"));
    engine.closeSocket(data);
}

TEST(FtpEngine, DataConnectionThatNeverComesTimesOut)
{
    ScriptedFtpPeer peer;
    // The server agrees to PORT but never connects, so the wait in AcceptaSocket is what runs out,
    // under the first limit set below.
    peer.send(GREETING).expect().send("200 PORT ok\r\n");
    TestEngine engine;
    engine.setTimeouts(1, 5, 5);
    EngineLog log(engine);
    const int control = connectAndGreet(engine, peer);
    const int listening = QCoro::waitFor(engine.getListenSocket(control));
    ASSERT_GE(listening, 0);
    EXPECT_EQ(QCoro::waitFor(engine.AcceptaSocket(listening)), -1);
    EXPECT_EQ(log.lines.last(), ">ERROR: Timeout");
    // The listening socket is closed on failure as well, so a caller that gets -1 has nothing left
    // to close.
    EXPECT_FALSE(TcpSocket::isOpen(listening));
}

TEST(FtpEngine, RefusedPortClosesTheListeningSocket)
{
    ScriptedFtpPeer peer;
    peer.send(GREETING).expect().send("500 PORT not understood\r\n");
    TestEngine engine;
    EngineLog log(engine);
    const int control = connectAndGreet(engine, peer);
    ASSERT_GE(control, 0);
    log.take();
    EXPECT_EQ(QCoro::waitFor(engine.getListenSocket(control)), -1);
    // The first line is counted but not compared, because the PORT command holds a port number
    // that changes from run to run.
    ASSERT_EQ(log.lines.size(), 3);
    EXPECT_EQ(log.lines[1], "--->500 PORT not understood");
    EXPECT_EQ(log.lines[2], ">ERROR 0 : data socket not connected.");
    EXPECT_EQ(log.alerts, 1);
}

TEST(FtpEngine, ConnectFailures)
{
    // Port 0 lets the system choose a free port. Closing the socket again leaves a port number
    // where nobody listens, so the first case below is refused.
    const int listening = TcpSocket::listen(SocketAddress(0x7F000001, 0));
    const quint16 closedPort = TcpSocket::localAddress(listening)->port();
    TcpSocket::close(listening);
    // It is given no names, so the look-up of "nowhere.example" fails without asking a real name
    // server.
    auto resolver = std::make_shared<FakeResolver>();
    Resolver::setCurrent(resolver);

    struct Case {
        QString host;
        int port;
        QStringList lines;
    };
    // The numbers are Winsock error codes: 10061 connection refused, 10057 not connected, 11001
    // host not found, 10049 address not available. Only the refused connection logs a bare code
    // before the error line. Port 70000 does not fit in 16 bits; cut down it would be 70000 -
    // 65536 = 4464, a different port, so it must be rejected and not converted.
    const Case cases[] = {
        {"127.0.0.1", closedPort, {">Connecting socket to 127.0.0.1", "10061", ">ERROR 10057 : socket not connected."}},
        // A failed look-up fails the attempt; it never connects to 0.0.0.0.
        {"nowhere.example", 21, {">Connecting socket to nowhere.example", ">ERROR 11001 : socket not connected."}},
        {"127.0.0.1", 70000, {">Connecting socket to 127.0.0.1", ">ERROR 10049 : socket not connected."}},
        {"0.0.0.0", 21, {">Connecting socket to 0.0.0.0", ">ERROR 10049 : socket not connected."}},
    };
    for (const Case &c : cases) {
        TestEngine engine;
        EngineLog log(engine);
        EXPECT_FALSE(QCoro::waitFor(engine.ConnectarAServidor(c.host, c.port)).ok()) << c.host.toStdString();
        EXPECT_EQ(log.lines, c.lines) << c.host.toStdString();
        EXPECT_EQ(log.alerts, 1);
    }
    // The resolver is set for the whole process; without this, tests that run later would look up
    // names through the fake one.
    Resolver::setCurrent(nullptr);
}

TEST(FtpEngine, NamesAreLookedUpThroughTheResolver)
{
    auto resolver = std::make_shared<FakeResolver>();
    // The look-up supplies the address alone. The port 0 here is not used for connecting: the port
    // comes from the call, or the peer would not be reached.
    resolver->names["ftp.example"] = SocketAddress(0x7F000001, 0);
    Resolver::setCurrent(resolver);
    ScriptedFtpPeer peer;
    peer.send(GREETING);
    TestEngine engine;
    const FtpEngine::Connection connection = QCoro::waitFor(engine.ConnectarAServidor("ftp.example", peer.start()));
    EXPECT_TRUE(connection.ok());
    // The address the name resolved to, not the name that was asked for.
    EXPECT_EQ(connection.serverAddress, "127.0.0.1");
    EXPECT_EQ(resolver->asked(), 1);
    Resolver::setCurrent(nullptr);
}

TEST(FtpEngine, CancelDuringTheLookUpFailsTheAttempt)
{
    auto resolver = std::make_shared<FakeResolver>();
    // The look-up of this name stays pending until release(), so the abort finds the attempt still
    // at that stage.
    resolver->held = "slow.example";
    Resolver::setCurrent(resolver);
    TestEngine engine;
    EngineLog log(engine);
    QTimer::singleShot(30, [&] { engine.abort(); });
    EXPECT_FALSE(QCoro::waitFor(engine.ConnectarAServidor("slow.example", 21)).ok());
    // The log ends with the cancel: no ">ERROR ... socket not connected." follows, since the
    // user's own abort is not a connection failure.
    EXPECT_EQ(log.lines, QStringList({">Connecting socket to slow.example", "--CANCELED--"}));
    // Released after the attempt has ended, so the abort and not an answer to the look-up is what
    // made it fail.
    resolver->release();
    Resolver::setCurrent(nullptr);
}

// Two windows: the second one's command runs inside the first one's wait. The inner command returns
// first, the outer one afterwards, and each gets its own server's reply.
TEST(FtpEngine, NestedWaitsOfTwoWindowsKeepTheirOwnReplies)
{
    ScriptedFtpPeer first;
    // The first server answers by itself after 50 ms, while the second waits for its gate. The
    // outer reply is therefore there well before the inner one.
    first.send(GREETING).expect().pause(50).send("200 first server\r\n");
    ScriptedFtpPeer second;
    second.send(GREETING).expect().gate().send("200 second server\r\n");
    FtpEngine outerWindow;
    FtpEngine innerWindow;
    const int outerSocket = connectAndGreet(outerWindow, first);
    const int innerSocket = connectAndGreet(innerWindow, second);
    ASSERT_GE(outerSocket, 0);
    ASSERT_GE(innerSocket, 0);

    QStringList order;
    FtpReply innerReply;
    // Runs inside the event loop of the outer waitFor. At about 10 ms the inner exchange starts,
    // at about 50 ms the first server answers, and at about 110 ms the gate opens and the inner
    // exchange ends. Until then the outer call cannot return, though its reply has arrived,
    // because the inner wait lies above it on the stack.
    QTimer::singleShot(10, [&] {
        // Must be set up before the inner waitFor, which blocks this lambda until the gate has
        // been opened.
        QTimer::singleShot(100, [&] { second.openGate(); }); // the first server has answered by then
        QCoro::waitFor(innerWindow.exchange(innerSocket, "NOOP", innerReply));
        order << "inner";
    });
    FtpReply outerReply;
    EXPECT_TRUE(QCoro::waitFor(outerWindow.exchange(outerSocket, "NOOP", outerReply)));
    order << "outer";
    EXPECT_EQ(order, QStringList({"inner", "outer"}));
    EXPECT_EQ(outerReply.firstLine(), "200 first server");
    EXPECT_EQ(innerReply.firstLine(), "200 second server");
}

TEST(FtpEngine, ClosingTheEngineClosesItsSockets)
{
    ScriptedFtpPeer peer;
    peer.send(GREETING);
    // Declared outside the block so that the handle can still be checked when the engine is gone.
    int socket = -1;
    {
        TestEngine engine;
        socket = connectAndGreet(engine, peer);
        ASSERT_GE(socket, 0);
    }
    // The test never closes the socket itself; destroying the engine has to do it.
    EXPECT_FALSE(TcpSocket::isOpen(socket));
}
