#pragma once

#include <atomic>

// A cancel request that a thread blocked in poll() can see at once: an eventfd that becomes readable
// when cancel() is called, plus a flag for cheap checks between waits. One event may cancel many
// waits on many threads (a server stopping all of its transfers). Thread-safe.
class CancelEvent {
public:
    CancelEvent();
    ~CancelEvent();
    CancelEvent(const CancelEvent &) = delete;
    CancelEvent &operator=(const CancelEvent &) = delete;

    void cancel();
    void reset(); // ready for the next run; only while nobody waits on it
    bool isCancelled() const { return m_cancelled.load(std::memory_order_acquire); }
    int descriptor() const { return m_fd; } // readable once cancelled; -1 if it could not be made

private:
    int m_fd = -1;
    std::atomic<bool> m_cancelled {false};
};
