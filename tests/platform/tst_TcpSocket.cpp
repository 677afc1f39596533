/*
 * Checks the handle-based socket layer against real Linux sockets on the loopback address: handle
 * identity, descriptor flags, recorded peers, and the Winsock error numbers it reports. Tests look
 * up the descriptor behind a handle in SocketTable where they need the system's own view. A
 * failing call returns false or -1, and WsaError::last() is read straight after it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>

#include <QThread>

#include "PollWaiter.h"
#include "SocketPair.h"
#include "SocketTable.h"
#include "TcpSocket.h"
#include "WsaError.h"

TEST(TcpSocket, HandlesAreNeverReused)
{
    const int first = TcpSocket::create();
    const int descriptor = SocketTable::instance().descriptor(first);
    ASSERT_TRUE(TcpSocket::close(first));
    const int second = TcpSocket::create();
    // Linux gives the same descriptor number again at once; the handle must differ.
    EXPECT_EQ(SocketTable::instance().descriptor(second), descriptor);
    EXPECT_NE(second, first);
    char byte = 'x';
    EXPECT_EQ(TcpSocket::send(first, &byte, 1), -1);
    EXPECT_EQ(WsaError::last(), WsaError::WSAENOTSOCK);
    EXPECT_FALSE(TcpSocket::close(first));
    TcpSocket::close(second);
}

TEST(TcpSocket, NonBlockingAndCloseOnExecForTheirWholeLife)
{
    SocketPair pair = SocketPair::make();
    for (int handle : {pair.client, pair.server}) {
        const int descriptor = SocketTable::instance().descriptor(handle);
        // Status flags and descriptor flags are kept apart by the system, hence the two queries.
        EXPECT_TRUE(::fcntl(descriptor, F_GETFL) & O_NONBLOCK);
        EXPECT_TRUE(::fcntl(descriptor, F_GETFD) & FD_CLOEXEC);
    }
    pair.close();
}

TEST(TcpSocket, PeersAreRecorded)
{
    SocketPair pair = SocketPair::make();
    EXPECT_EQ(TcpSocket::recordedPeer(pair.client), TcpSocket::localAddress(pair.server));
    EXPECT_EQ(TcpSocket::recordedPeer(pair.server), TcpSocket::localAddress(pair.client));
    pair.close();
    EXPECT_FALSE(TcpSocket::recordedPeer(pair.client).has_value());
}

TEST(TcpSocket, RefusedConnectReports10061)
{
    // Port 0 lets the system pick a free port, which has to be read back while the socket is still
    // open.
    const int listening = TcpSocket::listen(SocketAddress(0x7F000001, 0));
    const SocketAddress unused = *TcpSocket::localAddress(listening);
    TcpSocket::close(listening); // nobody listens there any more
    const int handle = TcpSocket::create();
    // Starting succeeds although nobody listens; the refusal comes later, as a Connect event that
    // carries the error.
    ASSERT_TRUE(TcpSocket::startConnect(handle, unused));
    PollWaiter waiter;
    const WaitResult result = waiter.waitFor(handle, SocketEvent::Connect, 5000);
    EXPECT_TRUE(result.is(SocketEvent::Connect));
    EXPECT_EQ(result.error, WsaError::WSAECONNREFUSED);
    EXPECT_FALSE(TcpSocket::finishConnect(handle));
    TcpSocket::close(handle);
}

TEST(TcpSocket, AnyAddressIsNoDestination)
{
    const int handle = TcpSocket::create();
    // Address 0 and port 0 are each refused at the start, before any waiting.
    EXPECT_FALSE(TcpSocket::startConnect(handle, SocketAddress(0, 21)));
    EXPECT_EQ(WsaError::last(), WsaError::WSAEADDRNOTAVAIL);
    EXPECT_FALSE(TcpSocket::startConnect(handle, SocketAddress(0x7F000001, 0)));
    TcpSocket::close(handle);
}

TEST(TcpSocket, SendToAClosedPeerFailsWithoutSignal)
{
    SocketPair pair = SocketPair::make();
    TcpSocket::close(pair.server);
    const QByteArray data(1 << 16, 'x');
    // Starting at 0 lets the loop begin. A full buffer (WSAEWOULDBLOCK) is retried, and any other
    // failure ends the loop, after 50 rounds at the latest.
    qint64 result = 0;
    // The first sends still go into the buffer; the peer's reset ends them.
    for (int i = 0; i < 50 && (result >= 0 || WsaError::last() == WsaError::WSAEWOULDBLOCK); ++i) {
        result = TcpSocket::send(pair.client, data.constData(), data.size());
        QThread::msleep(10);
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(WsaError::last(), WsaError::WSAECONNRESET);
    TcpSocket::close(pair.client);
}
