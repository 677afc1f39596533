#include "IdIcmpClient.h"

#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <linux/capability.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QCoro/QCoroTask>

#include "FakeResolver.h"
#include "IcmpPacket.h"
#include "IcmpSocket.h"
#include "NetnsLab.h"

namespace {

struct Recorder {
    std::vector<TReplyStatus> replies;
    void attach(TIdIcmpClient &client)
    {
        client.OnReply = [this](TIdIcmpClient *, const TReplyStatus &r) { replies.push_back(r); };
    }
};

const NetnsLab &lab()
{
    static NetnsLab instance; // one set of namespaces per test process, removed at exit
    return instance;
}

// Sends `message` to 127.0.0.1 from a raw socket of the test's own: a host that answers as it likes.
bool sendForged(QByteArray message)
{
    message[2] = message[3] = 0;
    const quint16 sum = IcmpPacket::checksum(message.constData(), message.size());
    message[2] = char(sum & 0xFF);
    message[3] = char(sum >> 8);
    const int fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0)
        return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool sent = ::sendto(fd, message.constData(), size_t(message.size()), 0, reinterpret_cast<sockaddr *>(&to),
                               sizeof to) == message.size();
    ::close(fd);
    return sent;
}

// Takes CAP_NET_RAW from the calling thread alone (capabilities are per thread on Linux).
bool dropRawSocketCapability()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    data[CAP_NET_RAW / 32].effective &= ~(1u << (CAP_NET_RAW % 32));
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

