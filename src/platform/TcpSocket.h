#pragma once

#include <optional>

#include <QtGlobal>

#include "SocketAddress.h"

// IPv4 TCP sockets behind the handles of SocketTable. Every socket is non-blocking for its whole life
// and close-on-exec; sends never raise SIGPIPE. Calls never wait: a call that would block fails with
// WSAEWOULDBLOCK and the caller waits through a SocketWaiter or a PollWaiter. Every failing call returns -1 (or
// false / nothing) and leaves the Windows Sockets number in WsaError::last(); a stale handle fails
// with WSAENOTSOCK.
class TcpSocket {
public:
    static int create();

    // Starts a connection; true when it is under way (or already made). The address 0.0.0.0 and port
    // 0 are refused with WSAEADDRNOTAVAIL, as Windows Sockets does: on Linux 0.0.0.0 would reach this
    // machine.
    static bool startConnect(int handle, const SocketAddress &to);
    // The socket's pending error (SO_ERROR) as a Windows number, 0 when there is none.
    static int pendingError(int handle);
    // After the connect event: true when the socket is connected; records the peer in the table.
    static bool finishConnect(int handle);

    // One send of at most `size` bytes; returns how many went out (possibly fewer), or -1.
    static qint64 send(int handle, const char *data, qint64 size);
    // Returns the byte count, 0 when the peer has closed, or -1 (WSAEWOULDBLOCK: nothing there yet).
    static qint64 receive(int handle, char *buffer, qint64 size);
    static qint64 peek(int handle, char *buffer, qint64 size);

    // A listening socket bound to `local` (port 0: the system picks one).
    static int listen(const SocketAddress &local, int backlog = 1);
    // Takes one waiting connection (accept4, non-blocking); records and reports its peer.
    static int accept(int listening, SocketAddress *peer = nullptr);

    static bool close(int handle); // false for a stale handle
    static bool isOpen(int handle);

    static std::optional<SocketAddress> localAddress(int handle);
    static std::optional<SocketAddress> peerAddress(int handle);  // asks the system now
    static std::optional<SocketAddress> recordedPeer(int handle); // what the table recorded
};
