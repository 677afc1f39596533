#pragma once

#include <functional>

#include <QProcess>
#include <QString>
#include <QStringList>

// A real server started for a test: runs a program, waits until it listens, and stops it by its
// process id when the object goes away. Peers bind to loopback on ports the tests pick.
class PeerProcess {
public:
    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess &) = delete;
    PeerProcess &operator=(const PeerProcess &) = delete;

    // Starts `program` and waits up to `timeoutMs` until a TCP (or UDP) socket listens on address:port.
    // Returns an empty string on success, else what went wrong (with the peer's output).
    enum class Protocol { Tcp, Udp };
    QString start(const QString &program, const QStringList &arguments, const QString &address, quint16 port,
                  Protocol protocol = Protocol::Tcp, int timeoutMs = 10000);
    // The same on a free port of its own: when the port chosen was taken in the meantime (a test beside
    // this one got it first) and the peer ended at once, another port is tried. `arguments` makes the
    // peer's arguments for a port; `port` tells the one it listens on.
    QString startOnFreePort(const QString &program, const std::function<QStringList(quint16)> &arguments,
                            const QString &address, quint16 *port);
    void stop();
    // Ends the server as a crash would: SIGKILL to it and every process it started (vsftpd's
    // sessions too), so each connection it held breaks at once.
    void kill();

    qint64 processId() const;
    QString output() const; // what the peer printed so far

    // A port that was free on 127.0.0.1 a moment ago (for peers that cannot pick their own).
    static quint16 freePort(Protocol protocol = Protocol::Tcp);
    // Whether `program` exists on this machine (so a test can say why it skips).
    static bool available(const QString &program);

private:
    QProcess m_process;
};
