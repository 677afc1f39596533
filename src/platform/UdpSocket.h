#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "UdpEndpoint.h"

class CancelEvent;

// One IPv4 UDP socket over POSIX: non-blocking and close-on-exec for its whole life, bound when
// opened. A receive waits in poll() for a datagram, a time-out or a cancel request, and always takes
// the whole datagram (up to the largest UDP payload), so an oversized one is seen, never cut.
// One socket is used by one thread at a time.
class UdpSocket {
public:
    enum class Wait { Datagram, TimedOut, Cancelled, Failed };

    // The largest payload an IPv4 UDP datagram can carry is 65507 bytes; 64 KiB holds any.
    static constexpr int RECEIVE_BUFFER = 65536;

    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket &) = delete;
    UdpSocket &operator=(const UdpSocket &) = delete;

    // Creates the socket and binds it to address:port (port 0: one the system picks).
    bool open(std::uint32_t address = UdpEndpoint::ANY, std::uint16_t port = 0);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    UdpEndpoint localEndpoint() const;
    int descriptor() const { return m_fd; } // for a poll() over several sockets

    // A full send queue (EAGAIN, ENOBUFS) is waited out for up to SEND_WAIT_MS, but not past `cancel`.
    static constexpr int SEND_WAIT_MS = 2000;
    bool sendTo(const QByteArray &datagram, const UdpEndpoint &to, const CancelEvent *cancel = nullptr);
    // Waits up to timeoutMs (0: only looks; negative: no limit). On Datagram, `datagram` and `from`
    // hold what came; a datagram of zero bytes is reported like any other.
    Wait receive(int timeoutMs, QByteArray &datagram, UdpEndpoint &from, const CancelEvent *cancel = nullptr);

    QString errorString() const { return m_error; }

private:
    bool fail(const QString &what);
    enum class Take { Datagram, Nothing, Failed };
    Take take(QByteArray &datagram, UdpEndpoint &from);

    int m_fd = -1;
    QString m_error;
};
