/*
 * Rewrites line ends byte by byte, holding a CR in m_pendingCr until the next byte, perhaps in a
 * later call, settles its meaning; finish() must follow the last block.
 */
#include "NetAsciiDecoder.h"

namespace Tftp {

void NetAsciiDecoder::decode(const char *data, qint64 size, QByteArray &into)
{
    for (qint64 i = 0; i < size; ++i) {
        const char c = data[i];
        if (m_pendingCr) {
            m_pendingCr = false;
            if (c == '\n') {
                into.append('\n');
                continue;
            }
            // For CR CR LF the first CR is written here and the second waits in its turn, giving
            // CR LF.
            into.append('\r');
            if (c == '\0')
                continue;
        }
        if (c == '\r')
            m_pendingCr = true;
        else
            into.append(c);
    }
}

void NetAsciiDecoder::finish(QByteArray &into)
{
    if (m_pendingCr)
        into.append('\r');
    m_pendingCr = false;
}

} // namespace Tftp
