#pragma once

#include <atomic>
#include <mutex>
#include <vector>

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

    // While a socket is watched, cancel() also shuts it for reading, which wakes a thread blocked in
    // recv() on it: a receive can then wait in recv() alone, with no poll() on this event as well.
    // A socket watched after the cancel is shut at once. Unwatch it before its descriptor closes.
    void watchSocket(int fd) const;
    void unwatchSocket(int fd) const;

private:
    int m_fd = -1;
    std::atomic<bool> m_cancelled {false};
    mutable std::mutex m_socketsMutex;
    mutable std::vector<int> m_sockets;
};
