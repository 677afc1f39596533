/*
 * Blocks the calling thread in poll() until a socket event, a look-up's answer, a cancel or a
 * time-out arrives. waitFor() and lookUp() both rest on waitReady(), which watches the wanted
 * descriptor together with the cancel descriptor. It reports plain readiness; waitFor() has
 * SocketReadiness turn that into an event and waits again when none results.
 */
#include "PollWaiter.h"

#include <cerrno>

#include <poll.h>

#include <QDeadlineTimer>

#include "LookupJob.h"
#include "SocketReadiness.h"
#include "SocketTable.h"
#include "WsaError.h"

WaitResult PollWaiter::waitFor(int handle, SocketEvents events, int timeoutMs)
{
    const SocketReadiness::Target watched = SocketReadiness::target(handle, events);
    if (watched.error != 0)
        return WaitResult::ended(WaitOutcome::Failed, watched.error);
    const QDeadlineTimer deadline = timeoutMs > 0 ? QDeadlineTimer(timeoutMs) : QDeadlineTimer(QDeadlineTimer::Forever);
    for (;;) {
        // waitReady() takes 0 as no limit, so a deadline just reached is passed as 1 ms instead of
        // turning into an endless wait.
        const int remaining = deadline.isForever() ? 0 : int(qMax<qint64>(1, deadline.remainingTime()));
        const Readiness ready = waitReady(watched.descriptor, watched.read, watched.write, remaining);
        if (ready.outcome != WaitOutcome::Event)
            return WaitResult::ended(ready.outcome, ready.error);
        if (const std::optional<WaitResult> result = SocketReadiness::derive(handle, events, ready.readable, ready.writable))
            return *result;
        if (deadline.hasExpired())
            return WaitResult::ended(WaitOutcome::TimedOut);
    }
}

WaitResult PollWaiter::lookUp(const QString &host, int timeoutMs, HostLookup *answer)
{
    if (const std::optional<HostLookup> dotted = LookupJob::dotted(host)) {
        *answer = *dotted;
        return isCancelled() ? WaitResult::ended(WaitOutcome::Cancelled) : WaitResult::of(SocketEvent::Read);
    }
    *answer = HostLookup::failure(WsaError::WSANO_RECOVERY);
    std::shared_ptr<Resolver> resolver = Resolver::current();
    // The resolver is captured by value because the thread may outlive this call when the wait is
    // cancelled or times out.
    const std::shared_ptr<LookupJob> job = LookupJob::start([resolver, host] { return resolver->addressOf(host); });
    if (!job->isDone()) {
        const Readiness ready = waitReady(job->readyDescriptor(), true, false, timeoutMs);
        if (ready.outcome != WaitOutcome::Event)
            return WaitResult::ended(ready.outcome, ready.error);
    }
    *answer = job->result();
    return WaitResult::of(SocketEvent::Read);
}

PollWaiter::Readiness PollWaiter::waitReady(int descriptor, bool read, bool write, int timeoutMs)
{
    const QDeadlineTimer deadline = timeoutMs > 0 ? QDeadlineTimer(timeoutMs)
                                                  : QDeadlineTimer(QDeadlineTimer::Forever);
    for (;;) {
        if (isCancelled())
            return Readiness{WaitOutcome::Cancelled};
        pollfd descriptors[2] = {};
        descriptors[0].fd = descriptor;
        descriptors[0].events = short((read ? POLLIN : 0) | (write ? POLLOUT : 0));
        descriptors[1].fd = m_cancel.descriptor();
        descriptors[1].events = POLLIN;
        // Worked out anew each round from a fixed deadline, so interrupted calls do not lengthen
        // the wait: of 500 ms, a signal after 200 leaves 300.
        const int wait = deadline.isForever() ? -1 : int(deadline.remainingTime());
        const int result = ::poll(descriptors, 2, wait);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return Readiness{WaitOutcome::Failed, false, false, WsaError::fromErrno(errno)};
        }
        // Checked again after poll(), so that a cancel wins over an event or a time-out that came
        // at the same moment.
        if (isCancelled())
            return Readiness{WaitOutcome::Cancelled};
        if (result == 0)
            return Readiness{WaitOutcome::TimedOut};
        const short events = descriptors[0].revents;
        if (events & POLLNVAL)
            return Readiness{WaitOutcome::Failed, false, false, WsaError::WSAENOTSOCK};
        // Nothing happened on the wanted descriptor and no cancel stands, so the wait goes on with
        // the time left.
        if (!(events & (POLLIN | POLLOUT | POLLERR | POLLHUP)))
            continue;
        // An error or hang-up makes the socket both readable and writable; the probe tells which.
        const bool broken = events & (POLLERR | POLLHUP);
        return Readiness{WaitOutcome::Event, read && (broken || (events & POLLIN)),
                         write && (broken || (events & POLLOUT)), 0};
    }
}
