#include <gtest/gtest.h>

#include <thread>

#include <QThread>

#include "PollWaiter.h"
#include "SocketPair.h"

// The worker threads' waiter: the same events, blocking in poll() on the worker's own thread.
TEST(PollWaiter, WaitsOnItsOwnThreadAndCancelsFromAnother)
{
    SocketPair pair = SocketPair::make();
    WaitResult read, closed, cancelled, timedOut;
    PollWaiter waiter;
    std::thread worker([&] {
        read = waiter.waitFor(pair.client, SocketEvent::Read, 5000);
        char buffer[16];
        TcpSocket::receive(pair.client, buffer, sizeof buffer);
        timedOut = waiter.waitFor(pair.client, SocketEvent::Read, 50);
        waiter.clearCancel();
        cancelled = waiter.waitFor(pair.client, SocketEvent::Read, 0);
        waiter.clearCancel();
        closed = waiter.waitFor(pair.client, SocketEvent::Read | SocketEvent::Close, 5000);
    });
    TcpSocket::send(pair.server, "x", 1);
    QThread::msleep(200); // the worker is now in the time-out wait, then in the wait without one
    waiter.cancel();
    QThread::msleep(100);
    TcpSocket::close(pair.server);
    worker.join();
    EXPECT_TRUE(read.is(SocketEvent::Read));
    EXPECT_EQ(timedOut.outcome, WaitOutcome::TimedOut);
    EXPECT_EQ(cancelled.outcome, WaitOutcome::Cancelled);
    EXPECT_TRUE(closed.is(SocketEvent::Close));
    TcpSocket::close(pair.client);
}

