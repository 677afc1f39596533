#pragma once

#include <QString>

#include "InetdPeer.h"

// Debian's fingerd (in.fingerd, an inetd service) on a loopback port.
class FingerdPeer {
public:
    static constexpr const char *FINGERD = "/usr/sbin/in.fingerd";
    static constexpr const char *FINGER = "/usr/bin/finger"; // what in.fingerd runs for the answer

    // Why the peer cannot run here, empty when it can.
    static QString unavailable();

    QString start(); // empty on success, else what went wrong
    quint16 port() const { return m_service.port(); }

private:
    InetdPeer m_service;
};
