#pragma once

#include <QByteArray>

namespace Tftp {

// Netascii back to local text: CR LF becomes LF and CR NUL a bare CR. A CR at the end of one block
// waits for the first byte of the next. A CR before anything else is kept as it came.
class NetAsciiDecoder {
public:
    void decode(const char *data, qint64 size, QByteArray &into);
    void finish(QByteArray &into); // the end of the transfer: a CR still waiting is written

private:
    bool m_pendingCr = false;
};

} // namespace Tftp
