#pragma once

#include <vector>

#include "SocketWaiter.h"

class QEventLoop;

// The waiter of a window on the user-interface thread. A wait arms a one-shot QSocketNotifier for
// what it asks (disabled as soon as it fires) and its own time-out timer, then runs a QEventLoop of
// its own until one of them, cancel(), or the closing of its socket ends it: the program keeps
// handling input, timers and other windows meanwhile, and never spins. A wait nested inside another
// (a second window's command started from the first one's wait) returns first; the outer one keeps
// what ended it and returns when control comes back to it.
//
// Quitting the program ends every wait as cancelled, and every later wait ends at once.
class EventLoopWaiter : public SocketWaiter {
    Q_OBJECT

public:
    explicit EventLoopWaiter(QObject *parent = nullptr);
    ~EventLoopWaiter() override;

    void cancel() override;
    void clearCancel() override;
    bool isCancelled() const override;

    static bool quitting();

protected:
    Readiness waitReady(int descriptor, bool read, bool write, int timeoutMs, int handle) override;

private:
    struct ActiveWait;
    static void socketClosing(int handle);
    static void programQuitting();
    static void end(ActiveWait *wait, WaitOutcome outcome, int error = 0);

    bool m_cancelled = false;
    std::vector<ActiveWait *> m_active; // this waiter's waits on the stack, outermost first
};
