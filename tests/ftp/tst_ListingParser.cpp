#include <gtest/gtest.h>

#include <string>

#include "ListingParser.h"

namespace {

using Kind = ListingEntry::Kind;
enum class Outcome { Entry, Skipped, Rejected };

struct Case {
    const char *name;
    const char *line;
    Outcome outcome;
    const char *entryName = "";
    const char *sizeText = "";
    qint64 size = -1;
    const char *modified = "";
    const char *attributes = "";
    Kind kind = Kind::File;
    const char *target = "";
};

// Lines as real servers send them (the vsftpd and pyftpdlib rows were captured from the servers).
const Case CASES[] = {
    {"vsftpd file", "-rw-r--r--    1 1000     1000         1234 Dec 21 13:55 notes.txt",
     Outcome::Entry, "notes.txt", "1234", 1234, "Dec 21 13:55", "-rw-r--r--"},
    {"vsftpd folder", "drwxr-xr-x    2 0        0            4096 Dec 21 13:55 pub",
     Outcome::Entry, "pub", "4096", 4096, "Dec 21 13:55", "drwxr-xr-x", Kind::Folder},
    {"vsftpd year in place of time, name with blanks", "-rw-r--r--    1 0        0               3 Jan 05  2020 a b.txt",
     Outcome::Entry, "a b.txt", "3", 3, "Jan 05  2020", "-rw-r--r--"},
    {"vsftpd size past 32 bits", "-rw-r--r--    1 0        0        5368709120 Dec 21 14:00 big.img",
     Outcome::Entry, "big.img", "5368709120", 5368709120LL, "Dec 21 14:00", "-rw-r--r--"},
    {"vsftpd link", "lrwxrwxrwx    1 0        0               7 Dec 21 14:00 link-one -> a b.txt",
     Outcome::Entry, "link-one", "7", 7, "Dec 21 14:00", "lrwxrwxrwx", Kind::Link, "a b.txt"},
    {"pyftpdlib name with blanks", "-rw-r--r--   1 root     root            3 Dec 21 13:57 a b.txt",
     Outcome::Entry, "a b.txt", "3", 3, "Dec 21 13:57", "-rw-r--r--"},
    {"pyftpdlib folder with blanks", "drwxr-xr-x   2 root     root         4096 Dec 21 13:57 with space",
     Outcome::Entry, "with space", "4096", 4096, "Dec 21 13:57", "drwxr-xr-x", Kind::Folder},
    {"pyftpdlib link", "lrwxrwxrwx   1 root     root            7 Dec 21 13:57 link-one -> a b.txt",
     Outcome::Entry, "link-one", "7", 7, "Dec 21 13:57", "lrwxrwxrwx", Kind::Link, "a b.txt"},
    {"pyftpdlib year in place of time", "-rw-r--r--   1 root     root            0 Jan 05  2020 old.tar.gz",
     Outcome::Entry, "old.tar.gz", "0", 0, "Jan 05  2020", "-rw-r--r--"},
    {"ProFTPD size past 32 bits", "-rw-r--r--   1 ftp      ftp      5368709120 Mar  1  2025 disk.img",
     Outcome::Entry, "disk.img", "5368709120", 5368709120LL, "Mar  1  2025", "-rw-r--r--"},
    {"ProFTPD link to a file", "lrwxrwxrwx   1 ftp      ftp            11 Dec 21 09:05 current.log -> logs/today",
     Outcome::Entry, "current.log", "11", 11, "Dec 21 09:05", "lrwxrwxrwx", Kind::Link, "logs/today"},
    {"ls link whose name holds an arrow", "lrwxrwxrwx 1 ftp ftp 1 Dec 21 13:55 a->b  -> c",
     Outcome::Entry, "a->b", "1", 1, "Dec 21 13:55", "lrwxrwxrwx", Kind::Link, "c"},
    {"ls ACL mark after attributes", "drwxr-xr-x+  3 ftp      ftp          4096 Dec 21 13:55 shared",
     Outcome::Entry, "shared", "4096", 4096, "Dec 21 13:55", "drwxr-xr-x", Kind::Folder},
    {"kind letter in capitals", "Drwxr-xr-x 2 ftp ftp 512 Dec 21 13:55 Upper",
     Outcome::Entry, "Upper", "512", 512, "Dec 21 13:55", "Drwxr-xr-x", Kind::Folder},
    {"no group column", "-rw-r--r-- 1 ftp 1234 Dec 21 13:55 no group.txt",
     Outcome::Entry, "no group.txt", "1234", 1234, "Dec 21 13:55", "-rw-r--r--"},
    {"trailing blanks are part of the name", "-rw-r--r-- 1 ftp ftp 1 Dec 21 13:55 trail  ",
     Outcome::Entry, "trail  ", "1", 1, "Dec 21 13:55", "-rw-r--r--"},
    {"UTF-8 name bytes kept", "-rw-r--r-- 1 ftp ftp 10 Dec 21 13:55 caf\xc3\xa9.txt",
     Outcome::Entry, "caf\xc3\xa9.txt", "10", 10, "Dec 21 13:55", "-rw-r--r--"},
    {"windows-1252 name bytes kept", "-rw-r--r-- 1 ftp ftp 10 Dec 21 13:55 \xe9t\xe9",
     Outcome::Entry, "\xe9t\xe9", "10", 10, "Dec 21 13:55", "-rw-r--r--"},
    {"size past 63 bits keeps its text, no value", "-rw-r--r-- 1 ftp ftp 99999999999999999999 Dec 21 13:55 huge",
     Outcome::Entry, "huge", "99999999999999999999", -1, "Dec 21 13:55", "-rw-r--r--"},
    {"IIS folder", "12-21-26  01:55PM       <DIR>          Old Reports",
     Outcome::Entry, "Old Reports", "", -1, "12-21-26  01:55PM", "d", Kind::Folder},
    {"IIS file", "12-21-26  01:55PM             1234567 setup.exe",
     Outcome::Entry, "setup.exe", "1234567", 1234567, "12-21-26  01:55PM", " "},
    {"IIS four-digit year, 4 GiB", "01-05-2024  11:20AM          4294967296 backup 2024.zip",
     Outcome::Entry, "backup 2024.zip", "4294967296", 4294967296LL, "01-05-2024  11:20AM", " "},
    {"total header", "total 24", Outcome::Skipped},
    {"dot", "drwxr-xr-x 2 ftp ftp 4096 Dec 21 13:55 .", Outcome::Skipped},
    {"dot dot", "drwxr-xr-x 2 ftp ftp 4096 Dec 21 13:55 ..", Outcome::Skipped},
    {"blank line", "   ", Outcome::Skipped},
    {"name with a slash", "-rw-r--r-- 1 ftp ftp 1 Dec 21 13:55 ../../etc/passwd", Outcome::Rejected},
    {"no name", "-rw-r--r-- 1 ftp ftp 1 Dec 21 13:55 ", Outcome::Rejected},
    {"server message", "Permission denied", Outcome::Rejected},
    {"cut short", "drwx", Outcome::Rejected},
    {"blank inside the attributes", "drw r-xr-x 2 ftp ftp 4096 Dec 21 13:55 x", Outcome::Rejected},
    {"size is no number", "-rw-r--r-- 1 ftp ftp big Dec 21 13:55 x", Outcome::Rejected},
    {"device file is not misread", "crw-rw-rw-    1 0        0          1,   3 Dec 21  2026 null", Outcome::Rejected},
    {"DOS line without time", "12-21-26 oops name", Outcome::Rejected},
    {"DOS junction", "12-21-26  01:55PM       <JUNCTION>     x", Outcome::Rejected},
    {"DOS without name", "12-21-26  01:55PM  12", Outcome::Rejected},
};

std::string show(const ListingEntry &e)
{
    return "name [" + e.name.toStdString() + "] size [" + e.sizeText.toStdString() + "] "
         + std::to_string(e.size) + " modified [" + e.modified.toStdString() + "] attributes ["
         + e.attributes.toStdString() + "] kind " + std::to_string(int(e.kind)) + " target ["
         + e.linkTarget.toStdString() + "]";
}

ListingEntry expected(const Case &c)
{
    ListingEntry e;
    e.name = c.entryName;
    e.sizeText = c.sizeText;
    e.size = c.size;
    e.modified = c.modified;
    e.attributes = c.attributes;
    e.kind = c.kind;
    e.linkTarget = c.target;
    return e;
}

QByteArray joined(const char *lineEnd)
{
    QByteArray listing;
    for (const Case &c : CASES)
        listing += QByteArray(c.line) + lineEnd;
    return listing;
}

void expectWholeTable(const ListingParser::Result &got, const char *how)
{
    QList<std::string> wantEntries, gotEntries;
    QList<QByteArray> wantRejected;
    for (const Case &c : CASES) {
        if (c.outcome == Outcome::Entry)
            wantEntries.append(show(expected(c)));
        if (c.outcome == Outcome::Rejected)
            wantRejected.append(c.line);
    }
    for (const ListingEntry &e : got.entries)
        gotEntries.append(show(e));
    EXPECT_EQ(gotEntries, wantEntries) << how;
    EXPECT_EQ(got.rejected, wantRejected) << how;
}

} // namespace

