#pragma once

#include <memory>

#include <QByteArray>
#include <QObject>
#include <QString>

class EventLoopWaiter;
class SocketWatcher;

// The TCP side of one Telnet session, on the user-interface thread: resolves and connects (waiting
// in the event loop, with no time-out, until it completes or cancel() is called), then reports each
// received block of at most BLOCK_SIZE bytes as it arrives, and the end of the connection. The
// window's reads never nest: the watcher is quiet while a block is being handled.
class TelnetConnection : public QObject {
    Q_OBJECT

public:
    static constexpr int BLOCK_SIZE = 1024;

    enum class Outcome { Connected, Cancelled, Failed };
    struct Attempt {
        Outcome outcome = Outcome::Failed;
        int error = 0;
        QString message;  // ready to show; empty when the user cancelled
        bool connecting = false; // the connect had started (the status showed "Connected...")
    };

    explicit TelnetConnection(QObject *parent = nullptr);
    ~TelnetConnection() override;

    Attempt open(const QString &host, int port);
    bool isOpen() const { return m_socket >= 0; }
    int handle() const { return m_socket; }

    void send(const QByteArray &bytes); // failures are ignored, as a terminal does
    void close();                       // no signal
    void cancel();                      // ends a connect under way

signals:
    void connecting(); // resolved; the connect starts now
    void received(const QByteArray &block);
    void peerClosed();
    void broken(int error); // the connection failed under the session

private:
    void notified(int event, int error);
    void readBlock();
    Attempt fail(int socket, int error, const QString &message, bool connecting = false);

    std::unique_ptr<EventLoopWaiter> m_waiter;
    SocketWatcher *m_watcher = nullptr;
    int m_socket = -1;
};
