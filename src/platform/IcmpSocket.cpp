/*
 * Gives ping and traceroute one non-blocking ICMP socket of either of two kinds. open() picks and
 * prepares it, sendTo() sends a message the caller has built, and readPending() turns what came
 * back into a Message. On a datagram socket, ICMP errors about sent requests wait on the error
 * queue, while a raw socket receives them as ordinary packets, so reading depends on m_kind.
 * Failures pass through fail(), and close() resets the object so that it can be opened again.
 */
#include "IcmpSocket.h"

#include <cerrno>

#include <arpa/inet.h>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include "SocketTable.h"
#include "SystemError.h"
#include "WsaError.h"

namespace {

constexpr int BUFFER_SIZE = 1024;

bool isDeferredError(int error)
{
    // A datagram socket with IP_RECVERR also reports an ICMP error once through recv(); the error
    // queue holds the same error with its details, so the plain report is dropped.
    return error == ECONNREFUSED || error == EHOSTUNREACH || error == ENETUNREACH || error == EHOSTDOWN
        || error == EPROTO || error == EMSGSIZE || error == ENOPROTOOPT;
}

sockaddr_in addressOf(quint32 address)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    return to;
}

// One recvmsg() with room for the address and the control messages; calls `onControl` for each.
template <class OnControl>
ssize_t receiveOne(int fd, int flags, QByteArray *data, sockaddr_in *address, OnControl onControl)
{
    char buffer[BUFFER_SIZE];
    char control[512];
    iovec io{buffer, sizeof buffer};
    msghdr header{};
    header.msg_name = address;
    header.msg_namelen = sizeof *address;
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    const ssize_t count = ::recvmsg(fd, &header, flags | MSG_DONTWAIT);
    if (count < 0)
        return count;
    *data = QByteArray(buffer, int(count));
    for (cmsghdr *c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c))
        onControl(c);
    return count;
}

// Copied with memcpy because control data is not promised to be aligned for an int.
int ttlOf(const cmsghdr *c)
{
    int ttl = 0;
    std::memcpy(&ttl, CMSG_DATA(c), sizeof ttl);
    return ttl;
}

} // namespace

IcmpSocket::~IcmpSocket()
{
    close();
}

bool IcmpSocket::fail(int errnoValue, const QString &what)
{
    m_error = WsaError::setLastFromErrno(errnoValue);
    m_errorString = QStringLiteral("%1: %2").arg(what, SystemError::text(errnoValue));
    return false;
}

bool IcmpSocket::open(Kind preferred)
{
    close();
    m_error = 0;
    m_errorString.clear();
    // With None the order is datagram, then raw, and the loop may run twice. A named kind is tried
    // alone: Raw makes order[0] Raw and the loop stops after one pass, so the caller never gets
    // the other kind unasked.
    const Kind order[2] = {preferred == Kind::Raw ? Kind::Raw : Kind::Datagram,
                           preferred == Kind::Raw ? Kind::Datagram : Kind::Raw};
    int lastErrno = EPERM;
    for (int i = 0; i < (preferred == Kind::None ? 2 : 1); ++i) {
        const int type = order[i] == Kind::Raw ? SOCK_RAW : SOCK_DGRAM;
        const int fd = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd < 0) {
            // Kept from the latest failed attempt, so when both kinds are refused the raw socket's
            // reason is the one reported.
            lastErrno = errno;
            continue;
        }
        m_fd = fd;
        m_kind = order[i];
        break;
    }
    if (m_fd < 0) {
        fail(lastErrno, QStringLiteral("Cannot open an ICMP socket"));
        // A refusal for lack of rights gets the text that tells the user how to grant them; the
        // code stored by fail() stays.
        if (lastErrno == EPERM || lastErrno == EACCES)
            m_errorString = unavailableMessage();
        return false;
    }
    // The options bring ICMP errors to the error queue and the TTL of replies in as control data.
    // Binding to port 0 lets the kernel choose the echo identifier, which getsockname() returns in
    // the port field. The kernel writes that identifier into outgoing requests, so replies carry
    // m_boundId whatever the caller put there.
    if (m_kind == Kind::Datagram) {
        const int on = 1;
        sockaddr_in any = addressOf(INADDR_ANY);
        socklen_t length = sizeof any;
        if (::setsockopt(m_fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on) != 0
            || ::setsockopt(m_fd, IPPROTO_IP, IP_RECVTTL, &on, sizeof on) != 0
            || ::bind(m_fd, reinterpret_cast<sockaddr *>(&any), sizeof any) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&any), &length) != 0) {
            // Saved before close(), whose own system calls may overwrite errno.
            const int error = errno;
            close();
            return fail(error, QStringLiteral("Cannot prepare the ICMP socket"));
        }
        m_boundId = ntohs(any.sin_port);
    }
    m_handle = SocketTable::instance().add(m_fd);
    return true;
}

bool IcmpSocket::setTimeToLive(int ttl)
{
    if (m_fd < 0)
        return fail(EBADF, QStringLiteral("No ICMP socket"));
    if (::setsockopt(m_fd, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl) != 0)
        return fail(errno, QStringLiteral("Cannot set the time-to-live %1").arg(ttl));
    return true;
}

