/*
 * Tests a waiter whose waitFor() looks like a plain blocking call but keeps the event loop turning
 * inside it. A test therefore starts its timers first; they then send, close or cancel during the
 * wait. A wait started from such a timer sits on the stack above the outer one and has to return
 * first. A cancel stays with the waiter until clearCancel(). The fake resolver and the quitting
 * state reach beyond a single test, so the former is taken out again and the latter is tested
 * last.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "EventLoopWaiter.h"
#include "FakeResolver.h"
#include "SocketPair.h"
#include "WsaError.h"

namespace {

void sendText(int handle, const char *text)
{
    TcpSocket::send(handle, text, qint64(qstrlen(text)));
}

// Makes a single receive of at most 256 bytes, enough for the short texts used here. A count of 0
// or less comes out as an empty array.
QByteArray receiveAll(int handle)
{
    char buffer[256];
    const qint64 count = TcpSocket::receive(handle, buffer, sizeof buffer);
    return count > 0 ? QByteArray(buffer, int(count)) : QByteArray();
}

} // namespace

TEST(EventLoopWaiter, ReadWhenDataWaitsCloseWhenThePeerHasGone)
{
    SocketPair pair = SocketPair::make();
    EventLoopWaiter waiter;
    sendText(pair.server, "220 ready\r\n");
    EXPECT_TRUE(waiter.waitFor(pair.client, SocketEvent::Read, 5000).is(SocketEvent::Read));
    EXPECT_EQ(receiveAll(pair.client), "220 ready\r\n");

    TcpSocket::close(pair.server);
    // Asked only for Read: the end of the connection still ends the wait at once, as a close.
    const WaitResult closed = waiter.waitFor(pair.client, SocketEvent::Read, 60000);
    EXPECT_TRUE(closed.is(SocketEvent::Close));
    EXPECT_EQ(closed.error, 0);
    TcpSocket::close(pair.client);
}

TEST(EventLoopWaiter, TimeOutEndsTheWaitAndCancelsTheWaiter)
{
    SocketPair pair = SocketPair::make();
    EventLoopWaiter waiter;
    EXPECT_EQ(waiter.waitFor(pair.client, SocketEvent::Read, 50).outcome, WaitOutcome::TimedOut);
    EXPECT_TRUE(waiter.isCancelled());
    sendText(pair.server, "x");
    // The cancel set by the time-out still holds and ends this wait, although a byte has been sent
    // and would satisfy it.
    EXPECT_EQ(waiter.waitFor(pair.client, SocketEvent::Read, 5000).outcome, WaitOutcome::Cancelled);
    waiter.clearCancel();
    EXPECT_TRUE(waiter.waitFor(pair.client, SocketEvent::Read, 5000).is(SocketEvent::Read));

    EventLoopWaiter lenient;
    lenient.setTimeoutCancels(false);
    // Waiting for Read consumes nothing: without taking "x" out here, the next wait would end as
    // Read instead of timing out.
    receiveAll(pair.client);
    EXPECT_EQ(lenient.waitFor(pair.client, SocketEvent::Read, 50).outcome, WaitOutcome::TimedOut);
    EXPECT_FALSE(lenient.isCancelled());
    pair.close();
}

TEST(EventLoopWaiter, CancelEndsOnlyItsOwnWaiter)
{
    SocketPair pair = SocketPair::make();
    EventLoopWaiter waiter;
    EventLoopWaiter other;
    QTimer::singleShot(30, [&] { waiter.cancel(); });
    EXPECT_EQ(waiter.waitFor(pair.client, SocketEvent::Read, 5000).outcome, WaitOutcome::Cancelled);
    EXPECT_FALSE(other.isCancelled());
    pair.close();
}

TEST(EventLoopWaiter, ClosingTheSocketEndsItsWait)
{
    SocketPair pair = SocketPair::make();
    EventLoopWaiter waiter;
    QTimer::singleShot(30, [&] { TcpSocket::close(pair.client); });
    const WaitResult result = waiter.waitFor(pair.client, SocketEvent::Read, 5000);
    // A close on this side counts as a failure with WSAENOTSOCK, unlike a close by the peer, which
    // gives Close with error 0.
    EXPECT_EQ(result.outcome, WaitOutcome::Failed);
    EXPECT_EQ(result.error, WsaError::WSAENOTSOCK);
    TcpSocket::close(pair.server);
}

// The outer wait's socket is closed while a nested wait runs: the outer wait has ended and watches the
// closed descriptor no more, although it returns only after the nested one.
TEST(EventLoopWaiter, AWaitEndedByItsSocketClosingStopsWatchingIt)
{
    SocketPair first = SocketPair::make();
    SocketPair second = SocketPair::make();
    EventLoopWaiter outerWindow;
    EventLoopWaiter innerWindow;
    // The message handler is a plain function pointer, so its lambda can capture nothing and
    // reaches the list only as a static; clear() drops what an earlier run of the test left.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        warnings << text;
    });
    QTimer::singleShot(10, [&] {
        TcpSocket::close(first.client);
        innerWindow.waitFor(second.client, SocketEvent::Read, 200); // the closed descriptor is polled meanwhile
    });
    const WaitResult outer = outerWindow.waitFor(first.client, SocketEvent::Read, 5000);
    // Put back before the checks, so the list holds only messages from the waits and the handler
    // does not outlive the test.
    qInstallMessageHandler(previous);
    EXPECT_EQ(outer.outcome, WaitOutcome::Failed);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    TcpSocket::close(first.server);
    second.close();
}

// A second window's wait started inside the first one's: the inner wait returns first, the outer one
// returns only afterwards, each with its own socket's event, though the outer data came first.
TEST(EventLoopWaiter, NestedWaitsReturnInOrderWithTheirOwnEvents)
{
    SocketPair first = SocketPair::make();
    SocketPair second = SocketPair::make();
    EventLoopWaiter outerWindow;
    EventLoopWaiter innerWindow;
    QStringList order;
    QByteArray innerData;
    // At 10 ms the outer data is sent, at about 60 ms the inner. The outer wait cannot return in
    // between, since this lambda with its inner wait sits above it on the stack.
    QTimer::singleShot(10, [&] {
        sendText(first.server, "outer");
        QTimer::singleShot(50, [&] { sendText(second.server, "inner"); });
        const WaitResult inner = innerWindow.waitFor(second.client, SocketEvent::Read, 5000);
        order << (inner.is(SocketEvent::Read) ? "inner read" : "inner failed");
        innerData = receiveAll(second.client);
    });
    const WaitResult outer = outerWindow.waitFor(first.client, SocketEvent::Read, 5000);
    order << (outer.is(SocketEvent::Read) ? "outer read" : "outer failed");
    EXPECT_EQ(order, QStringList({"inner read", "outer read"}));
    EXPECT_EQ(innerData, "inner");
    EXPECT_EQ(receiveAll(first.client), "outer");
    first.close();
    second.close();
}

// The outer wait's time-out fires while the inner wait of the same window runs: the window's cancel
// ends both.
TEST(EventLoopWaiter, TimeOutOfAnOuterWaitEndsTheWindowsInnerWait)
{
    SocketPair first = SocketPair::make();
    SocketPair second = SocketPair::make();
    EventLoopWaiter window;
    // Starts as Event, an outcome the test does not expect, so a timer that never ran would show.
    WaitOutcome inner = WaitOutcome::Event;
    QTimer::singleShot(10, [&] { inner = window.waitFor(second.client, SocketEvent::Read, 10000).outcome; });
    const WaitResult outer = window.waitFor(first.client, SocketEvent::Read, 100);
    // The inner wait begins at 10 ms with 10000 ms to go; the outer limit at 100 ms cancels the
    // window, the inner wait returns first and then the outer one, still as TimedOut.
    EXPECT_EQ(outer.outcome, WaitOutcome::TimedOut);
    EXPECT_EQ(inner, WaitOutcome::Cancelled);
    first.close();
    second.close();
}

TEST(EventLoopWaiter, SendAllSendsEveryByte)
{
    SocketPair pair = SocketPair::make();
    EventLoopWaiter waiter;
    const QByteArray data(4 << 20, 'z'); // far more than the socket buffers hold
    qint64 received = 0;
    QTimer drain;
    // Both ends live on this thread: unless the timer empties the server side while sendAll()
    // waits, the buffers fill up and the 4194304 bytes never get through.
    QObject::connect(&drain, &QTimer::timeout, [&] {
        char buffer[65536];
        qint64 count;
        while ((count = TcpSocket::receive(pair.server, buffer, sizeof buffer)) > 0)
            received += count;
    });
    drain.start(1);
    EXPECT_TRUE(waiter.sendAll(pair.client, data, 5000).ok());
    drain.stop();
    // sendAll() is done once the socket has taken the last byte, not once the peer has read it, so
    // some bytes may remain to be collected here.
    char buffer[65536];
    qint64 count;
    while (received < data.size() && waiter.waitFor(pair.server, SocketEvent::Read, 2000).is(SocketEvent::Read)
           && (count = TcpSocket::receive(pair.server, buffer, sizeof buffer)) > 0)
        received += count;
    EXPECT_EQ(received, data.size());
    pair.close();
}

TEST(EventLoopWaiter, LookUpsGoThroughTheResolver)
{
    auto resolver = std::make_shared<FakeResolver>();
    resolver->names["ftp.example"] = SocketAddress(0x7F000002, 0);
    Resolver::setCurrent(resolver);
    EventLoopWaiter waiter;
    HostLookup answer;
    EXPECT_TRUE(waiter.lookUp("ftp.example", 5000, &answer).ok());
    EXPECT_EQ(answer.address->toString(), "127.0.0.2");
    // ok() says only that the look-up came to an end; that the name is unknown stands in
    // answer.error, and the address of the previous answer must be gone.
    EXPECT_TRUE(waiter.lookUp("nowhere.example", 5000, &answer).ok());
    EXPECT_EQ(answer.error, WsaError::WSAHOST_NOT_FOUND);
    EXPECT_FALSE(answer.address.has_value());
    // A dotted address is no name: the resolver is not asked.
    const int asked = resolver->asked();
    EXPECT_TRUE(waiter.lookUp("127.0.0.9", 5000, &answer).ok());
    EXPECT_EQ(answer.address->toString(), "127.0.0.9");
    EXPECT_EQ(resolver->asked(), asked);
    Resolver::setCurrent(nullptr);
}

TEST(EventLoopWaiter, SlowLookUpEndsByCancelOrTimeOut)
{
    auto resolver = std::make_shared<FakeResolver>();
    resolver->held = "slow.example";
    Resolver::setCurrent(resolver);
    EventLoopWaiter waiter;
    HostLookup answer;
    QTimer::singleShot(30, [&] { waiter.cancel(); });
    // A time-out of 0 means no limit, so only the cancel at 30 ms can end this look-up.
    EXPECT_EQ(waiter.lookUp("slow.example", 0, &answer).outcome, WaitOutcome::Cancelled);
    waiter.clearCancel();
    EXPECT_EQ(waiter.lookUp("slow.example", 50, &answer).outcome, WaitOutcome::TimedOut);
    EXPECT_FALSE(answer.ok());
    resolver->release(); // the abandoned look-ups finish on their own threads
    Resolver::setCurrent(nullptr);
}

// Last in this file: after it the program counts as quitting.
TEST(EventLoopWaiter, QuittingTheProgramEndsEveryWaitAsCancelled)
{
    SocketPair pair = SocketPair::make();
    EventLoopWaiter waiter;
    QTimer::singleShot(30, [] { QCoreApplication::exit(0); });
    EXPECT_EQ(waiter.waitFor(pair.client, SocketEvent::Read, 5000).outcome, WaitOutcome::Cancelled);
    EXPECT_TRUE(EventLoopWaiter::quitting());
    // Quitting belongs to the program, not to one waiter: a new one that was never cancelled gets
    // the same outcome.
    EventLoopWaiter later;
    EXPECT_EQ(later.waitFor(pair.client, SocketEvent::Read, 5000).outcome, WaitOutcome::Cancelled);
    pair.close();
}
