#include <gtest/gtest.h>

#include "PasswordScrambler.h"

namespace {

QByteArray allBytesFrom(int start, int length)
{
    QByteArray bytes;
    for (int i = 0; i < length; ++i)
        bytes.append(char((start + i * 37) & 0xFF));
    return bytes;
}

} // namespace

TEST(PasswordScrambler, RoundTripsEveryLengthAndByte)
{
    // Lengths up to 70 cover every row of the table and its repetition after 8 blocks.
    for (int length = 0; length <= 70; ++length) {
        for (int start : {0, 0x20, 0x7F, 0xFD}) {
            const QByteArray plain = allBytesFrom(start, length);
            const QByteArray scrambled = PasswordScrambler::encriptar(plain);
            EXPECT_EQ(scrambled.size(), (length + 3) / 4 * 4) << length;
            EXPECT_EQ(PasswordScrambler::desencriptar(scrambled, length), plain)
                << "length " << length << " start " << start;
        }
    }
}

TEST(PasswordScrambler, PinnedMappings)
{
    struct Case {
        const char *name;
        QByteArray plain;
        QByteArray scrambled;
    };
    const Case cases[] = {
        {"empty stays empty", "", ""},
        // "abc " through row 0 (3 1 4 2), then +3
        {"filled to a block", "abc", "fd#e"},
        {"one full block", "abcd", "fdge"},
        {"high bytes wrap to 0..2", "\xfd\xfe\xff ", QByteArray("\x02\x00#\x01", 4)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PasswordScrambler::encriptar(c.plain), c.scrambled) << c.name;
}

TEST(PasswordScrambler, RowsRepeatEveryEightBlocks)
{
    const QByteArray block = "wxyz";
    const QByteArray scrambled = PasswordScrambler::encriptar(block.repeated(9));
    EXPECT_EQ(scrambled.mid(32, 4), scrambled.mid(0, 4));
    for (int k = 1; k < 8; ++k)
        EXPECT_NE(scrambled.mid(4 * k, 4), scrambled.mid(0, 4)) << "block " << k + 1 << " uses row 0";
}

TEST(PasswordScrambler, TrailingSpacesComeBackThroughTheLength)
{
    const QByteArray plain = "abc  ";
    EXPECT_EQ(PasswordScrambler::desencriptar(PasswordScrambler::encriptar(plain), 5), plain);
    EXPECT_EQ(PasswordScrambler::desencriptar(PasswordScrambler::encriptar(plain), 0), QByteArray());
    EXPECT_EQ(PasswordScrambler::desencriptar(PasswordScrambler::encriptar(plain), -3), QByteArray());
}

TEST(PasswordScrambler, OddScrambledTextsDoNotBreak)
{
    // The writer never produces these; a hand-edited file may.
    // A short last block counts as filled with scrambled spaces: here the 'b' is missing.
    EXPECT_EQ(PasswordScrambler::desencriptar("fd#", 3), QByteArray("a c"));
    // A length beyond the text gives what there is.
    EXPECT_EQ(PasswordScrambler::desencriptar("fd#e", 40), QByteArray("abc "));
    EXPECT_EQ(PasswordScrambler::desencriptar("", 4), QByteArray());
}

TEST(PasswordScrambler, BytesThatWouldBreakTheLineAreFlagged)
{
    EXPECT_TRUE(PasswordScrambler::fitsOnOneLine("secret"));
    EXPECT_TRUE(PasswordScrambler::fitsOnOneLine(""));
    EXPECT_FALSE(PasswordScrambler::fitsOnOneLine("bell\x07"));   // becomes LF
    EXPECT_FALSE(PasswordScrambler::fitsOnOneLine("line\nfeed")); // becomes CR
}
