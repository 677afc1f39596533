#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

#include "Result.h"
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

    bool sendTo(const QByteArray &datagram, const UdpEndpoint &to);
    // Waits up to timeoutMs (0: only looks; negative: no limit). On Datagram, `datagram` and `from`
    // hold what came; a datagram of zero bytes is reported like any other.
    Wait receive(int timeoutMs, QByteArray &datagram, UdpEndpoint &from, const CancelEvent *cancel = nullptr);

    QString errorString() const { return m_error; }

    // A dotted IPv4 address ("127.0.0.1"), strictly: a host name is not an address.
    static std::optional<std::uint32_t> parseAddress(const QString &text);
    // The address itself when `host` is one, else the first IPv4 address the resolver gives.
    static Result<std::uint32_t> lookUpHost(const QString &host);

private:
    bool fail(const QString &what);

    int m_fd = -1;
    QString m_error;
};
