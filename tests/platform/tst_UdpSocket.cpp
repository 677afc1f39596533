/*
 * Exercises UdpSocket and UdpListener with real datagrams on the loopback address. Sockets are
 * opened without a chosen port, and a peer is addressed by the port read back from
 * localEndpoint(), so tests do not compete for fixed ports. The waiting tests use a helper thread
 * that cancels or sends after a short sleep while the main thread blocks in receive(); the helper
 * is joined before the objects it uses go away.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "CancelEvent.h"
#include "UdpListener.h"
#include "UdpSocket.h"

namespace {

// The socket must already be open, since its port is read back from it.
UdpEndpoint loopback(const UdpSocket &socket)
{
    return UdpEndpoint {UdpEndpoint::LOOPBACK, socket.localEndpoint().port};
}

} // namespace

TEST(UdpSocket, SendsAndReceivesWithTheSendersEndpoint)
{
    UdpSocket a;
    UdpSocket b;
    ASSERT_TRUE(a.open(UdpEndpoint::LOOPBACK));
    ASSERT_TRUE(b.open(UdpEndpoint::LOOPBACK));
    ASSERT_TRUE(a.sendTo("hello", loopback(b)));
    QByteArray datagram;
    UdpEndpoint from;
    ASSERT_EQ(b.receive(1000, datagram, from), UdpSocket::Wait::Datagram);
    EXPECT_EQ(datagram, "hello");
    EXPECT_EQ(from, loopback(a));
    EXPECT_EQ(from.toString(), QString("127.0.0.1:%1").arg(a.localEndpoint().port));
}

TEST(UdpSocket, TakesTheLargestDatagramWhole)
{
    UdpSocket a;
    UdpSocket b;
    ASSERT_TRUE(a.open(UdpEndpoint::LOOPBACK));
    ASSERT_TRUE(b.open(UdpEndpoint::LOOPBACK));
    // 65507 is the most an IPv4 datagram can carry: 65535 less 20 bytes of IP header and 8 of UDP
    // header.
    const QByteArray big(65507, 'x');
    ASSERT_TRUE(a.sendTo(big, loopback(b))) << a.errorString().toStdString();
    // Queued behind the big one, so the second receive must report a datagram of size 0 and not
    // mistake it for a time-out or a closed connection.
    ASSERT_TRUE(a.sendTo(QByteArray(), loopback(b)));
    QByteArray datagram;
    UdpEndpoint from;
    ASSERT_EQ(b.receive(1000, datagram, from), UdpSocket::Wait::Datagram);
    EXPECT_EQ(datagram.size(), big.size());
    ASSERT_EQ(b.receive(1000, datagram, from), UdpSocket::Wait::Datagram);
    EXPECT_TRUE(datagram.isEmpty()) << "a datagram of zero bytes is a datagram";
}

TEST(UdpSocket, TimesOutAndCancels)
{
    UdpSocket socket;
    ASSERT_TRUE(socket.open(UdpEndpoint::LOOPBACK));
    QByteArray datagram;
    UdpEndpoint from;
    EXPECT_EQ(socket.receive(20, datagram, from), UdpSocket::Wait::TimedOut);
    // A time-out of 0 only looks and returns at once.
    EXPECT_EQ(socket.receive(0, datagram, from), UdpSocket::Wait::TimedOut);

    CancelEvent cancel;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        cancel.cancel();
    });
    const auto started = std::chrono::steady_clock::now();
    // -1 sets no time limit, so only the cancel can end this wait. The 5 second bound is generous
    // for a slow machine, as the cancel comes after about 30 ms.
    EXPECT_EQ(socket.receive(-1, datagram, from, &cancel), UdpSocket::Wait::Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    canceller.join();
    // A cancel stays in force until reset; without this the next receive would report Cancelled
    // again.
    cancel.reset();
    EXPECT_EQ(socket.receive(0, datagram, from, &cancel), UdpSocket::Wait::TimedOut) << "reset makes it usable again";
}

TEST(UdpSocket, AWatchedCancelWakesAReceiveBlockedInRecv)
{
    for (const bool cancelFirst : {false, true}) {
        UdpSocket socket;
        ASSERT_TRUE(socket.open(UdpEndpoint::LOOPBACK));
        CancelEvent cancel;
        if (cancelFirst)
            cancel.cancel();
        // Declared after the socket and the event, so it is destroyed before both. In the second
        // round the event is already set when the watch begins, and the later cancel() is a mere
        // repeat.
        const UdpSocket::CancelWatch watch(socket, &cancel);
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            cancel.cancel();
        });
        QByteArray datagram;
        UdpEndpoint from;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(socket.receive(-1, datagram, from, &cancel), UdpSocket::Wait::Cancelled) << cancelFirst;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        canceller.join();
    }
}

TEST(UdpSocket, AReceiveWaitsForALateDatagramAndTimesOut)
{
    UdpSocket a;
    UdpSocket b;
    ASSERT_TRUE(a.open(UdpEndpoint::LOOPBACK));
    ASSERT_TRUE(b.open(UdpEndpoint::LOOPBACK));
    QByteArray datagram;
    UdpEndpoint from;
    EXPECT_EQ(b.receive(20, datagram, from), UdpSocket::Wait::TimedOut);
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        a.sendTo("late", loopback(b));
    });
    EXPECT_EQ(b.receive(2000, datagram, from), UdpSocket::Wait::Datagram);
    EXPECT_EQ(datagram, "late");
    // Joined before the main thread uses a again, so the two threads never send through it at
    // once.
    late.join();
    // Sent before receive() is called: the datagram waits in b's buffer and must be found there.
    a.sendTo("soon", loopback(b));
    EXPECT_EQ(b.receive(2000, datagram, from), UdpSocket::Wait::Datagram);
    EXPECT_EQ(datagram, "soon");
}

TEST(UdpSocket, PortInUseIsAClearError)
{
    UdpSocket first;
    ASSERT_TRUE(first.open(UdpEndpoint::LOOPBACK));
    UdpSocket second;
    EXPECT_FALSE(second.open(UdpEndpoint::LOOPBACK, first.localEndpoint().port));
    EXPECT_TRUE(second.errorString().contains("Cannot bind UDP port")) << second.errorString().toStdString();
    EXPECT_FALSE(second.isOpen());
    EXPECT_FALSE(second.sendTo("x", loopback(first)));
}

TEST(UdpListener, HandsEachDatagramToTheHandlerAndStops)
{
    UdpListener listener;
    std::atomic<int> seen {0};
    ASSERT_TRUE(listener.start(UdpEndpoint::LOOPBACK, 0, [&](const QByteArray &datagram, const UdpEndpoint &from, UdpSocket &socket) {
        // Counted before the answer goes out, so the client that has the answer also sees the
        // count. It is atomic because the handler runs while the test's own thread blocks in
        // receive().
        ++seen;
        socket.sendTo("re:" + datagram, from);
    }));
    EXPECT_TRUE(listener.isListening());
    UdpSocket client;
    ASSERT_TRUE(client.open(UdpEndpoint::LOOPBACK));
    const UdpEndpoint server {UdpEndpoint::LOOPBACK, listener.localEndpoint().port};
    client.sendTo(QByteArray(), server); // ignored
    client.sendTo("ping", server);
    QByteArray answer;
    UdpEndpoint from;
    ASSERT_EQ(client.receive(2000, answer, from), UdpSocket::Wait::Datagram);
    // Had the empty datagram reached the handler, the first answer would be "re:" and the count 2.
    EXPECT_EQ(answer, "re:ping");
    EXPECT_EQ(from, server);
    EXPECT_EQ(seen.load(), 1);

    UdpListener rival;
    // The port is still held by the first listener, so start() has to fail and leave a reason.
    EXPECT_FALSE(rival.start(UdpEndpoint::LOOPBACK, server.port, {}));
    EXPECT_FALSE(rival.errorString().isEmpty());

    listener.stop();
    EXPECT_FALSE(listener.isListening());
}
