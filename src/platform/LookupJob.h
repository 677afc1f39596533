#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "Resolver.h"

// One look-up running on a thread of its own. Its descriptor becomes readable when the answer is
// there, so a waiter can watch it like a socket. A waiter that gives up (cancel, time-out) just drops
// its reference: the thread finishes on its own and nothing is written into a caller that has gone.
class LookupJob {
public:
    static std::shared_ptr<LookupJob> start(std::function<HostLookup()> work);
    // The answer for a host given as a dotted address, which needs no look-up; nothing otherwise.
    static std::optional<HostLookup> dotted(const QString &host);
    ~LookupJob();

    int readyDescriptor() const { return m_ready; }
    bool isDone() const;
    HostLookup result() const;

private:
    LookupJob();
    void finish(HostLookup answer);

    int m_ready = -1; // eventfd
    mutable std::mutex m_mutex;
    bool m_done = false;
    HostLookup m_answer;
};
