/*
 * Checks the bookkeeping of ping and trace runs without a network: reply() builds canned replies,
 * PingRun or TraceRun turns each into a step, and the tests compare rows, counters and texts.
 * PingList carries out each ping step on its own list and hands the current row count back with
 * the next reply. The trace test has its own loop, which asks probeDue() before each reply and
 * calls probeReturned() after it unless the step ended the run.
 */
#include "PingRun.h"
#include "TraceRun.h"

#include <gtest/gtest.h>

namespace {

TReplyStatus reply(ReplyKind kind, quint32 ms = 0, const char *from = "10.0.0.9", quint8 ttl = 60)
{
    TReplyStatus r;
    r.Status = kind;
    r.RoundTripMs = ms;
    r.SourceAddress = QString::fromLatin1(from);
    r.ReplyTtl = ttl;
    return r;
}

// Feeds replies to a run as the window does and keeps the list.
struct PingList {
    PingRun run;
    IcmpListRules rules;
    QList<IcmpRow> rows;
    bool stopped = false;
    void feed(const TReplyStatus &r)
    {
        // The row count is taken before anything is removed, so the rules are judged on the list
        // as it stands. Removal then comes before the append, so a list held at 5 rows has 5 again
        // afterwards.
        const PingRun::Step step = run.onReply(r, rows.size(), rules);
        if (step.deleteFirst)
            rows.removeFirst();
        // A stopping step returns before step.row is read, so the reply that stops the run adds no
        // row.
        if (step.stop) {
            stopped = true;
            return;
        }
        rows << *step.row;
    }
};

} // namespace

TEST(PingRun, StatisticsOverEchoesAndTimeOut)
{
    PingList list;
    EXPECT_EQ(list.run.averageText(), QStringLiteral("Average Time : 0ms"));
    for (quint32 ms : {10u, 20u, 30u, 40u})
        list.feed(reply(ReplyKind::Echo, ms));
    list.feed(reply(ReplyKind::TimedOut, 0, "0.0.0.0", 0));
    EXPECT_EQ(list.run.totalText(), QStringLiteral("Total Packets: 5"));
    EXPECT_EQ(list.run.lostText(), QStringLiteral("Lost Packets: 1"));
    EXPECT_EQ(list.run.okCount(), 4);
    // (10 + 20 + 30 + 40 + 0) / 5 = 20; dividing by the four echoes alone would give 25.
    EXPECT_EQ(list.run.averageText(), QStringLiteral("Average Time : 20 ms")) << "the time-out counts as 0 ms";
    EXPECT_EQ(list.run.lostPercent(), 20);
    EXPECT_EQ(list.run.okPercent(), 80);
    ASSERT_EQ(list.rows.size(), 5);
    EXPECT_EQ(list.rows[0].cells(), QStringList({"1", "60", "10 ms", "10.0.0.9", "Echo"}));
    EXPECT_EQ(list.rows[4].cells(), QStringList({"5", "0", "0", "0.0.0.0", "TimeOut"}));
}

TEST(PingRun, StatusTexts)
{
    const struct {
        ReplyKind kind;
        const char *ping;
        const char *trace;
    } cases[] = {{ReplyKind::Echo, "Echo", "Echo"},
                 {ReplyKind::Error, "Error", "Error"},
                 {ReplyKind::TimedOut, "TimeOut", "TimeOut"},
                 {ReplyKind::Unreachable, "Unreachable", "Unreachable"},
                 {ReplyKind::TtlExceeded, "TTL Exceeded", "Tracing..."}};
    for (const auto &c : cases) {
        EXPECT_EQ(PingRun::statusText(c.kind), QString::fromLatin1(c.ping));
        // The second argument changes the wording of TtlExceeded alone, because in a trace an
        // expired TTL is the normal answer of a hop on the way.
        EXPECT_EQ(PingRun::statusText(c.kind, true), QString::fromLatin1(c.trace));
    }
}

TEST(PingRun, AverageRoundsHalfToEven)
{
    // Ties go to the even neighbour: 2.5 falls to 2 and 3.5 rises to 4, while 3.4 is no tie and
    // goes to the nearest.
    EXPECT_EQ(PingRun::roundHalfEven(2.5), 2);
    EXPECT_EQ(PingRun::roundHalfEven(3.5), 4);
    EXPECT_EQ(PingRun::roundHalfEven(3.4), 3);
    PingRun run;
    EXPECT_EQ(run.lostPercent(), 0) << "no division by zero before the first reply";
}

