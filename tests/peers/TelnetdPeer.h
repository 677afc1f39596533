#pragma once

#include <QString>

#include "InetdPeer.h"

// The system's telnetd (inetutils, an inetd service) on a loopback port.
class TelnetdPeer {
public:
    // Empty on success (port() then tells where it listens), else why it cannot run (for a skip).
    QString start();
    quint16 port() const { return m_service.port(); }

    static constexpr const char *TELNETD = "/usr/sbin/telnetd";

private:
    InetdPeer m_service;
};
