/*
 * Runs isDotted() over a table of texts, then takes one address through parse(), single bytes,
 * text and a sockaddr and back.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>

#include "SocketAddress.h"

namespace {

struct Case {
    const char *text;
    bool isAddress;
};

// Only four plain decimal numbers are an address; everything else goes to the resolver as a name.
const Case CASES[] = {
    {"127.0.0.1", true},   {"0.0.0.0", true},       {"255.255.255.255", true}, {"10.0.0.1", true},
    {"127.1", false},      {"0x7f.0.0.1", false},   {"1.2.3.4.5", false},      {"256.1.1.1", false},
    {"1.2.3.", false},     {" 1.2.3.4", false},     {"1.2.3.-4", false},       {"3com.example", false},
    {"1e2.0.0.1", false},  {"", false},             {"1234.0.0.1", false},     {"localhost", false},
};

} // namespace

TEST(SocketAddress, OnlyDottedDecimalIsAnAddress)
{
    // The C library's inet_aton() accepts 127.1 and 0x7f.0.0.1 as addresses; here they must count
    // as names.
    for (const Case &c : CASES)
        EXPECT_EQ(SocketAddress::isDotted(c.text), c.isAddress) << c.text;
}

TEST(SocketAddress, BytesAndTextRoundTrip)
{
    const SocketAddress address = *SocketAddress::parse("192.168.1.20", 5001);
    // Bytes count from the left as written: 0 is the 192, 3 the 20, whatever the machine's byte
    // order.
    EXPECT_EQ(address.byte(0), 192);
    EXPECT_EQ(address.byte(3), 20);
    EXPECT_EQ(address.toStringWithPort(), "192.168.1.20:5001");
    EXPECT_EQ(SocketAddress::fromSockaddr(address.toSockaddr()), address);
}
