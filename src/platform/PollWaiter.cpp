#include "PollWaiter.h"

#include <cerrno>

#include <poll.h>

#include <QDeadlineTimer>

#include "WsaError.h"

SocketWaiter::Readiness PollWaiter::waitReady(int descriptor, bool read, bool write, int timeoutMs, int)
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
        const int wait = deadline.isForever() ? -1 : int(deadline.remainingTime());
        const int result = ::poll(descriptors, 2, wait);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return Readiness{WaitOutcome::Failed, false, false, WsaError::fromErrno(errno)};
        }
        if (isCancelled())
            return Readiness{WaitOutcome::Cancelled};
        if (result == 0)
            return Readiness{WaitOutcome::TimedOut};
        const short events = descriptors[0].revents;
        if (events & POLLNVAL)
            return Readiness{WaitOutcome::Failed, false, false, WsaError::WSAENOTSOCK};
        if (!(events & (POLLIN | POLLOUT | POLLERR | POLLHUP)))
            continue;
        // An error or hang-up makes the socket both readable and writable; the probe tells which.
        const bool broken = events & (POLLERR | POLLHUP);
        return Readiness{WaitOutcome::Event, read && (broken || (events & POLLIN)),
                         write && (broken || (events & POLLOUT)), 0};
    }
}
