/*
 * Runs the finger daemon behind an InetdPeer once both the daemon and the finger program it calls
 * are found installed.
 */
#include "FingerdPeer.h"

QString FingerdPeer::unavailable()
{
    for (const char *program : {FINGERD, FINGER}) {
        if (!PeerProcess::available(program))
            return QString("%1 is not installed (scripts/install-deps.sh installs it)").arg(program);
    }
    return QString();
}

QString FingerdPeer::start()
{
    const QString missing = unavailable();
    if (!missing.isEmpty())
        return missing;
    return m_service.start(FINGERD);
}
