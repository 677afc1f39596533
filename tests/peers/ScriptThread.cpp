/*
 * Runs a peer's script on its own thread beside a listening socket. The owner calls listen() once
 * the script's data is ready and stop() before that data goes away; the flags are atomic and the
 * error text has a mutex, since both threads use them.
 */
#include "ScriptThread.h"

#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

ScriptThread::~ScriptThread()
{
    stop();
}

quint16 ScriptThread::listen(const QString &address, int backlog, std::function<void()> script)
{
    m_listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listening < 0)
        return 0;
    sockaddr_in local {};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, address.toLatin1().constData(), &local.sin_addr);
    socklen_t length = sizeof local;
    if (::bind(m_listening, reinterpret_cast<sockaddr *>(&local), length) != 0 || ::listen(m_listening, backlog) != 0
        || ::getsockname(m_listening, reinterpret_cast<sockaddr *>(&local), &length) != 0)
        return 0;
    // The thread starts last, so the script finds the socket already listening.
    m_thread = std::thread(std::move(script));
    return ntohs(local.sin_port);
}

void ScriptThread::stop()
{
    // The flag must be set before the join, or a script that polls it would keep the join waiting.
    // The socket is closed only after the thread that uses it has ended.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listening >= 0)
        ::close(m_listening);
    m_listening = -1;
}

void ScriptThread::fail(const QString &message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_error.isEmpty())
        m_error = message;
}

QString ScriptThread::error() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}

bool ScriptThread::waitFinished(int ms) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!m_finished && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return m_finished;
}
