/*
 * Runs one DNS query as a coroutine and folds its possible endings into a single Answer. run()
 * starts a forward or reverse look-up on m_waiter, sorts out how the wait ended, and only then
 * examines what was found. cancel() acts on that same waiter, which is why run() first clears a
 * cancel left from earlier.
 */
#include "DnsLookup.h"

#include "SocketAddress.h"

DnsLookup::DnsLookup()
{
    m_waiter.setTimeoutCancels(false);
}

QCoro::Task<DnsLookup::Answer> DnsLookup::run(Direction direction, QString text)
{
    m_waiter.clearCancel();
    const QString query = text.trimmed();
    HostLookup found;
    WaitResult wait;
    if (direction == Direction::NameToAddress) {
        if (query.isEmpty())
            co_return Answer{Outcome::Unknown, QString()};
        wait = co_await m_waiter.lookUp(query, m_timeoutMs, &found);
    } else {
        // Only a dotted address is asked for its name: any other text would become 255.255.255.255
        // (inet_addr's error value) and be sent to the name server for nothing.
        const std::optional<SocketAddress> address = SocketAddress::parse(query);
        if (!address)
            co_return Answer{Outcome::Unknown, QString()};
        wait = co_await m_waiter.lookUpName(*address, m_timeoutMs, &found);
    }
    // Event means only that the look-up finished; it may still have found nothing, which is tested
    // after the switch.
    switch (wait.outcome) {
    case WaitOutcome::Event:
        break;
    case WaitOutcome::TimedOut:
        co_return Answer{Outcome::TimedOut, QString()};
    case WaitOutcome::Cancelled:
        co_return Answer{Outcome::Cancelled, QString()};
    case WaitOutcome::Failed:
        co_return Answer{Outcome::Failed, QString()};
    }
    if (!found.ok())
        co_return Answer{Outcome::Unknown, QString()};
    // A successful look-up without an address or name counts as Unknown, so Answered comes with a
    // result.
    if (direction == Direction::NameToAddress)
        co_return found.address ? Answer{Outcome::Answered, found.address->toString()} : Answer{Outcome::Unknown, QString()};
    co_return found.name.isEmpty() ? Answer{Outcome::Unknown, QString()} : Answer{Outcome::Answered, found.name};
}

void DnsLookup::cancel()
{
    m_waiter.cancel();
}
