/*
 * Checks how ICMP requests are built and how the answers to them are read, on bytes put together
 * in memory, so no socket or privilege is needed. The helpers make an IPv4 header, an error
 * message and an echo reply; the tests join these into datagrams, parse them and ask answers()
 * whether the result belongs to one given request. Whole IP datagrams go through
 * parseIpDatagram(), messages that come without their IP header through parseIcmpMessage() or
 * parseError(). Each test builds its own input, so their order does not matter.
 */
#include "IcmpPacket.h"

#include <gtest/gtest.h>

namespace {

// An IPv4 header (20 bytes) from `source` to `destination` with the given TTL and protocol.
QByteArray ipHeader(quint32 source, quint32 destination, quint8 ttl = 64, quint8 protocol = 1)
{
    // Total length and header checksum stay 0, so the cases that expect a good parse also require
    // that the parser does not refuse a datagram for either.
    QByteArray h(20, '\0');
    // Version 4 in the high half, header length 5 in the low half: 5 words of 4 bytes are the 20
    // bytes made here.
    h[0] = char(0x45);
    h[8] = char(ttl);
    h[9] = char(protocol);
    // Addresses go in network order, highest byte first: 0x0A000202 shifted by 24, 16, 8 and 0
    // bits gives 0A 00 02 02.
    for (int i = 0; i < 4; ++i) {
        h[12 + i] = char(source >> (24 - 8 * i));
        h[16 + i] = char(destination >> (24 - 8 * i));
    }
    return h;
}

// Puts an 8-byte ICMP header before the quoted bytes. Only the type is set; code and checksum stay
// 0.
QByteArray errorMessage(quint8 type, const QByteArray &quoted)
{
    QByteArray m(8, '\0');
    m[0] = char(type);
    return m + quoted;
}

// Works on its own copy, so the caller's request can be used again. The checksum is not recomputed
// after the type changes and no longer fits the bytes.
QByteArray reply(QByteArray request, quint8 type = IcmpPacket::EchoReply)
{
    request[0] = char(type);
    return request;
}

constexpr quint32 ME = 0x0A000001;     // 10.0.0.1
constexpr quint32 TARGET = 0x0A000202; // 10.0.2.2
constexpr quint32 ROUTER = 0x0A000101; // 10.0.1.1

} // namespace

TEST(IcmpPacket, RequestLayout)
{
    const QByteArray r = IcmpPacket::buildRequest(0x1234, 0xABCD, 0x01020304);
    // 8 bytes of ICMP header, 4 of time stamp, 8 zero bytes and 32 letters make 52.
    ASSERT_EQ(r.size(), 52);
    EXPECT_EQ(quint8(r[0]), 8);
    EXPECT_EQ(quint8(r[1]), 0);
    EXPECT_EQ(IcmpPacket::readWord(r, 4), 0x1234);
    EXPECT_EQ(quint8(r[4]), 0x34) << "fields are little-endian on the wire";
    EXPECT_EQ(IcmpPacket::readWord(r, 6), 0xABCD);
    EXPECT_EQ(IcmpPacket::readLong(r, 8), 0x01020304u);
    EXPECT_EQ(r.mid(12, 8), QByteArray(8, '\0'));
    EXPECT_EQ(r.mid(20), QByteArray(32, 'E'));
    // Recomputed over the whole request, checksum field included, the sum complements to 0.
    EXPECT_EQ(IcmpPacket::checksum(r.constData(), r.size()), 0);
}

