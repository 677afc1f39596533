#pragma once

#include <optional>

#include "IcmpRow.h"
#include "TReplyStatus.h"

// One trace: the time-to-live of the next probe and what each answer does. Routers answer with time
// exceeded ("Tracing...") until the target answers with an echo; a time-out, an unreachable or an
// error, the maximum hop count, or the list rules end the trace.
class TraceRun {
public:
    struct Step {
        bool deleteFirst = false;
        bool dropped = false; // do-only rule: the reply makes no row
        bool end = false;     // the trace is over
        std::optional<IcmpRow> row;
    };

    void start() { m_hopCount = 0; m_nextTtl = 1; }
    void stop() { m_nextTtl = 1; }

    // Whether a probe is due with this maximum; its time-to-live is nextTtl().
    bool probeDue(int maxHops) const { return m_nextTtl <= maxHops; }
    int nextTtl() const { return m_nextTtl; }
    void probeReturned() { ++m_nextTtl; } // only after a probe that returned: a failed one is repeated

    Step onReply(const TReplyStatus &reply, int rows, const IcmpListRules &rules, int maxHops);

    int hopCount() const { return m_hopCount; }

private:
    int m_hopCount = 0;
    int m_nextTtl = 1;
};
