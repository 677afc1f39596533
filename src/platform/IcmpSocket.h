#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

// The ICMP socket Ping and Traceroute send their echo requests on. Linux offers two kinds:
//  - the unprivileged ICMP datagram socket ("ping socket"), allowed to the groups in
//    net.ipv4.ping_group_range: the kernel fills in the identifier, hands back only the replies to
//    that identifier, without IP header, and queues time exceeded / unreachable on the error queue
//    (IP_RECVERR);
//  - the raw ICMP socket, for a process with CAP_NET_RAW: every ICMP datagram that reaches the host
//    arrives, IP header included, errors among them.
// open() takes the first kind it can have. The descriptor is non-blocking and close-on-exec; it is
// registered in the SocketTable so the usual waiters can watch it (handle()).
class IcmpSocket {
public:
    enum class Kind { None, Datagram, Raw };

    // One message read from the socket.
    struct Message {
        enum class From { Socket, ErrorQueue };
        From from = From::Socket;
        // Raw: the whole IP datagram. Datagram socket: the ICMP message without IP header.
        // Error queue: the part of our own request that the error quoted back.
        QByteArray data;
        quint32 source = 0;     // host order; for the error queue, the host that sent the error
        quint32 destination = 0; // error queue only: where the failed request was going
        int ttl = -1;           // IP time-to-live of the received datagram where the kernel told it
        quint8 errorType = 0;   // error queue only: ICMP type and code of the error
        quint8 errorCode = 0;
    };

    IcmpSocket() = default;
    ~IcmpSocket();
    IcmpSocket(const IcmpSocket &) = delete;
    IcmpSocket &operator=(const IcmpSocket &) = delete;

    // Opens a socket of the preferred kind, or of the first kind available when None.
    bool open(Kind preferred = Kind::None);
    bool isOpen() const { return m_fd >= 0; }
    Kind kind() const { return m_kind; }
    int handle() const { return m_handle; }
    // The identifier the kernel gives requests on a datagram socket (it replaces ours).
    quint16 boundIdentifier() const { return m_boundId; }

    bool setTimeToLive(int ttl);
    bool sendTo(quint32 address, const QByteArray &icmpMessage);
    // One pending message, error queue first; nothing when none waits (or on failure: see error()).
    std::optional<Message> readPending();
    void close();

    int error() const { return m_error; }        // Windows Sockets number of the last failure
    QString errorString() const { return m_errorString; }

    // Whether any ICMP socket can be had by this process; used for a single clear message.
    static bool available();
    static QString unavailableMessage();

private:
    bool fail(int errnoValue, const QString &what);
    std::optional<Message> readErrorQueue();
    std::optional<Message> readSocket();

    int m_fd = -1;
    int m_handle = -1;
    Kind m_kind = Kind::None;
    quint16 m_boundId = 0;
    int m_error = 0;
    QString m_errorString;
};
