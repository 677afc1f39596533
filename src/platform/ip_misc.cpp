#include "ip_misc.h"

#include <csignal>
#include <cstring>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <unistd.h>

#include "SocketWaiter.h"
#include "WsaError.h"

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

// ": <words> (<number>)." for a Windows Sockets error number.
QString reason(int error)
{
    const QString words = WsaError::describe(error);
    return words.isEmpty() ? QString(" (error %1).").arg(error) : QString(": %1 (%2).").arg(words).arg(error);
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

QCoro::Task<Result<std::uint32_t>> LocalAddress(SocketWaiter &waiter)
{
    using Answer = Result<std::uint32_t>;
    const QString name = hostName();
    if (name.isEmpty())
        co_return Answer::failure("This machine has no host name, so its IP address cannot be looked up.");
    HostLookup answer;
    const WaitResult wait = co_await waiter.lookUp(name, LOOK_UP_MS, &answer);
    if (wait.outcome == WaitOutcome::Cancelled)
        co_return Answer::failure(QString()); // no one waits for the answer any more
    const QString failed = QString("The look-up of this machine's name \"%1\" failed").arg(name);
    if (wait.outcome == WaitOutcome::TimedOut)
        co_return Answer::failure(failed + QString(": no answer within %1 seconds.").arg(LOOK_UP_MS / 1000));
    if (!wait.ok())
        co_return Answer::failure(failed + reason(wait.error));
    if (!answer.ok() || !answer.address)
        co_return Answer::failure(failed + reason(answer.ok() ? int(WsaError::WSANO_DATA) : answer.error));
    co_return Answer::success(htonl(answer.address->address()));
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
