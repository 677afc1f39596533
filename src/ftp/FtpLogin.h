#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class FtpEngine;

// Opens one FTP session on an engine far enough to send commands: the connect routine, the
// greeting (a reply that begins with "2"), USER and, when the server asks for it, PASS, then PWD for
// the login folder and TYPE A. Every command and reply goes to the engine's log; the password only
// as one "*" per character. A failure closes the socket.
class FtpLogin {
public:
    using LogFn = std::function<void(const QString &line)>;

    enum class Status {
        LoggedIn,
        ConnectFailed, // the connect routine failed (it has logged and sounded the alert)
        Refused,       // the server refused the greeting, the login or the password
        Cancelled,     // aborted, timed out or closed by the server
    };

    struct Outcome {
        Status status = Status::ConnectFailed;
        int socket = -1;
        QString serverAddress;
        QStringList welcome; // the greeting's lines, then those of the PASS reply
        QString folder;      // the login folder as PWD gave it; may be empty
        bool ok() const { return status == Status::LoggedIn; }
    };

    FtpLogin(FtpEngine &engine, LogFn log) : m_engine(engine), m_log(std::move(log)) {}

    Outcome logIn(const QString &host, int port, const QString &user, const QString &password);

private:
    Outcome fail(Outcome outcome, Status status, const QString &line = QString());
    Outcome abandon(Outcome outcome);

    FtpEngine &m_engine;
    LogFn m_log;
    bool m_closedByServer = false;
};
