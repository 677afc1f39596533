#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTimer>

#include "FakeResolver.h"
#include "SocketWaiter.h"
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

// The machine's own name is looked up through the resolver seam, like every other name.
TEST(IpMisc, LocalNameAndAddressComeFromTheResolver)
{
    char name[256] = {};
    ASSERT_EQ(::gethostname(name, 255), 0);
    auto resolver = std::make_shared<FakeResolver>();
    resolver->names[QString::fromLocal8Bit(name)] = SocketAddress(0x7F000042, 0);
    Resolver::setCurrent(resolver);
    SocketWaiter waiter;
    EXPECT_EQ(QCoro::waitFor(IpMisc::LocalHostName(waiter)), QString::fromLocal8Bit(name));
    const Result<std::uint32_t> address = QCoro::waitFor(IpMisc::LocalAddress(waiter));
    ASSERT_TRUE(address) << address.error.toStdString();
    EXPECT_EQ(IpMisc::dottedAddress(*address.value), "127.0.0.66");
    EXPECT_GE(resolver->asked(), 2);

    // A name the resolver does not know: the host name falls back to the loopback address, and the
    // address says that the look-up failed (an address, even 127.0.0.1, would read as an answer).
    Resolver::setCurrent(std::make_shared<FakeResolver>());
    EXPECT_EQ(QCoro::waitFor(IpMisc::LocalHostName(waiter)), "127.0.0.1");
    const Result<std::uint32_t> unknown = QCoro::waitFor(IpMisc::LocalAddress(waiter));
    EXPECT_FALSE(unknown);
    EXPECT_TRUE(unknown.error.startsWith(QString("The look-up of this machine's name \"%1\" failed: ")
                                             .arg(QString::fromLocal8Bit(name))))
        << unknown.error.toStdString();
    Resolver::setCurrent(nullptr);
}

TEST(IpMisc, ACancelledLookUpOfTheAddressGivesNoAnswerAtAll)
{
    char name[256] = {};
    ASSERT_EQ(::gethostname(name, 255), 0);
    auto resolver = std::make_shared<FakeResolver>();
    resolver->names[QString::fromLocal8Bit(name)] = SocketAddress(0x7F000042, 0);
    resolver->held = QString::fromLocal8Bit(name);
    Resolver::setCurrent(resolver);
    SocketWaiter waiter;
    QTimer::singleShot(50, [&waiter] { waiter.cancel(); });
    const Result<std::uint32_t> address = QCoro::waitFor(IpMisc::LocalAddress(waiter));
    EXPECT_FALSE(address);
    EXPECT_TRUE(address.error.isEmpty()) << address.error.toStdString();
    resolver->release();
    Resolver::setCurrent(nullptr);
}

TEST(IpMisc, DottedAddressIsInNetworkOrder)
{
    EXPECT_EQ(IpMisc::dottedAddress(htonl(0x7F000001)), "127.0.0.1");
}

TEST(IpMisc, LoopbackInterfaceIsListed)
{
    EXPECT_TRUE(IpMisc::InterfaceAddresses().join('\n').contains("127.0.0.1"));
}
