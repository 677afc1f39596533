#pragma once

#include "CancelEvent.h"
#include "SocketWaiter.h"

// The waiter of a worker thread: blocks in poll() on the socket and a cancel descriptor, so
// cancel() from any thread wakes the worker at once. It never touches an event loop; whatever the
// worker reports to the user-interface thread goes through queued calls.
class PollWaiter : public SocketWaiter {
    Q_OBJECT

public:
    explicit PollWaiter(QObject *parent = nullptr) : SocketWaiter(parent) {}

    void cancel() override { m_cancel.cancel(); } // any thread
    void clearCancel() override { m_cancel.reset(); }
    bool isCancelled() const override { return m_cancel.isCancelled(); }

protected:
    Readiness waitReady(int descriptor, bool read, bool write, int timeoutMs, int handle) override;

private:
    CancelEvent m_cancel;
};
