#pragma once

#include <QString>
#include <QStringList>

#include "PeerProcess.h"

// An inetd service on a loopback port: a few lines of Debian's Python accept each client and run the
// service with the connection as its standard input, output and error, as inetd would.
class InetdPeer {
public:
    static constexpr const char *PYTHON = "/usr/bin/python3";

    // Empty on success (port() then tells where it listens), else what went wrong.
    QString start(const QString &program, const QStringList &arguments = {});
    quint16 port() const { return m_port; }

private:
    PeerProcess m_process;
    quint16 m_port = 0;
};
