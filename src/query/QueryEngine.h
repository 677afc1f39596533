#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include "SocketWaiter.h"

// One Finger (RFC 1288) or Whois (RFC 3912) query: connect to host:port, send one request line
// ending in CR LF, then read whatever the server sends until it closes the connection. It works on
// the socket layer's handles; each wait is a coroutine suspension on its own SocketWaiter, so the
// window and every other window go on meanwhile. It never opens a box. It reports the connection state (status), the error
// texts the window shows in a message box (errorBox), the reply bytes as they come (replyData) and a
// successful connection (connected, for the recent-hosts list).
//
// There is no time-out, as a query may take as long as the server wants: the user's cancel() ends
// it, and what arrived so far stays with the caller. A reply is read up to MAX_REPLY bytes; a server
// that sends more is cut off there, so a hostile peer cannot fill the memory.
class QueryEngine : public QObject {
    Q_OBJECT

public:
    static constexpr int RECEIVE_SIZE = 1024;
    static constexpr qint64 MAX_REPLY = 4 * 1024 * 1024; // 4 MiB

    enum class Outcome {
        Done,      // the server closed the connection after its reply
        Failed,    // no connection, or an error on it (errorBox said which)
        Cancelled, // the user's cancel
        Refused,   // the request line was not sent: it holds CR, LF or NUL
        CutShort,  // the reply passed MAX_REPLY and was cut off
    };

    explicit QueryEngine(QObject *parent = nullptr);
    ~QueryEngine() override; // closes the socket of a query still running

    // ConnectaAServidor then fesfinger. Clears an earlier cancel first: new user work.
    QCoro::Task<Outcome> run(QString host, int port, QByteArray text);

    // The connect routine; on success socket() holds the connected socket.
    QCoro::Task<bool> ConnectaAServidor(QString host, int port);
    // Sends text + CR LF on socket() and reads the reply; closes the socket at the end.
    QCoro::Task<Outcome> fesfinger(QByteArray text);

    // QuitSBClick: ends the wait under way and closes the socket.
    void cancel();
    bool isCancelled() const;

    int socket() const { return m_socket; }
    qint64 replySize() const { return m_replySize; }

    // One request line: no line break or NUL may smuggle a second one.
    static bool isSafeRequest(const QByteArray &text);

signals:
    void status(const QString &text);
    void errorBox(const QString &text);
    void replyData(const QByteArray &bytes);
    void connected(const QString &host);
    void alert(); // beeps: a failed connection attempt

private:
    bool failConnect(int socket, const QString &box);
    void closeSocket();
    void reportError(int error, const QString &what); // "ERROR n while what"

    SocketWaiter m_waiter;
    int m_socket = -1;
    qint64 m_replySize = 0;
};
