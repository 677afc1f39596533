#include "IdIcmpClient.h"

#include <ctime>

#include <unistd.h>

#include <QDeadlineTimer>

#include "IcmpPacket.h"
#include "SocketWaiter.h"

TIdIcmpClient::TIdIcmpClient()
{
    Protocol = 1;
    ReceiveTimeout = 5000;
    m_identifier = quint16(::getpid() & 0xFFFF);
    m_lastReply.SourceAddress.clear();
}

quint32 TIdIcmpClient::tickCount()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return quint32(quint64(now.tv_sec) * 1000u + quint64(now.tv_nsec) / 1000000u);
}

void TIdIcmpClient::BuildRequest()
{
    m_sentSequence = m_sequence;
    m_request = IcmpPacket::buildRequest(m_identifier, m_sequence, tickCount());
    ++m_sequence; // wraps from 65535 to 0
}

QCoro::Task<bool> TIdIcmpClient::SendRequest()
{
    // Awaited on a line of its own: GCC 12 miscompiles a co_await inside an if condition.
    const bool sent = co_await SendToHost(Host, m_request, &m_target);
    if (!sent)
        co_return false;
    m_sent.start();
    co_return true;
}

void TIdIcmpClient::cancel()
{
    waiter()->cancel();
}

std::optional<TReplyStatus> TIdIcmpClient::takeMessage(const IcmpSocket::Message &message)
{
    IcmpPacket::Parsed parsed;
    bool checkIdentifier = true;
    if (message.from == IcmpSocket::Message::From::ErrorQueue) {
        if (message.errorType == 0)
            return std::nullopt; // a local error: no ICMP message came back
        parsed = IcmpPacket::parseError(message.errorType, message.data, message.source, message.destination,
                                        message.ttl < 0 ? 0 : message.ttl);
        checkIdentifier = false; // the kernel owns the identifier of a datagram socket
    } else if (socketKind() == IcmpSocket::Kind::Datagram) {
        parsed = IcmpPacket::parseIcmpMessage(message.data, message.source, message.ttl < 0 ? 0 : message.ttl);
        checkIdentifier = false;
    } else {
        parsed = IcmpPacket::parseIpDatagram(message.data);
    }
    // Only the answer to this request counts: other processes' pings, our own request seen on
    // loopback and stray errors reach a raw socket too.
    if (!IcmpPacket::answers(parsed, m_identifier, m_sentSequence, m_target, checkIdentifier))
        return std::nullopt;
    TReplyStatus reply;
    reply.ByteCount = parsed.byteCount;
    reply.SourceAddress = IcmpPacket::dotted(parsed.source);
    reply.IcmpType = parsed.type;
    reply.Sequence = parsed.sequence;
    reply.ReplyTtl = quint8(parsed.ttl);
    reply.Status = parsed.kind;
    // Our own clock from our own send: the stamp an echo carries back is the peer's to forge.
    reply.RoundTripMs = quint32(m_sent.elapsed());
    return reply;
}

QCoro::Task<TIdIcmpClient::Outcome> TIdIcmpClient::ReceiveReply()
{
    QDeadlineTimer deadline(qMax(0, ReceiveTimeout));
    for (;;) {
        const int left = int(deadline.remainingTime());
        const Wait ready = co_await waitReadable(left);
        if (ready == Wait::Cancelled)
            co_return Outcome::Cancelled;
        if (ready == Wait::Failed)
            co_return Outcome::Failed;
        if (ready == Wait::TimedOut || (left <= 0 && ready != Wait::Ready)) {
            TReplyStatus reply;
            reply.Sequence = m_sequence;
            reply.Status = ReplyKind::TimedOut;
            if (OnReply)
                OnReply(this, reply);
            m_lastReply = reply;
            co_return Outcome::Reported;
        }
        IcmpSocket *socket = RawSocket();
        if (!socket)
            co_return Outcome::Failed;
        while (std::optional<IcmpSocket::Message> message = socket->readPending()) {
            if (std::optional<TReplyStatus> reply = takeMessage(*message)) {
                if (OnReply)
                    OnReply(this, *reply);
                m_lastReply = *reply;
                co_return Outcome::Reported;
            }
        }
        if (socket->error() != 0) {
            fail(socket->errorString(), socket->error());
            co_return Outcome::Failed;
        }
    }
}

QCoro::Task<TIdIcmpClient::Outcome> TIdIcmpClient::Ping()
{
    waiter()->clearCancel();
    BuildRequest();
    const bool sent = co_await SendRequest();
    if (!sent)
        co_return m_cancelled ? Outcome::Cancelled : Outcome::Failed;
    const Outcome outcome = co_await ReceiveReply();
    // A failed exchange leaves the socket open for the next, which closes it.
    if (outcome != Outcome::Failed)
        closeSocket();
    co_return outcome;
}