TEST(ListingParser, EachLineAlone)
{
    for (const Case &c : CASES) {
        const std::optional<ListingEntry> got = ListingParser::parseLine(c.line);
        if (c.outcome != Outcome::Entry) {
            EXPECT_FALSE(got.has_value()) << c.name << ": [" << c.line << "] gave " << show(*got);
            continue;
        }
        ASSERT_TRUE(got.has_value()) << c.name << ": [" << c.line << "] gave no entry";
        EXPECT_EQ(show(*got), show(expected(c))) << c.name << ": [" << c.line << "]";
    }
}

// The whole table as one listing: no state leaks from line to line, and a bad line costs only itself.
TEST(ListingParser, AllLinesTogether)
{
    expectWholeTable(ListingParser::parse(joined("\r\n")), "CR LF");
}

// Read as CR-only lines, LF-only and mixed listings would be a single unusable line.
TEST(ListingParser, EveryLineEndAndEmptyLines)
{
    expectWholeTable(ListingParser::parse(joined("\n")), "LF");
    expectWholeTable(ListingParser::parse(joined("\r")), "CR");
    // An empty line in the middle ends nothing.
    expectWholeTable(ListingParser::parse(joined("\r\n\r\n")), "empty lines between");
}

TEST(ListingParser, SplitsLines)
{
    using L = QList<QByteArray>;
    EXPECT_EQ(ListingParser::lines("a\r\nb"), L({"a", "b"}));
    EXPECT_EQ(ListingParser::lines("a\nb\n"), L({"a", "b"}));
    EXPECT_EQ(ListingParser::lines("a\r\rb\r\n"), L({"a", "", "b"}));
    EXPECT_EQ(ListingParser::lines("a\n\r\nb"), L({"a", "", "b"}));
    EXPECT_TRUE(ListingParser::lines("").isEmpty());
}

