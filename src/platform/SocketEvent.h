#pragma once

#include <QFlags>

// The socket events a wait can ask for, numbered as Windows Sockets numbers them (FD_READ 1,
// FD_WRITE 2, FD_ACCEPT 8, FD_CONNECT 16, FD_CLOSE 32), and what a wait reports.
enum class SocketEvent : unsigned {
    Read = 1,
    Write = 2,
    Accept = 8,
    Connect = 16,
    Close = 32,
};
Q_DECLARE_FLAGS(SocketEvents, SocketEvent)
Q_DECLARE_OPERATORS_FOR_FLAGS(SocketEvents)

enum class WaitOutcome {
    Event,     // the event came (it may carry an error: a refused connect, a reset connection)
    Cancelled, // the waiter was cancelled (Abort, the window closing, the program quitting)
    TimedOut,  // the wait's own time-out passed
    Failed,    // the wait could not be made (stale handle ...); `error` says why
};

struct WaitResult {
    WaitOutcome outcome = WaitOutcome::Failed;
    SocketEvent event = SocketEvent::Read; // meaningful when outcome is Event
    int error = 0;                         // Windows Sockets number, 0 for none

    bool ok() const { return outcome == WaitOutcome::Event; }
    bool is(SocketEvent wanted) const { return ok() && event == wanted; }
    static WaitResult of(SocketEvent event, int error = 0) { return {WaitOutcome::Event, event, error}; }
    static WaitResult ended(WaitOutcome outcome, int error = 0) { return {outcome, SocketEvent::Read, error}; }
};
