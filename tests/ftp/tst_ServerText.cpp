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
    };
    for (const Case &c : cases) {
        const QString text = ServerText::decode(c.bytes);
        EXPECT_EQ(ServerText::encode(text), c.bytes) << c.name;
        if (!c.text.isNull())
            EXPECT_EQ(text, c.text) << c.name;
        EXPECT_FALSE(text.contains('/')) << c.name; // no byte turns into a path separator
    }
}

TEST(ServerText, TextTypedByTheUserGoesOutAsUtf8)
{
    EXPECT_EQ(ServerText::encode(QString::fromUtf8("Nou d\xc3\xadrectori")), QByteArray("Nou d\xc3\xadrectori"));
}
