#include <gtest/gtest.h>

#include "ServerText.h"

// Whatever bytes a server uses for its names come back from the window's text unchanged.
TEST(ServerText, NamesRoundTripByteForByte)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QString text; // what the window holds, where it is plain text
    };
    const Case cases[] = {
        {"ASCII with blanks", "  lead dir ", "  lead dir "},
        {"UTF-8", "\xc3\xa9t\xc3\xa9", QString::fromUtf8("\xc3\xa9t\xc3\xa9")},
        {"four-byte UTF-8", "\xf0\x9f\x93\x81", QString::fromUtf8("\xf0\x9f\x93\x81")},
        {"Latin-1", "\xe9t\xe9", QString()},
        {"UTF-8 beside Latin-1", "\xc3\xa9-\xe9", QString()},
        {"overlong slash", "a\xc0\xaf" "b", QString()},
        {"encoded surrogate", "\xed\xa0\x80", QString()},
        {"cut-off sequence at the end", "ab\xe2\x82", QString()},
        {"bytes that look like an escape", "\xed\xb2\x80", QString()},
        {"U+FEFF first", "\xef\xbb\xbf" "data", QString(QChar(0xFEFF)) + "data"},
        {"U+FEFF inside and twice", "a\xef\xbb\xbf\xef\xbb\xbf" "b", "a" + QString(2, QChar(0xFEFF)) + "b"},
    };
    for (const Case &c : cases) {
        const QString text = ServerText::decode(c.bytes);
        EXPECT_EQ(ServerText::encode(text), c.bytes) << c.name;
        if (!c.text.isNull())
            EXPECT_EQ(text, c.text) << c.name;
        EXPECT_FALSE(text.contains('/')) << c.name; // no byte turns into a path separator
    }
}

// Bytes to text and back is the identity for every byte string: random ones, weighted towards the
// bytes that start and continue UTF-8 sequences so that near-valid sequences are common.
TEST(ServerText, RandomBytesRoundTrip)
{
    const char pieces[] = {'\x00', 'a', '/', '\x7f', '\x80', '\xbf', '\xc0', '\xc2', '\xdf', '\xe0', '\xed',
                           '\xef', '\xbb', '\xf0', '\xf4', '\xf5', '\xff', '\xb2', '\xa0', '\x9f'};
    quint32 state = 2027;
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        const int length = int(state % 12);
        for (int i = 0; i < length; ++i) {
            state = state * 1664525u + 1013904223u;
            bytes.append((state >> 31) ? pieces[(state >> 16) % sizeof(pieces)] : char(state >> 8));
        }
        state = state * 1664525u + 1013904223u;
        ASSERT_EQ(ServerText::encode(ServerText::decode(bytes)), bytes) << bytes.toHex().toStdString();
    }
}

TEST(ServerText, TextTypedByTheUserGoesOutAsUtf8)
{
    EXPECT_EQ(ServerText::encode(QString::fromUtf8("Nou d\xc3\xadrectori")), QByteArray("Nou d\xc3\xadrectori"));
}
