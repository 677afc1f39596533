/*
 * Runs a server program as a child process and learns from the kernel's socket tables when it is
 * ready, so no probe connection reaches the server. start() launches and polls, startOnFreePort()
 * repeats that with new ports, and stop() and kill() end the child. They all work on one QProcess,
 * whose state decides whether there is anything to retry or signal.
 */
#include "PeerProcess.h"

#include <csignal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace {

// Listening sockets show in /proc/net/{tcp,udp} as "0100007F:1F90" (address:port in hex, host order).
bool isListening(const QString &address, quint16 port, PeerProcess::Protocol protocol)
{
    in_addr parsed {};
    ::inet_pton(AF_INET, address.toLatin1().constData(), &parsed);
    const QString wanted = QString("%1:%2").arg(parsed.s_addr, 8, 16, QChar('0')).arg(port, 4, 16, QChar('0')).toUpper();
    const QString any = QString("00000000:%1").arg(port, 4, 16, QChar('0')).toUpper();
    QFile table(protocol == PeerProcess::Protocol::Tcp ? "/proc/net/tcp" : "/proc/net/udp");
    if (!table.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 4)
            continue;
        const QString local = QString::fromLatin1(fields[1]).toUpper();
        // 0A is TCP's LISTEN state; UDP has none, so a bound socket is enough.
        const bool listening = protocol == PeerProcess::Protocol::Udp || fields[3] == "0A";
        if (listening && (local == wanted || local == any))
            return true;
    }
    return false;
}

// The process and its descendants, parents first, from /proc's children lists.
QList<pid_t> processTree(pid_t root)
{
    QList<pid_t> tree {root};
    // The list grows while it is walked, hence the index: children appended here are visited later
    // for their own children.
    for (qsizetype i = 0; i < tree.size(); ++i) {
        QFile children(QString("/proc/%1/task/%1/children").arg(tree[i]));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &child : children.readAll().simplified().split(' ')) {
            if (!child.isEmpty())
                tree << pid_t(child.toInt());
        }
    }
    return tree;
}

} // namespace

PeerProcess::~PeerProcess()
{
    stop();
}

QString PeerProcess::start(const QString &program, const QStringList &arguments, const QString &address,
                           quint16 port, Protocol protocol, int timeoutMs)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(timeoutMs))
        return QString("%1 did not start: %2").arg(program, m_process.errorString());
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (isListening(address, port, protocol))
            return QString();
        if (m_process.state() == QProcess::NotRunning)
            return QString("%1 ended before it listened: %2").arg(program, output());
        // Besides pausing for up to 20 ms, this lets QProcess notice output and exit without an
        // event loop, which keeps state() current.
        m_process.waitForReadyRead(20);
    }
    return QString("%1 did not listen on %2:%3 in time: %4").arg(program, address).arg(port).arg(output());
}

QString PeerProcess::startOnFreePort(const QString &program, const std::function<QStringList(quint16)> &arguments,
                                     const QString &address, quint16 *port)
{
    QString failure;
    for (int attempt = 0; attempt < 5; ++attempt) {
        *port = freePort();
        failure = start(program, arguments(*port), address, *port);
        // Only a peer that is no longer running gets another port; one that runs but doesn't
        // listen in time returns its failure at once.
        if (failure.isEmpty() || m_process.state() != QProcess::NotRunning)
            return failure;
    }
    return failure;
}

void PeerProcess::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The tree is collected before the first signal, because children of a dead process move to
    // another parent and would be missed.
    for (const pid_t pid : processTree(pid_t(m_process.processId())))
        ::kill(pid, SIGKILL);
    m_process.waitForFinished(3000);
}

void PeerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(m_process.processId()), SIGTERM);
    if (!m_process.waitForFinished(3000)) {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(3000);
    }
}

qint64 PeerProcess::processId() const
{
    return m_process.processId();
}

QString PeerProcess::output() const
{
    // readAll() takes the text out of the buffer, hence the cast; each call returns what came
    // since the last one.
    return QString::fromLocal8Bit(const_cast<QProcess &>(m_process).readAll());
}

quint16 PeerProcess::freePort(Protocol protocol)
{
    const int fd = ::socket(AF_INET, protocol == Protocol::Tcp ? SOCK_STREAM : SOCK_DGRAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    // bind() was given port 0, so the kernel chose a free one, which getsockname() reads back.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

bool PeerProcess::available(const QString &program)
{
    return program.startsWith('/') ? QFile::exists(program) : !QStandardPaths::findExecutable(program).isEmpty();
}
