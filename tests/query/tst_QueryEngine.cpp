/*
 * Runs QueryEngine against scripted peers on the loopback address and checks the outcome, the
 * bytes sent and received, and the signals kept in an EngineRecord. QCoro::waitFor drives the
 * event loop until run() finishes, so timers and signal handlers can act in the middle of a query.
 * Tests that involve names install a FakeResolver as the current resolver, which is shared by the
 * whole process, and take it out again at the end. After success, failure or cancel alike,
 * engine.socket() is expected to be -1.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include <memory>

#include <QTimer>

#include "EngineRecord.h"
#include "FakeResolver.h"
#include "QueryEngine.h"
#include "ScriptedQueryPeer.h"
#include "TcpSocket.h"

namespace {

using Outcome = QueryEngine::Outcome;

// Returns a port that was free a moment ago: the system picks it for a listening socket, which is
// then closed, so that connecting there is refused.
quint16 closedPort()
{
    const int listening = TcpSocket::listen(SocketAddress(0x7F000001, 0));
    const quint16 port = TcpSocket::localAddress(listening)->port();
    TcpSocket::close(listening);
    return port;
}

} // namespace

TEST(QueryEngine, SendsOneRequestLineAndKeepsEveryReplyByte)
{
    const QByteArray big(1500, 'x');
    struct Case {
        const char *name;
        QByteArray text;
        std::vector<QByteArray> pieces;
        QByteArray request;
    };
    const Case cases[] = {
        {"user name", "root", {"Login: root\r\n", "No Plan.\r\n"}, "root\r\n"},
        // An empty user asks a Finger server for its list of users (RFC 1288 2.3).
        {"empty request", "", {"No one logged on.\r\n"}, "\r\n"},
        {"1500 bytes as 1024 + 476", "big", {big.left(1024), big.mid(1024)}, "big\r\n"},
        {"whois query", "example.com", {"Domain Name: EXAMPLE.COM\r\n"}, "example.com\r\n"},
        {"empty reply", "nobody", {}, "nobody\r\n"},
    };
    for (const Case &c : cases) {
        ScriptedQueryPeer peer;
        QByteArray expected;
        for (const QByteArray &piece : c.pieces) {
            // The pause gives the engine time to receive each piece on its own, so the reply is
            // put together from several reads.
            peer.send(piece).pause(30);
            expected += piece;
        }
        const quint16 port = peer.start();
        QueryEngine engine;
        EngineRecord record(engine);
        EXPECT_EQ(QCoro::waitFor(engine.run("127.0.0.1", port, c.text)), Outcome::Done) << c.name;
        peer.stop();
        // One connection with one request line is expected, even where the text is empty and the
        // line is just CR LF.
        ASSERT_EQ(peer.requests().size(), 1u) << c.name;
        EXPECT_EQ(peer.requests()[0], c.request) << c.name;
        EXPECT_EQ(record.reply, expected) << c.name;
        EXPECT_TRUE(record.boxes.isEmpty()) << c.name << ": " << record.boxes.join('|').toStdString();
        EXPECT_EQ(record.connected, QStringList{"127.0.0.1"}) << c.name;
        // A dotted address needs no look-up.
        EXPECT_EQ(record.statuses,
                  (QStringList{"Creating socket...", "Connecting...", "Connected...", "Not Connected."}))
            << c.name;
        EXPECT_EQ(engine.socket(), -1) << c.name;
        EXPECT_EQ(record.alerts, 0) << c.name;
    }
}

TEST(QueryEngine, RequestWithALineBreakOrNulIsNeverSent)
{
    // The length is given for the last text because a plain C string would end at its NUL, leaving
    // the harmless "ro".
    for (const QByteArray &text : {QByteArray("root\r\nadmin"), QByteArray("root\n"), QByteArray("ro\0ot", 5)}) {
        ScriptedQueryPeer peer;
        const quint16 port = peer.start();
        QueryEngine engine;
        EngineRecord record(engine);
        EXPECT_EQ(QCoro::waitFor(engine.run("127.0.0.1", port, text)), Outcome::Refused);
        EXPECT_EQ(record.boxes.size(), 1);
        EXPECT_TRUE(record.statuses.isEmpty()) << "no connection is even attempted";
        peer.stop();
        EXPECT_EQ(peer.served(), 0);
    }
}

TEST(QueryEngine, ConnectFailuresSayWhyAndAddNoRecentHost)
{
    // This resolver knows no names, so looking up "nowhere.example" fails without asking a real
    // name server.
    auto resolver = std::make_shared<FakeResolver>();
    Resolver::setCurrent(resolver);
    ScriptedQueryPeer listening;
    // This peer listens to show that none of the cases reaches it: with a live port of 40000, the
    // case below asks for 105536, which is 40000 again in 16 bits.
    const quint16 livePort = listening.start();
    struct Case {
        QString host;
        int port;
        QString box;
    };
    const Case cases[] = {
        {"127.0.0.1", closedPort(), "ERROR 10061 while connecting [CONNECT]."},
        // A failed look-up fails the attempt; it never connects to 0.0.0.0.
        {"nowhere.example", 79, ">ERROR 11001 : socket not connected."},
        // Cut to 16 bits, 65536 + the live port would reach the live port.
        {"127.0.0.1", 65536 + livePort, ">ERROR 10049 : socket not connected."},
        {"127.0.0.1", 0, ">ERROR 10049 : socket not connected."},
        {"0.0.0.0", 79, "ERROR 10049 while connecting [CONNECT]."},
    };
    for (const Case &c : cases) {
        QueryEngine engine;
        EngineRecord record(engine);
        EXPECT_EQ(QCoro::waitFor(engine.run(c.host, c.port, "root")), Outcome::Failed) << c.host.toStdString();
        // Exactly one box per failure. Its wording differs between an attempt that ends before
        // connecting and one that fails in the connect itself.
        EXPECT_EQ(record.boxes, QStringList{c.box}) << c.host.toStdString() << " " << c.port;
        EXPECT_EQ(record.statuses.last(), "Not Connected.");
        EXPECT_TRUE(record.connected.isEmpty());
        EXPECT_EQ(record.alerts, 1);
        EXPECT_EQ(engine.socket(), -1);
    }
    listening.stop();
    // Read after stop, when no further connection can be counted.
    EXPECT_EQ(listening.served(), 0);
    Resolver::setCurrent(nullptr);
}

TEST(QueryEngine, NamesAreLookedUpThroughTheResolver)
{
    auto resolver = std::make_shared<FakeResolver>();
    // The stored port is 0; the port to connect to comes from the call to run.
    resolver->names["finger.example"] = SocketAddress(0x7F000001, 0);
    Resolver::setCurrent(resolver);
    ScriptedQueryPeer peer;
    peer.send("hello\r\n");
    const quint16 port = peer.start();
    QueryEngine engine;
    EngineRecord record(engine);
    EXPECT_EQ(QCoro::waitFor(engine.run("finger.example", port, "root")), Outcome::Done);
    EXPECT_EQ(record.reply, "hello\r\n");
    // The name the user gave is reported, not the address it was resolved to.
    EXPECT_EQ(record.connected, QStringList{"finger.example"});
    EXPECT_EQ(record.statuses, (QStringList{"Creating socket...", "Looking for the host...", "Connecting...",
                                            "Connected...", "Not Connected."}));
    EXPECT_EQ(resolver->asked(), 1);
    Resolver::setCurrent(nullptr);
}

TEST(QueryEngine, CancelDuringTheReplyKeepsWhatArrived)
{
    ScriptedQueryPeer peer;
    // The gate holds back the second part, so the query is sure to be unfinished when the cancel
    // comes.
    peer.send("first part\r\n").gate().send("never seen\r\n");
    const quint16 port = peer.start();
    QueryEngine engine;
    EngineRecord record(engine);
    // The zero timer puts the cancel off until the signal's handlers have returned, so the engine
    // is not cancelled from inside its own emit.
    QObject::connect(&engine, &QueryEngine::replyData, &engine, [&] { QTimer::singleShot(0, &engine, [&] { engine.cancel(); }); });
    EXPECT_EQ(QCoro::waitFor(engine.run("127.0.0.1", port, "root")), Outcome::Cancelled);
    EXPECT_EQ(record.reply, "first part\r\n");
    EXPECT_TRUE(record.boxes.isEmpty()) << "a cancel is no error";
    EXPECT_EQ(engine.socket(), -1);
    // Lets the peer's script go on past the gate, where it would otherwise keep waiting.
    peer.openGate();
}

TEST(QueryEngine, CancelDuringTheLookUpConnectsNowhere)
{
    auto resolver = std::make_shared<FakeResolver>();
    // A held name gets no answer until release(), so the look-up is still pending when the timer
    // cancels after 50 ms.
    resolver->held = "slow.example";
    Resolver::setCurrent(resolver);
    QueryEngine engine;
    EngineRecord record(engine);
    QTimer::singleShot(50, &engine, [&] { engine.cancel(); });
    EXPECT_EQ(QCoro::waitFor(engine.run("slow.example", 79, "root")), Outcome::Cancelled);
    EXPECT_TRUE(record.boxes.isEmpty());
    EXPECT_TRUE(record.connected.isEmpty());
    resolver->release();
    Resolver::setCurrent(nullptr);
}

TEST(QueryEngine, ServerThatNeverClosesWaitsForTheUser)
{
    ScriptedQueryPeer peer;
    // The peer sends its text and then keeps the connection open, so no end of stream ever
    // finishes the reply.
    peer.send("partial").end(ScriptedQueryPeer::End::Hold);
    const quint16 port = peer.start();
    QueryEngine engine;
    EngineRecord record(engine);
    // 300 ms leave time for the text to arrive; then the cancel, standing in for the user, ends
    // the wait.
    QTimer::singleShot(300, &engine, [&] { engine.cancel(); });
    EXPECT_EQ(QCoro::waitFor(engine.run("127.0.0.1", port, "root")), Outcome::Cancelled);
    EXPECT_EQ(record.reply, "partial");
}

TEST(QueryEngine, ResetAfterPartOfTheReplyIsReportedAndKeepsThePart)
{
    ScriptedQueryPeer peer;
    peer.send("part").gate().end(ScriptedQueryPeer::End::Reset);
    const quint16 port = peer.start();
    QueryEngine engine;
    EngineRecord record(engine);
    // Reset only once the part has been read: Linux drops unread data when a reset comes.
    QObject::connect(&engine, &QueryEngine::replyData, &engine, [&] { peer.openGate(); });
    EXPECT_EQ(QCoro::waitFor(engine.run("127.0.0.1", port, "root")), Outcome::Failed);
    EXPECT_EQ(record.reply, "part");
    ASSERT_EQ(record.boxes.size(), 1);
    // Just the start of the message is compared, leaving open which operation met the reset.
    EXPECT_TRUE(record.boxes[0].startsWith("ERROR 10054 while ")) << record.boxes[0].toStdString();
    EXPECT_EQ(engine.socket(), -1);
}

TEST(QueryEngine, ReplyLongerThanTheCapIsCutThere)
{
    ScriptedQueryPeer peer;
    // 5000 bytes more than the cap, so that the engine has to stop in the middle of what the peer
    // sends.
    peer.send(QByteArray(int(QueryEngine::MAX_REPLY) + 5000, 'y'));
    const quint16 port = peer.start();
    QueryEngine engine;
    EngineRecord record(engine);
    EXPECT_EQ(QCoro::waitFor(engine.run("127.0.0.1", port, "root")), Outcome::CutShort);
    // The reply handed out and the engine's own count must both stop at the cap exactly, not at
    // the end of the chunk that crossed it.
    EXPECT_EQ(record.reply.size(), QueryEngine::MAX_REPLY);
    EXPECT_EQ(engine.replySize(), QueryEngine::MAX_REPLY);
    EXPECT_EQ(engine.socket(), -1);
}

TEST(QueryEngine, AFailedConnectClosesNoOtherSocket)
{
    ScriptedQueryPeer peer;
    peer.send("done\r\n");
    const quint16 port = peer.start();
    QueryEngine first;
    EXPECT_EQ(QCoro::waitFor(first.run("127.0.0.1", port, "root")), Outcome::Done);
    // Opened after the first query has ended, so Linux may give it the descriptor number that
    // query used. A stale close during the second, failing query would then hit this socket.
    const int other = TcpSocket::listen(SocketAddress(0x7F000001, 0));
    QueryEngine second;
    EXPECT_EQ(QCoro::waitFor(second.run("127.0.0.1", closedPort(), "root")), Outcome::Failed);
    EXPECT_TRUE(TcpSocket::isOpen(other));
    TcpSocket::close(other);
}
