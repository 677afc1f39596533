/*
 * Checks reply parsing and log formatting on literal strings, with no socket or server. The end of
 * a multi-line reply is tested from a table; the remaining cases are single calls with fixed
 * results.
 */
#include <gtest/gtest.h>

#include "FtpLog.h"
#include "FtpReply.h"

namespace {

struct EndCase {
    const char *first;
    const char *line;
    bool ends;
};

// RFC 959 4.2: only the same code followed by a blank ends a multi-line reply.
const EndCase END_CASES[] = {
    {"226-Transfer complete", "226 Quota: 10 MB", true},
    {"226-Transfer complete", "226-more text", false},
    {"226-Transfer complete", "250 other code", false},
    {"226-Transfer complete", " 226 indented", false},
    {"226-Transfer complete", "226", true},
    {"220-Welcome", "plain text line", false},
};

} // namespace

TEST(FtpReply, MultiLineRule)
{
    EXPECT_TRUE(FtpReply::opensMultiLine("220-Welcome"));
    EXPECT_FALSE(FtpReply::opensMultiLine("220 Welcome"));
    EXPECT_FALSE(FtpReply::opensMultiLine("22-x"));
    for (const EndCase &c : END_CASES)
        EXPECT_EQ(FtpReply::endsMultiLine(c.first, c.line), c.ends) << c.first << " / " << c.line;
}

TEST(FtpReply, JudgedByFirstCharacter)
{
    EXPECT_EQ(FtpReply({"150 Opening"}).kind(), '1');
    EXPECT_TRUE(FtpReply({"150 Opening"}).isPreliminary());
    EXPECT_FALSE(FtpReply({"226 Done"}).isPreliminary());
    // An empty reply yields the number 0, not the character '0'.
    EXPECT_EQ(FtpReply().kind(), 0);
    EXPECT_EQ(FtpReply({"garbage"}).code(), 0);
}

TEST(FtpLog, ControlCharactersAreReplacedAndPasswordsHidden)
{
    EXPECT_EQ(FtpLog::printable("250 a\x1b[2Jb\tc\rd"), QString("250 a\uFFFD[2Jb\tc\uFFFDd"));
    EXPECT_EQ(FtpLog::printable("caf\xc3\xa9"), QString("caf\u00e9"));  // UTF-8
    EXPECT_EQ(FtpLog::printable("caf\xe9"), QString("caf\u00e9"));      // windows-1252
    EXPECT_EQ(FtpLog::command("PASS secret"), "PASS ******");
    // Stars count characters, not bytes: these five UTF-8 bytes are three letters.
    EXPECT_EQ(FtpLog::command("pass \xc3\xa9t\xc3\xa9"), "pass ***");
    EXPECT_EQ(FtpLog::command("USER bob"), "USER bob");
}
