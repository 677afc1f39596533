#pragma once

#include <QByteArray>

// TYPE A on a machine whose text files end their lines with LF (RFC 959 3.1.1.1): the network's
// CR LF becomes LF in the local file, and every LF becomes CR LF on the way to the server. A CR that
// ends one received block waits for the next, so a line end split between two blocks is still one.
// A lone CR is kept as it is.
class FtpAscii {
public:
    QByteArray toLocal(const QByteArray &network);
    QByteArray finish(); // the end of the stream: a CR still waiting is written as it came
    static QByteArray toNetwork(const QByteArray &local);

private:
    bool m_pendingCR = false;
};
