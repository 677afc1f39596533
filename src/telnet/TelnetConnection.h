#pragma once

#include <memory>

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

class SocketWaiter;
class SocketWatcher;

// The TCP side of one Telnet session, on the user-interface thread. open() resolves and connects as
// coroutine waits on the window's SocketWaiter (no time-out: they end when they complete or cancel()
// is called); then what arrives is reported a block at a time, each block all the socket held when
// it was read (up to READ_LIMIT), and then the end of the connection. The window's reads never
// nest: the watcher is quiet while a block is being handled.
//
// Sends go out in the order they were made: a send made while an earlier one waits for room joins
// it. closeAfterSending() ends the session at once for the window, yet lets what was queued (the
// logout) go first.
class TelnetConnection : public QObject {
    Q_OBJECT

public:
    // A fast stream then costs one read event per READ_LIMIT bytes, not per 1024, and the window
    // still answers between blocks.
    static constexpr qint64 READ_LIMIT = 256 * 1024;
    static constexpr int SEND_TIMEOUT_MS = 10000; // without progress

    enum class Outcome { Connected, Cancelled, Failed };
    struct Attempt {
        Outcome outcome = Outcome::Failed;
        int error = 0;
        QString message;  // ready to show; empty when the user cancelled
        bool connecting = false; // the connect had started (the status showed "Connected...")
    };

    explicit TelnetConnection(QObject *parent = nullptr);
    ~TelnetConnection() override;

    QCoro::Task<Attempt> open(QString host, int port);
    bool isOpen() const { return m_socket >= 0; }
    int handle() const { return m_socket; }

    // Failures are ignored, as a terminal does. Finishes once these bytes are out, or at once when
    // an earlier send is still under way (that one takes them along).
    QCoro::Task<> send(QByteArray bytes);
    void close(); // now; no signal
    void closeAfterSending();
    void cancel();      // ends every wait under way and every later one until clearCancel()
    void clearCancel(); // new work: open() clears it itself

signals:
    void connecting(); // resolved; the connect starts now
    void received(const QByteArray &block);
    void peerClosed();
    void broken(int error); // the connection failed under the session

private:
    void notified(int event, int error);
    void readBlock();
    void stopWatching();
    Attempt fail(int socket, int error, const QString &message, bool connecting = false);

    std::unique_ptr<SocketWaiter> m_waiter;
    QByteArray m_block; // reused by every read
    SocketWatcher *m_watcher = nullptr;
    int m_socket = -1;
    QByteArray m_outgoing;  // waiting for the send under way
    bool m_sending = false;
    int m_closeAfterSend = -1; // the socket to close once the send under way has finished
};