bool IcmpSocket::sendTo(quint32 address, const QByteArray &icmpMessage)
{
    if (m_fd < 0)
        return fail(EBADF, QStringLiteral("No ICMP socket"));
    const sockaddr_in to = addressOf(address);
    const ssize_t sent = ::sendto(m_fd, icmpMessage.constData(), size_t(icmpMessage.size()), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr *>(&to), sizeof to);
    if (sent < 0)
        return fail(errno, QStringLiteral("Cannot send the echo request"));
    if (sent != icmpMessage.size())
        return fail(EMSGSIZE, QStringLiteral("The echo request went out incomplete"));
    return true;
}

std::optional<IcmpSocket::Message> IcmpSocket::readPending()
{
    // Cleared on each call so that an empty result can be told apart: m_error still 0 means there
    // was nothing to hand over, any other value that receiving failed.
    m_error = 0;
    if (m_fd < 0)
        return std::nullopt;
    // The error queue goes first because it holds the details of an error, while a plain receive
    // would report just its errno. Raw sockets skip it, as open() does not turn IP_RECVERR on for
    // them.
    if (m_kind == Kind::Datagram) {
        if (std::optional<Message> queued = readErrorQueue())
            return queued;
    }
    return readSocket();
}

std::optional<IcmpSocket::Message> IcmpSocket::readErrorQueue()
{
    Message message;
    message.from = Message::From::ErrorQueue;
    sockaddr_in target{};
    bool fromIcmp = false;
    // On the error queue the data is the request that was sent and the address is where it was
    // going, not who answered. When a router reports time exceeded (type 11, code 0), source
    // becomes the router, from the offender address, and destination stays the traced host.
    const ssize_t count = receiveOne(m_fd, MSG_ERRQUEUE, &message.data, &target, [&](const cmsghdr *c) {
        if (c->cmsg_level != IPPROTO_IP)
            return;
        if (c->cmsg_type == IP_TTL) {
            message.ttl = ttlOf(c);
            return;
        }
        if (c->cmsg_type != IP_RECVERR)
            return;
        const auto *error = reinterpret_cast<const sock_extended_err *>(CMSG_DATA(c));
        if (error->ee_origin != SO_EE_ORIGIN_ICMP)
            return; // a local error (no route, message too long): no ICMP message came back for it
        fromIcmp = true;
        message.errorType = error->ee_type;
        message.errorCode = error->ee_code;
        const auto *offender = reinterpret_cast<const sockaddr_in *>(SO_EE_OFFENDER(error));
        if (offender->sin_family == AF_INET)
            message.source = ntohl(offender->sin_addr.s_addr);
    });
    if (count < 0)
        return std::nullopt;
    message.destination = ntohl(target.sin_addr.s_addr);
    // A local error is still returned, with type and source 0, so the caller can see from the data
    // which request it concerns.
    if (!fromIcmp) {
        message.errorType = 0;
        message.source = 0;
    }
    return message;
}

std::optional<IcmpSocket::Message> IcmpSocket::readSocket()
{
    Message message;
    sockaddr_in from{};
    const ssize_t count = receiveOne(m_fd, 0, &message.data, &from, [&](const cmsghdr *c) {
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TTL)
            message.ttl = ttlOf(c);
    });
    if (count < 0) {
        const int error = errno;
        // The first three values mean no message could be read just now, and deferred errors are
        // left to the queue; none of them sets m_error.
        if (error != EAGAIN && error != EWOULDBLOCK && error != EINTR && !isDeferredError(error))
            fail(error, QStringLiteral("Cannot receive the reply"));
        return std::nullopt;
    }
    message.source = ntohl(from.sin_addr.s_addr);
    return message;
}

void IcmpSocket::close()
{
    if (m_fd < 0)
        return;
    // Waiters are told while the descriptor is still open, so they stop watching it before its
    // number can be reused by another socket. The fields are reset afterwards, which makes a
    // second close(), such as the destructor's, do nothing.
    SocketTable::instance().notifyClosing(m_handle);
    SocketTable::instance().take(m_handle);
    ::shutdown(m_fd, SHUT_WR);
    ::close(m_fd);
    m_fd = -1;
    m_handle = -1;
    m_kind = Kind::None;
    m_boundId = 0;
}

bool IcmpSocket::available()
{
    // Opening a real socket tests the rights the system actually grants; the destructor closes it
    // on return.
    IcmpSocket probe;
    return probe.open();
}

namespace {

// The path as a shell word, so the setcap line can be pasted as it stands.
QString shellWord(const QString &path)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+-]+$"));
    if (plain.match(path).hasMatch())
        return path;
    // A single quote cannot stand inside single quotes, so each one closes the quoting, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    return QLatin1Char('\'') + QString(path).replace(QLatin1Char('\''), QLatin1String("'\\''")) + QLatin1Char('\'');
}

} // namespace

QString IcmpSocket::unavailableMessage()
{
    return QCoreApplication::translate(
               "IcmpSocket",
               "Ping and Traceroute need an ICMP socket, and this system gives this program neither kind.\n"
               "Either allow unprivileged ICMP sockets for your group, for example:\n"
               "    sysctl -w net.ipv4.ping_group_range=\"0 2147483647\"\n"
               "or give the program the raw-socket capability:\n"
               "    setcap cap_net_raw+ep %1")
        .arg(shellWord(QCoreApplication::applicationFilePath()));
}
