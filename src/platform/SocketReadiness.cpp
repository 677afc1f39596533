/*
 * Translates between Windows Sockets events and the readable and writable states a descriptor can
 * be watched for. A waiter calls target() first to learn what to watch, then derive() after each
 * wake-up to learn what it meant, and waits again when derive() gives nothing.
 */
#include "SocketReadiness.h"

#include "SocketTable.h"
#include "TcpSocket.h"
#include "WsaError.h"

namespace SocketReadiness {

std::optional<WaitResult> derive(int handle, SocketEvents events, bool readable, bool writable)
{
    // Connect is tested first and excludes the rest: a finished connect shows as readiness whether
    // it worked or not, and only the pending error tells which.
    if (events & SocketEvent::Connect)
        return WaitResult::of(SocketEvent::Connect, TcpSocket::pendingError(handle));
    if (readable) {
        if (events & SocketEvent::Accept)
            return WaitResult::of(SocketEvent::Accept);
        // Peeking leaves the byte in the socket for the real read. A count of 0 is an orderly end
        // of the connection; an error other than would-block is reported as Close with its number.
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

Target target(int handle, SocketEvents events)
{
    Target target;
    target.descriptor = SocketTable::instance().descriptor(handle);
    if (target.descriptor < 0) {
        target.error = WsaError::WSAENOTSOCK;
        return target;
    }
    // A connection that ends makes its socket readable, so Close is watched in the read direction;
    // a connect that finishes makes it writable.
    target.read = events & (SocketEvent::Read | SocketEvent::Accept | SocketEvent::Close);
    target.write = events & (SocketEvent::Write | SocketEvent::Connect);
    if (!target.read && !target.write)
        target.error = WsaError::WSAEINVAL;
    return target;
}

} // namespace SocketReadiness
