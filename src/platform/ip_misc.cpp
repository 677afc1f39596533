#include "ip_misc.h"

#include <csignal>
#include <cstring>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

namespace IpMisc {

namespace {

bool g_started = false;

QString hostName()
{
    char buffer[256] = {};
    if (::gethostname(buffer, 255) != 0 || buffer[0] == '\0')
        return QString();
    return QString::fromLocal8Bit(buffer);
}

// Looks the host name up for IPv4; nullptr when it fails. The caller frees the list.
addrinfo *lookUp(const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo *result = nullptr;
    if (::getaddrinfo(name.toLocal8Bit().constData(), nullptr, &hints, &result) != 0)
        return nullptr;
    return result;
}

} // namespace

void StartWinsock()
{
    std::signal(SIGPIPE, SIG_IGN);
    g_started = true;
}

void StopWinsock()
{
    g_started = false;
}

bool started()
{
    return g_started;
}

QString LocalHostName()
{
    addrinfo *entry = lookUp(hostName());
    if (!entry)
        return "127.0.0.1";
    const QString official = entry->ai_canonname ? QString::fromLocal8Bit(entry->ai_canonname) : hostName();
    ::freeaddrinfo(entry);
    return official;
}

std::uint32_t LocalAddress()
{
    addrinfo *entry = lookUp(hostName());
    if (!entry)
        return htonl(INADDR_LOOPBACK);
    const std::uint32_t address = reinterpret_cast<sockaddr_in *>(entry->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(entry);
    return address;
}

QString dottedAddress(std::uint32_t networkOrder)
{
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
