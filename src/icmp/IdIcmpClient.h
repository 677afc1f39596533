#pragma once

#include <functional>

#include <QByteArray>
#include <QElapsedTimer>

#include "IdRawClient.h"
#include "TReplyStatus.h"

// One ICMP echo exchange per Ping() (a coroutine): builds the 52-byte request, sends it to Host with the current
// time-to-live, waits up to ReceiveTimeout for the answer to this very request (echo reply, time
// exceeded or unreachable quoting it; anything else that arrives meanwhile is passed over), and
// hands the record to OnReply before Ping completes. The round trip is timed from the send on the
// monotonic clock. The socket is closed after each exchange.
class TIdIcmpClient : public TIdRawClient {
public:
    using TOnReplyEvent = std::function<void(TIdIcmpClient *sender, const TReplyStatus &reply)>;

    enum class Outcome { Reported, Cancelled, Failed };

    TIdIcmpClient();

    QCoro::Task<Outcome> Ping();
    // Ends a Ping under way without a report (the window stopped or closes).
    void cancel();

    TOnReplyEvent OnReply;
    const TReplyStatus &LastReply() const { return m_lastReply; }
    quint16 sequence() const { return m_sequence; }
    void setSequence(quint16 sequence) { m_sequence = sequence; }
    quint16 identifier() const { return m_identifier; }

    // Monotonic milliseconds, the time stamp carried in each request.
    static quint32 tickCount();

protected:
    void BuildRequest();
    QCoro::Task<bool> SendRequest();
    QCoro::Task<Outcome> ReceiveReply();

private:
    std::optional<TReplyStatus> takeMessage(const IcmpSocket::Message &message);

    QByteArray m_request;
    quint16 m_sequence = 0;
    quint16 m_identifier = 0;
    quint16 m_sentSequence = 0;
    QElapsedTimer m_sent; // monotonic, started when the request has gone out
    quint32 m_target = 0;
    TReplyStatus m_lastReply;
};
