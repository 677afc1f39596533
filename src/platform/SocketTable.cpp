/*
 * Maps handles to descriptors and peer addresses under one mutex, so any thread may ask. The table
 * neither opens nor closes descriptors: add() records one, and take() gives it back to the caller,
 * who then has to close it. notifyClosing() belongs before that close.
 */
#include "SocketTable.h"

SocketTable &SocketTable::instance()
{
    static SocketTable table;
    return table;
}

int SocketTable::add(int descriptor)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The counter only moves forward, so a removed handle cannot come to mean a newer socket.
    const int handle = m_nextHandle++;
    m_entries[handle].descriptor = descriptor;
    return handle;
}

int SocketTable::descriptor(int handle) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_entries.find(handle);
    return found == m_entries.end() ? -1 : found->second.descriptor;
}

int SocketTable::take(int handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_entries.find(handle);
    if (found == m_entries.end())
        return -1;
    // Look-up and removal happen under one lock, so of two threads taking the same handle only one
    // gets the descriptor and the other gets -1.
    const int descriptor = found->second.descriptor;
    m_entries.erase(found);
    return descriptor;
}

void SocketTable::setPeer(int handle, const SocketAddress &peer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_entries.find(handle);
    // A stale handle is ignored; using operator[] here would create an entry for it.
    if (found != m_entries.end())
        found->second.peer = peer;
}

std::optional<SocketAddress> SocketTable::peer(int handle) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_entries.find(handle);
    // An empty answer means either a stale handle or an entry whose peer was not set.
    if (found == m_entries.end())
        return std::nullopt;
    return found->second.peer;
}

void SocketTable::addCloseObserver(CloseObserver observer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_observers.push_back(std::move(observer));
}

void SocketTable::notifyClosing(int handle) const
{
    // The observers run on a copy, outside the lock: one that calls back into the table would
    // otherwise deadlock, since std::mutex is not recursive.
    std::vector<CloseObserver> observers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        observers = m_observers;
    }
    for (const CloseObserver &observer : observers)
        observer(handle);
}

int SocketTable::openCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_entries.size());
}
