#include "ScriptedQueryPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

// Waits until `descriptor` is readable or `stop` is; false when stopping.
bool readable(int descriptor, int stop)
{
    pollfd fds[2] = {{descriptor, POLLIN, 0}, {stop, POLLIN, 0}};
    // A signal can interrupt poll, which then returns -1; waiting again is enough.
    while (poll(fds, 2, -1) < 0) {
    }
    // Stopping wins when both are ready. A hang-up by the client also gives true, and the recv
    // that follows reports it.
    return !(fds[1].revents & POLLIN);
}

} // namespace

ScriptedQueryPeer::~ScriptedQueryPeer()
{
    stop();
}

ScriptedQueryPeer &ScriptedQueryPeer::send(const QByteArray &bytes)
{
    m_steps.push_back(Step{bytes, 0, false});
    return *this;
}

ScriptedQueryPeer &ScriptedQueryPeer::pause(int ms)
{
    m_steps.push_back(Step{QByteArray(), ms, false});
    return *this;
}

ScriptedQueryPeer &ScriptedQueryPeer::gate()
{
    m_steps.push_back(Step{QByteArray(), 0, true});
    return *this;
}

ScriptedQueryPeer &ScriptedQueryPeer::end(End how)
{
    m_end = how;
    return *this;
}

quint16 ScriptedQueryPeer::start(int clients)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0 || pipe(m_stopPipe) != 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port in `address` is still 0, so bind picks a free one and getsockname reads it back.
    if (bind(m_listener, reinterpret_cast<sockaddr *>(&address), size) != 0 || listen(m_listener, 4) != 0
        || getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return 0;
    m_thread = std::thread([this, clients] { run(clients); });
    return ntohs(address.sin_port);
}

void ScriptedQueryPeer::run(int clients)
{
    for (int i = 0; i < clients; ++i) {
        if (!readable(m_listener, m_stopPipe[0]))
            return;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC); // no server a test starts may hold it open
        if (client < 0)
            return;
        serve(client);
        // Counted after the connection is closed, so a client can see its end shortly before
        // served() rises.
        ++m_served;
    }
}

void ScriptedQueryPeer::serve(int client)
{
    const int on = 1;
    // Without this, small pieces could be held back and joined, and the client would not see them
    // as scripted.
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    QByteArray request;
    char byte = 0;
    // Reading single bytes leaves whatever follows the LF in the socket. On a close or a stop the
    // part read so far is recorded, even if empty.
    while (!request.endsWith('\n') && readable(client, m_stopPipe[0]) && ::recv(client, &byte, 1, 0) == 1)
        request.append(byte);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
    }
    for (const Step &step : m_steps) {
        if (step.gate) {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The flag is never cleared, so one openGate() also lets later gates and later clients
            // through.
            m_gateOpened.wait(lock, [this] { return m_gateOpen || m_stopping; });
        }
        if (step.pauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(step.pauseMs));
        if (!step.bytes.isEmpty() && ::send(client, step.bytes.constData(), size_t(step.bytes.size()), MSG_NOSIGNAL) < 0)
            break;
    }
    if (m_end == End::Reset) {
        // Lingering for 0 seconds makes close() send a reset instead of an orderly end.
        const linger abortive{1, 0};
        setsockopt(client, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    } else if (m_end == End::Hold) {
        char sink[256];
        while (readable(client, m_stopPipe[0]) && ::recv(client, sink, sizeof sink, 0) > 0) {
        }
    }
    ::close(client);
}

void ScriptedQueryPeer::openGate()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_gateOpen = true;
    m_gateOpened.notify_all();
}

void ScriptedQueryPeer::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_gateOpened.notify_all();
    }
    if (m_stopPipe[1] >= 0) {
        // The byte is never read, so the pipe stays readable and later polls return at once too.
        const char wake = 1;
        (void)::write(m_stopPipe[1], &wake, 1);
    }
    if (m_thread.joinable())
        m_thread.join();
    // Setting -1 lets the destructor call stop() again after an explicit stop.
    for (int *fd : {&m_listener, &m_stopPipe[0], &m_stopPipe[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

std::vector<QByteArray> ScriptedQueryPeer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}
