#pragma once

#include <functional>

#include <QString>

#include "CancelEvent.h"
#include "Resolver.h"
#include "SocketEvent.h"

// The waiter of a worker thread that blocks: poll() on the socket and a cancel descriptor, so
// cancel() from any thread wakes the worker at once. It never touches an event loop; whatever the
// worker reports to the user-interface thread goes through queued calls.
class PollWaiter {
public:
    // As SocketWaiter::waitFor, blocking.
    WaitResult waitFor(int handle, SocketEvents events, int timeoutMs);
    // A look-up on a thread of its own while this blocks; a dotted address needs none.
    WaitResult lookUp(const QString &host, int timeoutMs, HostLookup *answer);

    void cancel() { m_cancel.cancel(); } // any thread
    void clearCancel() { m_cancel.reset(); }
    bool isCancelled() const { return m_cancel.isCancelled(); }

private:
    struct Readiness {
        WaitOutcome outcome = WaitOutcome::Failed;
        bool readable = false;
        bool writable = false;
        int error = 0;
    };
    Readiness waitReady(int descriptor, bool read, bool write, int timeoutMs);

    CancelEvent m_cancel;
};
