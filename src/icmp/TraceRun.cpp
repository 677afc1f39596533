/*
 * Decides what one answer means for a trace: whether it makes a row, and whether the trace ends.
 * The list rules come first, then the kind of reply, then the hop limit. The caller carries out
 * the returned step and advances the next time-to-live afterwards.
 */
#include "TraceRun.h"

#include "PingRun.h"

TraceRun::Step TraceRun::onReply(const TReplyStatus &reply, int rows, const IcmpListRules &rules, int maxHops)
{
    Step step;
    if (rules.deletesFirst(rows)) {
        step.deleteFirst = true;
        --rows;
    }
    if (rules.stops(rows)) {
        step.dropped = true;
        step.end = true;
        return step;
    }
    ++m_hopCount;
    IcmpRow row;
    row.number = QString::number(m_hopCount);
    row.ttl = QString::number(reply.ReplyTtl);
    row.host = reply.SourceAddress;
    if (reply.Status == ReplyKind::Echo) {
        row.time = QString::number(reply.RoundTripMs);
        row.status = QStringLiteral("Echo");
        step.end = true;
    } else {
        row.time = QStringLiteral("0");
        row.status = PingRun::statusText(reply.Status, true);
        step.end = reply.Status != ReplyKind::TtlExceeded;
        // m_nextTtl still belongs to the probe being answered, because probeReturned() runs after
        // this handler. With a maximum of 30, the router answering probe 30 gets \"TTL Exceeded\"
        // instead of \"Tracing...\" and ends the trace.
        if (reply.Status == ReplyKind::TtlExceeded && m_nextTtl >= maxHops) {
            row.status = QStringLiteral("TTL Exceeded");
            step.end = true;
        }
    }
    step.row = row;
    return step;
}
