/*
 * Turns ping replies into list rows and running statistics. onReply applies the list rules first,
 * and only a reply that passes them reaches the counts, the mean and a new row. The text and
 * percentage methods read those totals without changing them, so they can be called in any order
 * between replies.
 */
#include "PingRun.h"

#include <cmath>

void PingRun::start()
{
    *this = PingRun();
}

int PingRun::roundHalfEven(double value)
{
    return int(std::nearbyint(value)); // the default rounding mode rounds halves to the even neighbour
}

QString PingRun::statusText(ReplyKind kind, bool traceroute)
{
    switch (kind) {
    case ReplyKind::Echo: return QStringLiteral("Echo");
    case ReplyKind::Error: return QStringLiteral("Error");
    case ReplyKind::TimedOut: return QStringLiteral("TimeOut");
    case ReplyKind::Unreachable: return QStringLiteral("Unreachable");
    case ReplyKind::TtlExceeded: return traceroute ? QStringLiteral("Tracing...") : QStringLiteral("TTL Exceeded");
    }
    return QStringLiteral("Error");
}

PingRun::Step PingRun::onReply(const TReplyStatus &reply, int rows, const IcmpListRules &rules)
{
    Step step;
    // The row is not removed here. The local count drops by one so that the stop rule below judges
    // the list as it will be after the caller's removal.
    if (rules.deletesFirst(rows)) {
        step.deleteFirst = true;
        --rows;
    }
    // Returning before the counters change keeps a refused reply out of the statistics, and
    // step.row stays empty.
    if (rules.stops(rows)) {
        step.stop = true;
        return step;
    }
    // Weights the old mean by the old count, so the count may only rise afterwards. With a mean of
    // 10 over 2 replies, a reply of 40 gives (2 * 10 + 40) / 3 = 20. Replies of every kind enter
    // the mean, not just echoes.
    m_averageMs = (m_replyCount * m_averageMs + double(reply.RoundTripMs)) / (m_replyCount + 1);
    ++m_replyCount;
    m_anyReply = true;
    IcmpRow row;
    row.number = QString::number(m_replyCount);
    row.ttl = QString::number(reply.ReplyTtl);
    row.host = reply.SourceAddress;
    row.status = statusText(reply.Status);
    if (reply.Status == ReplyKind::Echo) {
        ++m_okCount;
        row.time = QString::number(reply.RoundTripMs) + QStringLiteral(" ms");
    } else {
        row.time = QString::number(reply.RoundTripMs);
    }
    step.row = row;
    return step;
}

QString PingRun::averageText() const
{
    if (!m_anyReply)
        return QStringLiteral("Average Time : 0ms");
    return QStringLiteral("Average Time : %1 ms").arg(roundHalfEven(m_averageMs));
}

QString PingRun::lostText() const
{
    return QStringLiteral("Lost Packets: %1").arg(lostCount());
}

QString PingRun::totalText() const
{
    return QStringLiteral("Total Packets: %1").arg(m_replyCount);
}

QString PingRun::okText() const
{
    return QStringLiteral("OK Packets : %1").arg(m_okCount);
}

int PingRun::lostPercent() const
{
    // Half-even rounding keeps this and okPercent adding up to 100: 1 lost of 8 is 12.5, which
    // gives 12, and 7 answered is 87.5, which gives 88.
    return m_replyCount == 0 ? 0 : roundHalfEven(100.0 * lostCount() / m_replyCount);
}

int PingRun::okPercent() const
{
    return m_replyCount == 0 ? 0 : roundHalfEven(100.0 * m_okCount / m_replyCount);
}
