#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include <QString>

// What every scripted peer shares: a listening socket on a loopback address, one thread that plays
// the script, the stop flag the script polls, the first failure it met and whether it has finished.
class ScriptThread {
public:
    ScriptThread() = default;
    ~ScriptThread();
    ScriptThread(const ScriptThread &) = delete;
    ScriptThread &operator=(const ScriptThread &) = delete;

    // Listens on address:0 and runs `script` on the thread; the port, or 0 when it could not listen.
    quint16 listen(const QString &address, int backlog, std::function<void()> script);
    // Asks the script to stop, joins it and closes the listening socket. The owner calls it before
    // anything the script uses goes away.
    void stop();

    int listeningSocket() const { return m_listening; }
    bool stopRequested() const { return m_stop; }

    void fail(const QString &message); // keeps the first one
    QString error() const;

    void markFinished() { m_finished = true; }
    bool finished() const { return m_finished; }
    bool waitFinished(int ms) const;

private:
    int m_listening = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_finished {false};
    mutable std::mutex m_mutex;
    QString m_error;
};
