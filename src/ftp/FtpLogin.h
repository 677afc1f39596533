#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

class FtpEngine;

// Opens one FTP session on an engine far enough to send commands: logIn() runs the connect routine,
// the greeting (a reply that begins with "2"), USER and, when the server asks for it, PASS;
// openLoginFolder() then asks PWD for the login folder and selects TYPE A. Every command and reply
// goes to the engine's log; the password only as one "*" per character. A failure closes the socket.
// Replies are read whole (RFC 959 4.2), so a stray line inside a multi-line greeting never gets the
// session out of step.
class FtpLogin {
public:
    using LogFn = std::function<void(const QString &line)>;

    enum class Status {
        LoggedIn,
        ConnectFailed, // the connect routine failed (it has logged and sounded the alert)
        Refused,       // the server refused the greeting, the login or the password
        Cancelled,     // aborted, timed out or closed by the server
        NotSent,       // USER or PASS could not be sent
    };

    struct Outcome {
        Status status = Status::ConnectFailed;
        int socket = -1;
        QString serverAddress;
        QStringList welcome; // the greeting's lines, then those of the PASS reply
        QString folder;      // the login folder as PWD gave it; may be empty
        bool ok() const { return status == Status::LoggedIn; }
    };

    FtpLogin(FtpEngine &engine, LogFn log);
    ~FtpLogin();
    FtpLogin(const FtpLogin &) = delete;
    FtpLogin &operator=(const FtpLogin &) = delete;

    QCoro::Task<Outcome> logIn(QString host, int port, QString user, QString password);
    // PWD and TYPE A after a successful logIn(); false (socket closed, outcome Cancelled) when aborted.
    QCoro::Task<bool> openLoginFolder(Outcome &outcome);

    // ComprobarREST: "REST 0" tells whether the server can resume broken transfers; logged either way.
    // Asked in TYPE I; `sessionType` is the type the connection is in, and is in again afterwards.
    static QCoro::Task<bool> ComprobarREST(FtpEngine &engine, int socket, LogFn log, char sessionType = 'A');

private:
    Outcome fail(Outcome outcome, Status status, const QString &line = QString());
    Outcome abandon(Outcome outcome);
    bool interrupted() const; // aborted, timed out, or the server closed the session's socket

    FtpEngine &m_engine;
    LogFn m_log;
    QMetaObject::Connection m_watch;
    int m_socket = -1;
    bool m_closedByServer = false;
};
