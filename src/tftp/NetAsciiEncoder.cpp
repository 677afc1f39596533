/*
 * Expands line ends for the wire, so the output can reach twice the size of the input.
 */
#include "NetAsciiEncoder.h"

namespace Tftp {

void NetAsciiEncoder::encode(const char *data, qint64 size, QByteArray &into)
{
    for (qint64 i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\n') {
            into.append("\r\n", 2);
        } else if (c == '\r') {
            // The length is passed because a plain C string would end at the zero byte.
            into.append("\r\0", 2);
        } else {
            into.append(c);
        }
    }
}

} // namespace Tftp
