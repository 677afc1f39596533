#pragma once

#include <QString>

#include "PeerProcess.h"

// The system's telnetd (inetutils) on a loopback port. telnetd expects inetd to hand it the
// connection as its standard input and output; a few lines of Python do that for each client.
class TelnetdPeer {
public:
    // Empty on success (port() then tells where it listens), else why it cannot run (for a skip).
    QString start();
    quint16 port() const { return m_port; }

    static constexpr const char *TELNETD = "/usr/sbin/telnetd";

private:
    PeerProcess m_process;
    quint16 m_port = 0;
};
