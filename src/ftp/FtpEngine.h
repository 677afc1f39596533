#pragma once

#include <memory>
#include <set>

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include "FtpReply.h"
#include "SocketEvent.h"

class SocketWaiter;

// The FTP control-connection engine: the socket routines of one FTP window (or of its search
// dialog, or of one upload worker), with no widget in sight. It takes commands on control sockets
// (handles of TcpSocket; one engine may hold several connections) and returns results; it reports
// through signals: log lines with the window's prefixes, the alert sound, a connection the server
// closed. It never opens a box.
//
// Every routine that waits is a coroutine: its waits go through the engine's SocketWaiter, on the
// thread whose event loop runs the engine (the user-interface thread for a window, a worker's own
// loop for an upload worker), so the program keeps running and no wait holds another. abort()
// cancels the wait under way and every later one until clearCancel() (the window's FCancelled); a
// time-out does the same after logging ">ERROR: Timeout". The engine never clears the cancel itself:
// the operation that starts new user work does. One exchange per connection at a time: the caller
// starts the next only after the last one has returned.
//
// Replies are always read whole (FtpReply), and every line of them is logged. Abort sends no ABOR:
// the server may still answer the interrupted command, so the connection is marked out of step and
// the next command on it first reads the owed reply (FtpConnection).
//
// Log prefixes: ">" an action or a command sent (a password as one "*" per character), "--->" a reply
// line, "--" an interrupted or refused step. Peer text has its control characters replaced.
class FtpEngine : public QObject {
    Q_OBJECT

public:
    explicit FtpEngine(QObject *parent = nullptr);
    ~FtpEngine() override; // closes every socket this engine opened that is still open

    SocketWaiter &waiter() const { return *m_waiter; }

    // Time-outs in seconds, from the settings CxTOut (connect, look-up, accept), TxTOut (send) and
    // RxTOut (receive); 0 or less: no time-out.
    void setTimeouts(int connectSeconds, int sendSeconds, int receiveSeconds);
    int timeoutMs(SocketEvents events) const;

    // The Abort command: local, ends the wait under way. Never sends ABOR.
    void abort();
    void clearCancel();
    bool isCancelled() const;
    bool timedOut() const { return m_timedOut; } // the cancel under way came from a time-out
    // The engine closed this connection itself (and logged why), rather than the server.
    bool closedItself(int socket) const { return socket >= 0 && socket == m_closedItself; }

    // --- connection and waits ------------------------------------------------------------------

    struct Connection {
        int socket = -1;       // connected control socket, -1 on failure
        QString serverAddress; // dotted address of the server
        bool ok() const { return socket >= 0; }
    };
    // The connect routine: socket, look-up (a dotted address needs none; a failed look-up fails the
    // attempt with ">ERROR 11001 : socket not connected."), connect, peer check. Logs
    // ">Connecting socket to " + host ... ">Socket connected.". The server's greeting is still owed.
    QCoro::Task<Connection> ConnectarAServidor(QString host, int port);

    // Waits for an event on a socket with the event's time-out: 1 it came, 0 cancelled or timed out,
    // -1 the wait could not be made. A close seen on the way takes the close path (connectionClosed).
    QCoro::Task<int> EsperaWSA(int socket, SocketEvents events);
    // The same for data connections (LIST, RETR): a close only ends the wait, with 1.
    QCoro::Task<int> EsperaWSAList(int socket, SocketEvents events);
    // The same for exactly `events` (an upload's room to send: bytes a server sends back on its data
    // connection must not end the wait).
    QCoro::Task<int> EsperaWSAData(int socket, SocketEvents events);
    // --- command exchange ----------------------------------------------------------------------

    // Sends one command line; the engine adds CR LF. Refused (not sent, "--" log line) when the text
    // holds CR, LF or NUL. Logs ">" + command first, or `logText` when given. False when the send
    // failed, was cancelled or timed out.
    QCoro::Task<bool> EnviarComanda(int socket, QByteArray command, QString logText = QString());
    // One reply line without CR and LF; false (line untouched) on cancel, time-out or close.
    QCoro::Task<bool> LlegirLinia(int socket, QByteArray &line);
    // One whole reply, each line logged as "--->" + line (unless `log` is false).
    QCoro::Task<bool> LlegirResposta(int socket, FtpReply &reply, bool log = true);
    // EnviarComanda then LlegirResposta.
    QCoro::Task<bool> exchange(int socket, QByteArray command, FtpReply &reply, QString logText = QString());
    // Discards reply text nobody asked for (before TYPE, CWD, LIST, PORT, REST, STOR, RETR). A
    // connection that is out of step keeps its owed replies for the next command to read.
    void drain(int socket);

