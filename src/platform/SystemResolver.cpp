/*
 * Answers address and name look-ups with blocking calls to the C library's resolver, and returns
 * failures as Windows Sockets numbers. A host text passes the dotted parse, then a numeric-only
 * probe whose success means rejection, and only then the real look-up.
 */
#include "SystemResolver.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "WsaError.h"

namespace {

// On success the caller owns the list and must release it with freeaddrinfo; on failure the result
// is null and the getaddrinfo code is in *error.
addrinfo *lookUp(const QByteArray &host, int flags, int *error)
{
    addrinfo hints {};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    addrinfo *result = nullptr;
    *error = ::getaddrinfo(host.constData(), nullptr, &hints, &result);
    return *error == 0 ? result : nullptr;
}

} // namespace

HostLookup SystemResolver::addressOf(const QString &host)
{
    const QString trimmed = host.trimmed();
    if (trimmed.isEmpty())
        return HostLookup::failure(WsaError::WSAHOST_NOT_FOUND);
    if (const std::optional<SocketAddress> dotted = SocketAddress::parse(trimmed))
        return HostLookup{dotted, trimmed, 0};
    const QByteArray name = trimmed.toUtf8();
    int error = 0;
    // getaddrinfo would take "127.1" or "0x7f000001" as addresses; here they are neither.
    if (addrinfo *numeric = lookUp(name, AI_NUMERICHOST, &error)) {
        ::freeaddrinfo(numeric);
        return HostLookup::failure(WsaError::WSAHOST_NOT_FOUND);
    }
    addrinfo *entries = lookUp(name, AI_CANONNAME, &error);
    if (!entries)
        return HostLookup::failure(WsaError::fromAddrInfo(error));
    HostLookup answer;
    // AF_INET in the hints makes every entry a sockaddr_in, so the cast holds. Only the first
    // entry is used.
    answer.address = SocketAddress::fromSockaddr(*reinterpret_cast<sockaddr_in *>(entries->ai_addr));
    answer.address->setPort(0);
    answer.name = entries->ai_canonname ? QString::fromUtf8(entries->ai_canonname) : trimmed;
    ::freeaddrinfo(entries);
    return answer;
}

HostLookup SystemResolver::nameOf(const SocketAddress &address)
{
    const sockaddr_in socketAddress = address.toSockaddr();
    char name[NI_MAXHOST] = {};
    // NI_NAMEREQD makes an address without a name fail, instead of passing off its digits as the
    // name.
    const int error = ::getnameinfo(reinterpret_cast<const sockaddr *>(&socketAddress), sizeof socketAddress,
                                    name, sizeof name, nullptr, 0, NI_NAMEREQD);
    if (error != 0)
        return HostLookup::failure(WsaError::fromAddrInfo(error));
    return HostLookup{address, QString::fromUtf8(name), 0};
}
