#include "DnsLookup.h"

#include "EventLoopWaiter.h"
#include "SocketAddress.h"
#include "SocketWaiter.h"

DnsLookup::DnsLookup() : DnsLookup(std::make_unique<EventLoopWaiter>()) {}

DnsLookup::DnsLookup(std::unique_ptr<SocketWaiter> waiter) : m_waiter(std::move(waiter))
{
    m_waiter->setTimeoutCancels(false);
}

DnsLookup::~DnsLookup() = default;

DnsLookup::Answer DnsLookup::run(Direction direction, const QString &text)
{
    m_waiter->clearCancel();
    const QString query = text.trimmed();
    HostLookup found;
    WaitResult wait;
    if (direction == Direction::NameToAddress) {
        if (query.isEmpty())
            return {Outcome::Unknown, QString()};
        wait = m_waiter->lookUp(query, m_timeoutMs, &found);
    } else {
        // Only a dotted address is asked for its name: any other text would become 255.255.255.255
        // (inet_addr's error value) and be sent to the name server for nothing.
        const std::optional<SocketAddress> address = SocketAddress::parse(query);
        if (!address)
            return {Outcome::Unknown, QString()};
        wait = m_waiter->lookUpName(*address, m_timeoutMs, &found);
    }
    switch (wait.outcome) {
    case WaitOutcome::Event:
        break;
    case WaitOutcome::TimedOut:
        return {Outcome::TimedOut, QString()};
    case WaitOutcome::Cancelled:
        return {Outcome::Cancelled, QString()};
    case WaitOutcome::Failed:
        return {Outcome::Failed, QString()};
    }
    if (!found.ok())
        return {Outcome::Unknown, QString()};
    if (direction == Direction::NameToAddress)
        return found.address ? Answer{Outcome::Answered, found.address->toString()} : Answer{Outcome::Unknown, QString()};
    return found.name.isEmpty() ? Answer{Outcome::Unknown, QString()} : Answer{Outcome::Answered, found.name};
}

void DnsLookup::cancel()
{
    m_waiter->cancel();
}
