#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <QByteArray>

// A Finger or Whois server that follows a script, for exact transcripts and for what a real server
// rarely does (a reply in chosen pieces, a reset, a connection held open). It runs on a thread of its
// own with plain blocking sockets on 127.0.0.1. For each client, in turn: it reads the request up to
// its LF (kept byte for byte in requests()), runs the steps, then closes, resets or holds the
// connection until stop().
//
//     ScriptedQueryPeer peer;
//     peer.send("Login: root\r\n").pause(50).send("No Plan.\r\n");
//     const quint16 port = peer.start();
class ScriptedQueryPeer {
public:
    enum class End { Close, Reset, Hold };

    ScriptedQueryPeer() = default;
    ~ScriptedQueryPeer();
    ScriptedQueryPeer(const ScriptedQueryPeer &) = delete;
    ScriptedQueryPeer &operator=(const ScriptedQueryPeer &) = delete;

    ScriptedQueryPeer &send(const QByteArray &bytes);
    ScriptedQueryPeer &pause(int ms);
    ScriptedQueryPeer &gate(); // waits until openGate()
    ScriptedQueryPeer &end(End how);

    quint16 start(int clients = 1); // listens on a free port; 0 when it could not
    void openGate();
    void stop();

    std::vector<QByteArray> requests() const; // each client's request, CR LF included
    int served() const { return m_served; }

private:
    struct Step {
        QByteArray bytes;
        int pauseMs = 0;
        bool gate = false;
    };

    void run(int clients);
    void serve(int client);

    std::vector<Step> m_steps;
    End m_end = End::Close;
    int m_listener = -1;
    int m_stopPipe[2] = {-1, -1};
    std::thread m_thread;
    std::atomic<int> m_served{0};
    mutable std::mutex m_mutex;
    std::condition_variable m_gateOpened;
    bool m_gateOpen = false;
    bool m_stopping = false;
    std::vector<QByteArray> m_requests;
};
