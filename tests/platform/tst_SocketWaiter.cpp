/*
 * Tests a waiter whose operations are coroutines: co_await suspends the caller, and a socket
 * event, time-out or cancel resumes it from the event loop. QCoro::waitFor() runs that loop until
 * one task is done, while timers and other suspended waits go on. Tasks start when they are
 * called, so several waits can be under way on one thread and end in the order of their events,
 * with no stack nesting to hold them back. Waits of the same waiter share its cancel state, which
 * stays until clearCancel().
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <thread>

#include <QCoro/QCoroTask>

#include "FakeResolver.h"
#include "SocketPair.h"
#include "SocketWaiter.h"
#include "WsaError.h"

namespace {

void sendText(int handle, const char *text)
{
    TcpSocket::send(handle, text, qint64(qstrlen(text)));
}

QByteArray receiveAll(int handle)
{
    char buffer[256];
    const qint64 count = TcpSocket::receive(handle, buffer, sizeof buffer);
    return count > 0 ? QByteArray(buffer, int(count)) : QByteArray();
}

// Turns a coroutine wait into a blocking call; the loop keeps running, so timers set beforehand
// fire during it.
WaitResult wait(SocketWaiter &waiter, int handle, SocketEvents events, int timeoutMs)
{
    return QCoro::waitFor(waiter.waitFor(handle, events, timeoutMs));
}

} // namespace

TEST(SocketWaiter, ReadWhenDataWaitsCloseWhenThePeerHasGone)
{
    SocketPair pair = SocketPair::make();
    SocketWaiter waiter;
    sendText(pair.server, "220 ready\r\n");
    EXPECT_TRUE(wait(waiter, pair.client, SocketEvent::Read, 5000).is(SocketEvent::Read));
    EXPECT_EQ(receiveAll(pair.client), "220 ready\r\n");

    TcpSocket::close(pair.server);
    // Asked only for Read: the end of the connection still ends the wait at once, as a close.
    const WaitResult closed = wait(waiter, pair.client, SocketEvent::Read, 60000);
    EXPECT_TRUE(closed.is(SocketEvent::Close));
    EXPECT_EQ(closed.error, 0);
    TcpSocket::close(pair.client);
}

TEST(SocketWaiter, TimeOutEndsTheWaitAndCancelsTheWaiter)
{
    SocketPair pair = SocketPair::make();
    SocketWaiter waiter;
    EXPECT_EQ(wait(waiter, pair.client, SocketEvent::Read, 50).outcome, WaitOutcome::TimedOut);
    EXPECT_TRUE(waiter.isCancelled());
    sendText(pair.server, "x");
    // The cancel left by the time-out takes precedence over the byte sent, until clearCancel().
    EXPECT_EQ(wait(waiter, pair.client, SocketEvent::Read, 5000).outcome, WaitOutcome::Cancelled);
    waiter.clearCancel();
    EXPECT_TRUE(wait(waiter, pair.client, SocketEvent::Read, 5000).is(SocketEvent::Read));

    SocketWaiter lenient;
    lenient.setTimeoutCancels(false);
    // A wait reports data but does not take it, so "x" must be read away before a time-out can be
    // tested.
    receiveAll(pair.client);
    EXPECT_EQ(wait(lenient, pair.client, SocketEvent::Read, 50).outcome, WaitOutcome::TimedOut);
    EXPECT_FALSE(lenient.isCancelled());
    pair.close();
}

TEST(SocketWaiter, CancelEndsOnlyItsOwnWaiterAndResumesFromTheEventLoop)
{
    SocketPair pair = SocketPair::make();
    SocketWaiter waiter;
    SocketWaiter other;
    bool resumedInsideCancel = false;
    bool cancelling = false;
    QTimer::singleShot(30, [&] {
        cancelling = true;
        waiter.cancel();
        cancelling = false;
    });
    // A coroutine lambda finds its captures in the lambda object, not in its own frame, so the
    // object needs a name and must outlive the task.
    auto task = [&]() -> QCoro::Task<WaitOutcome> {
        const WaitResult result = co_await waiter.waitFor(pair.client, SocketEvent::Read, 5000);
        // The flag is true only while cancel() is still on the stack, so this would catch a cancel
        // that resumed the coroutine directly.
        resumedInsideCancel = cancelling;
        co_return result.outcome;
    };
    EXPECT_EQ(QCoro::waitFor(task()), WaitOutcome::Cancelled);
    EXPECT_FALSE(resumedInsideCancel);
    EXPECT_FALSE(other.isCancelled());
    pair.close();
}

TEST(SocketWaiter, ClosingTheSocketEndsItsWait)
{
    SocketPair pair = SocketPair::make();
    SocketWaiter waiter;
    QTimer::singleShot(30, [&] { TcpSocket::close(pair.client); });
    const WaitResult result = wait(waiter, pair.client, SocketEvent::Read, 5000);
    EXPECT_EQ(result.outcome, WaitOutcome::Failed);
    EXPECT_EQ(result.error, WsaError::WSAENOTSOCK);
    TcpSocket::close(pair.server);
}

// The heart of it: two windows wait at once; each wait ends when its own event comes, whichever
// started first. The first window's answer is not held behind the second window's silent server.
TEST(SocketWaiter, WaitsOfTwoWindowsEndInTheOrderTheirEventsCome)
{
    SocketPair slow = SocketPair::make();
    SocketPair silent = SocketPair::make();
    SocketWaiter first;
    SocketWaiter second;
    QStringList order;
    // The name is taken by value because a coroutine keeps its parameters in its frame; a
    // reference to the caller's temporary would dangle after the first suspension.
    auto waitOn = [&](SocketWaiter &waiter, int handle, QString name, int timeoutMs) -> QCoro::Task<> {
        const WaitResult result = co_await waiter.waitFor(handle, SocketEvent::Read, timeoutMs);
        order << name + (result.is(SocketEvent::Read) ? " read" : " ended");
    };
    // Both waits are under way after these two calls. Data for slow comes at about 50 ms, while
    // silent, though started first, runs to its limit of 1500 ms.
    QCoro::Task<> silentWait = waitOn(second, silent.client, "silent", 1500);
    QCoro::Task<> slowWait = waitOn(first, slow.client, "slow", 5000);
    QTimer::singleShot(50, [&] { sendText(slow.server, "226 done\r\n"); });
    QCoro::waitFor(slowWait);
    EXPECT_EQ(order, QStringList({"slow read"}));
    QCoro::waitFor(silentWait);
    EXPECT_EQ(order, QStringList({"slow read", "silent ended"}));
    slow.close();
    silent.close();
}

// The time-out of one wait ends the window's other waits too (one window's rule).
TEST(SocketWaiter, TimeOutOfOneWaitEndsTheWindowsOtherWaits)
{
    SocketPair first = SocketPair::make();
    SocketPair second = SocketPair::make();
    SocketWaiter window;
    // Already waiting before the next line runs. At 100 ms the shorter wait times out and cancels
    // the window, which ends this one long before its 10000 ms.
    QCoro::Task<WaitResult> longWait = window.waitFor(second.client, SocketEvent::Read, 10000);
    EXPECT_EQ(wait(window, first.client, SocketEvent::Read, 100).outcome, WaitOutcome::TimedOut);
    EXPECT_EQ(QCoro::waitFor(longWait).outcome, WaitOutcome::Cancelled);
    first.close();
    second.close();
}

TEST(SocketWaiter, SendAllSendsEveryByte)
{
    SocketPair pair = SocketPair::make();
    SocketWaiter waiter;
    const QByteArray data(4 << 20, 'z'); // far more than the socket buffers hold
    qint64 received = 0;
    QTimer drain;
    // The server side is read on the same thread; without this timer the full buffers would hold
    // up sendAll() until its time-out.
    QObject::connect(&drain, &QTimer::timeout, [&] {
        char buffer[65536];
        qint64 count;
        while ((count = TcpSocket::receive(pair.server, buffer, sizeof buffer)) > 0)
            received += count;
    });
    drain.start(1);
    qint64 sent = 0;
    EXPECT_TRUE(QCoro::waitFor(waiter.sendAll(pair.client, data, 5000, &sent)).ok());
    EXPECT_EQ(sent, data.size());
    drain.stop();
    // The last bytes may still be buffered when sendAll() ends; the 2000 ms limit keeps a loss
    // from hanging the loop.
    char buffer[65536];
    qint64 count;
    while (received < data.size() && wait(waiter, pair.server, SocketEvent::Read, 2000).is(SocketEvent::Read)
           && (count = TcpSocket::receive(pair.server, buffer, sizeof buffer)) > 0)
        received += count;
    EXPECT_EQ(received, data.size());
    pair.close();
}

TEST(SocketWaiter, LookUpsGoThroughTheResolver)
{
    auto resolver = std::make_shared<FakeResolver>();
    resolver->names["ftp.example"] = SocketAddress(0x7F000002, 0);
    Resolver::setCurrent(resolver);
    SocketWaiter waiter;
    HostLookup answer;
    EXPECT_TRUE(QCoro::waitFor(waiter.lookUp("ftp.example", 5000, &answer)).ok());
    EXPECT_EQ(answer.address->toString(), "127.0.0.2");
    // An unknown name is a finished look-up, not a failed wait: the outcome is ok and the error
    // stands in the answer, whose old address is cleared.
    EXPECT_TRUE(QCoro::waitFor(waiter.lookUp("nowhere.example", 5000, &answer)).ok());
    EXPECT_EQ(answer.error, WsaError::WSAHOST_NOT_FOUND);
    EXPECT_FALSE(answer.address.has_value());
    // A dotted address is no name: the resolver is not asked.
    const int asked = resolver->asked();
    EXPECT_TRUE(QCoro::waitFor(waiter.lookUp("127.0.0.9", 5000, &answer)).ok());
    EXPECT_EQ(answer.address->toString(), "127.0.0.9");
    EXPECT_EQ(resolver->asked(), asked);
    Resolver::setCurrent(nullptr);
}

TEST(SocketWaiter, SlowLookUpEndsByCancelOrTimeOut)
{
    auto resolver = std::make_shared<FakeResolver>();
    resolver->held = "slow.example";
    Resolver::setCurrent(resolver);
    SocketWaiter waiter;
    HostLookup answer;
    QTimer::singleShot(30, [&] { waiter.cancel(); });
    // A time-out of 0 sets no limit; the timer's cancel is what ends the look-up.
    EXPECT_EQ(QCoro::waitFor(waiter.lookUp("slow.example", 0, &answer)).outcome, WaitOutcome::Cancelled);
    waiter.clearCancel();
    // Needs the clearCancel() above, or this look-up would end as Cancelled.
    EXPECT_EQ(QCoro::waitFor(waiter.lookUp("slow.example", 50, &answer)).outcome, WaitOutcome::TimedOut);
    EXPECT_FALSE(answer.ok());
    resolver->release(); // the abandoned look-ups finish on their own threads
    Resolver::setCurrent(nullptr);
}

TEST(SocketWaiter, SleepRunsItsCourseOrEndsOnCancelWithoutCancellingTheWaiter)
{
    SocketWaiter waiter;
    // For a sleep, running out of time is success and leaves the waiter uncancelled, unlike the
    // time-out of a wait.
    EXPECT_TRUE(QCoro::waitFor(waiter.sleep(20)).ok());
    EXPECT_FALSE(waiter.isCancelled());
    QTimer::singleShot(20, [&] { waiter.cancel(); });
    EXPECT_EQ(QCoro::waitFor(waiter.sleep(10000)).outcome, WaitOutcome::Cancelled);
}

TEST(SocketWaiter, CancelFromAnotherThreadEndsTheWait)
{
    SocketPair pair = SocketPair::make();
    SocketWaiter waiter;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        waiter.cancel();
    });
    EXPECT_EQ(wait(waiter, pair.client, SocketEvent::Read, 5000).outcome, WaitOutcome::Cancelled);
    // The thread uses the waiter by reference, so it must be joined before the waiter goes out of
    // scope.
    canceller.join();
    pair.close();
}

// A waiter that goes while a wait is under way never resumes it: nothing runs in a frame whose owner
// has gone.
TEST(SocketWaiter, AWaiterDestroyedUnderAWaitNeverResumesIt)
{
    SocketPair pair = SocketPair::make();
    bool resumed = false;
    {
        auto waiter = std::make_unique<SocketWaiter>();
        // This lambda is a temporary that is gone after the statement while its coroutine stays
        // suspended; so it captures nothing and gets its data as parameters, and the flag lives
        // outside the block.
        [](SocketWaiter &w, int handle, bool &flag) -> QCoro::Task<> {
            co_await w.waitFor(handle, SocketEvent::Read, 5000);
            flag = true;
        }(*waiter, pair.client, resumed);
        waiter.reset();
    }
    sendText(pair.server, "late");
    // Gives the loop 50 ms in which a wait wrongly left watching the socket would see "late" and
    // set the flag.
    QCoro::waitFor(SocketWaiter().sleep(50));
    EXPECT_FALSE(resumed);
    pair.close();
}

// Last in this file: after it the program counts as quitting.
TEST(SocketWaiter, QuittingTheProgramEndsEveryWaitAsCancelled)
{
    SocketPair pair = SocketPair::make();
    SocketWaiter waiter;
    QCoro::Task<WaitResult> pending = waiter.waitFor(pair.client, SocketEvent::Read, 5000);
    // Raises the signal directly instead of ending an event loop, so the pending wait can still be
    // run to its end below.
    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit");
    EXPECT_EQ(QCoro::waitFor(pending).outcome, WaitOutcome::Cancelled);
    EXPECT_TRUE(SocketWaiter::quitting());
    SocketWaiter later;
    EXPECT_EQ(wait(later, pair.client, SocketEvent::Read, 5000).outcome, WaitOutcome::Cancelled);
    pair.close();
}
