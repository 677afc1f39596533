#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include "SocketWaiter.h"

// One look-up of the DNS window: a host name to its first IPv4 address, or a dotted IPv4 address to
// its host name. The look-up runs off the user-interface thread through the Resolver (so tests
// answer it themselves) while the coroutine waits for it; it ends with the answer, the time-out
// (60 s) or cancel(). A cancelled or timed-out look-up is dropped: its thread finishes on its own and
// writes nothing anywhere.
class DnsLookup {
public:
    enum class Direction { NameToAddress, AddressToName };
    enum class Outcome {
        Answered, // text holds the address or the name
        Unknown,  // the name or address is not known (text empty)
        TimedOut,
        Cancelled,
        Failed,   // the look-up could not be started
    };
    struct Answer {
        Outcome outcome = Outcome::Failed;
        QString text;
    };

    static constexpr int TIMEOUT_MS = 60000;

    DnsLookup();

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }

    QCoro::Task<Answer> run(Direction direction, QString text);
    void cancel();

private:
    SocketWaiter m_waiter;
    int m_timeoutMs = TIMEOUT_MS;
};
