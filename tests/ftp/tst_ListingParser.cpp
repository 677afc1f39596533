/*
 * Checks ListingParser against a table of directory listing lines, in UNIX and DOS style, and
 * against short listings built for single rules. Each table row holds a line and the outcome
 * wanted from it. The rows run twice: line by line through parseLine, then joined into one listing
 * for parse, once for each of three line endings. An entry and its expectation are both turned
 * into text by one helper, so a mismatch prints all compared fields at once. The later tests cover
 * lines that must give no entry, the reasons reported for them, the splitting into lines, and the
 * type and image derived from an entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "ListingParser.h"

namespace {

using Kind = ListingEntry::Kind;
// What a row's line must lead to. parseLine returns an empty optional for both Skipped and
// Rejected, so the line-by-line test cannot tell them apart; only the test of the whole table can,
// because parse lists rejected lines and leaves skipped ones out.
enum class Outcome { Entry, Skipped, Rejected };
constexpr Outcome ENTRY = Outcome::Entry;
constexpr Outcome SKIPPED = Outcome::Skipped;   // no entry, and nothing to report
constexpr Outcome REJECTED = Outcome::Rejected; // no entry, reported with its reason

// One row of the table, filled by position, so the order of the fields is part of every row: a new
// field belongs at the end, with a default. Rows that give no entry stop after the outcome, as in
// "total 24", SKIPPED, and the defaults after it are then never compared.
struct Case {
    const char *name;
    const char *line;
    Outcome outcome;
    // The name byte for byte, blanks included. After a time, one blank separates and the rest
    // belong to the name: three blanks before "lead" give "  lead". After a date in the form
    // 2002.10.08 the blanks are padding instead, and "padded.txt" comes out without them.
    const char *entryName = "";
    Kind kind = Kind::File;
    // -1 stands for no usable value: a DOS folder, a device with its two numbers, or digits that
    // do not fit a qint64. 18446744073709551615 is above the largest qint64, 9223372036854775807,
    // so the size is -1 and the digits survive only in the size text.
    qint64 size = -1;
    // The date as the server wrote it, with doubled blanks, commas and foreign month names
    // untouched. "Jan 05  2020" keeps both blanks, and a line without a date leaves this empty.
    const char *modified = "";
    // For a link, the text behind the arrow. The arrow takes exactly one blank on each side: "lk
    // ->   lead" gives the name "lk " and the target "  lead", and "a->b -> c" splits only at the
    // second arrow. A plain file named "a -> b" is not split, and a link without an arrow has an
    // empty target.
    const char *target = "";
    // Null and "" differ here: null leaves the attributes unchecked, while "" would demand that
    // they be empty. A mark after the permissions is part of them, but a glued link count is not:
    // "-rw-r--r--+12" gives "-rw-r--r--+".
    const char *attributes = nullptr; // checked when given
    const char *sizeText = nullptr;   // when it is not the size's digits (or empty without a size)
    // The name as shown to the user, in UTF-8, while entryName keeps the bytes received. The name
    // \xe9t\xe9 \x80 is not valid UTF-8; it is read as windows-1252 for display, but its raw bytes
    // stay in the entry.
    const char *display = nullptr;    // checked when given
};

// Lines as servers send them: the vsftpd and pyftpdlib rows were captured from those servers, the
// others follow lines of the servers named.
const Case CASES[] = {
    {"vsftpd file", "-rw-r--r--    1 1000     1000         1234 Dec 21 13:55 notes.txt",
     ENTRY, "notes.txt", Kind::File, 1234, "Dec 21 13:55", "", "-rw-r--r--"},
    {"vsftpd folder", "drwxr-xr-x    2 0        0            4096 Dec 21 13:55 pub",
     ENTRY, "pub", Kind::Folder, 4096, "Dec 21 13:55", "", "drwxr-xr-x"},
    {"vsftpd year in place of time, name with blanks", "-rw-r--r--    1 0        0               3 Jan 05  2020 a b.txt",
     ENTRY, "a b.txt", Kind::File, 3, "Jan 05  2020"},
    {"vsftpd leading blanks", "-rw-r--r--    1 0        0               0 Dec 26 17:00   lead",
     ENTRY, "  lead", Kind::File, 0, "Dec 26 17:00"},
    {"vsftpd folder with leading blanks", "drwxr-xr-x    2 0        0            4096 Dec 26 17:00   lead-dir",
     ENTRY, "  lead-dir", Kind::Folder, 4096, "Dec 26 17:00"},
    {"vsftpd leading tab", "-rw-r--r--    1 0        0               0 Dec 26 17:00 \ttab",
     ENTRY, "\ttab", Kind::File, 0, "Dec 26 17:00", "", nullptr, nullptr, "\ttab"},
    {"pyftpdlib year in place of time", "-rw-r--r--   1 root     root            0 Jan 05  2020 old.tar.gz",
     ENTRY, "old.tar.gz", Kind::File, 0, "Jan 05  2020"},
    {"pyftpdlib trailing blank", "-rw-r--r--   1 root     root            0 Dec 26 17:00 trail ",
     ENTRY, "trail ", Kind::File, 0, "Dec 26 17:00"},
    {"trailing blanks and tab", "-rw-r--r-- 1 ftp ftp 1 Dec 21 13:55 trail \t ",
     ENTRY, "trail \t ", Kind::File, 1, "Dec 21 13:55", "", nullptr, nullptr, "trail \t "},
    {"semicolon in the name", "-rw-r--r-- 1 ftp ftp 1 Dec 21 13:55 semi;colon", ENTRY, "semi;colon", Kind::File, 1, "Dec 21 13:55"},

    {"owner and group numeric", "-rw-r--r-- 1 4711 99 0 Mar 3 2019 a", ENTRY, "a", Kind::File, 0, "Mar 3 2019"},
    {"group with a blank", "-rw-r--r-- 1 ftp Domain Users 10 Mar 3 10:00 a", ENTRY, "a", Kind::File, 10, "Mar 3 10:00"},
    {"owner and group with blanks", "-rw-r--r-- 1 John Smith Domain Users 10 Mar 3 10:00 b c",
     ENTRY, "b c", Kind::File, 10, "Mar 3 10:00"},
    {"no group", "-rw-r--r-- 1 ftp 1234 Dec 21 13:55 no group.txt", ENTRY, "no group.txt", Kind::File, 1234, "Dec 21 13:55"},
    {"no owner, no group", "-rw-r--r-- 1 1234 Dec 21 13:55 alone", ENTRY, "alone", Kind::File, 1234, "Dec 21 13:55"},
    {"no link count", "drwxr-xr-x   folder   0 Mar 3 10:00 Some Name", ENTRY, "Some Name", Kind::Folder, 0, "Mar 3 10:00"},
    {"owner named like a month", "-rw-r--r-- 1 jan 12 2019 Mar 3 10:00 a", ENTRY, "a", Kind::File, 2019, "Mar 3 10:00"},
    {"size glued to a full group", "-rw-r--r--   1 ftp      ftpusers123456789 Dec 21 13:55 glued.bin",
     ENTRY, "glued.bin", Kind::File, 123456789, "Dec 21 13:55"},

    {"ACL mark", "drwxr-xr-x+  3 ftp      ftp          4096 Dec 21 13:55 shared",
     ENTRY, "shared", Kind::Folder, 4096, "Dec 21 13:55", "", "drwxr-xr-x+"},
    {"SELinux mark", "-rw-r--r--. 1 root root 5 Dec 21 13:55 ctx", ENTRY, "ctx", Kind::File, 5, "Dec 21 13:55", "", "-rw-r--r--."},
    {"ACL mark glued to the link count", "-rw-r--r--+12 ftp ftp 7 Dec 21 13:55 glued",
     ENTRY, "glued", Kind::File, 7, "Dec 21 13:55", "", "-rw-r--r--+"},
    {"attributes glued to the link count", "drwxrwxrwx123 ftp ftp 7 Dec 21 13:55 many",
     ENTRY, "many", Kind::Folder, 7, "Dec 21 13:55", "", "drwxrwxrwx"},
    {"macOS mark, eleven characters", "-rw-r--r--@ 1 me staff 6 Dec 21 13:55 mac", ENTRY, "mac", Kind::File, 6, "Dec 21 13:55", "", "-rw-r--r--@"},
    {"seven attribute characters", "drwxr-x 2 ftp ftp 512 Dec 21 13:55 short", ENTRY, "short", Kind::Folder, 512, "Dec 21 13:55", "", "drwxr-x"},
    {"blanks before the attributes", "   -rw-r--r-- 1 ftp ftp 9 Dec 21 13:55 indented", ENTRY, "indented", Kind::File, 9, "Dec 21 13:55"},
    {"kind letter in capitals", "Drwxr-xr-x 2 ftp ftp 512 Dec 21 13:55 Upper", ENTRY, "Upper", Kind::Folder, 512, "Dec 21 13:55"},
    {"socket is a file", "srwxrwxrwx 1 root root 0 Dec 21 13:55 sock", ENTRY, "sock", Kind::File, 0, "Dec 21 13:55"},
    {"unknown kind letter is a file", "nrwxr-xr-x 1 root root 0 Dec 21 13:55 netspecial", ENTRY, "netspecial", Kind::File, 0, "Dec 21 13:55"},
    {"block device", "brw-rw----    1 0        6          8,   0 Dec 21  2026 sda", ENTRY, "sda", Kind::File, -1, "Dec 21  2026"},
    {"character device, minor glued", "crw-rw-rw- 1 root root 1,3 Dec 21 13:55 null", ENTRY, "null", Kind::File, -1, "Dec 21 13:55"},

    {"Mon DD, YYYY HH:MM", "-rw-r--r-- 1 ftp ftp 100 Oct 08, 2002 09:47 report.txt",
     ENTRY, "report.txt", Kind::File, 100, "Oct 08, 2002 09:47"},
    {"Mon DD, YYYY", "-rw-r--r-- 1 ftp ftp 100 Oct 08, 2002 report.txt", ENTRY, "report.txt", Kind::File, 100, "Oct 08, 2002"},
    {"DD Mon YYYY", "-rw-r--r-- 1 ftp ftp 100 08 Oct 2002 day first.txt", ENTRY, "day first.txt", Kind::File, 100, "08 Oct 2002"},
    {"YYYY-MM-DD HH:MM", "-rw-r--r-- 1 ftp ftp 100 2002-10-08 09:47 iso.txt", ENTRY, "iso.txt", Kind::File, 100, "2002-10-08 09:47"},
    {"MM-DD-YY", "-rw-r--r-- 1 ftp ftp 100 10-08-02 short year.txt", ENTRY, "short year.txt", Kind::File, 100, "10-08-02"},
    {"DD-MM-YYYY HH:MM", "-rw-r--r-- 1 ftp ftp 100 26-09-2000 17:12 dmy.txt", ENTRY, "dmy.txt", Kind::File, 100, "26-09-2000 17:12"},
    {"YYYY/MM/DD HH:MM", "-rw-r--r-- 1 ftp ftp 100 1999/10/12 17:12 file", ENTRY, "file", Kind::File, 100, "1999/10/12 17:12"},
    {"MM-DD YYYY", "-rw-r--r-- 1 ftp ftp 100 09-26 2000 file", ENTRY, "file", Kind::File, 100, "09-26 2000"},
    {"YYYY.MM.DD", "-rw-r--r-- 1 ftp ftp 100 2002.10.08 dotted.txt", ENTRY, "dotted.txt", Kind::File, 100, "2002.10.08"},
    {"ls -T seconds and year", "-rw-r--r-- 1 ftp ftp 100 Mar  3 10:00:07 2019 bsd.txt", ENTRY, "bsd.txt", Kind::File, 100, "Mar  3 10:00:07 2019"},
    {"ls --full-time", "-rw-r--r-- 1 ftp ftp 100 2019-03-03 10:00:07.250000000 +0100 full.txt",
     ENTRY, "full.txt", Kind::File, 100, "2019-03-03 10:00:07.250000000 +0100"},
    {"German month", "-rw-r--r-- 1 ftp ftp 100 M\xc3\xa4r  3 10:00 M\xc3\xa4rz.txt",
     ENTRY, "M\xc3\xa4rz.txt", Kind::File, 100, "M\xc3\xa4r  3 10:00"},
    {"French day first, month with a dot", "-rw-r--r-- 1 ftp ftp 100 3 f\xc3\xa9vr. 2019 f.txt",
     ENTRY, "f.txt", Kind::File, 100, "3 f\xc3\xa9vr. 2019"},
    {"Russian month", "-rw-r--r-- 1 ftp ftp 100 \xd0\xbe\xd0\xba\xd1\x82  3  2019 r.txt",
     ENTRY, "r.txt", Kind::File, 100, "\xd0\xbe\xd0\xba\xd1\x82  3  2019"},
    {"Japanese month", "-rw-r--r-- 1 ftp ftp 100  3\xe6\x9c\x88 10 10:00 j.txt", ENTRY, "j.txt", Kind::File, 100, "3\xe6\x9c\x88 10 10:00"},
    {"Korean month and day", "-rw-r--r-- 1 ftp ftp 100 3\xec\x9b\x94 10\xec\x9d\xbc 10:00 k.txt",
     ENTRY, "k.txt", Kind::File, 100, "3\xec\x9b\x94 10\xec\x9d\xbc 10:00"},
    {"no date", "-rw-r--r-- 1 root root 1234 no date.txt", ENTRY, "no date.txt", Kind::File, 1234, ""},
    {"German day first, full month with a comma", "-rw-r--r-- 1 ftp ftp 100 26. Juli, 2002 juli.txt",
     ENTRY, "juli.txt", Kind::File, 100, "26. Juli, 2002"},
    {"German day first, month with a comma, time", "-rw-r--r-- 1 ftp ftp 100 3. Dezember, 10:00 dez.txt",
     ENTRY, "dez.txt", Kind::File, 100, "3. Dezember, 10:00"},
    {"Hungarian month", "-rw-r--r-- 1 ftp ftp 100 szept 12  2019 h.txt", ENTRY, "h.txt", Kind::File, 100, "szept 12  2019"},
    {"Hungarian month with a dot", "-rw-r--r-- 1 ftp ftp 100 febr.  3 10:00 h2.txt", ENTRY, "h2.txt", Kind::File, 100, "febr.  3 10:00"},
    {"Hungarian UTF-8 month", "-rw-r--r-- 1 ftp ftp 100 m\xc3\xa1rc  3 10:00 h3.txt",
     ENTRY, "h3.txt", Kind::File, 100, "m\xc3\xa1rc  3 10:00"},
    {"Korean year, month and day", "-rw-r--r-- 1 ftp ftp 100 2011\xeb\x85\x84  8\xec\x9b\x94 25\xec\x9d\xbc k2.txt",
     ENTRY, "k2.txt", Kind::File, 100, "2011\xeb\x85\x84  8\xec\x9b\x94 25\xec\x9d\xbc"},
    {"Japanese year, month and day", "-rw-r--r-- 1 ftp ftp 100 2011\xe5\xb9\xb4  8\xe6\x9c\x88 25\xe6\x97\xa5 j2.txt",
     ENTRY, "j2.txt", Kind::File, 100, "2011\xe5\xb9\xb4  8\xe6\x9c\x88 25\xe6\x97\xa5"},
    {"time of 24:00", "-rw-r--r-- 1 ftp ftp 100 Dec 31 24:00 midnight", ENTRY, "midnight", Kind::File, 100, "Dec 31 24:00"},
    {"no date, a folder", "drwxr-xr-x 2 root root 4096 folder", ENTRY, "folder", Kind::Folder, 4096, ""},
    {"no date, a folder without link count", "drwxr-xr-x root root 4096 my folder", ENTRY, "my folder", Kind::Folder, 4096, ""},
    {"size of 2^64-1", "-rw-r--r-- 1 ftp ftp 18446744073709551615 Dec 21 13:55 max", ENTRY, "max", Kind::File, -1,
     "Dec 21 13:55", "", nullptr, "18446744073709551615"},
    {"DOS size of 2^64-1", "12-21-26  01:55PM 18446744073709551615 dosmax", ENTRY, "dosmax", Kind::File, -1,
     "12-21-26  01:55PM", "", nullptr, "18446744073709551615"},
    {"no date, size of 2^64-1", "-rw-r--r-- 1 root root 18446744073709551615 undated max", ENTRY, "undated max", Kind::File, -1,
     "", "", nullptr, "18446744073709551615"},
    {"owner with a blank, numeric group", "-rw-r--r-- 1 John Smith 100 1234 Dec 21 13:55 js.txt",
     ENTRY, "js.txt", Kind::File, 1234, "Dec 21 13:55"},
    {"owner with a blank, numeric group, year", "-rw-r--r-- 1 Domain Admins 513 77 Jan  5  2020 da.txt",
     ENTRY, "da.txt", Kind::File, 77, "Jan  5  2020"},
    {"YYYY.MM.DD padded before the name", "-rw-r--r-- 1 ftp ftp 100 2002.10.08   padded.txt",
     ENTRY, "padded.txt", Kind::File, 100, "2002.10.08"},
    {"YYYY.MM.DD HH:MM padded before the name", "-rw-r--r-- 1 ftp ftp 100 2002.10.08 09:47   padded2.txt",
     ENTRY, "padded2.txt", Kind::File, 100, "2002.10.08 09:47"},
    // No such day: the text is kept as received and the line still counts.
    {"date that cannot be converted", "-rw-r--r-- 1 ftp ftp 5 Feb 30 10:00 leap.txt", ENTRY, "leap.txt", Kind::File, 5, "Feb 30 10:00"},
    {"name that looks like a date", "-rw-r--r-- 1 ftp ftp 3 Dec 21 13:55 Jan 5 2020 notes",
     ENTRY, "Jan 5 2020 notes", Kind::File, 3, "Dec 21 13:55"},
    {"name holding a number and a date", "-rw-r--r-- 1 ftp ftp 3 Dec 21 13:55 v 2 Jan 5 2020 x",
     ENTRY, "v 2 Jan 5 2020 x", Kind::File, 3, "Dec 21 13:55"},

    {"vsftpd size past 4 GiB", "-rw-r--r--    1 0        0        5368709120 Dec 26 17:00 big.img",
     ENTRY, "big.img", Kind::File, 5368709120LL, "Dec 26 17:00"},
    {"pyftpdlib size past 4 GiB", "-rw-r--r--   1 root     root     5368709120 Dec 26 17:00 big.img",
     ENTRY, "big.img", Kind::File, 5368709120LL, "Dec 26 17:00"},
    {"size past 63 bits keeps its text, no value", "-rw-r--r-- 1 ftp ftp 99999999999999999999 Dec 21 13:55 huge",
     ENTRY, "huge", Kind::File, -1, "Dec 21 13:55", "", nullptr, "99999999999999999999"},

    {"vsftpd link", "lrwxrwxrwx    1 0        0               7 Dec 21 14:00 link-one -> a b.txt",
     ENTRY, "link-one", Kind::Link, 7, "Dec 21 14:00", "a b.txt", "lrwxrwxrwx"},
    {"link whose name holds an arrow", "lrwxrwxrwx 1 ftp ftp 1 Dec 21 13:55 a->b -> c", ENTRY, "a->b", Kind::Link, 1, "Dec 21 13:55", "c"},
    {"vsftpd link, blanks around the arrow", "lrwxrwxrwx    1 0        0               6 Dec 26 17:00 lk  ->   lead",
     ENTRY, "lk ", Kind::Link, 6, "Dec 26 17:00", "  lead"},
    {"link with leading blanks", "lrwxrwxrwx 1 ftp ftp 1 Dec 21 13:55   lead -> /x", ENTRY, "  lead", Kind::Link, 1, "Dec 21 13:55", "/x"},
    {"link without target", "lrwxrwxrwx 1 ftp ftp 1 Dec 21 13:55 orphan", ENTRY, "orphan", Kind::Link, 1, "Dec 21 13:55"},
    {"vsftpd file whose name holds an arrow", "-rw-r--r--    1 0        0               0 Dec 26 17:00 a -> b",
     ENTRY, "a -> b", Kind::File, 0, "Dec 26 17:00"},

    {"UTF-8 name", "-rw-r--r-- 1 ftp ftp 10 Dec 21 13:55 caf\xc3\xa9.txt",
     ENTRY, "caf\xc3\xa9.txt", Kind::File, 10, "Dec 21 13:55", "", nullptr, nullptr, "caf\xc3\xa9.txt"},
    {"windows-1252 name", "-rw-r--r--    1 0        0               0 Dec 26 17:00 \xe9t\xe9 \x80",
     ENTRY, "\xe9t\xe9 \x80", Kind::File, 0, "Dec 26 17:00", "", nullptr, nullptr, "\xc3\xa9t\xc3\xa9 \xe2\x82\xac"},

    {"IIS folder", "12-21-26  01:55PM       <DIR>          Old Reports",
     ENTRY, "Old Reports", Kind::Folder, -1, "12-21-26  01:55PM", "", "d"},
    {"IIS file", "12-21-26  01:55PM             1234567 setup.exe",
     ENTRY, "setup.exe", Kind::File, 1234567, "12-21-26  01:55PM", "", " "},
    {"IIS folder with leading blanks", "12-21-26  01:55PM       <DIR>            lead-dir",
     ENTRY, "  lead-dir", Kind::Folder, -1, "12-21-26  01:55PM"},
    {"IIS file with leading blanks", "12-21-26  01:55PM                   0   two.txt",
     ENTRY, "  two.txt", Kind::File, 0, "12-21-26  01:55PM"},
    {"IIS four-digit year, 4 GiB", "01-05-2024  11:20AM          4294967296 backup 2024.zip ",
     ENTRY, "backup 2024.zip ", Kind::File, 4294967296LL, "01-05-2024  11:20AM"},
    {"DOS thousands commas", "01-05-2024  11:20AM       1,234,567 grouped.zip",
     ENTRY, "grouped.zip", Kind::File, 1234567, "01-05-2024  11:20AM", "", nullptr, "1,234,567"},
    {"DOS thousands dots, 24-hour time", "05.01.2024  11:20       1.234.567 punkt.zip",
     ENTRY, "punkt.zip", Kind::File, 1234567, "05.01.2024  11:20", "", nullptr, "1.234.567"},
    {"DOS folder with little padding", "12-21-26  13:55  <DIR>  other", ENTRY, "other", Kind::Folder, -1, "12-21-26  13:55"},

    {"total header", "total 24", SKIPPED},
    {"total header of ls -h", "total 1.5M", SKIPPED},
    {"dot", "drwxr-xr-x 2 ftp ftp 4096 Dec 21 13:55 .", SKIPPED},
    {"dot dot", "drwxr-xr-x 2 ftp ftp 4096 Dec 21 13:55 ..", SKIPPED},
    {"DOS dot", "12-21-26  01:55PM       <DIR>          .", SKIPPED},
    {"blank line", "  \t ", SKIPPED},

    {"server message", "Permission denied", REJECTED},
    {"header other than total", "total of 3 files", REJECTED},
    {"cut short", "drwx", REJECTED},
    {"blank inside the attributes", "drw r-xr-x 2 ftp ftp 4096 Dec 21 13:55 x", REJECTED},
    {"size is no number", "-rw-r--r-- 1 ftp ftp big Dec 21 13:55 x", REJECTED},
    {"unreadable entry of ls", "-????????? ? ? ? ? ? broken", REJECTED},
    {"date of an unknown shape", "-rw-r--r-- 1 ftp ftp 1 3/Dec/2019 x", REJECTED},
    {"month name not known", "-rw-r--r-- 1 ftp ftp 1 maalis 3 2019 x", REJECTED},
    {"name with a slash", "-rw-r--r-- 1 ftp ftp 1 Dec 21 13:55 ../../etc/passwd", REJECTED},
    {"no name", "-rw-r--r-- 1 ftp ftp 1 Dec 21 13:55 ", REJECTED},
    {"link without a name", "lrwxrwxrwx 1 ftp ftp 1 Dec 21 13:55  -> x", REJECTED},
    {"DOS line without time", "12-21-26 oops name", REJECTED},
    {"DOS junction", "12-21-26  01:55PM       <JUNCTION>     x", REJECTED},
    {"DOS without name", "12-21-26  01:55PM  12", REJECTED},
};

// Copies by length, so a NUL or CR inside a line does not cut the message short.
std::string text(const QByteArray &bytes)
{
    return bytes.toStdString();
}

// Both sides of a comparison pass through here, so a field missing from this text is a field the
// table does not check. displayName is such a field and is compared separately. The brackets make
// leading and trailing blanks visible in a failure message, and the size appears both as text and
// as a number because the two can differ.
std::string show(const ListingEntry &e)
{
    return "name [" + text(e.name) + "] kind " + std::to_string(int(e.kind)) + " size [" + text(e.sizeText)
         + "] " + std::to_string(e.size) + " modified [" + text(e.modified) + "] target ["
         + text(e.linkTarget) + "] attributes [" + text(e.attributes) + "]";
}

// The entry a row describes; what the row leaves open is taken from `got`.
ListingEntry expected(const Case &c, const ListingEntry &got)
{
    // Only the fields that show() prints need a value here.
    ListingEntry e;
    e.name = c.entryName;
    e.kind = c.kind;
    e.size = c.size;
    // Without a text of its own, a row expects the plain digits of its size: 1234 gives "1234",
    // and -1 gives an empty text. Rows whose digits are grouped or too large must name the text,
    // such as "1,234,567" for 1234567.
    e.sizeText = c.sizeText ? QByteArray(c.sizeText) : c.size < 0 ? QByteArray() : QByteArray::number(c.size);
    e.modified = c.modified;
    e.linkTarget = c.target;
    // Taking the parsed value makes this field equal on both sides, so a row without attributes
    // cannot fail on them.
    e.attributes = c.attributes ? QByteArray(c.attributes) : got.attributes;
    return e;
}

// Puts the lines together in table order, each followed by lineEnd, the last one too. The order
// matters because expectWholeTable pairs results with rows by position.
QByteArray joined(const char *lineEnd)
{
    QByteArray listing;
    for (const Case &c : CASES)
        listing += QByteArray(c.line) + lineEnd;
    return listing;
}

// Compares the result of parsing the joined table with the rows, where `how` names the line ending
// in each message. Skipped rows go into neither list: one that wrongly gave an entry changes the
// count, and one that was wrongly reported changes the list of rejected lines. ASSERT_EQ needs a
// function returning void and leaves only this function, so the calling test goes on with its next
// line ending.
void expectWholeTable(const ListingParser::Result &got, const char *how)
{
    QList<QByteArray> wantRejected, gotRejected;
    // The pointers stay valid because the loop below takes each row by reference from the constant
    // table; a copy in the loop variable would leave them dangling.
    QList<const Case *> wantEntries;
    for (const Case &c : CASES) {
        if (c.outcome == ENTRY)
            wantEntries.append(&c);
        if (c.outcome == REJECTED)
            wantRejected.append(c.line);
    }
    // Has to come before the loop, which indexes both lists with the same i. If one line gave too
    // few or too many entries, all later pairs would be shifted and the messages would mislead.
    ASSERT_EQ(got.entries.size(), wantEntries.size()) << how;
    for (qsizetype i = 0; i < wantEntries.size(); ++i)
        EXPECT_EQ(show(got.entries[i]), show(expected(*wantEntries[i], got.entries[i]))) << how << ": " << wantEntries[i]->name;
    // Here a reason only has to be present; the exact wording of two of them is checked in
    // RejectionsSayWhy.
    for (const ListingParser::Rejection &r : got.rejected) {
        gotRejected.append(r.line);
        EXPECT_FALSE(r.reason.isEmpty()) << how << ": " << text(r.line);
    }
    // Compares the lines in order and without their line endings, so a rejection must hand back
    // the line exactly as the row has it.
    EXPECT_EQ(gotRejected, wantRejected) << how;
}

} // namespace

// Passes each line without a line ending and with nothing before it, so a failure points at the
// line itself and not at its neighbours. The rows are C strings and cannot hold a NUL; such lines
// are tested in LinesThatNeverGiveARow.
TEST(ListingParser, EachLineAlone)
{
    for (const Case &c : CASES) {
        const std::optional<ListingEntry> got = ListingParser::parseLine(c.line);
        if (c.outcome != ENTRY) {
            // The message is built only when the check fails, which is when there is an entry, so
            // *got is not read from an empty optional.
            EXPECT_FALSE(got.has_value()) << c.name << ": [" << c.line << "] gave " << show(*got);
            continue;
        }
        // Records the failure and moves on, because an ASSERT would end the test and leave the
        // remaining rows unchecked. The continue also keeps the lines below from reading an empty
        // optional.
        if (!got.has_value()) {
            ADD_FAILURE() << c.name << ": [" << c.line << "] gave no entry";
            continue;
        }
        EXPECT_EQ(show(*got), show(expected(c, *got))) << c.name << ": [" << c.line << "]";
        // Checked apart from the other fields because show() leaves the display name out, and only
        // for rows that give one.
        if (c.display)
            EXPECT_EQ(got->displayName, QString::fromUtf8(c.display)) << c.name;
    }
}

// The whole table as one listing: no state leaks from line to line, and a bad line costs only itself.
TEST(ListingParser, AllLinesTogether)
{
    // The same entries and rejections are expected for all three line endings. With CR LF, the CR
    // must be gone from the end of names; otherwise "notes.txt" would end in a CR and be refused.
    expectWholeTable(ListingParser::parse(joined("\r\n")), "CR LF");
    expectWholeTable(ListingParser::parse(joined("\n")), "LF");
    expectWholeTable(ListingParser::parse(joined("\r\n\r\n")), "empty lines between"); // they end nothing
}

// Lines a hostile or broken server may send. None of them may give a row, because a row's name is
// what DELE, RMD and CWD later send.
TEST(ListingParser, LinesThatNeverGiveARow)
{
    // The two listings with a NUL state their length, since a QByteArray built from a plain C
    // string would stop at the NUL. The count covers the 36 characters up to the name and what
    // follows: a, NUL, b, CR and LF make 41, and NUL, CR and LF make 39. Changing such a text
    // means counting again.
    const QByteArray listings[] = {
        "-rw-r--r-- 1 ftp ftp 1 Dec 21 13:55 cr\rDELE victim.txt\r\n",
        "12-21-26  01:55PM                   1 cr\rDELE victim.txt\n",
        "-rw-r--r-- 1 ftp ftp 1 Dec 21 13:55 cr\r",
        // CR alone ends no line: the whole listing is one line, and no name.
        "-rw-r--r-- 1 ftp ftp 1 Dec 21 13:55 a\r-rw-r--r-- 1 ftp ftp 1 Dec 21 13:55 b\r",
        QByteArray("-rw-r--r-- 1 ftp ftp 1 Dec 21 13:55 a\0b\r\n", 41),
        QByteArray("-rw-r--r-- 1 ftp ftp 1 Dec 21 13:55 \0\r\n", 39),
        "550 /pub: No such file or directory\r\n",
        "<html><body>Index of /</body></html>\n",
        "-rw-r--r-- 1 ftp ftp 1 Dec 21 13:55 sub/file\r\n",
        "drwxr-xr-x 2 ftp ftp 4096 Dec 21 13:55 /\r\n",
    };
    for (const QByteArray &listing : listings) {
        // Each listing goes through both ways in: parse as a whole, then parseLine for each line
        // that lines() cuts from it. A check made in only one of them would let the other give a
        // row.
        const ListingParser::Result got = ListingParser::parse(listing);
        // value(0) is read only when the check fails, so the message shows the first entry that
        // should not exist.
        EXPECT_TRUE(got.entries.isEmpty()) << "[" << text(listing) << "] gave " << show(got.entries.value(0));
        for (const QByteArray &line : ListingParser::lines(listing))
            EXPECT_FALSE(ListingParser::parseLine(line).has_value()) << "[" << text(line) << "]";
    }
}

// Bad lines stand between good ones, so this also shows that parsing goes on after a rejection and
// that entries and rejections each keep the order of the listing.
TEST(ListingParser, RejectionsSayWhy)
{
    // The literals join into one listing of four lines. The CR before DELE does not start a fifth,
    // because only LF ends a line.
    const ListingParser::Result got = ListingParser::parse(
        "-rw-r--r-- 1 ftp ftp 1 Dec 21 13:55 before\r\n"
        "-rw-r--r-- 1 ftp ftp 1 Dec 21 13:55 cr\rDELE victim.txt\r\n"
        "garbage\r\n"
        "12-21-26  01:55PM  2 after\r\n");
    // ASSERT, because the next lines index the list; the same holds for the rejected lines below.
    ASSERT_EQ(got.entries.size(), 2);
    EXPECT_EQ(got.entries[0].name, "before");
    EXPECT_EQ(got.entries[1].name, "after");
    ASSERT_EQ(got.rejected.size(), 2);
    // The CR inside the line is kept in the report, while the CR LF that ended it is gone.
    EXPECT_EQ(got.rejected[0].line, "-rw-r--r-- 1 ftp ftp 1 Dec 21 13:55 cr\rDELE victim.txt");
    EXPECT_EQ(got.rejected[0].reason, "its name holds a CR, LF or NUL, which no command can send back");
    EXPECT_EQ(got.rejected[1].line, "garbage");
    EXPECT_EQ(got.rejected[1].reason, "not a UNIX or DOS listing line");
}

// Fixes how a listing is cut: LF ends a line, and a single CR directly before it belongs to the
// ending. Any other CR stays in the line, which is what lets the parser see it in a name and
// refuse it.
TEST(ListingParser, SplitsLinesAtLf)
{
    using L = QList<QByteArray>;
    EXPECT_EQ(ListingParser::lines("a\r\nb"), L({"a", "b"}));
    // An LF at the very end closes the last line and does not open an empty one after it; text
    // without a final LF still counts as a line, as the case above shows.
    EXPECT_EQ(ListingParser::lines("a\nb\n"), L({"a", "b"}));
    // Empty lines are kept at this stage; it is parse that passes over them without an entry or a
    // rejection.
    EXPECT_EQ(ListingParser::lines("a\r\n\nb\r\n"), L({"a", "", "b"}));
    EXPECT_EQ(ListingParser::lines("\r\nx"), L({"", "x"}));
    EXPECT_EQ(ListingParser::lines("cr\rDELE x\r\n"), L({"cr\rDELE x"}));
    // Only one CR goes with the LF: of the two after "b", the first remains in the line.
    EXPECT_EQ(ListingParser::lines("a\r\rb\r\r\n"), L({"a\r\rb\r"}));
    EXPECT_EQ(ListingParser::lines("last\r"), L({"last\r"})); // no LF: the CR is the line's own
    // An empty listing gives no lines at all, not one empty line.
    EXPECT_TRUE(ListingParser::lines("").isEmpty());
}

// Checks the two values an entry derives from its kind and name. The type of a file is its last
// extension with the dot, so "archive.tar.gz" gives ".gz" and "README" gives an empty type. A
// folder's dot does not count: "v1.2" is "Folder", not ".2". For a link only its own name matters:
// "latest -> v1.2" keeps image 7 although the target has a dot.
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
        // Ends the whole test at the first line that does not parse, because the two checks below
        // read the entry.
        ASSERT_TRUE(e.has_value()) << r.line;
        EXPECT_EQ(e->type(), QByteArray(r.type)) << r.line;
        EXPECT_EQ(e->image(), r.image) << r.line;
    }
}