TEST(IdIcmpClient, EchoOnLoopback)
{
    if (!IcmpSocket::available())
        GTEST_SKIP() << "no ICMP socket for this user: " << IcmpSocket::unavailableMessage().toStdString();
    TIdIcmpClient client;
    Recorder recorder;
    recorder.attach(client);
    client.setSequence(65535);
    for (const char *host : {"127.0.0.1", "LOCALHOST"}) {
        client.Host = QString::fromLatin1(host);
        client.ReceiveTimeout = 2000;
        ASSERT_EQ(QCoro::waitFor(client.Ping()), TIdIcmpClient::Outcome::Reported) << host << client.errorString().toStdString();
    }
    ASSERT_EQ(recorder.replies.size(), 2u);
    EXPECT_EQ(recorder.replies[0].Status, ReplyKind::Echo);
    EXPECT_EQ(recorder.replies[0].IcmpType, 0) << "the reply, not our own request seen on loopback";
    EXPECT_EQ(recorder.replies[0].SourceAddress, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(recorder.replies[0].Sequence, 65535);
    EXPECT_EQ(recorder.replies[1].Sequence, 0) << "the sequence wraps";
    EXPECT_EQ(recorder.replies[1].SourceAddress, QStringLiteral("127.0.0.1"));
    EXPECT_GT(recorder.replies[0].ReplyTtl, 0);
    EXPECT_EQ(recorder.replies[0].ByteCount, 72);
    EXPECT_EQ(client.LastReply().Sequence, 0);
}

TEST(IdIcmpClient, UnknownHostFailsWithoutReport)
{
    auto resolver = std::make_shared<FakeResolver>();
    Resolver::setCurrent(resolver);
    TIdIcmpClient client;
    Recorder recorder;
    recorder.attach(client);
    client.Host = QStringLiteral("no-such-host.invalid");
    EXPECT_EQ(QCoro::waitFor(client.Ping()), TIdIcmpClient::Outcome::Failed);
    EXPECT_TRUE(client.errorString().contains(QLatin1String("no-such-host.invalid")));
    EXPECT_EQ(client.errorNumber(), 11001);
    EXPECT_TRUE(recorder.replies.empty());
    EXPECT_EQ(client.sequence(), 1) << "the sequence already advanced";
    Resolver::setCurrent(nullptr);
}

TEST(IdIcmpClient, NoSocketNamesBothRemedies)
{
    if (!lab().usable())
        GTEST_SKIP() << "network namespace test skipped: " << lab().whyNot().toStdString();
    // The lab's client allows datagram sockets; a fresh namespace keeps the default "1 0", which
    // allows them to no group.
    NetnsLab::inNamespace(lab().routerName(), [] {
        IcmpSocket socket;
        EXPECT_FALSE(socket.open(IcmpSocket::Kind::Datagram));
        const QString text = socket.errorString();
        EXPECT_TRUE(text.contains("ping_group_range")) << text.toStdString();
        EXPECT_TRUE(text.contains("cap_net_raw")) << text.toStdString();
    });
}

// The advice to give the program the raw-socket capability names the program as it is installed.
TEST(IdIcmpClient, NoSocketMessageNamesThisProgramsPath)
{
    if (!lab().usable())
        GTEST_SKIP() << "network namespace test skipped: " << lab().whyNot().toStdString();
    NetnsLab::inNamespace(lab().routerName(), [] {
        ASSERT_TRUE(dropRawSocketCapability());
        TIdIcmpClient client;
        EXPECT_FALSE(client.setTimeToLive(64));
        const QString text = client.errorString();
        EXPECT_TRUE(text.contains("setcap cap_net_raw+ep " + QCoreApplication::applicationFilePath()))
            << text.toStdString();
        EXPECT_FALSE(text.contains('<')) << text.toStdString();
    });
}

// Time exceeded, unreachable and time-out through a router, on both kinds of ICMP socket: the raw
// socket reads them as datagrams, the datagram socket from its error queue.
TEST(IdIcmpClient, ThroughRouterOnBothSocketKinds)
{
    if (!lab().usable())
        GTEST_SKIP() << "network namespace test skipped: " << lab().whyNot().toStdString();
    struct Case {
        const char *name;
        const char *host;
        int ttl;
        int timeoutMs;
        ReplyKind status;
        const char *source;
    };
    const Case cases[] = {
        {"echo from the target two hops away", "10.77.2.2", 64, 2000, ReplyKind::Echo, "10.77.2.2"},
        {"time exceeded at the router", "10.77.2.2", 1, 2000, ReplyKind::TtlExceeded, "10.77.1.1"},
        {"unreachable network", "10.77.3.5", 64, 2000, ReplyKind::Unreachable, "10.77.1.1"},
        {"no answer in time", "10.77.2.99", 64, 300, ReplyKind::TimedOut, "0.0.0.0"},
    };
    for (IcmpSocket::Kind kind : {IcmpSocket::Kind::Raw, IcmpSocket::Kind::Datagram}) {
        const char *kindName = kind == IcmpSocket::Kind::Raw ? "raw" : "datagram";
        lab().inClient([&] {
            TIdIcmpClient client;
            client.setPreferredKind(kind);
            Recorder recorder;
            recorder.attach(client);
            for (const Case &c : cases) {
                client.Host = QString::fromLatin1(c.host);
                client.ReceiveTimeout = c.timeoutMs;
                ASSERT_TRUE(client.setTimeToLive(c.ttl)) << kindName << client.errorString().toStdString();
                const quint16 sent = client.sequence();
                ASSERT_EQ(QCoro::waitFor(client.Ping()), TIdIcmpClient::Outcome::Reported) << kindName << " " << c.name;
                const TReplyStatus &r = recorder.replies.back();
                EXPECT_EQ(r.Status, c.status) << kindName << " " << c.name;
                EXPECT_EQ(r.SourceAddress, QString::fromLatin1(c.source)) << kindName << " " << c.name;
                EXPECT_EQ(r.Sequence, c.status == ReplyKind::TimedOut ? sent + 1 : sent) << kindName << " " << c.name;
                if (c.status == ReplyKind::TimedOut)
                    EXPECT_EQ(r.RoundTripMs, 0u);
                else
                    EXPECT_LT(r.RoundTripMs, 1000u) << kindName << " " << c.name;
            }
        });
    }
}

// The time shown is the engine's own measure from its send: whatever stamp a reply carries back
// (a host may forge it, or send none) has no say in it.
TEST(IdIcmpClient, RoundTripIsMeasuredFromTheSendNotFromTheEchoedStamp)
{
    TIdIcmpClient client;
    client.setPreferredKind(IcmpSocket::Kind::Raw);
    client.Host = QStringLiteral("127.0.0.1");
    client.ReceiveTimeout = 2000;
    if (!client.setTimeToLive(64))
        GTEST_SKIP() << "no raw ICMP socket: " << client.errorString().toStdString();
    struct Case {
        const char *name;
        int size;          // of the forged echo reply
        qint64 stampAhead; // ms the forged stamp lies ahead of the engine's clock
    };
    const Case cases[] = {{"a stamp 10 s ahead", IcmpPacket::REQUEST_SIZE, 10000},
                          {"a stamp 10 s behind", IcmpPacket::REQUEST_SIZE, -10000},
                          {"an 8-byte reply carries no stamp", 8, 0}};
    Recorder recorder;
    recorder.attach(client);
    for (const Case &c : cases) {
        ASSERT_TRUE(client.setTimeToLive(64)) << client.errorString().toStdString();
        // The forged answer to the coming request is already waiting when the request goes out.
        QByteArray forged = IcmpPacket::buildRequest(client.identifier(), client.sequence(),
                                                     quint32(TIdIcmpClient::tickCount() + c.stampAhead));
        forged[0] = char(IcmpPacket::EchoReply);
        ASSERT_TRUE(sendForged(forged.left(c.size))) << c.name;
        ASSERT_EQ(QCoro::waitFor(client.Ping()), TIdIcmpClient::Outcome::Reported) << c.name;
        const TReplyStatus &r = recorder.replies.back();
        EXPECT_EQ(r.Status, ReplyKind::Echo) << c.name;
        EXPECT_LT(r.RoundTripMs, 1000u) << c.name;
    }
}
