/*
 * Gives an inetd-style program a TCP port: a small Python script accepts clients and forks a child
 * for each, which becomes the program with the connection as its standard streams.
 */
#include "InetdPeer.h"

namespace {

const char *ACCEPTOR = R"(import socket, os, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen(8)
while True:
    c, _ = s.accept()
    if os.fork() == 0:
        s.close()
        for i in (0, 1, 2):
            os.dup2(c.fileno(), i)
        os.execv(sys.argv[2], sys.argv[2:])
    c.close()
    try:
        while os.waitpid(-1, os.WNOHANG)[0]:
            pass
    except ChildProcessError:
        pass
)";

} // namespace

QString InetdPeer::start(const QString &program, const QStringList &arguments)
{
    if (!PeerProcess::available(PYTHON))
        return QString(PYTHON) + " is not installed";
    m_port = PeerProcess::freePort();
    // After -c, Python's sys.argv[1] is the port and sys.argv[2:] the program with its arguments,
    // so this order must match the script.
    return m_process.start(PYTHON, QStringList({"-c", ACCEPTOR, QString::number(m_port), program}) + arguments,
                           "127.0.0.1", m_port);
}
