#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "UdpEndpoint.h"

class CancelEvent;

// One IPv4 UDP socket over POSIX, close-on-exec and bound when opened. Every send and every look is
// made without blocking. A receive waits for a datagram, a time-out or a cancel request: in recv()
// alone, with a receive time-out, when no cancel is given or the socket watches the one given (one
// system call for each datagram, which a lock-step transfer makes once a block); in poll() on the
// socket and the cancel's descriptor otherwise. It always takes the whole datagram (up to the largest
// UDP payload), so an oversized one is seen, never cut. One socket is used by one thread at a time.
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

    // While it lives, `cancel` wakes this socket's receive blocked in recv() (CancelEvent::watchSocket).
    class CancelWatch {
    public:
        CancelWatch(UdpSocket &socket, const CancelEvent *cancel);
        ~CancelWatch();
        CancelWatch(const CancelWatch &) = delete;
        CancelWatch &operator=(const CancelWatch &) = delete;

    private:
        UdpSocket &m_socket;
    };

private:
    bool fail(const QString &what);
    enum class Take { Datagram, Nothing, ShutDown, Failed };
    Take take(QByteArray &datagram, UdpEndpoint &from, int flags);
    Wait waitInReceive(int timeoutMs, QByteArray &datagram, UdpEndpoint &from, const CancelEvent *cancel);
    Wait waitInPoll(int timeoutMs, QByteArray &datagram, UdpEndpoint &from, const CancelEvent *cancel);
    bool setReceiveTimeout(int timeoutMs);
    void unwatchCancel();

    int m_fd = -1;
    const CancelEvent *m_watchedCancel = nullptr;
    int m_receiveTimeoutMs = -1; // as last set on the socket; -1: none, the system's default
    QString m_error;
};
