/*
 * Wraps the Linux socket calls so that callers hold table handles instead of descriptors and read
 * errors as Windows Sockets numbers. A client goes through create(), startConnect(), a wait for
 * the connect event, pendingError() and finishConnect(); a server goes through listen() and
 * accept(). Both then send and receive until close(), which tells the table's observers before the
 * descriptor goes.
 */
#include "TcpSocket.h"

#include <cerrno>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "SocketTable.h"
#include "WsaError.h"

namespace {

// The descriptor of a handle, or -1 with WSAENOTSOCK as the last error.
int descriptorOf(int handle)
{
    const int descriptor = SocketTable::instance().descriptor(handle);
    if (descriptor < 0)
        WsaError::setLast(WsaError::WSAENOTSOCK);
    return descriptor;
}

// Both flags are given to socket() itself, so there is no moment at which a process started by
// another thread could inherit the descriptor.
int newDescriptor()
{
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (descriptor < 0)
        WsaError::setLastFromErrno(errno);
    return descriptor;
}

// size should be above 0: on a stream socket a zero-length recv returns 0, the same answer as a
// closed peer.
qint64 receiveWith(int handle, char *buffer, qint64 size, int flags)
{
    const int descriptor = descriptorOf(handle);
    if (descriptor < 0)
        return -1;
    ssize_t received;
    // A signal can interrupt the call before any byte has moved; that is no error of the socket,
    // so the call is repeated.
    do {
        received = ::recv(descriptor, buffer, size_t(size), flags);
    } while (received < 0 && errno == EINTR);
    if (received < 0)
        WsaError::setLastFromErrno(errno);
    return received;
}

// getsockname or getpeername of a handle's descriptor.
std::optional<SocketAddress> askAddress(int handle, int (*ask)(int, sockaddr *, socklen_t *))
{
    const int descriptor = descriptorOf(handle);
    if (descriptor < 0)
        return std::nullopt;
    sockaddr_in address {};
    socklen_t length = sizeof address;
    if (ask(descriptor, reinterpret_cast<sockaddr *>(&address), &length) < 0) {
        WsaError::setLastFromErrno(errno);
        return std::nullopt;
    }
    return SocketAddress::fromSockaddr(address);
}

} // namespace

int TcpSocket::create()
{
    const int descriptor = newDescriptor();
    return descriptor < 0 ? -1 : SocketTable::instance().add(descriptor);
}

bool TcpSocket::startConnect(int handle, const SocketAddress &to)
{
    const int descriptor = descriptorOf(handle);
    if (descriptor < 0)
        return false;
    if (to.address() == 0 || to.port() == 0) {
        WsaError::setLast(WsaError::WSAEADDRNOTAVAIL);
        return false;
    }
    const sockaddr_in address = to.toSockaddr();
    int result;
    do {
        result = ::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    } while (result < 0 && errno == EINTR);
    // A non-blocking connect normally gets no further than EINPROGRESS here. Whether it succeeded
    // shows later, through pendingError() and finishConnect().
    if (result == 0 || errno == EINPROGRESS)
        return true;
    WsaError::setLastFromErrno(errno);
    return false;
}

int TcpSocket::pendingError(int handle)
{
    const int descriptor = descriptorOf(handle);
    if (descriptor < 0)
        return WsaError::WSAENOTSOCK;
    int error = 0;
    socklen_t length = sizeof error;
    // Reading SO_ERROR also clears it in the kernel, so a second call after a failed connection
    // can return 0. Keep the first answer.
    if (::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) < 0)
        return WsaError::fromErrno(errno);
    return WsaError::fromErrno(error);
}

bool TcpSocket::finishConnect(int handle)
{
    // getpeername succeeds only on a connected socket, so one call both tests the connection and
    // supplies the address to record.
    const std::optional<SocketAddress> peer = peerAddress(handle);
    if (!peer)
        return false;
    SocketTable::instance().setPeer(handle, *peer);
    return true;
}

qint64 TcpSocket::send(int handle, const char *data, qint64 size)
{
    const int descriptor = descriptorOf(handle);
    if (descriptor < 0)
        return -1;
    ssize_t sent;
    do {
        // MSG_NOSIGNAL turns a write to a broken connection into EPIPE instead of a signal that
        // would end the process. The count may fall short: offered 1000 bytes with room for 600,
        // it can return 600, and the caller must send the other 400.
        sent = ::send(descriptor, data, size_t(size), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0)
        WsaError::setLastFromErrno(errno);
    return sent;
}

qint64 TcpSocket::receive(int handle, char *buffer, qint64 size)
{
    return receiveWith(handle, buffer, size, 0);
}

qint64 TcpSocket::peek(int handle, char *buffer, qint64 size)
{
    // MSG_PEEK leaves the bytes queued, so the next receive() gets them again.
    return receiveWith(handle, buffer, size, MSG_PEEK | MSG_DONTWAIT);
}

int TcpSocket::listen(const SocketAddress &local, int backlog)
{
    const int descriptor = newDescriptor();
    if (descriptor < 0)
        return -1;
    const sockaddr_in address = local.toSockaddr();
    if (::bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) < 0
        || ::listen(descriptor, backlog) < 0) {
        // Taken before close(), which may change errno. The descriptor has no handle yet, so it is
        // closed directly and no observer needs to hear of it.
        WsaError::setLastFromErrno(errno);
        ::close(descriptor);
        return -1;
    }
    return SocketTable::instance().add(descriptor);
}

int TcpSocket::accept(int listening, SocketAddress *peer)
{
    const int descriptor = descriptorOf(listening);
    if (descriptor < 0)
        return -1;
    sockaddr_in address {};
    socklen_t length = sizeof address;
    int accepted;
    do {
        // On Linux an accepted socket does not inherit the listening socket's non-blocking flag,
        // so both flags are asked for again.
        accepted = ::accept4(descriptor, reinterpret_cast<sockaddr *>(&address), &length,
                             SOCK_NONBLOCK | SOCK_CLOEXEC);
    } while (accepted < 0 && errno == EINTR);
    if (accepted < 0) {
        WsaError::setLastFromErrno(errno);
        return -1;
    }
    const int handle = SocketTable::instance().add(accepted);
    const SocketAddress from = SocketAddress::fromSockaddr(address);
    SocketTable::instance().setPeer(handle, from);
    if (peer)
        *peer = from;
    return handle;
}

bool TcpSocket::close(int handle)
{
    SocketTable &table = SocketTable::instance();
    if (!table.contains(handle)) {
        WsaError::setLast(WsaError::WSAENOTSOCK);
        return false;
    }
    // Observers hear of it while the descriptor is still open, so a notifier is gone before the
    // system can give the same number to a new socket.
    table.notifyClosing(handle);
    // Out of the table before the descriptor is closed, so that the old handle cannot reach a
    // later socket with the same number.
    const int descriptor = table.take(handle);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

bool TcpSocket::isOpen(int handle)
{
    return SocketTable::instance().contains(handle);
}

std::optional<SocketAddress> TcpSocket::localAddress(int handle)
{
    return askAddress(handle, ::getsockname);
}

std::optional<SocketAddress> TcpSocket::peerAddress(int handle)
{
    return askAddress(handle, ::getpeername);
}

// The address stored by accept() or finishConnect(). Unlike peerAddress() it does not ask the
// system, which can no longer tell once the connection is gone.
std::optional<SocketAddress> TcpSocket::recordedPeer(int handle)
{
    return SocketTable::instance().peer(handle);
}