// A NUL cannot travel in a command line; the lines around it still count.
TEST(ListingParser, NulInALineRejectsOnlyThatLine)
{
    const QByteArray bad("-rw-r--r-- 1 ftp ftp 1 Dec 21 13:55 a\0b", 39);
    const ListingParser::Result got = ListingParser::parse(
        "-rw-r--r-- 1 ftp ftp 1 Dec 21 13:55 before\r\n" + bad + "\r\n12-21-26  01:55PM  2 after\r\n");
    ASSERT_EQ(got.entries.size(), 2);
    EXPECT_EQ(got.entries[0].name, "before");
    EXPECT_EQ(got.entries[1].name, "after");
    EXPECT_EQ(got.rejected, QList<QByteArray>({bad}));
    EXPECT_FALSE(ListingParser::parseLine("-rw-r--r-- 1 ftp ftp 1 Dec 21 13:55 a\rb").has_value());
}

TEST(ListingEntry, TypeAndImageColumns)
{
    struct Row {
        const char *line;
        const char *type;
        int image;
    };
    const Row rows[] = {
        {"-rw-r--r-- 1 ftp ftp 1 Dec 21 13:55 archive.tar.gz", ".gz", 5},
        {"-rw-r--r-- 1 ftp ftp 1 Dec 21 13:55 README", "", 5},
        {"drwxr-xr-x 2 ftp ftp 1 Dec 21 13:55 v1.2", "Folder", 4},
        {"lrwxrwxrwx 1 ftp ftp 1 Dec 21 13:55 latest -> v1.2", "Link", 7},
        // A link with a '.' in its name shows as a file although its type stays "Link".
        {"lrwxrwxrwx 1 ftp ftp 1 Dec 21 13:55 latest.tgz -> v1.2.tgz", "Link", 5},
    };
    for (const Row &r : rows) {
        const std::optional<ListingEntry> e = ListingParser::parseLine(r.line);
        ASSERT_TRUE(e.has_value()) << r.line;
        EXPECT_EQ(e->type(), QByteArray(r.type)) << r.line;
        EXPECT_EQ(e->image(), r.image) << r.line;
    }
}
