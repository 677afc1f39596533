#pragma once

#include <cstdint>

#include <QString>

#include "SocketAddress.h"

// An IPv4 address and UDP port, both in host byte order: the UDP layer's plain-field view of a
// SocketAddress, which does all the parsing and formatting.
struct UdpEndpoint {
    std::uint32_t address = 0;
    std::uint16_t port = 0;

    static constexpr std::uint32_t ANY = 0;
    static constexpr std::uint32_t LOOPBACK = 0x7F000001;

    static UdpEndpoint from(const SocketAddress &socketAddress) { return {socketAddress.address(), socketAddress.port()}; }
    SocketAddress socketAddress() const { return SocketAddress(address, port); }

    bool operator==(const UdpEndpoint &other) const { return address == other.address && port == other.port; }
    bool operator!=(const UdpEndpoint &other) const { return !(*this == other); }

    QString addressText() const { return socketAddress().toString(); }       // "127.0.0.1"
    QString toString() const { return socketAddress().toStringWithPort(); }   // "127.0.0.1:69"
};
