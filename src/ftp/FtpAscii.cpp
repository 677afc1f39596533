/*
 * Converts line ends byte by byte; toLocal carries state between blocks, so each stream ends with
 * finish, which also resets it.
 */
#include "FtpAscii.h"

QByteArray FtpAscii::toLocal(const QByteArray &network)
{
    QByteArray local;
    local.reserve(network.size() + 1);
    for (const char c : network) {
        // The blocks "a\r" and "\nb" give "a" and "\nb"; "\r\r\n" gives "\r\n".
        if (m_pendingCR && c != '\n')
            local.append('\r');
        m_pendingCR = c == '\r';
        if (!m_pendingCR)
            local.append(c);
    }
    return local;
}

QByteArray FtpAscii::finish()
{
    const bool pending = m_pendingCR;
    m_pendingCR = false;
    return pending ? QByteArray("\r") : QByteArray();
}

QByteArray FtpAscii::toNetwork(const QByteArray &local)
{
    QByteArray network;
    network.reserve(local.size() + local.count('\n'));
    for (const char c : local) {
        if (c == '\n')
            network.append('\r');
        network.append(c);
    }
    return network;
}
