#include "TelnetdPeer.h"

#include <unistd.h>

QString TelnetdPeer::start()
{
    if (!PeerProcess::available(TELNETD))
        return QString(TELNETD) + " is not installed (Debian package inetutils-telnetd)";
    if (::geteuid() != 0)
        return "telnetd's login needs root";
    return m_service.start(TELNETD);
}
