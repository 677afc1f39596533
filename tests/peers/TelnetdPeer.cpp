#include "TelnetdPeer.h"

#include <unistd.h>

namespace {

// Accepts clients and runs the program for each with the connection as fd 0, 1 and 2 (what inetd does).
const char *ACCEPTOR = R"(import socket, os, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen(4)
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

QString TelnetdPeer::start()
{
    if (!PeerProcess::available(TELNETD))
        return QString(TELNETD) + " is not installed (Debian package inetutils-telnetd)";
    if (!PeerProcess::available("/usr/bin/python3"))
        return "/usr/bin/python3 is not installed";
    if (::geteuid() != 0)
        return "telnetd's login needs root";
    m_port = PeerProcess::freePort();
    return m_process.start("/usr/bin/python3", {"-c", ACCEPTOR, QString::number(m_port), TELNETD}, "127.0.0.1",
                           m_port);
}
