/*
 * Prepares the process for socket work and finds out this machine's name and IPv4 addresses. The
 * two coroutines take the system's host name and have a SocketWaiter look it up; a failure on the
 * way ends in the loopback address instead of an error. InterfaceAddresses() asks the system
 * directly, without a look-up.
 */
#include "ip_misc.h"

#include <csignal>
#include <cstring>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <unistd.h>

#include "SocketWaiter.h"

namespace IpMisc {

namespace {

bool g_started = false;
constexpr int LOOK_UP_MS = 30000;

QString hostName()
{
    // Passing 255 keeps the last byte zero, so the text is terminated even if a long name is cut.
    char buffer[256] = {};
    if (::gethostname(buffer, 255) != 0 || buffer[0] == '\0')
        return QString();
    return QString::fromLocal8Bit(buffer);
}

} // namespace

void StartWinsock()
{
    std::signal(SIGPIPE, SIG_IGN);
    g_started = true;
}

void StopWinsock()
{
    // Lowers the flag only: SIGPIPE stays ignored for the rest of the process.
    g_started = false;
}

bool started()
{
    return g_started;
}

QCoro::Task<QString> LocalHostName(SocketWaiter &waiter)
{
    const QString name = hostName();
    if (name.isEmpty())
        co_return QString("127.0.0.1");
    HostLookup answer;
    const WaitResult wait = co_await waiter.lookUp(name, LOOK_UP_MS, &answer);
    if (!wait.ok() || !answer.ok())
        co_return QString("127.0.0.1");
    co_return answer.name.isEmpty() ? name : answer.name;
}

QCoro::Task<std::uint32_t> LocalAddress(SocketWaiter &waiter)
{
    const QString name = hostName();
    HostLookup answer;
    // Without a name there is nothing to look up; a ready-made Failed result lets the one test
    // below cover this case too.
    const WaitResult wait = name.isEmpty() ? WaitResult::ended(WaitOutcome::Failed)
                                           : co_await waiter.lookUp(name, LOOK_UP_MS, &answer);
    if (!wait.ok() || !answer.ok() || !answer.address)
        co_return htonl(INADDR_LOOPBACK);
    co_return htonl(answer.address->address());
}

QString dottedAddress(std::uint32_t networkOrder)
{
    // The value is already in the byte order in_addr wants, so it is not swapped.
    in_addr address {};
    address.s_addr = networkOrder;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return QString::fromLatin1(text);
}

QStringList InterfaceAddresses()
{
    QStringList lines;
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return lines;
    for (ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        // An interface may come without an address, so the null test has to precede the family
        // test.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const auto *address = reinterpret_cast<sockaddr_in *>(entry->ifa_addr);
        QString line = QString("%1: %2").arg(QString::fromLocal8Bit(entry->ifa_name),
                                             dottedAddress(address->sin_addr.s_addr));
        if (entry->ifa_netmask) {
            const auto *mask = reinterpret_cast<sockaddr_in *>(entry->ifa_netmask);
            line += QString(" (netmask %1)").arg(dottedAddress(mask->sin_addr.s_addr));
        }
        lines << line;
    }
    ::freeifaddrs(list);
    return lines;
}

} // namespace IpMisc
