#pragma once

#include <QString>
#include <QTemporaryDir>

#include "InetdPeer.h"

// The system's telnetd (inetutils, an inetd service) on a loopback port. It runs /bin/login, or, for
// tests that log in, a stand-in that asks like login does: "corvane login: " with the tty's echo on,
// then "Password: " with it off, then says "Welcome, NAME" or "Login incorrect". So no account has
// to exist on the machine, while the banner, the negotiation and the pty's echo are telnetd's own.
class TelnetdPeer {
public:
    // Empty on success (port() then tells where it listens), else why it cannot run (for a skip).
    QString start();
    QString startWithLogin(const QString &user, const QString &password);
    // telnetd running this shell script in place of login (its session's TERM is what the client
    // announced).
    QString startWithProgram(const QByteArray &script, const QStringList &arguments = {});
    quint16 port() const { return m_service.port(); }

    static constexpr const char *TELNETD = "/usr/sbin/telnetd";

private:
    QString check() const;

    QTemporaryDir m_folder;
    InetdPeer m_service;
};