TEST(IcmpPacket, ChecksumTable)
{
    struct Case {
        const char *name;
        QByteArray data;
        quint16 expected; // as stored little-endian
    };
    // Words are summed as little-endian, carries are added back in, and the sum is complemented.
    // Bytes 01 02 read as 0x0201 and give 0xFDFE; a third byte 03 makes the sum 0x0204 and the
    // result 0xFDFB. In the carry case 0xFFFF + 0x0001 = 0x10000 folds to 0x0001, giving 0xFFFE.
    const Case cases[] = {
        {"empty", QByteArray(), 0xFFFF},
        {"one word", QByteArray("\x01\x02", 2), quint16(~0x0201)},
        {"odd length adds the last byte alone", QByteArray("\x01\x02\x03", 3), quint16(~(0x0201 + 0x03))},
        {"carry folds back", QByteArray("\xFF\xFF\x01\x00", 4), quint16(~0x0001)},
        // RFC 1071 section 3 example bytes 00 01 f2 03 f4 f5 f6 f7: sum ddf2 in network order.
        {"RFC 1071 example", QByteArray("\x00\x01\xf2\x03\xf4\xf5\xf6\xf7", 8), quint16(~0xf2dd)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IcmpPacket::checksum(c.data.constData(), c.data.size()), c.expected) << c.name;
}

TEST(IcmpPacket, ParseTable)
{
    const QByteArray request = IcmpPacket::buildRequest(7, 42, 1000);
    // An ICMP error quotes the IP header of the datagram it is about and at least 8 bytes after
    // it. Those 8 bytes hold the type, identifier and sequence, which is what a match needs.
    const QByteArray quotedRequest = ipHeader(ME, TARGET) + request.left(8);
    struct Case {
        const char *name;
        QByteArray datagram;
        bool ok;
        const char *error;
        ReplyKind kind;
        quint32 source;
        int ttl;
        bool answersOurs;
    };
    // Parsing and matching are judged apart: a well-formed message about someone else's request
    // has ok true and answersOurs false. The length cases sit around the 28 bytes of IP and ICMP
    // header: 20 + 7 is one too few, and a first byte of 0x4f claims 15 * 4 = 60 header bytes in a
    // datagram of 41.
    const Case cases[] = {
        {"echo reply", ipHeader(TARGET, ME, 57) + reply(request), true, "", ReplyKind::Echo, TARGET, 57, true},
        {"our own request seen on loopback is no reply", ipHeader(TARGET, ME) + request, true, "", ReplyKind::Echo,
         TARGET, 64, false},
        {"time exceeded quoting our request", ipHeader(ROUTER, ME, 255) + errorMessage(11, quotedRequest), true, "",
         ReplyKind::TtlExceeded, ROUTER, 255, true},
        {"unreachable quoting our request", ipHeader(ROUTER, ME) + errorMessage(3, quotedRequest), true, "",
         ReplyKind::Unreachable, ROUTER, 64, true},
        {"time exceeded for another sequence",
         ipHeader(ROUTER, ME) + errorMessage(11, ipHeader(ME, TARGET) + IcmpPacket::buildRequest(7, 41, 0).left(8)),
         true, "", ReplyKind::TtlExceeded, ROUTER, 64, false},
        {"time exceeded for a request to another host",
         ipHeader(ROUTER, ME) + errorMessage(11, ipHeader(ME, ROUTER) + request.left(8)), true, "",
         ReplyKind::TtlExceeded, ROUTER, 64, false},
        {"time exceeded for a UDP datagram", ipHeader(ROUTER, ME) + errorMessage(11, ipHeader(ME, TARGET, 1, 17) + request.left(8)),
         true, "", ReplyKind::TtlExceeded, ROUTER, 64, false},
        {"echo reply of another process", ipHeader(TARGET, ME) + reply(IcmpPacket::buildRequest(8, 42, 0)), true, "",
         ReplyKind::Echo, TARGET, 64, false},
        {"echo reply from another host", ipHeader(ROUTER, ME) + reply(request), true, "", ReplyKind::Echo, ROUTER, 64,
         false},
        {"redirect", ipHeader(ROUTER, ME) + errorMessage(5, quotedRequest), false, "Non-echo type response received",
         ReplyKind::Error, 0, 0, false},
        {"header only", ipHeader(TARGET, ME) + QByteArray(7, '\0'), false, "Not enough bytes received",
         ReplyKind::Error, 0, 0, false},
        {"empty", QByteArray(), false, "Not enough bytes received", ReplyKind::Error, 0, 0, false},
        // An IP header is at least 20 bytes: a length field of 0 or 1 must not send the reading past the end.
        {"header length 0", QByteArray(9, '\0'), false, "Not enough bytes received", ReplyKind::Error, 0, 0, false},
        {"header length 1", QByteArray("\x41") + QByteArray(11, '\0'), false, "Not enough bytes received",
         ReplyKind::Error, 0, 0, false},
        {"header longer than the datagram", QByteArray("\x4f") + QByteArray(40, '\0'), false,
         "Not enough bytes received", ReplyKind::Error, 0, 0, false},
        {"error quoting too little", ipHeader(ROUTER, ME) + errorMessage(11, QByteArray(4, '\0')), true, "",
         ReplyKind::TtlExceeded, ROUTER, 64, false},
    };
    for (const Case &c : cases) {
        const IcmpPacket::Parsed p = IcmpPacket::parseIpDatagram(c.datagram);
        EXPECT_EQ(p.ok, c.ok) << c.name;
        EXPECT_EQ(p.error, QString::fromLatin1(c.error)) << c.name;
        // Asked for failed parses too, which must never count as an answer. The last argument
        // makes the identifier (7) part of the match.
        EXPECT_EQ(IcmpPacket::answers(p, 7, 42, TARGET, true), c.answersOurs) << c.name;
        // A refused datagram is held only to its error text and to the match; the kind, source and
        // ttl in its row are not compared.
        if (!c.ok)
            continue;
        EXPECT_EQ(p.kind, c.kind) << c.name;
        EXPECT_EQ(p.source, c.source) << c.name;
        EXPECT_EQ(p.ttl, c.ttl) << c.name;
        EXPECT_EQ(p.byteCount, c.datagram.size()) << c.name;
    }
}

TEST(IcmpPacket, EchoCarriesSequenceBack)
{
    // 65535 is the highest 16-bit sequence; read as a signed number it would come back as -1.
    const QByteArray datagram = ipHeader(TARGET, ME) + reply(IcmpPacket::buildRequest(7, 65535, 0xDEADBEEF));
    const IcmpPacket::Parsed p = IcmpPacket::parseIpDatagram(datagram);
    EXPECT_EQ(p.sequence, 65535);
    EXPECT_EQ(IcmpPacket::dotted(p.source), QStringLiteral("10.0.2.2"));
}

TEST(IcmpPacket, DatagramSocketShapes)
{
    const QByteArray request = IcmpPacket::buildRequest(999, 5, 0);
    // A datagram socket hands the reply over without IP header; the kernel owns the identifier.
    const IcmpPacket::Parsed echo = IcmpPacket::parseIcmpMessage(reply(request), TARGET, 60);
    // The request carries identifier 999 but is asked for as 1: with the last argument false only
    // the identifier is left out of the match, and a wrong sequence (6 for 5) still fails.
    EXPECT_TRUE(echo.ok);
    EXPECT_EQ(echo.byteCount, 52 + 20) << "counted with the IP header the kernel removed";
    EXPECT_TRUE(IcmpPacket::answers(echo, 1, 5, TARGET, false));
    EXPECT_FALSE(IcmpPacket::answers(echo, 1, 6, TARGET, false));

    // The error comes as separate parts here: its type, the quoted ICMP bytes, who sent it, where
    // the request was going, and the TTL.
    const IcmpPacket::Parsed exceeded = IcmpPacket::parseError(11, request.left(8), ROUTER, TARGET, 250);
    EXPECT_TRUE(exceeded.ok);
    EXPECT_EQ(exceeded.kind, ReplyKind::TtlExceeded);
    EXPECT_EQ(exceeded.source, ROUTER);
    EXPECT_TRUE(IcmpPacket::answers(exceeded, 1, 5, TARGET, false));
    // The quoted sequence fits, but the request was going to ME and not to TARGET, so it is no
    // answer.
    EXPECT_FALSE(IcmpPacket::answers(IcmpPacket::parseError(3, request.left(8), ROUTER, ME, 0), 1, 5, TARGET, false));
    // Four quoted bytes end before the identifier and the sequence at bytes 4 to 7, so nothing
    // could be matched.
    EXPECT_FALSE(IcmpPacket::parseError(3, request.left(4), ROUTER, TARGET, 0).ok);
    EXPECT_FALSE(IcmpPacket::parseError(5, request, ROUTER, TARGET, 0).ok);
}
