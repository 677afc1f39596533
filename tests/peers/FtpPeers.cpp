/*
 * Starts pyftpdlib or vsftpd as a child process and reports the outcome as a string that is empty
 * when nothing went wrong. pyftpdlib runs from an inline Python script that gets its settings as
 * arguments, so it can be tried again on another port, while vsftpd reads a configuration written
 * just before its start. Both end in PeerProcess, which waits until the server listens.
 */
#include "FtpPeers.h"

#include <unistd.h>

#include <QDir>
#include <QFile>

QString FtpPeers::startPyftpdlib(PeerProcess &process, const QString &folder, quint16 *port,
                                 const QString &user, const QString &password)
{
    return startPyftpdlibAt(process, "127.0.0.1", folder, port, user, password);
}

QString FtpPeers::startPyftpdlibAt(PeerProcess &process, const QString &address, const QString &folder,
                                   quint16 *port, const QString &user, const QString &password, int bytesPerSecond)
{
    if (!PeerProcess::available(PYTHON))
        return QString("%1 is missing").arg(PYTHON);
    // With -c, sys.argv[0] is "-c" itself, so argv[1:7] takes the six values after the script, in
    // the order the lambda below lists them. A rate of 0 keeps the handler's default data
    // connection class.
    static const char *const SERVER = R"(
import socket, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer
address, port, folder, user, password, rate = sys.argv[1:7]
authorizer = DummyAuthorizer()
if user:
    authorizer.add_user(user, password, folder, perm="elradfmwMT")
else:
    authorizer.add_anonymous(folder, perm="elradfmwMT")
handler = FTPHandler
handler.authorizer = authorizer
class Throttled(ThrottledDTPHandler):
    read_limit = write_limit = int(rate)
    def __init__(self, sock, cmd_channel):
        # A small window, so what the client sends waits in its own buffers, not in this one's.
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 65536)
        super().__init__(sock, cmd_channel)
if int(rate) > 0:
    handler.dtp_handler = Throttled
FTPServer((address, int(port)), handler).serve_forever()
)";
    // Called for each attempt, so every try hands the script its own port.
    const auto arguments = [&](quint16 port) {
        return QStringList {"-c", SERVER, address, QString::number(port), folder, user, password,
                            QString::number(bytesPerSecond)};
    };
    return process.startOnFreePort(PYTHON, arguments, address, port);
}

QString FtpPeers::startVsftpd(PeerProcess &process, const QString &address, const QString &folder,
                              const QString &configFolder, quint16 *port, QString *skipReason, bool writable)
{
    if (::geteuid() != 0) {
        *skipReason = "vsftpd needs root";
        // An empty result here doesn't mean a running server: the caller must look at skipReason,
        // which is set only on these two early returns.
        return QString();
    }
    if (!PeerProcess::available(VSFTPD)) {
        *skipReason = QString("%1 is not installed").arg(VSFTPD);
        return QString();
    }
    *port = PeerProcess::freePort();
    const QString empty = QDir(configFolder).filePath("empty");
    QDir().mkpath(empty);
    // background=NO keeps vsftpd the direct child that PeerProcess watches; if it detached,
    // signals to that child would no longer reach the server.
    QStringList settings {
        "listen=YES",
        "listen_ipv6=NO",
        "listen_address=" + address,
        "listen_port=" + QString::number(*port),
        "background=NO",
        "anonymous_enable=YES",
        "no_anon_password=YES",
        "anon_root=" + folder,
        "local_enable=NO",
        "pasv_enable=NO",
        "port_enable=YES",
        "connect_from_port_20=NO",
        "seccomp_sandbox=NO",
        "isolate=NO",
        "isolate_network=NO",
        "secure_chroot_dir=" + empty,
        "xferlog_enable=NO",
        "syslog_enable=NO",
        "dirmessage_enable=NO",
        "ftpd_banner=Corvane test server",
    };
    if (writable) {
        settings << "write_enable=YES" << "anon_upload_enable=YES" << "anon_other_write_enable=YES"
                 << "anon_mkdir_write_enable=YES" << "anon_umask=022" << "ascii_upload_enable=YES" << "ascii_download_enable=YES";
    } else {
        settings << "write_enable=NO";
    }
    const QString config = QDir(configFolder).filePath("vsftpd.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return "cannot write " + config;
    file.write(settings.join('\n').toLatin1() + '\n');
    // Closing flushes the buffered text, so vsftpd finds the whole file when it starts.
    file.close();
    return process.start(VSFTPD, {config}, address, *port);
}
