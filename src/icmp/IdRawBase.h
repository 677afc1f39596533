#pragma once

#include <memory>

#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include "IcmpSocket.h"
#include "SocketWaiter.h"

// The socket part of the ICMP engine: the target, the time-to-live applied to every use of the
// socket, sending one datagram and waiting for readability. The socket itself is the platform's
// IcmpSocket (datagram or raw, whichever this process may have); it is opened when first needed.
// Waits and name look-ups are coroutine suspensions on a SocketWaiter: the window's (so its Stop and
// close end them), or one of the engine's own.
class TIdRawBase {
public:
    TIdRawBase();
    virtual ~TIdRawBase();
    TIdRawBase(const TIdRawBase &) = delete;
    TIdRawBase &operator=(const TIdRawBase &) = delete;

    QString Host;
    qint32 Port = 0;            // no meaning for ICMP
    qint32 ReceiveTimeout = 0;  // ms
    qint32 Protocol = 255;      // informational: the socket is always ICMP here
    qint32 BufferSize = 8192;   // kept for the property; the engine never uses it

    qint32 TimeToLive() const { return m_timeToLive; }
    // Stores the value and applies it at once, which opens the socket when none is open.
    bool setTimeToLive(qint32 ttl);

    void setWaiter(SocketWaiter *waiter) { m_waiter = waiter; }
    SocketWaiter *waiter() const;
    void setPreferredKind(IcmpSocket::Kind kind) { m_preferredKind = kind; }

    QString errorString() const { return m_error; }
    int errorNumber() const { return m_errorNumber; }

protected:
    // The open socket with the time-to-live applied, or nullptr (see errorString()).
    IcmpSocket *RawSocket();
    // Resolves Host ("localhost" in any case is 127.0.0.1, a dotted address stands for itself, any
    // other name goes to the resolver) and sends the bytes. False on failure or cancel.
    QCoro::Task<bool> SendToHost(QString host, QByteArray data, quint32 *address);
    enum class Wait { Ready, TimedOut, Cancelled, Failed };
    QCoro::Task<Wait> waitReadable(int timeoutMs);
    void closeSocket() { m_socket.close(); }
    IcmpSocket::Kind socketKind() const { return m_socket.kind(); }
    bool fail(const QString &message, int number = 0);

    bool m_cancelled = false; // the last wait or look-up was cancelled

private:
    IcmpSocket m_socket;
    IcmpSocket::Kind m_preferredKind = IcmpSocket::Kind::None;
    qint32 m_timeToLive = 128;
    QPointer<SocketWaiter> m_waiter;
    mutable std::unique_ptr<SocketWaiter> m_ownWaiter;
    QString m_error;
    int m_errorNumber = 0;
};