TEST(PingRun, ListRules)
{
    struct Case {
        const char *name;
        IcmpListRules rules;
        int replies;
        int rows;
        bool stopped;
        const char *firstNumber;
        int total;
    };
    // In the rules the first flag and number mean "view only last", the second pair "do only". In
    // the last case trimming holds the list at 3 rows, short of the 5 that would stop it, so nine
    // replies leave rows 7, 8 and 9.
    const Case cases[] = {
        {"no rules", {}, 7, 7, false, "1", 7},
        {"do only 5: the sixth reply stops and is dropped", {false, 5, true, 5}, 6, 5, true, "1", 5},
        {"view only last 5 keeps counting", {true, 5, false, 5}, 8, 5, false, "4", 8},
        {"both, last not above only: never full", {true, 3, true, 5}, 9, 3, false, "7", 9},
    };
    for (const Case &c : cases) {
        PingList list;
        list.rules = c.rules;
        for (int i = 0; i < c.replies && !list.stopped; ++i)
            list.feed(reply(ReplyKind::Echo, 1));
        EXPECT_EQ(list.rows.size(), c.rows) << c.name;
        EXPECT_EQ(list.stopped, c.stopped) << c.name;
        EXPECT_EQ(list.rows.first().number, QString::fromLatin1(c.firstNumber)) << c.name;
        EXPECT_EQ(list.run.replyCount(), c.total) << c.name;
    }
}

TEST(PingRun, CopyJoinsWithCarriageReturnAlone)
{
    IcmpRow a{"1", "64", "3 ms", "127.0.0.1", "Echo"};
    IcmpRow b{"2", "0", "0", "0.0.0.0", "TimeOut"};
    // The status is left out of the copied text, and no separator follows the last row.
    EXPECT_EQ(IcmpRow::copyText({a, b}),
              QStringLiteral("Number: 1  TTL: 64  Time: 3 ms  Host: 127.0.0.1\rNumber: 2  TTL: 0  Time: 0  Host: 0.0.0.0"));
}

TEST(TraceRun, Traces)
{
    const TReplyStatus exceeded = reply(ReplyKind::TtlExceeded, 5, "10.0.1.1", 255);
    struct Case {
        const char *name;
        int maxHops;
        std::vector<TReplyStatus> replies;
        QStringList statuses;
    };
    // Replies after the one that ends a trace must stay unused. With a maximum of 3 the third
    // reply reads "TTL Exceeded" instead of "Tracing...", and the fourth is not fed.
    const Case cases[] = {
        {"target two hops away", 30, {exceeded, reply(ReplyKind::Echo, 7, "10.0.2.2")}, {"Tracing...", "Echo"}},
        {"maximum of 3", 3, {exceeded, exceeded, exceeded, exceeded}, {"Tracing...", "Tracing...", "TTL Exceeded"}},
        {"a hop that does not answer", 30, {exceeded, reply(ReplyKind::TimedOut), exceeded}, {"Tracing...", "TimeOut"}},
        {"unreachable", 30, {reply(ReplyKind::Unreachable), exceeded}, {"Unreachable"}},
    };
    for (const Case &c : cases) {
        TraceRun run;
        run.start();
        QStringList statuses;
        QStringList times;
        for (const TReplyStatus &r : c.replies) {
            if (!run.probeDue(c.maxHops))
                break;
            const TraceRun::Step step = run.onReply(r, statuses.size(), {}, c.maxHops);
            // The reply that ends a trace has a row too, so the row is stored before step.end is
            // looked at.
            statuses << step.row->status;
            times << step.row->time;
            if (step.end)
                break;
            run.probeReturned();
        }
        EXPECT_EQ(statuses, c.statuses) << c.name;
        EXPECT_EQ(times.first(), QStringLiteral("0")) << c.name << ": only an echo shows its time";
    }
    TraceRun none;
    none.start();
    EXPECT_FALSE(none.probeDue(0)) << "a maximum of 0 sends no probe";
}
