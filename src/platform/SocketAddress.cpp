/*
 * Converts IPv4 addresses between dotted text, the class's host byte order and the network byte
 * order of sockaddr_in. The byte order is swapped only in fromSockaddr() and toSockaddr(), so the
 * rest of the class can shift and compare plain numbers.
 */
#include "SocketAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <QStringList>

std::optional<SocketAddress> SocketAddress::parse(const QString &dotted, std::uint16_t port)
{
    // split() keeps empty parts, so "1..2.3" also yields four and is refused by the empty check
    // below.
    const QStringList parts = dotted.split('.');
    if (parts.size() != 4)
        return std::nullopt;
    std::uint32_t address = 0;
    for (const QString &part : parts) {
        // Plain decimal only: no sign, no blanks, no hexadecimal or octal forms, at most three digits.
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        for (const QChar c : part) {
            if (c < '0' || c > '9')
                return std::nullopt;
        }
        // The digits were checked, so toInt() cannot fail, and "010" is ten, not octal eight.
        const int value = part.toInt();
        if (value > 255)
            return std::nullopt;
        address = (address << 8) | std::uint32_t(value);
    }
    return SocketAddress(address, port);
}

SocketAddress SocketAddress::fromSockaddr(const sockaddr_in &address)
{
    return SocketAddress(ntohl(address.sin_addr.s_addr), ntohs(address.sin_port));
}

QString SocketAddress::toString() const
{
    return QString("%1.%2.%3.%4").arg(byte(0)).arg(byte(1)).arg(byte(2)).arg(byte(3));
}

QString SocketAddress::toStringWithPort() const
{
    return QString("%1:%2").arg(toString()).arg(m_port);
}

sockaddr_in SocketAddress::toSockaddr() const
{
    sockaddr_in result {};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = htonl(m_address);
    result.sin_port = htons(m_port);
    return result;
}
