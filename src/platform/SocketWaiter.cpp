#include "SocketWaiter.h"

#include <QDeadlineTimer>

#include "LookupJob.h"
#include "SocketTable.h"
#include "TcpSocket.h"
#include "WsaError.h"

namespace {

int remainingMs(const QDeadlineTimer &deadline)
{
    if (deadline.isForever())
        return 0;
    return int(qMax<qint64>(1, deadline.remainingTime()));
}

QDeadlineTimer deadlineFor(int timeoutMs)
{
    return timeoutMs > 0 ? QDeadlineTimer(timeoutMs) : QDeadlineTimer(QDeadlineTimer::Forever);
}

class DepthScope {
public:
    DepthScope(int &depth, SocketWaiter *waiter) : m_depth(depth), m_waiter(waiter)
    {
        ++m_depth;
        emit m_waiter->waitStarted();
    }
    ~DepthScope()
    {
        --m_depth;
        emit m_waiter->waitFinished();
    }

private:
    int &m_depth;
    SocketWaiter *m_waiter;
};

} // namespace

// What a ready socket means, as Windows Sockets would report it; nothing when the readiness was
// spurious (the data went to someone else already) and the wait goes on.
std::optional<WaitResult> SocketWaiter::derive(int handle, SocketEvents events, bool readable, bool writable)
{
    if (events & SocketEvent::Connect)
        return WaitResult::of(SocketEvent::Connect, TcpSocket::pendingError(handle));
    if (readable) {
        if (events & SocketEvent::Accept)
            return WaitResult::of(SocketEvent::Accept);
        char byte = 0;
        const qint64 peeked = TcpSocket::peek(handle, &byte, 1);
        if (peeked > 0)
            return WaitResult::of(SocketEvent::Read);
        if (peeked == 0)
            return WaitResult::of(SocketEvent::Close);
        if (WsaError::last() != WsaError::WSAEWOULDBLOCK)
            return WaitResult::of(SocketEvent::Close, WsaError::last());
    }
    if (writable && (events & SocketEvent::Write))
        return WaitResult::of(SocketEvent::Write, TcpSocket::pendingError(handle));
    return std::nullopt;
}

WaitResult SocketWaiter::waitFor(int handle, SocketEvents events, int timeoutMs)
{
    if (isCancelled())
        return WaitResult::ended(WaitOutcome::Cancelled);
    const int descriptor = SocketTable::instance().descriptor(handle);
    if (descriptor < 0)
        return WaitResult::ended(WaitOutcome::Failed, WsaError::WSAENOTSOCK);
    const bool read = events & (SocketEvent::Read | SocketEvent::Accept | SocketEvent::Close);
    const bool write = events & (SocketEvent::Write | SocketEvent::Connect);
    if (!read && !write)
        return WaitResult::ended(WaitOutcome::Failed, WsaError::WSAEINVAL);

    DepthScope scope(m_depth, this);
    const QDeadlineTimer deadline = deadlineFor(timeoutMs);
    for (;;) {
        const Readiness ready = waitReady(descriptor, read, write, remainingMs(deadline), handle);
        if (ready.outcome == WaitOutcome::TimedOut && m_timeoutCancels)
            cancel();
        if (ready.outcome != WaitOutcome::Event)
            return WaitResult::ended(ready.outcome, ready.error);
        if (const std::optional<WaitResult> result = derive(handle, events, ready.readable, ready.writable))
            return *result;
        if (deadline.hasExpired()) {
            if (m_timeoutCancels)
                cancel();
            return WaitResult::ended(WaitOutcome::TimedOut);
        }
    }
}

WaitResult SocketWaiter::sendAll(int handle, const QByteArray &data, int timeoutMs, qint64 *sent)
{
    qint64 offset = 0;
    qint64 ignored = 0;
    qint64 &progress = sent ? *sent : ignored;
    progress = 0;
    while (offset < data.size()) {
        if (isCancelled())
            return WaitResult::ended(WaitOutcome::Cancelled);
        const qint64 count = TcpSocket::send(handle, data.constData() + offset, data.size() - offset);
        if (count > 0) {
            offset += count;
            progress = offset;
            continue;
        }
        const int error = count == 0 ? WsaError::WSAEWOULDBLOCK : WsaError::last();
        if (error != WsaError::WSAEWOULDBLOCK)
            return WaitResult::ended(WaitOutcome::Failed, error);
        const WaitResult room = waitFor(handle, SocketEvent::Write, timeoutMs);
        if (!room.ok())
            return room;
        if (room.error != 0)
            return WaitResult::ended(WaitOutcome::Failed, room.error);
    }
    if (isCancelled())
        return WaitResult::ended(WaitOutcome::Cancelled);
    return WaitResult::of(SocketEvent::Write);
}

WaitResult SocketWaiter::lookUp(const QString &host, int timeoutMs, HostLookup *answer)
{
    if (const std::optional<SocketAddress> dotted = SocketAddress::parse(host.trimmed())) {
        *answer = HostLookup{dotted, host.trimmed(), 0};
        return isCancelled() ? WaitResult::ended(WaitOutcome::Cancelled) : WaitResult::of(SocketEvent::Read);
    }
    std::shared_ptr<Resolver> resolver = Resolver::current();
    return runLookUp([resolver, host] { return resolver->addressOf(host); }, timeoutMs, answer);
}

WaitResult SocketWaiter::lookUpName(const SocketAddress &address, int timeoutMs, HostLookup *answer)
{
    std::shared_ptr<Resolver> resolver = Resolver::current();
    return runLookUp([resolver, address] { return resolver->nameOf(address); }, timeoutMs, answer);
}

WaitResult SocketWaiter::runLookUp(std::function<HostLookup()> work, int timeoutMs, HostLookup *answer)
{
    *answer = HostLookup::failure(WsaError::WSANO_RECOVERY);
    if (isCancelled())
        return WaitResult::ended(WaitOutcome::Cancelled);
    DepthScope scope(m_depth, this);
    const std::shared_ptr<LookupJob> job = LookupJob::start(std::move(work));
    if (!job->isDone()) {
        const Readiness ready = waitReady(job->readyDescriptor(), true, false, timeoutMs, -1);
        if (ready.outcome == WaitOutcome::TimedOut && m_timeoutCancels)
            cancel();
        if (ready.outcome != WaitOutcome::Event)
            return WaitResult::ended(ready.outcome, ready.error);
    }
    *answer = job->result();
    return WaitResult::of(SocketEvent::Read);
}
