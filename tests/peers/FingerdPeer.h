#pragma once

#include <QString>

#include "PeerProcess.h"

// Debian's fingerd (in.fingerd, an inetd service) on a loopback port: a tiny acceptor started with
// Debian's Python hands each connection to a new in.fingerd, as inetd would.
class FingerdPeer {
public:
    static constexpr const char *FINGERD = "/usr/sbin/in.fingerd";
    static constexpr const char *FINGER = "/usr/bin/finger"; // what in.fingerd runs for the answer
    static constexpr const char *PYTHON = "/usr/bin/python3";

    // Why the peer cannot run here, empty when it can.
    static QString unavailable();

    QString start(); // empty on success, else what went wrong
    quint16 port() const { return m_port; }

private:
    PeerProcess m_process;
    quint16 m_port = 0;
};
