/*
 * Feeds raw reply bytes to ReplyText in chunks, joins what take and finish return, and compares
 * the whole text with the expected one. One test uses chosen chunks for line ends, NUL bytes and
 * the choice between UTF-8 and windows-1252. The other cuts two replies in three at each pair of
 * positions and expects the text of the uncut reply.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ReplyText.h"

TEST(ReplyText, TextReadsAsSentWhateverTheChunks)
{
    struct Case {
        const char *name;
        // A QByteArray given its length keeps the bytes behind a NUL, hence the 7 in the NUL case;
        // a bare literal would end at "ab".
        std::vector<QByteArray> chunks;
        QString text;
    };
    const Case cases[] = {
        {"CR LF ends a line", {"Login: root\r\nNo Plan.\r\n"}, "Login: root\nNo Plan.\n"},
        {"line split over two receives stays one line", {"Logi", "n: root\r", "\n"}, "Login: root\n"},
        {"NUL bytes are dropped, the rest kept", {QByteArray("ab\0cd\r\n", 7)}, "abcd\n"},
        {"UTF-8 character split between chunks", {"Jos\xc3", "\xa9\n"}, QString::fromUtf8("Jos\xc3\xa9\n")},
        {"not UTF-8: windows-1252", {"caf\xe9\r\n", "na\xefve\n"}, QString::fromUtf8("caf\xc3\xa9\nna\xc3\xafve\n")},
        {"character cut off at the end", {"ok\xe2\x82"}, QString("ok") + QChar(0xE2) + QChar(0x201A)},
        // Each line is read on its own: one windows-1252 line does not garble the UTF-8 lines around it.
        {"a windows-1252 line among UTF-8 lines", {"Jos\xc3\xa9\r\ncaf\xe9\r\nJos\xc3\xa9\r\n"},
         QString::fromUtf8("Jos\xc3\xa9\ncaf\xc3\xa9\nJos\xc3\xa9\n")},
        {"the rest of a windows-1252 line stays windows-1252", {"caf\xe9 ", "\xc3\xa9\n", "\xc3\xa9\n"},
         QString::fromUtf8("caf\xc3\xa9 \xc3\x83\xc2\xa9\n\xc3\xa9\n")},
        {"a UTF-8 character split between chunks after a line", {"one\n\xc3", "\xa9\n"}, QString::fromUtf8("one\n\xc3\xa9\n")},
    };
    for (const Case &c : cases) {
        ReplyText reply;
        QString text;
        for (const QByteArray &chunk : c.chunks)
            text += reply.take(chunk);
        // Checked after joining, so it stays open which call delivers a character. By here the
        // cut-off E2 82 must have come out as U+00E2 and U+201A.
        text += reply.finish();
        EXPECT_EQ(text, c.text) << c.name << ": got " << text.toStdString();
    }
}

TEST(ReplyText, EverySplitOfTheReplyGivesTheSameText)
{
    // The last e is written \x65, since a plain e after \xa9 would be read as one more hex digit
    // of that escape.
    const QByteArray replies[] = {"cr\xc3\xa9\xc3\xa9\x65 \xe2\x82\xac\r\n\xf0\x9f\x98\x80\n",
                                  "caf\xe9 \xc3\xa9\r\nJos\xc3\xa9"};
    for (const QByteArray &reply : replies) {
        ReplyText whole;
        const QString expected = whole.take(reply) + whole.finish();
        for (int first = 1; first < reply.size(); ++first) {
            // second starts at first, so the middle chunk may be empty: 3 and 3 give chunks of 3,
            // 0 and the remaining bytes.
            for (int second = first; second < reply.size(); ++second) {
                ReplyText split;
                QString text = split.take(reply.left(first));
                text += split.take(reply.mid(first, second - first));
                text += split.take(reply.mid(second));
                text += split.finish();
                EXPECT_EQ(text, expected) << "split at " << first << " and " << second << ": got " << text.toStdString();
            }
        }
    }
}
