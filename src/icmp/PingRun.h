#pragma once

#include <optional>

#include "IcmpRow.h"
#include "TReplyStatus.h"

// The statistics of one ping run and what each reply does to the list: the window feeds it every
// reply with the list's row count and carries out the step it returns. Counts start again with
// start(); the row numbers go on when the view-only-last rule removes rows.
class PingRun {
public:
    struct Step {
        bool deleteFirst = false; // view-only-last: drop the oldest row first
        bool stop = false;        // do-only: the list is full; the reply is dropped
        std::optional<IcmpRow> row;
    };

    void start();
    Step onReply(const TReplyStatus &reply, int rows, const IcmpListRules &rules);

    int replyCount() const { return m_replyCount; }
    int okCount() const { return m_okCount; }
    int lostCount() const { return m_replyCount - m_okCount; }
    double averageMs() const { return m_averageMs; }
    void resetAverage() { m_averageMs = 0; }

    QString averageText() const; // "Average Time : 3 ms" ("Average Time : 0ms" before any reply)
    QString lostText() const;    // "Lost Packets: 1"
    QString totalText() const;   // "Total Packets: 5"
    QString okText() const;      // "OK Packets : 4"
    int lostPercent() const;     // of the total, rounded half to even; 0 with no reply
    int okPercent() const;

    static QString statusText(ReplyKind kind, bool traceroute = false);
    static int roundHalfEven(double value);

private:
    int m_replyCount = 0;
    int m_okCount = 0;
    double m_averageMs = 0;
    bool m_anyReply = false;
};