    // --- single commands (each false when the send fails, is aborted, or the reply says no) -----

    QCoro::Task<bool> fesTYPE(int socket, char letter); // drain, "TYPE " + letter; true on '2'
    QCoro::Task<bool> fesCWD(int socket, QByteArray folder); // drain first; ">Error changing Working Directory"
    QCoro::Task<bool> fesCDUP(int socket); // ">Error changing to Parent Directory"
    QCoro::Task<bool> fesMKD(int socket, QByteArray name); // ">Error creating Directory"
    QCoro::Task<bool> fesRMD(int socket, QByteArray name);
    QCoro::Task<bool> fesDELETEFILE(int socket, QByteArray name); // DELE; ">Error deleting file"
    QCoro::Task<bool> fesRENAME(int socket, QByteArray from, QByteArray to); // RNFR '3', then RNTO '2'
    // SYST: true on '2', with the reply's lines joined by '\n' in `text` (empty otherwise).
    QCoro::Task<bool> fesSYST(int socket, QByteArray *text);
    // PWD: true on '2'; `folder` is the quoted path of a 257 reply ("" inside it is one quote), or
    // empty.
    // `reply` (when given) gets the server's answer, so that a 421 can end what is under way.
    QCoro::Task<bool> fesPWD(int socket, QByteArray *folder, FtpReply *reply = nullptr);
    // QUIT, then closes the socket whatever happened. False when not sent or answered with two or
    // more characters not beginning with '2' (">Error Logging Out").
    QCoro::Task<bool> fesQUIT(int socket);

    // The path of a 257 reply line: what stands between its first quotes, a doubled quote as one.
    static QByteArray quotedPath(const QByteArray &line);

    // Closes a socket and forgets its connection (the engine's part of DesConnecta).
    void closeSocket(int socket);

    // --- active-mode data connection -----------------------------------------------------------

    // A listening socket on the control connection's local address and a port the system picks,
    // announced with PORT; it accepts only the control connection's peer. -1 on failure (logged:
    // ">ERROR " + number + " : data socket not connected.").
    QCoro::Task<int> getListenSocket(int controlSocket);
    // "PORT a,b,c,d,p1,p2" (drain first): 1 on a '2' reply, else -1.
    QCoro::Task<int> fesPORT(int controlSocket, int a, int b, int c, int d, int p1, int p2);
    // Waits (CxTOut) for the server's data connection, refusing and logging any other peer, and
    // closes the listening socket. The data socket (non-blocking), or -1.
    QCoro::Task<int> AcceptaSocket(int listenSocket);

signals:
    void logLine(const QString &line);
    void alert(); // where the window sounds its alert (beeps)
    // The server closed (or reset) a connection during a wait: the window runs DesConnecta. The wait
    // has ended as cancelled.
    void connectionClosed(int socket);

private:
    QCoro::Task<WaitResult> waitEvent(int socket, SocketEvents events, int timeoutMs);
    void closePath(int socket, int error);
    void timeOutCame();
    Connection connectFailed(int socket, const QString &line);
    bool isSafe(const QByteArray &command);
    QCoro::Task<bool> readOwedReplies(int socket);
    QCoro::Task<bool> receiveMore(int socket);
    QCoro::Task<bool> simpleCommand(int socket, QByteArray command, const char *errorLine);
    void log(const QString &line) { emit logLine(line); }
    int adopt(int socket);

    std::unique_ptr<SocketWaiter> m_waiter;
    int m_connectMs = 120000;
    int m_sendMs = 120000;
    int m_receiveMs = 120000;
    bool m_timedOut = false;
    int m_closedItself = -1; // the socket this engine dropped itself (a reply line past the limit)
    std::set<int> m_sockets; // opened here: closed with the engine
};
