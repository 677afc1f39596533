#pragma once

#include <cstdint>

#include <QString>

// An IPv4 address and UDP port, both in host byte order.
struct UdpEndpoint {
    std::uint32_t address = 0;
    std::uint16_t port = 0;

    static constexpr std::uint32_t ANY = 0;
    static constexpr std::uint32_t LOOPBACK = 0x7F000001;

    bool operator==(const UdpEndpoint &other) const { return address == other.address && port == other.port; }
    bool operator!=(const UdpEndpoint &other) const { return !(*this == other); }

    QString addressText() const // dotted form, "127.0.0.1"
    {
        return QString("%1.%2.%3.%4").arg(address >> 24).arg((address >> 16) & 0xFF).arg((address >> 8) & 0xFF).arg(address & 0xFF);
    }
    QString toString() const { return QString("%1:%2").arg(addressText()).arg(port); }
};
