#include "FingerdPeer.h"

namespace {

const char *ACCEPTOR = R"(import socket, subprocess, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen(8)
while True:
    c, _ = s.accept()
    subprocess.Popen([sys.argv[2]], stdin=c.fileno(), stdout=c.fileno(), stderr=subprocess.DEVNULL)
    c.close()
)";

} // namespace

QString FingerdPeer::unavailable()
{
    for (const char *program : {FINGERD, FINGER, PYTHON}) {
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
    m_port = PeerProcess::freePort();
    return m_process.start(PYTHON, {"-c", ACCEPTOR, QString::number(m_port), FINGERD}, "127.0.0.1", m_port);
}
