#pragma once

#include <mutex>
#include <vector>

#include <QByteArray>
#include <QString>

#include "ScriptThread.h"

// A Telnet server that follows a script, for exact negotiation transcripts: it sends bytes, waits
// until the client has sent some bytes, and closes. It runs on a thread of its own with blocking
// sockets and takes one client; everything the client sent is kept in received().
//
//     ScriptedTelnetPeer peer;
//     peer.send("\xff\xfd\x1f").expect(12).send("login: ").expectText("root\r\n");
class ScriptedTelnetPeer {
public:
    ScriptedTelnetPeer() = default;
    ~ScriptedTelnetPeer();
    ScriptedTelnetPeer(const ScriptedTelnetPeer &) = delete;
    ScriptedTelnetPeer &operator=(const ScriptedTelnetPeer &) = delete;

    ScriptedTelnetPeer &send(const QByteArray &bytes);
    ScriptedTelnetPeer &expect(int bytes);                 // until `bytes` more have come
    ScriptedTelnetPeer &expectText(const QByteArray &text); // until received() contains it
    // Fails unless everything received so far is exactly `bytes` (after a pause: nothing came early).
    ScriptedTelnetPeer &expectSoFar(const QByteArray &bytes);
    ScriptedTelnetPeer &pause(int ms);
    ScriptedTelnetPeer &close();

    quint16 start(); // listens on 127.0.0.1, a free port; 0 when it could not
    void stop();

    QByteArray received() const;
    QString error() const { return m_script.error(); }
    bool waitFinished(int ms) const { return m_script.waitFinished(ms); }

private:
    struct Step {
        enum class Kind { Send, Expect, ExpectText, ExpectSoFar, Pause, Close } kind;
        QByteArray bytes;
        int count = 0;
    };
    void run();
    bool readSome(int client, int ms);
    void fail(const QString &message) { m_script.fail(message); }

    std::vector<Step> m_steps;
    mutable std::mutex m_mutex;
    QByteArray m_received;
    ScriptThread m_script; // last: its thread uses the members above
};
