#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QObject>
#include <QString>

#include "Resolver.h"
#include "SocketEvent.h"

// Waits for socket events the way Windows Sockets reports them: connect (with its error, from
// SO_ERROR), accept, read and close (a peek tells data from the end of the connection), write.
// One waiter belongs to one window (or one worker): cancel() ends every wait of that waiter under way
// and every later one until clearCancel(), which is the window's Abort and close. Each wait keeps its
// own state and time-out, so waits of several windows nest inside each other's event processing and
// each returns its own result.
//
// EventLoopWaiter waits in a QEventLoop (the user-interface thread keeps working); PollWaiter blocks
// in poll() with a cancel descriptor (worker threads).
class SocketWaiter : public QObject {
    Q_OBJECT

public:
    explicit SocketWaiter(QObject *parent = nullptr) : QObject(parent) {}

    // Until one of `events` happens on the socket, the time-out passes (timeoutMs <= 0: no time-out)
    // or the waiter is cancelled. A socket that is readable always reports Read when data waits and
    // Close when the peer has closed or reset it, whichever of the two was asked for.
    WaitResult waitFor(int handle, SocketEvents events, int timeoutMs);

    // Sends every byte, waiting for room as needed; the time-out counts from the last progress.
    // `sent` (when given) tells how far it got.
    WaitResult sendAll(int handle, const QByteArray &data, int timeoutMs, qint64 *sent = nullptr);

    // Look-ups run on a thread of their own while this waits. A dotted address needs no look-up.
    WaitResult lookUp(const QString &host, int timeoutMs, HostLookup *answer);
    WaitResult lookUpName(const SocketAddress &address, int timeoutMs, HostLookup *answer);

    virtual void cancel() = 0;      // thread-safe for PollWaiter; user-interface thread for EventLoopWaiter
    virtual void clearCancel() = 0; // the start of new user work
    virtual bool isCancelled() const = 0;

    // When set (the default), a wait that times out also cancels the waiter, so every other wait of
    // the same window ends too (the FTP window's rule). Windows that only want the one wait to end
    // turn it off.
    void setTimeoutCancels(bool on) { m_timeoutCancels = on; }
    bool timeoutCancels() const { return m_timeoutCancels; }

    int depth() const { return m_depth; } // waits of this waiter on the stack

    // What a ready socket means, as Windows Sockets would report it; nothing when the readiness was
    // spurious (the data went to someone else already).
    static std::optional<WaitResult> derive(int handle, SocketEvents events, bool readable, bool writable);

signals:
    void waitStarted();
    void waitFinished();

protected:
    struct Readiness {
        WaitOutcome outcome = WaitOutcome::Failed;
        bool readable = false;
        bool writable = false;
        int error = 0;
    };
    // Blocks until the descriptor is ready as asked, the time-out passes, the waiter is cancelled, or
    // `handle` (-1 for none) is closed.
    virtual Readiness waitReady(int descriptor, bool read, bool write, int timeoutMs, int handle) = 0;

private:
    WaitResult runLookUp(std::function<HostLookup()> work, int timeoutMs, HostLookup *answer);

    int m_depth = 0;
    bool m_timeoutCancels = true;
};
