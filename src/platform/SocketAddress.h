#pragma once

#include <cstdint>
#include <optional>

#include <QString>

struct sockaddr_in;

// An IPv4 address and port, both in host byte order. A text is an address only when it is four
// decimal numbers 0-255 joined by dots ("127.0.0.1"); "127.1", "0x7f.0.0.1" or "10.example" are not,
// so they go to the resolver as names.
class SocketAddress {
public:
    SocketAddress() = default;
    SocketAddress(std::uint32_t address, std::uint16_t port) : m_address(address), m_port(port) {}

    static std::optional<SocketAddress> parse(const QString &dotted, std::uint16_t port = 0);
    static bool isDotted(const QString &text) { return parse(text).has_value(); }
    static SocketAddress fromSockaddr(const sockaddr_in &address);

    std::uint32_t address() const { return m_address; }
    std::uint16_t port() const { return m_port; }
    void setPort(std::uint16_t port) { m_port = port; }

    // The four bytes, first byte first ("A, B, C, D" of an FTP PORT argument).
    int byte(int index) const { return int((m_address >> (24 - 8 * index)) & 0xFF); }

    QString toString() const;        // "127.0.0.1"
    QString toStringWithPort() const; // "127.0.0.1:21"
    sockaddr_in toSockaddr() const;

    bool operator==(const SocketAddress &other) const
    {
        return m_address == other.m_address && m_port == other.m_port;
    }
    bool operator!=(const SocketAddress &other) const { return !(*this == other); }

private:
    std::uint32_t m_address = 0;
    std::uint16_t m_port = 0;
};
