/*
 * Checks the netascii conversion both ways, first on the bare encoder and decoder, then through
 * the device classes that move blocks. One table of local and wire forms drives the pair: a local
 * text is encoded in one call, a wire text is decoded in pieces of several sizes. The later tests
 * read a QBuffer through DeviceSource and write back through DeviceSink, so state lost between two
 * blocks would show up as a changed text.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "DeviceSink.h"
#include "DeviceSource.h"
#include "NetAsciiDecoder.h"
#include "NetAsciiEncoder.h"

using namespace Tftp;

namespace {

struct Case {
    const char *name;
    QByteArray local;
    QByteArray wire;
};

// Texts holding a zero byte need an explicit length, since QByteArray would end a plain literal
// there.
const Case CASES[] = {
    {"plain", "abc", "abc"},
    {"LF", "a\nb\n", "a\r\nb\r\n"},
    {"bare CR", "a\rb", QByteArray("a\r\0b", 4)},
    {"CR LF locally", "a\r\n", QByteArray("a\r\0\r\n", 5)},
    {"CR at the end", "a\r", QByteArray("a\r\0", 3)},
    {"NUL kept", QByteArray("a\0b", 3), QByteArray("a\0b", 3)},
    {"empty", "", ""},
};

QByteArray decodeInPieces(const QByteArray &wire, int piece)
{
    // One decoder lives through all pieces, because a CR that ends one piece is judged by the
    // first byte of the next. finish() comes after the last piece, when no more bytes can follow.
    NetAsciiDecoder decoder;
    QByteArray local;
    for (int at = 0; at < wire.size(); at += piece)
        decoder.decode(wire.constData() + at, qMin(piece, int(wire.size()) - at), local);
    decoder.finish(local);
    return local;
}

} // namespace

TEST(NetAscii, EncodesAndDecodesBothWays)
{
    for (const Case &c : CASES) {
        QByteArray wire;
        NetAsciiEncoder::encode(c.local.constData(), c.local.size(), wire);
        EXPECT_EQ(wire.toHex(' '), c.wire.toHex(' ')) << c.name;
        // Cut anywhere, even between CR and what follows it.
        for (int piece : {1, 2, 3, 512})
            EXPECT_EQ(decodeInPieces(c.wire, piece).toHex(' '), c.local.toHex(' ')) << c.name << " in pieces of " << piece;
    }
}

TEST(NetAscii, LenientWithCrBeforeOtherBytes)
{
    // Not valid netascii, but a peer may send it: the CR is kept, nothing is lost.
    EXPECT_EQ(decodeInPieces("a\rb", 1), "a\rb");
    // The first CR is kept, the second joins the LF: four wire bytes give three local ones.
    EXPECT_EQ(decodeInPieces("a\r\r\n", 1), "a\r\n");
}

TEST(NetAscii, SourceFillsWholeBlocksOfConvertedBytes)
{
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text += "line\n";
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    DeviceSource source(buffer, TIdTFTPMode::tfNetAscii);
    QByteArray wire;
    char block[512];
    qint64 got = 0;
    // A short read ends the loop: 1800 wire bytes come as 512, 512, 512 and 264. A failure also
    // ends it, so got is checked before it serves as a length.
    while ((got = source.read(block, 512)) == 512)
        wire.append(block, 512);
    ASSERT_GE(got, 0);
    wire.append(block, int(got));
    EXPECT_EQ(wire.size(), 300 * 6);
    EXPECT_EQ(wire.count("\r\n"), 300);

    QByteArray back;
    QBuffer out(&back);
    out.open(QIODevice::WriteOnly);
    DeviceSink sink(out, TIdTFTPMode::tfNetAscii);
    for (int at = 0; at < wire.size(); at += 512)
        ASSERT_TRUE(sink.write(wire.constData() + at, qMin(512, int(wire.size()) - at)));
    ASSERT_TRUE(sink.finish());
    EXPECT_EQ(back, text);
}

TEST(NetAscii, OctetMovesBytesAsStored)
{
    QByteArray data("a\r\nb\r", 5);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    DeviceSource source(buffer, TIdTFTPMode::tfOctet);
    char block[16];
    EXPECT_EQ(source.read(block, 16), 5);
    EXPECT_EQ(QByteArray(block, 5), data);
}
