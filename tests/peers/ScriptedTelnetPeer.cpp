/*
 * Holds a scripted conversation with one Telnet client: the builder calls append steps, start()
 * hands run() to the ScriptThread, and run() accepts the client and plays the steps in order.
 * Input arrives through readSome(), which appends it to one buffer under the mutex, and the
 * expecting steps judge that buffer rather than the latest read. The first step that fails ends
 * the script. Add the steps before start(), since run() walks them without a lock.
 */
#include "ScriptedTelnetPeer.h"

#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Limits the wait for a client and each single read, not a whole step: an expect that gets a byte
// every 9 seconds goes on.
constexpr int STEP_TIMEOUT_MS = 10000;
}

ScriptedTelnetPeer::~ScriptedTelnetPeer()
{
    stop();
}

ScriptedTelnetPeer &ScriptedTelnetPeer::send(const QByteArray &bytes)
{
    m_steps.push_back({Step::Kind::Send, bytes});
    return *this;
}

ScriptedTelnetPeer &ScriptedTelnetPeer::expect(int bytes)
{
    m_steps.push_back({Step::Kind::Expect, QByteArray(), bytes});
    return *this;
}

ScriptedTelnetPeer &ScriptedTelnetPeer::expectText(const QByteArray &text)
{
    m_steps.push_back({Step::Kind::ExpectText, text});
    return *this;
}

ScriptedTelnetPeer &ScriptedTelnetPeer::expectSoFar(const QByteArray &bytes)
{
    m_steps.push_back({Step::Kind::ExpectSoFar, bytes});
    return *this;
}

ScriptedTelnetPeer &ScriptedTelnetPeer::pause(int ms)
{
    m_steps.push_back({Step::Kind::Pause, QByteArray(), ms});
    return *this;
}

ScriptedTelnetPeer &ScriptedTelnetPeer::close()
{
    m_steps.push_back({Step::Kind::Close});
    return *this;
}

quint16 ScriptedTelnetPeer::start()
{
    return m_script.listen("127.0.0.1", 1, [this] { run(); });
}

void ScriptedTelnetPeer::stop()
{
    m_script.stop();
}

QByteArray ScriptedTelnetPeer::received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

// Adds one chunk to the buffer. False means a stop, a timeout, a closed connection or a socket
// error; the callers do not tell these apart.
bool ScriptedTelnetPeer::readSome(int client, int ms)
{
    pollfd fd {client, POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!m_script.stopRequested() && std::chrono::steady_clock::now() < end) {
        // Short slices of 20 ms let the loop notice a stop request soon.
        if (::poll(&fd, 1, 20) <= 0)
            continue;
        char buffer[4096];
        const ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
        if (count <= 0)
            return false;
        // Locked only once data is there, so received() never waits for the network.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.append(buffer, int(count));
        return true;
    }
    return false;
}

// After the last step it goes on reading, but gives up after 200 ms of silence as well.
void ScriptedTelnetPeer::run()
{
    pollfd fd {m_script.listeningSocket(), POLLIN, 0};
    int client = -1;
    for (int waited = 0; !m_script.stopRequested() && waited < STEP_TIMEOUT_MS; waited += 20) {
        if (::poll(&fd, 1, 20) > 0) {
            client = ::accept4(m_script.listeningSocket(), nullptr, nullptr, SOCK_CLOEXEC);
            break;
        }
    }
    if (client < 0) {
        fail("no client connected");
        m_script.markFinished();
        return;
    }
    for (const Step &step : m_steps) {
        if (m_script.stopRequested())
            break;
        bool ok = true;
        switch (step.kind) {
        case Step::Kind::Send:
            // A partial send counts as a failure, and MSG_NOSIGNAL turns a vanished client into an
            // error instead of a SIGPIPE that would end the test program.
            ok = ::send(client, step.bytes.constData(), size_t(step.bytes.size()), MSG_NOSIGNAL) == step.bytes.size();
            break;
        case Step::Kind::Expect: {
            // The goal starts from what has been read already: with 5 bytes in the buffer,
            // expect(12) waits for 17. Bytes an earlier step read beyond its own goal are among
            // those 5 and do not count again.
            const int goal = received().size() + step.count;
            while (ok && received().size() < goal)
                ok = readSome(client, STEP_TIMEOUT_MS);
            break;
        }
        case Step::Kind::ExpectText:
            // Searches everything since the connection began, so text that came earlier satisfies
            // the step at once.
            while (ok && !received().contains(step.bytes))
                ok = readSome(client, STEP_TIMEOUT_MS);
            break;
        case Step::Kind::ExpectSoFar: {
            pollfd ready {client, POLLIN, 0};
            // A closed connection polls as readable too; readSome() then returns false and the
            // step fails.
            while (ok && ::poll(&ready, 1, 0) > 0) // what has already arrived, without waiting
                ok = readSome(client, STEP_TIMEOUT_MS);
            ok = ok && received() == step.bytes;
            break;
        }
        case Step::Kind::Pause: std::this_thread::sleep_for(std::chrono::milliseconds(step.count)); break;
        case Step::Kind::Close:
            ::close(client);
            // Keeps the final read loop and close off a descriptor that is already closed.
            client = -1;
            break;
        }
        if (!ok) {
            // Hex keeps negotiation bytes legible: FF FD 1F shows as "ff fd 1f".
            fail("step failed; received so far: " + QString::fromLatin1(received().toHex(' ')));
            break;
        }
    }
    // Keep reading what the client still sends (a logout), until it closes or we are stopped.
    while (client >= 0 && !m_script.stopRequested() && readSome(client, 200)) {
    }
    if (client >= 0)
        ::close(client);
    m_script.markFinished();
}
