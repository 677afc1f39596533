#pragma once

#include <condition_variable>
#include <map>
#include <mutex>

#include "Resolver.h"
#include "WsaError.h"

// Answers names from a table, so no test asks a name server. A name in `held` blocks until
// release(), to show waits that end before the answer comes.
class FakeResolver : public Resolver {
public:
    std::map<QString, SocketAddress> names;
    QString held;

    HostLookup addressOf(const QString &host) override
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (host == held)
                m_released.wait(lock, [this] { return m_open; });
            ++m_asked;
        }
        const auto found = names.find(host);
        if (found == names.end())
            return HostLookup::failure(WsaError::WSAHOST_NOT_FOUND);
        return HostLookup{found->second, host, 0};
    }
    HostLookup nameOf(const SocketAddress &) override { return HostLookup::failure(WsaError::WSAHOST_NOT_FOUND); }

    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_released.notify_all();
    }
    int asked()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_asked;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_open = false;
    int m_asked = 0;
};
