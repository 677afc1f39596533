#include "UdpSocket.h"

#include <cerrno>
#include <chrono>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "CancelEvent.h"
#include "SystemError.h"

namespace {

sockaddr_in toSockaddr(const UdpEndpoint &endpoint)
{
    return endpoint.socketAddress().toSockaddr();
}

UdpEndpoint fromSockaddr(const sockaddr_in &address)
{
    return UdpEndpoint::from(SocketAddress::fromSockaddr(address));
}

} // namespace

UdpSocket::~UdpSocket()
{
    close();
}

bool UdpSocket::fail(const QString &what)
{
    m_error = QString("%1: %2").arg(what, SystemError::text(errno));
    return false;
}

bool UdpSocket::open(std::uint32_t address, std::uint16_t port)
{
    close();
    m_error.clear();
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return fail("Cannot create a UDP socket");
    const sockaddr_in local = toSockaddr(UdpEndpoint {address, port});
    if (::bind(m_fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
        fail(QString("Cannot bind UDP port %1 on %2").arg(port).arg(UdpEndpoint {address, port}.addressText()));
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    return true;
}

void UdpSocket::close()
{
    unwatchCancel();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_receiveTimeoutMs = -1;
}

UdpSocket::CancelWatch::CancelWatch(UdpSocket &socket, const CancelEvent *cancel)
    : m_socket(socket)
{
    m_socket.unwatchCancel();
    if (cancel && m_socket.m_fd >= 0) {
        cancel->watchSocket(m_socket.m_fd);
        m_socket.m_watchedCancel = cancel;
    }
}

UdpSocket::CancelWatch::~CancelWatch()
{
    m_socket.unwatchCancel();
}

void UdpSocket::unwatchCancel()
{
    if (m_watchedCancel)
        m_watchedCancel->unwatchSocket(m_fd);
    m_watchedCancel = nullptr;
}

UdpEndpoint UdpSocket::localEndpoint() const
{
    sockaddr_in address {};
    socklen_t length = sizeof address;
    if (m_fd < 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return UdpEndpoint {};
    return fromSockaddr(address);
}

bool UdpSocket::sendTo(const QByteArray &datagram, const UdpEndpoint &to, const CancelEvent *cancel)
{
    using Clock = std::chrono::steady_clock;
    if (m_fd < 0) {
        m_error = "The UDP socket is not open";
        return false;
    }
    const sockaddr_in target = toSockaddr(to);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(SEND_WAIT_MS);
    for (;;) {
        const ssize_t sent = ::sendto(m_fd, datagram.constData(), size_t(datagram.size()), MSG_NOSIGNAL | MSG_DONTWAIT,
                                      reinterpret_cast<const sockaddr *>(&target), sizeof target);
        if (sent >= 0)
            return true;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EAGAIN && error != EWOULDBLOCK && error != ENOBUFS)
            return fail(QString("Cannot send to %1").arg(to.toString()));
        if (cancel && cancel->isCancelled()) {
            m_error = QString("Sending to %1 was cancelled").arg(to.toString());
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            m_error = QString("Cannot send to %1: the send queue stayed full").arg(to.toString());
            return false;
        }
        // EAGAIN: our own queue is full, and POLLOUT says when it has room. ENOBUFS: the device's
        // queue is, which POLLOUT does not watch: look again shortly.
        const bool ownQueue = error != ENOBUFS;
        pollfd waits[2] = {{m_fd, short(ownQueue ? POLLOUT : 0), 0}, {cancel ? cancel->descriptor() : -1, POLLIN, 0}};
        ::poll(waits, 2, ownQueue ? int(left) : int(qMin<qint64>(left, 10)));
    }
}

UdpSocket::Take UdpSocket::take(QByteArray &datagram, UdpEndpoint &from, int flags)
{
    for (;;) {
        sockaddr_in sender {};
        socklen_t length = sizeof sender;
        const ssize_t received = ::recvfrom(m_fd, datagram.data(), RECEIVE_BUFFER, MSG_TRUNC | flags,
                                            reinterpret_cast<sockaddr *>(&sender), &length);
        // Shut for reading with nothing queued: no datagram, so no sender either.
        if (received == 0 && length == 0)
            return Take::ShutDown;
        if (received >= 0) {
            datagram.resize(int(qMin<ssize_t>(received, RECEIVE_BUFFER)));
            from = fromSockaddr(sender);
            return Take::Datagram;
        }
        // EINTR too: the caller keeps its own deadline and waits again for what is left of it.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return Take::Nothing;
        // An ICMP error from an earlier send (a peer that has gone) is no reason to stop listening.
        if (errno != ECONNREFUSED) {
            fail("Cannot receive a UDP datagram");
            return Take::Failed;
        }
    }
}

UdpSocket::Wait UdpSocket::receive(int timeoutMs, QByteArray &datagram, UdpEndpoint &from, const CancelEvent *cancel)
{
    if (m_fd < 0) {
        m_error = "The UDP socket is not open";
        return Wait::Failed;
    }
    if (datagram.size() != RECEIVE_BUFFER)
        datagram.resize(RECEIVE_BUFFER);
    const Wait wait = timeoutMs != 0 && cancel == m_watchedCancel ? waitInReceive(timeoutMs, datagram, from, cancel)
                                                                   : waitInPoll(timeoutMs, datagram, from, cancel);
    if (wait != Wait::Datagram)
        datagram.resize(0);
    return wait;
}

UdpSocket::Wait UdpSocket::waitInReceive(int timeoutMs, QByteArray &datagram, UdpEndpoint &from, const CancelEvent *cancel)
{
    if (cancel && cancel->isCancelled())
        return Wait::Cancelled;
    if (!setReceiveTimeout(timeoutMs))
        return Wait::Failed;
    switch (take(datagram, from, 0)) {
    case Take::Datagram:
        return Wait::Datagram;
    case Take::Nothing:
        return cancel && cancel->isCancelled() ? Wait::Cancelled : Wait::TimedOut;
    case Take::ShutDown:
        if (cancel && cancel->isCancelled())
            return Wait::Cancelled;
        m_error = "Cannot receive a UDP datagram: the socket was shut";
        return Wait::Failed;
    case Take::Failed:
        break;
    }
    return Wait::Failed;
}

bool UdpSocket::setReceiveTimeout(int timeoutMs)
{
    const int wanted = timeoutMs < 0 ? -1 : timeoutMs;
    if (wanted == m_receiveTimeoutMs)
        return true;
    // A zero time-out is the system's "no limit".
    const timeval limit {wanted < 0 ? 0 : wanted / 1000, wanted < 0 ? 0 : (wanted % 1000) * 1000};
    if (::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0)
        return fail("Cannot set the UDP receive time-out");
    m_receiveTimeoutMs = wanted;
    return true;
}

UdpSocket::Wait UdpSocket::waitInPoll(int timeoutMs, QByteArray &datagram, UdpEndpoint &from, const CancelEvent *cancel)
{
    // A lock-step peer answers only after this call began: sleep in poll() first and take the datagram
    // when it is there, two system calls for each one received (a look before the sleep would be a third).
    const bool sleepFirst = timeoutMs != 0;
    for (;;) {
        if (sleepFirst) {
            pollfd waits[2] = {{m_fd, POLLIN, 0}, {cancel ? cancel->descriptor() : -1, POLLIN, 0}};
            const int ready = ::poll(waits, cancel ? 2 : 1, timeoutMs);
            if (ready < 0 && errno == EINTR)
                continue; // look again with the same limit; the callers keep their own deadlines
            if (ready < 0) {
                fail("Cannot wait for a UDP datagram");
                return Wait::Failed;
            }
            if (ready == 0)
                return Wait::TimedOut;
        }
        if (cancel && cancel->isCancelled())
            return Wait::Cancelled;
        switch (take(datagram, from, MSG_DONTWAIT)) {
        case Take::Datagram:
            return Wait::Datagram;
        case Take::Failed:
            return Wait::Failed;
        case Take::ShutDown:
            m_error = "Cannot receive a UDP datagram: the socket was shut";
            return Wait::Failed;
        case Take::Nothing:
            if (!sleepFirst) // only a look was asked for
                return Wait::TimedOut;
            break; // woken for an ICMP error or a datagram another reader took: sleep again
        }
    }
}
