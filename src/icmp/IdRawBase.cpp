/*
 * Carries one datagram from host name to socket and then waits for something to read, on behalf of
 * a derived client. SendToHost resolves the target, gets the socket through RawSocket and sends;
 * waitReadable then suspends on that same open socket, so a send has to come first. Failures pass
 * through fail, which keeps the text and number for the caller, while a cancel only sets
 * m_cancelled.
 */
#include "IdRawBase.h"

#include "SocketAddress.h"
#include "SocketWaiter.h"
#include "WsaError.h"

TIdRawBase::TIdRawBase() = default;

TIdRawBase::~TIdRawBase()
{
    m_socket.close();
}

SocketWaiter *TIdRawBase::waiter() const
{
    // The pointer is a QPointer, so it turns null if the window's waiter is destroyed, and the
    // engine then falls back to its own.
    if (m_waiter)
        return m_waiter;
    if (!m_ownWaiter) {
        m_ownWaiter = std::make_unique<SocketWaiter>();
        m_ownWaiter->setTimeoutCancels(false); // a probe's time-out is its answer, not a cancel
    }
    return m_ownWaiter.get();
}

bool TIdRawBase::fail(const QString &message, int number)
{
    // Nothing here clears these on success, so they describe the last failure, not necessarily the
    // last call. The constant false lets callers report and return in one statement.
    m_error = message;
    m_errorNumber = number;
    return false;
}

IcmpSocket *TIdRawBase::RawSocket()
{
    // Linux refuses IP_TTL 0 with "Invalid argument"; say what it means instead.
    if (m_timeToLive < 1 || m_timeToLive > 255) {
        fail(QStringLiteral("A time-to-live of %1 cannot be sent: a probe leaves this computer only with a TTL "
                            "from 1 to 255. Set the TTL to a value in that range.")
                 .arg(m_timeToLive),
             WsaError::WSAEINVAL);
        return nullptr;
    }
    if (!m_socket.isOpen() && !m_socket.open(m_preferredKind)) {
        fail(m_socket.errorString(), m_socket.error());
        return nullptr;
    }
    // Applied on every call, so a reused socket also picks up a changed value.
    if (!m_socket.setTimeToLive(m_timeToLive)) {
        fail(m_socket.errorString(), m_socket.error());
        return nullptr;
    }
    return &m_socket;
}

bool TIdRawBase::setTimeToLive(qint32 ttl)
{
    // Stored before the range check: after 300 this returns false, and later sends fail too until
    // a value from 1 to 255 is set.
    m_timeToLive = ttl;
    return RawSocket() != nullptr;
}

QCoro::Task<bool> TIdRawBase::SendToHost(QString host, QByteArray data, quint32 *address)
{
    m_cancelled = false;
    std::optional<SocketAddress> to;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        to = SocketAddress::parse(QStringLiteral("127.0.0.1"));
    else
        to = SocketAddress::parse(host.trimmed());
    if (!to) {
        HostLookup answer;
        // The look-up has its own ReceiveTimeout, apart from the reply wait: with 5000, a slow
        // name can take nearly 5 s before the reply wait begins.
        const WaitResult looked =
            co_await waiter()->lookUp(host.trimmed(), ReceiveTimeout > 0 ? ReceiveTimeout : 0, &answer);
        if (looked.outcome == WaitOutcome::Cancelled) {
            m_cancelled = true;
            co_return false;
        }
        if (looked.outcome == WaitOutcome::TimedOut)
            co_return fail(QStringLiteral("The look-up of \"%1\" timed out. Check the host name.").arg(host),
                           WsaError::WSATRY_AGAIN);
        if (!answer.ok() || !answer.address) {
            // A look-up can end without an error number yet give no address; that counts as host
            // not found.
            const int error = answer.error ? answer.error : int(WsaError::WSAHOST_NOT_FOUND);
            co_return fail(QStringLiteral("Host \"%1\" was not found (error %2). Check the host name.").arg(host).arg(error),
                           error);
        }
        to = answer.address;
    }
    IcmpSocket *socket = RawSocket();
    if (!socket)
        co_return false;
    if (!socket->sendTo(to->address(), data))
        co_return fail(socket->errorString(), socket->error());
    *address = to->address();
    co_return true;
}

QCoro::Task<TIdRawBase::Wait> TIdRawBase::waitReadable(int timeoutMs)
{
    if (!m_socket.isOpen())
        co_return Wait::Failed;
    // With no time left the socket is not polled, even if data is already queued.
    if (timeoutMs <= 0)
        co_return Wait::TimedOut;
    const WaitResult result =
        co_await waiter()->waitFor(m_socket.handle(), SocketEvent::Read | SocketEvent::Close, timeoutMs);
    switch (result.outcome) {
    case WaitOutcome::Event: co_return Wait::Ready; // Close here only means an error waits to be read
    case WaitOutcome::TimedOut: co_return Wait::TimedOut;
    case WaitOutcome::Cancelled: m_cancelled = true; co_return Wait::Cancelled;
    case WaitOutcome::Failed: break;
    }
    fail(QStringLiteral("Cannot wait for the reply (error %1)").arg(result.error), result.error);
    co_return Wait::Failed;
}
