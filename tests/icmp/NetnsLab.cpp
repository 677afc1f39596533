/*
 * Builds a small network of three namespaces in a row, c, r and t, where r forwards between the
 * veth pairs a-b and d-e. The constructor ends either with m_usable set or with the reason in
 * m_whyNot, and the destructor deletes the namespaces. inNamespace() runs a piece of work on a
 * thread inside one of them.
 */
#include "NetnsLab.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QThread>

namespace {

// Namespaces left by a test process that died before its clean-up (a crash, a kill).
void removeStale()
{
    const QStringList names = QDir(QStringLiteral("/run/netns")).entryList({QStringLiteral("corv*")}, QDir::Files);
    for (const QString &name : names) {
        bool ok = false;
        // A name is "corv", the process id and one letter: corv1234c has 9 characters, so 4 are
        // taken from position 4, which gives 1234.
        const int pid = name.mid(4, name.size() - 5).toInt(&ok);
        // Signal 0 just asks whether the process exists; ESRCH means that it does not, so a
        // running test keeps its namespaces.
        if (ok && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
            std::system(("ip netns del " + name + " >/dev/null 2>&1").toLocal8Bit().constData());
    }
}

} // namespace

NetnsLab::NetnsLab()
{
    m_prefix = QStringLiteral("corv%1").arg(::getpid());
    if (::geteuid() != 0) {
        m_whyNot = QStringLiteral("needs root to make network namespaces");
        return;
    }
    if (!QFile::exists(QStringLiteral("/usr/sbin/ip")) && !QFile::exists(QStringLiteral("/sbin/ip"))
        && !QFile::exists(QStringLiteral("/usr/bin/ip"))) {
        m_whyNot = QStringLiteral("needs ip(8) from iproute2");
        return;
    }
    removeStale();
    const QString c = m_prefix + "c", r = m_prefix + "r", t = m_prefix + "t";
    const QStringList steps = {
        "ip netns add " + c, "ip netns add " + r, "ip netns add " + t,
        "ip link add " + m_prefix + "a netns " + c + " type veth peer name " + m_prefix + "b netns " + r,
        "ip link add " + m_prefix + "d netns " + r + " type veth peer name " + m_prefix + "e netns " + t,
        "ip -n " + c + " addr add 10.77.1.2/24 dev " + m_prefix + "a",
        "ip -n " + r + " addr add 10.77.1.1/24 dev " + m_prefix + "b",
        "ip -n " + r + " addr add 10.77.2.1/24 dev " + m_prefix + "d",
        "ip -n " + t + " addr add 10.77.2.2/24 dev " + m_prefix + "e",
        "ip -n " + c + " link set lo up", "ip -n " + r + " link set lo up", "ip -n " + t + " link set lo up",
        "ip -n " + c + " link set " + m_prefix + "a up", "ip -n " + r + " link set " + m_prefix + "b up",
        "ip -n " + r + " link set " + m_prefix + "d up", "ip -n " + t + " link set " + m_prefix + "e up",
        "ip -n " + c + " route add default via 10.77.1.1", "ip -n " + t + " route add default via 10.77.2.1",
        "ip -n " + r + " route add unreachable 10.77.3.0/24",
        "ip netns exec " + r + " sysctl -qw net.ipv4.ip_forward=1",
        "ip netns exec " + r + " sysctl -qw net.ipv4.icmp_ratemask=0",
        "ip netns exec " + c + " sysctl -qw net.ipv4.ping_group_range='0 2147483647'",
    };
    for (const QString &step : steps) {
        // Stops at the first failure; the destructor removes whatever was already made.
        if (!run(step)) {
            m_whyNot = "could not set up the namespaces: " + step;
            return;
        }
    }
    m_usable = true;
}

NetnsLab::~NetnsLab()
{
    // Deleting a namespace removes its ends of the veth pairs too.
    for (const char *suffix : {"c", "r", "t"})
        run("ip netns del " + m_prefix + suffix + " 2>/dev/null");
}

bool NetnsLab::run(const QString &command)
{
    const QByteArray line = (command + " >/dev/null 2>&1").toLocal8Bit();
    return std::system(line.constData()) == 0;
}

void NetnsLab::inNamespace(const QString &name, const std::function<void()> &work)
{
    const QByteArray path = ("/run/netns/" + name).toLocal8Bit();
    // A QThread: the engine's waits need an event dispatcher of the thread's own.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::setns(fd, CLONE_NEWNET) != 0)
            std::abort();
        ::close(fd);
        work();
    }));
    // setns moves just the worker thread, so the caller stays in its namespace. Waiting here keeps
    // the captured references valid.
    worker->start();
    worker->wait();
}
