/*
 * Checks the packet layer from both sides: builders are compared with hand-written wire bytes, and
 * hand-written datagrams are parsed and checked field by field. Neither side is tested with the
 * other's output, so the same mistake in both cannot cancel out. The last tests cover the helpers
 * for 16-bit words, the mapping between TFTP codes and exception classes, and the message texts.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <QtEndian>

#include "IdTrivialFTPBase.h"
#include "Packet.h"

using Tftp::Packet;

namespace {

// A literal with its zero bytes, which QByteArray's C-string constructor would stop at.
template <std::size_t N>
QByteArray bytes(const char (&data)[N])
{
    // N counts the zero the compiler adds, so "\0\4" has N = 3 and gives two bytes.
    return QByteArray(data, int(N - 1));
}

std::string hex(const QByteArray &data)
{
    // As hex, zero bytes and other unprintable ones stay visible in a failure message.
    return data.toHex(' ').toStdString();
}

} // namespace

TEST(Packet, BuildsEveryKindInNetworkOrder)
{
    struct Case {
        const char *name;
        QByteArray built;
        QByteArray wire;
    };
    // Some literals are split after \0 because an octal escape takes up to three digits: unsplit,
    // \01500 would be byte 13 followed by "00". Block numbers such as 258 (bytes 1, 2) and 513
    // (bytes 2, 1) have two different bytes, so a swapped order is noticed.
    const Case cases[] = {
        {"RRQ with blksize", Packet::request(Tftp::RRQ, "a.txt", "octet", {{"blksize", "1500"}}),
         bytes("\0\1a.txt\0octet\0blksize\0" "1500\0")},
        {"WRQ netascii", Packet::request(Tftp::WRQ, "b", "netascii", {}), bytes("\0\2b\0netascii\0")},
        {"DATA 258", Packet::data(258, "xy", 2), bytes("\0\3\1\2xy")},
        {"empty DATA", Packet::data(7, "", 0), bytes("\0\3\0\7")},
        {"ACK 65535", Packet::ack(65535), bytes("\0\4\xff\xff")},
        {"BuildAck", BuildAck(513), bytes("\0\4\2\1")},
        {"ERROR 1", Packet::error(1, "File not found"), bytes("\0\5\0\1File not found\0")},
        {"ERROR text with NUL", Packet::error(0, QString::fromLatin1("a\0b", 3)), bytes("\0\5\0\0a b\0")},
        {"OACK", Packet::optionAck({{"blksize", "8192"}}), bytes("\0\6blksize\0" "8192\0")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hex(c.built), hex(c.wire)) << c.name;
}

TEST(Packet, DecodesEveryKind)
{
    // File name and mode come out as received: the backslash and the capitals survive parsing, so
    // whoever uses these fields has to normalise them.
    const Packet rrq = Packet::parse(bytes("\0\1dir\\f.bin\0OCTET\0blksize\0" "8192\0tsize\0" "0\0"));
    EXPECT_TRUE(rrq.wellFormed);
    EXPECT_EQ(rrq.opcode, Tftp::RRQ);
    EXPECT_EQ(rrq.fileName, "dir\\f.bin");
    EXPECT_EQ(rrq.mode, "OCTET");
    ASSERT_EQ(rrq.options.size(), 2);
    EXPECT_EQ(rrq.options[0], (Packet::Option {"blksize", "8192"}));
    EXPECT_EQ(rrq.options[1], (Packet::Option {"tsize", "0"}));

    const QByteArray dataBytes = bytes("\0\3\xff\xfe" "abc");
    const Packet data = Packet::parse(dataBytes);
    EXPECT_TRUE(data.wellFormed);
    EXPECT_EQ(data.block, 65534);
    EXPECT_EQ(data.payload, "abc");

    const Packet ack = Packet::parse(bytes("\0\4\0\0"));
    EXPECT_TRUE(ack.wellFormed);
    EXPECT_EQ(ack.opcode, Tftp::ACK);
    EXPECT_EQ(ack.block, 0);

    // The text ends at its first zero byte; what follows in the datagram is dropped.
    const Packet error = Packet::parse(bytes("\0\5\0\2Access to x denied\0junk"));
    EXPECT_EQ(error.errorCode, 2);
    EXPECT_EQ(error.errorText, "Access to x denied");

    // A server error with an empty text is still that error.
    const Packet silent = Packet::parse(bytes("\0\5\0\1\0"));
    EXPECT_EQ(silent.errorCode, 1);
    EXPECT_TRUE(silent.errorText.isEmpty());

    const Packet oack = Packet::parse(bytes("\0\6BLKSIZE\0" "1024\0"));
    // Options are looked up without regard to case. The "none" fallback makes a missing option
    // fail the comparison instead of reading an empty optional.
    EXPECT_EQ(oack.option("blksize").value_or("none"), "1024");
}

TEST(Packet, ShortOrUnknownDatagramsAreNotWellFormed)
{
    struct Case {
        const char *name;
        QByteArray datagram;
    };
    // Either the fixed part is too short for its opcode, or the opcode lies outside 1 to 6.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"one byte", bytes("\0")},
        {"DATA without block", bytes("\0\3\0")},
        {"ACK without block", bytes("\0\4")},
        {"ERROR without code", bytes("\0\5\0")},
        {"opcode 7", bytes("\0\7\0\1")},
        {"opcode 0", bytes("\0\0\0\1")},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(Packet::parse(c.datagram).wellFormed) << c.name;
}

TEST(Packet, RequestFieldsTolerateMissingTerminators)
{
    const Packet nameOnly = Packet::parse(bytes("\0\1name"));
    EXPECT_EQ(nameOnly.fileName, "name");
    EXPECT_TRUE(nameOnly.mode.isEmpty());
    // An option name with no value after it is dropped.
    const Packet dangling = Packet::parse(bytes("\0\1f\0octet\0blksize\0"));
    EXPECT_TRUE(dangling.options.isEmpty());
}

TEST(Packet, DecimalIsStrict)
{
    // The -1 fallback cannot be mistaken for a parsed number, because a sign is refused. So are an
    // empty text, blanks, trailing letters, exponents and a number too large for 32 bits.
    EXPECT_EQ(Packet::decimal("1428").value_or(-1), 1428);
    EXPECT_EQ(Packet::decimal("0").value_or(-1), 0);
    for (const char *bad : {"", "-1", "12a", " 12", "1e3", "9999999999"})
        EXPECT_FALSE(Packet::decimal(bad)) << bad;
}

TEST(IdTrivialFTPBase, PacketWordAndWordBytesKeepTheStoredOrder)
{
    // Both helpers work on words already in network order and swap nothing. 0x1234 must therefore
    // be converted before WordBytes and after PacketWord, and then gives the bytes 12 34 on any
    // host.
    const QByteArray two = WordBytes(qToBigEndian<quint16>(0x1234));
    EXPECT_EQ(two.toHex(), "1234");
    EXPECT_EQ(qFromBigEndian(PacketWord(two)), 0x1234);
    EXPECT_EQ(PacketWord(QByteArray("\x01", 1)), 0) << "too short";
}

TEST(IdTrivialFTPBase, ExceptionClassesMapToTheirCodes)
{
    // Codes 0 to 8 survive the round trip through their exception class; 9 comes back as 0.
    for (std::uint16_t code = 0; code <= 9; ++code) {
        try {
            RaiseTFTPError(code, "text");
        } catch (const EIdTFTPException &e) {
            EXPECT_EQ(ErrorCodeOf(e), code == 9 ? 0 : code) << code;
            EXPECT_EQ(e.Message(), "text");
        }
    }
    // Exceptions that stand for no TFTP code, a cancelled transfer among them, are reported as 0.
    EXPECT_EQ(ErrorCodeOf(std::runtime_error("disk")), 0);
    EXPECT_EQ(ErrorCodeOf(EIdTFTPCancelled("stop")), 0);
}

TEST(IdTrivialFTPBase, MessageTexts)
{
    // Some of this wording goes out in ERROR packets: tst_Session.cpp expects the "Unexpected
    // operation" text too, so a change here has to be made there as well.
    EXPECT_EQ(Tftp::unexpectedOperationText("127.0.0.1", 69), "Unexpected operation from 127.0.0.1:69");
    EXPECT_EQ(Tftp::unsupportedModeText("mail"), "Unsupported transfer mode: \"mail\"");
    EXPECT_EQ(Tftp::writeHaltedText(1024), "Unable to complete write request, progress halted at 1024 bytes");
    EXPECT_EQ(Tftp::accessDeniedText("../x"), "Access to ../x denied");
    EXPECT_EQ(Tftp::modeText(TIdTFTPMode::tfNetAscii), "netascii");
    EXPECT_EQ(Tftp::modeText(TIdTFTPMode::tfOctet), "octet");
}
