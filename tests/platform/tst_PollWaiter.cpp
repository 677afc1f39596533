#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "PollWaiter.h"
#include "SocketPair.h"

// The worker threads' waiter: the same events, blocking in poll() on the worker's own thread.
TEST(PollWaiter, WaitsOnItsOwnThreadAndCancelsFromAnother)
{
    SocketPair pair = SocketPair::make();
    WaitResult read, closed, cancelled, timedOut;
    PollWaiter waiter;
    // The worker says when it is about to wait without a time-out, and when it is about to wait for the
    // close: a cancel or close that comes before the wait starts is seen by it all the same.
    std::promise<void> waitingForCancel, waitingForClose;
    std::thread worker([&] {
        read = waiter.waitFor(pair.client, SocketEvent::Read, 5000);
        char buffer[16];
        TcpSocket::receive(pair.client, buffer, sizeof buffer);
        timedOut = waiter.waitFor(pair.client, SocketEvent::Read, 50);
        waiter.clearCancel();
        waitingForCancel.set_value();
        cancelled = waiter.waitFor(pair.client, SocketEvent::Read, 0);
        waiter.clearCancel();
        waitingForClose.set_value();
        closed = waiter.waitFor(pair.client, SocketEvent::Read | SocketEvent::Close, 5000);
    });
    TcpSocket::send(pair.server, "x", 1);
    waitingForCancel.get_future().wait();
    waiter.cancel();
    waitingForClose.get_future().wait();
    TcpSocket::close(pair.server);
    worker.join();
    EXPECT_TRUE(read.is(SocketEvent::Read));
    EXPECT_EQ(timedOut.outcome, WaitOutcome::TimedOut);
    EXPECT_EQ(cancelled.outcome, WaitOutcome::Cancelled);
    EXPECT_TRUE(closed.is(SocketEvent::Close));
    TcpSocket::close(pair.client);
}

