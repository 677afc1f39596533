#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "ScriptThread.h"

// A small FTP server that follows a script, for exact transcripts and for faults a real server does
// not make (a greeting that never comes, a close in the middle of a reply, a data connection from
// another address). It runs on a thread of its own with plain blocking sockets, so it shares nothing
// with the code under test. It takes one client.
//
//     ScriptedFtpPeer peer;
//     peer.send("220 ready\r\n").expect().send("250 done\r\n");
//     const quint16 port = peer.start();
//     ... peer.received() == {"CWD /pub"}
class ScriptedFtpPeer {
public:
    explicit ScriptedFtpPeer(QString address = "127.0.0.1");
    ~ScriptedFtpPeer();
    ScriptedFtpPeer(const ScriptedFtpPeer &) = delete;
    ScriptedFtpPeer &operator=(const ScriptedFtpPeer &) = delete;

    // Script steps, run in order once the client has connected.
    ScriptedFtpPeer &send(const QByteArray &bytes);
    ScriptedFtpPeer &expect(int lines = 1); // reads lines from the client into received()
    ScriptedFtpPeer &pause(int ms);
    ScriptedFtpPeer &gate();                // waits until openGate()
    ScriptedFtpPeer &close();               // closes the control connection
    // Connects to the address of the client's last PORT command from `fromAddress`, sends `payload`
    // and closes.
    ScriptedFtpPeer &connectData(const QString &fromAddress, const QByteArray &payload);
    // The same in steps, with the data connection held between them. A receive buffer above 0 keeps
    // the connection's window small (a server that stops reading an upload).
    ScriptedFtpPeer &openData(const QString &fromAddress, int receiveBuffer = 0);
    ScriptedFtpPeer &sendData(const QByteArray &payload);
    ScriptedFtpPeer &receiveData(int maxBytes = -1); // until the client closes, or maxBytes
    ScriptedFtpPeer &closeData();

    quint16 start(); // listens on a free port; 0 when it could not
    void openGate();
    void stop();

    QString address() const { return m_address; } // where it listens, and its data connections come from
    QStringList received() const; // the client's lines, without CR LF
    QList<QByteArray> dataReceived() const; // what each receiveData() step got
    QString error() const { return m_script.error(); } // a step that failed, empty when all went well
    bool finished() const { return m_script.finished(); }
    bool waitFinished(int ms) const { return m_script.waitFinished(ms); }

private:
    struct Step {
        enum class Kind { Send, Expect, Pause, Gate, Close, ConnectData, OpenData, SendData, ReceiveData, CloseData } kind;
        QByteArray bytes;
        int count = 0;
    };

    void run();
    bool runStep(const Step &step, int client);
    bool readLine(int client, QByteArray *line);
    bool waitReadable(int descriptor, int ms) const;
    int connectToClient(const QString &fromAddress, int receiveBuffer);
    bool takeData(int maxBytes);
    void fail(const QString &message) { m_script.fail(message); }

    QString m_address;
    std::vector<Step> m_steps;
    std::atomic<bool> m_gateOpen {false};
    mutable std::mutex m_mutex;
    QStringList m_received;
    QList<QByteArray> m_dataReceived;
    QByteArray m_pending;
    int m_data = -1; // the data connection of the open/send/receive/closeData steps
    ScriptThread m_script; // last: its thread uses the members above
};
