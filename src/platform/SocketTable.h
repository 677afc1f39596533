#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "SocketAddress.h"

// The process-wide table of socket handles. The rest of the program sees a handle, never the
// descriptor: Linux hands a closed descriptor's number to the next socket at once, so a handle kept
// somewhere (a tree node, a timer, the FTP clipboard file) could otherwise reach another connection.
// Handles count up from 1 and are never reused; a stale handle simply finds nothing.
//
// Each entry also records the peer: for a connected or accepted socket the address it talks to, for
// a listening data socket the only peer it may accept. A handle read back from a file is checked
// against that record before use. Thread-safe.
class SocketTable {
public:
    static SocketTable &instance();

    int add(int descriptor);                 // a new handle for an open descriptor
    int descriptor(int handle) const;        // -1 when the handle is stale (or -1)
    bool contains(int handle) const { return descriptor(handle) >= 0; }
    int take(int handle);                    // removes the entry; returns its descriptor, or -1

    void setPeer(int handle, const SocketAddress &peer);
    std::optional<SocketAddress> peer(int handle) const;

    // Called (on the closing thread) just before a handle's descriptor is closed, so waits on it can
    // end instead of watching a descriptor number that is about to be reused.
    using CloseObserver = std::function<void(int handle)>;
    void addCloseObserver(CloseObserver observer);
    void notifyClosing(int handle) const;

    int openCount() const;

private:
    struct Entry {
        int descriptor = -1;
        std::optional<SocketAddress> peer;
    };

    SocketTable() = default;

    mutable std::mutex m_mutex;
    int m_nextHandle = 1;
    std::unordered_map<int, Entry> m_entries;
    std::vector<CloseObserver> m_observers;
};
