#pragma once

#include <QByteArray>

namespace Tftp {

// Local text to netascii [rfc764, as RFC 1350 asks]: LF becomes CR LF and a bare CR becomes CR NUL.
// Needs no state, so blocks may be cut anywhere.
class NetAsciiEncoder {
public:
    static void encode(const char *data, qint64 size, QByteArray &into);
};

} // namespace Tftp
