#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include "Resolver.h"
#include "SocketAddress.h"
#include "SocketEvent.h"

// Waits for socket events the way Windows Sockets reports them (connect with its error, accept, read,
// close, write), as coroutine suspensions: a wait arms a one-shot QSocketNotifier and its own
// time-out, and the coroutine goes on when one of them fires. Nothing nests: the waits of every window
// end in the order their events come, whichever started first.
//
// One waiter belongs to one window (or one engine, or one worker thread with an event loop of its
// own). cancel() ends every wait of that waiter under way, and every later one until clearCancel(),
// which is the window's Abort and close. A wait that ends is resumed from the event loop, never inside
// the call that ended it. A waiter destroyed with waits under way never resumes them: the window rule
// (no window destroyed while one of its coroutines is suspended) keeps that from happening.
//
// Quitting the program cancels every waiter for good.
//
// Coroutines over it are written the plain way: the forms GCC 12 miscompiled (co_await in a condition,
// co_return co_await ...) are why the build needs clang 16 or GCC 13, and tst_CoroutineForms checks them.
class SocketWaiter : public QObject {
    Q_OBJECT

public:
    explicit SocketWaiter(QObject *parent = nullptr);
    ~SocketWaiter() override;

    // Until one of `events` happens on the socket, the time-out passes (timeoutMs <= 0: no time-out)
    // or the waiter is cancelled. A readable socket reports Read when data waits and Close when the
    // peer has closed or reset it, whichever of the two was asked for.
    QCoro::Task<WaitResult> waitFor(int handle, SocketEvents events, int timeoutMs);

    // Sends every byte, waiting for room as needed; the time-out counts from the last progress.
    // `sent` (when given) tells how far it got.
    QCoro::Task<WaitResult> sendAll(int handle, QByteArray data, int timeoutMs, qint64 *sent = nullptr);

    // Look-ups run on a thread of their own while this waits. A dotted address needs no look-up.
    QCoro::Task<WaitResult> lookUp(QString host, int timeoutMs, HostLookup *answer);
    QCoro::Task<WaitResult> lookUpName(SocketAddress address, int timeoutMs, HostLookup *answer);

    // A pause that a cancel ends early (Cancelled); Event when it ran its course.
    QCoro::Task<WaitResult> sleep(int ms);

    void cancel(); // any thread
    void clearCancel();
    bool isCancelled() const;

    // When set (the default), a wait that times out also cancels the waiter, so every other wait of
    // the same window ends too (the FTP window's rule). Windows that only want the one wait to end
    // turn it off.
    void setTimeoutCancels(bool on) { m_timeoutCancels = on; }
    bool timeoutCancels() const { return m_timeoutCancels; }

    int depth() const { return m_depth; } // waits of this waiter under way

    static bool quitting();

signals:
    void waitStarted();
    void waitFinished();

private:
    struct Readiness {
        WaitOutcome outcome = WaitOutcome::Failed;
        bool readable = false;
        bool writable = false;
        int error = 0;
    };
    class PendingWait;
    friend class PendingWait;

    // Until the descriptor (-1: none, a pure pause) is ready as asked, the time-out passes, the
    // waiter is cancelled, or `handle` (-1 for none) is closed.
    QCoro::Task<Readiness> waitReady(int descriptor, bool read, bool write, int timeoutMs, int handle);
    QCoro::Task<WaitResult> runLookUp(std::function<HostLookup()> work, int timeoutMs, HostLookup *answer);
    void timedOut();
    void endWaits(WaitOutcome outcome, int error, int handle);
    static void socketClosing(int handle);
    static void programQuitting();

    std::vector<PendingWait *> m_active;
    std::atomic<bool> m_cancelled = false;
    int m_depth = 0;
    bool m_timeoutCancels = true;
};
