#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ip_misc.h"

TEST(IpMisc, SendToAClosedPeerDoesNotEndTheProcess)
{
    IpMisc::StartWinsock();
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ::close(pair[1]);
    // Without MSG_NOSIGNAL, only the ignored SIGPIPE keeps this process alive.
    EXPECT_EQ(::send(pair[0], "x", 1, 0), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(pair[0]);
}

TEST(IpMisc, LocalNameAndAddressAlwaysAnswer)
{
    EXPECT_FALSE(IpMisc::LocalHostName().isEmpty());
    const QString dotted = IpMisc::dottedAddress(IpMisc::LocalAddress());
    in_addr parsed {};
    EXPECT_EQ(::inet_pton(AF_INET, dotted.toLatin1().constData(), &parsed), 1) << dotted.toStdString();
}

TEST(IpMisc, DottedAddressIsInNetworkOrder)
{
    EXPECT_EQ(IpMisc::dottedAddress(htonl(0x7F000001)), "127.0.0.1");
}

TEST(IpMisc, LoopbackInterfaceIsListed)
{
    EXPECT_TRUE(IpMisc::InterfaceAddresses().join('\n').contains("127.0.0.1"));
}
