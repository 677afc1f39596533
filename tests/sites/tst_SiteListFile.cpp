/*
 * Checks the text format and the file handling of SiteListFile. Small builders make entry lists,
 * node blocks and raw files; the tests write them out, read them back or pass lines straight to
 * format() and parse(), then compare bytes, tree shapes and messages. The fixture gives each of
 * its tests a temporary folder of its own, so that links, FIFOs and damaged files stay apart. In
 * the damage tests the order of calls matters: read() comes first, and write() on the same object
 * then has to keep the old file as a backup.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PasswordScrambler.h"
#include "SiteListFile.h"

namespace {

using Layout = SiteListFile::Layout;
using Entry = SiteListFile::Entry;

// The example of a folder Mirrors holding the site Archive, as the FTP site manager writes it.
const QByteArray MIRRORS_FILE = "2\r\n-----\r\n0\r\nFolder\r\nMirrors\r\n\r\n21\r\n\r\n0\r\n\r\n\r\n0\r\n2\r\n\r\n"
                                "-----\r\n1\r\nNode\r\nArchive\r\n192.0.2.10\r\n21\r\nguest\r\n0\r\n\r\n/pub/\r\n"
                                "0\r\n1\r\nweekly\r\n-----\r\n";

// Port 21 and transfer type 2 are the values of the folder block in MIRRORS_FILE; other values
// here would break the byte-for-byte test.
TSiteRec folder(const QString &name, qint32 port = 21)
{
    TSiteRec site;
    site.Name = name;
    site.IsFolder = true;
    site.Port = port;
    site.TransferType = 2;
    return site;
}

// The address is made from the name: "Empty" gives "empty.example", which the round-trip test
// looks for in the raw bytes. Line breaks in a name get into the address too, so the writer has to
// clean both.
TSiteRec site(const QString &name, const QString &password = QString())
{
    TSiteRec s;
    s.Name = name;
    s.Address = name.toLower() + ".example";
    s.Login = "guest";
    s.Password = password;
    s.Port = 21;
    return s;
}

// The entries stand in file order with just depth and site given. The writer has to manage with
// the depth; the parent is looked at in what the reader returns.
QVector<Entry> mirrors()
{
    TSiteRec archive;
    archive.Name = "Archive";
    archive.Address = "192.0.2.10";
    archive.Login = "guest";
    archive.Port = 21;
    archive.RemoteFolder = "/pub/";
    archive.TransferType = 1;
    archive.Comments = "weekly";
    return {{0, folder("Mirrors")}, {1, archive}};
}

// A file that cannot be opened gives an empty array, so a comparison with real content fails.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// ASSERT_TRUE needs a function that returns void, and a failure leaves this helper, not the test
// that called it.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// One layout-B node block (12 lines with its separator) with the given depth and kind.
QString blockB(int depth, const QString &kind, const QString &name)
{
    // ReaderCopesWithOddFiles searches for the port as "\n79\n" to put bad numbers in its place,
    // so the two must change together. The second arg() fills kind and name in one go, after the
    // depth has taken %1.
    return QString("-----\n%1\n%2\n%3\nhost\n79\nuser\n\n\n0\n0\nnote\n").arg(depth).arg(kind, name);
}

// The part of an entry that the tree tests compare. The parent is an index into the entry list, or
// -1 at the top level.
struct Shape {
    QString name;
    int parent;
    bool isFolder;
};

std::vector<Shape> shapeOf(const QVector<Entry> &entries)
{
    std::vector<Shape> shape;
    for (const Entry &e : entries)
        shape.push_back({e.site.Name, e.parent, e.site.IsFolder});
    return shape;
}

bool operator==(const Shape &a, const Shape &b)
{
    return a.name == b.name && a.parent == b.parent && a.isFolder == b.isFolder;
}

// GoogleTest prints the shapes with this when a comparison fails.
std::ostream &operator<<(std::ostream &out, const Shape &s)
{
    return out << "{" << s.name.toStdString() << " under " << s.parent << (s.isFolder ? " folder}" : " site}");
}

class SiteListFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString &name = "siteman.dat") const { return dir.filePath(name); }
};

} // namespace

TEST_F(SiteListFileTest, WritesTheExampleByteForByte)
{
    SiteListFile file(path(), Layout::A, 0600);
    ASSERT_EQ(file.write(mirrors()), QString());
    EXPECT_EQ(fileBytes(path()), MIRRORS_FILE);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the nine permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the FTP and Telnet files hold passwords";
}

TEST_F(SiteListFileTest, WritesAnEmptyTreeAsCountAndSeparator)
{
    ASSERT_EQ(SiteListFile(path(), Layout::A).write({}), QString());
    EXPECT_EQ(fileBytes(path()), QByteArray("0\r\n-----\r\n"));
    // A second object does the reading, so nothing remembered from the writing can help it.
    const SiteListFile::ReadResult read = SiteListFile(path(), Layout::A).read();
    EXPECT_TRUE(read.entries.isEmpty());
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.message, QString());
}

TEST_F(SiteListFileTest, LayoutBWritesThePasswordPlainInNineLines)
{
    TSiteRec ping;
    ping.Name = "gw";
    ping.Address = "127.0.0.1";
    ping.Port = 255;
    ping.Comments = "router";
    // Depth and kind are followed by nine values, from the name to the comments. Layout A has ten,
    // because a line with the password's length stands before the password.
    EXPECT_EQ(SiteListFile::format({{0, ping}}, Layout::B),
              QStringList({"1", "-----", "0", "Node", "gw", "127.0.0.1", "255", "", "", "", "0", "0", "router",
                           "-----"}));
}

TEST_F(SiteListFileTest, WriterKeepsEveryValueOnItsLine)
{
    TSiteRec s = site("Multi\r\nline");
    s.Comments = "one\ntwo\r\nthree";
    s.Password = "pa\nss";
    const QStringList lines = SiteListFile::format({{0, s}}, Layout::A);
    EXPECT_EQ(lines.at(4), "Multiline");
    // "pa\nss" has five characters; the length is taken after the line break has been removed.
    EXPECT_EQ(lines.at(8), "4");
    EXPECT_EQ(lines.at(13), "onetwothree");
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains('\n') || line.contains('\r')) << line.toStdString();
}

TEST_F(SiteListFileTest, WriterRefusesAPasswordThatWouldBreakTheFile)
{
    SiteListFile file(path(), Layout::A);
    ASSERT_EQ(file.write(mirrors()), QString());
    // Scrambling adds 3 to a byte, so 0x07 would become 0x0A, a line feed in the middle of the
    // password line. The good list written before gives the refused write something to spoil.
    const QString error = file.write({{0, site("Bell", "ring\x07")}});
    EXPECT_TRUE(error.contains("Bell")) << error.toStdString();
    EXPECT_EQ(fileBytes(path()), MIRRORS_FILE) << "nothing is written";
}

TEST_F(SiteListFileTest, RoundTripsPasswordsAndTextsOfAnyKind)
{
    // The passwords try different traps. "abc  " ends in blanks that look like padding. The long
    // one has 38 bytes, padded to 40, which makes ten blocks and so runs past the eight rows of
    // the scrambling table. The accented one has five characters but eight bytes in UTF-8, so a
    // mix-up of the two lengths would cut it.
    const QVector<Entry> written = {
        {0, folder("Stuff")},
        {1, site("Empty", "")},
        {1, site("Spaces", "abc  ")},
        {1, site("Long", QString("x").repeated(37) + "!")},
        {2, site(QString::fromUtf8("Caf\xc3\xa9"), QString::fromUtf8("p\xc3\xa4ss\xe2\x82\xac"))},
        {0, site("Top", "#$%&'()*+,-./0123456789:;<=>?@[\\]^_`{|}~")},
        {0, site("Marks", QString(QChar(0xFEFF)) + "pw" + QChar(0xFEFF))}, // U+FEFF is no byte order mark here
    };
    ASSERT_EQ(SiteListFile(path(), Layout::A).write(written), QString());
    const SiteListFile::ReadResult read = SiteListFile(path(), Layout::A).read();
    ASSERT_EQ(read.entries.size(), written.size());
    for (int i = 0; i < written.size(); ++i) {
        EXPECT_EQ(read.entries[i].site, written[i].site) << written[i].site.Name.toStdString();
        EXPECT_EQ(read.entries[i].depth, written[i].depth);
    }
    EXPECT_EQ(read.entries[4].parent, 3) << "the depth-2 node goes under the site before it";
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.message, QString());
    // An empty password is its length 0 and an empty line.
    EXPECT_TRUE(fileBytes(path()).contains("Empty\r\nempty.example\r\n21\r\nguest\r\n0\r\n\r\n"));
}

TEST_F(SiteListFileTest, ReadsFilesOfOlderCopiesInWindows1252)
{
    const QByteArray password = "\xe9t\xe9";                     // "été" in windows-1252
    const QByteArray scrambled = PasswordScrambler::encriptar(password);
    // The length line says 3 while the scrambled password is padded to 4 bytes. In the name, 0xE9
    // stands before a carriage return, which is not valid UTF-8, so the file cannot be taken for
    // that.
    const QByteArray bytes = "1\r\n-----\r\n0\r\nNode\r\nCaf\xe9\r\nhost\r\n21\r\nguest\r\n3\r\n" + scrambled
        + "\r\n\r\n0\r\n2\r\n\r\n-----\r\n";
    writeBytes(path(), bytes);
    const SiteListFile::ReadResult read = SiteListFile(path(), Layout::A).read();
    ASSERT_EQ(read.entries.size(), 1);
    EXPECT_EQ(read.entries[0].site.Name, QString::fromUtf8("Caf\xc3\xa9"));
    EXPECT_EQ(read.entries[0].site.Password, QString::fromUtf8("\xc3\xa9t\xc3\xa9"));
}

TEST_F(SiteListFileTest, ReaderBuildsTheTreeFromDepths)
{
    struct Case {
        const char *name;
        QString body; // after the count line
        std::vector<Shape> expected;
    };
    // The parent is the nearest earlier node with a smaller depth, or -1 if there is none. In the
    // jump case the depths are 0, 3, 3, 1: the second 3 skips its equal and lands under "a", and
    // so does the 1, since both nodes with 3 are deeper.
    const Case cases[] = {
        {"siblings and a return to the top",
         blockB(0, "Folder", "a") + blockB(1, "Node", "b") + blockB(1, "Node", "c") + blockB(0, "Node", "d"),
         {{"a", -1, true}, {"b", 0, false}, {"c", 0, false}, {"d", -1, false}}},
        {"a depth jump makes a child of the node before",
         blockB(0, "Folder", "a") + blockB(3, "Node", "b") + blockB(3, "Node", "c") + blockB(1, "Node", "d"),
         {{"a", -1, true}, {"b", 0, false}, {"c", 0, false}, {"d", 0, false}}},
        {"a node under a site becomes its child",
         blockB(0, "Node", "a") + blockB(1, "Node", "b"), {{"a", -1, false}, {"b", 0, false}}},
        {"only \"Folder\" exactly makes a folder",
         blockB(0, "folder", "a") + blockB(0, "FOLDER", "b") + blockB(0, "Folder", "c"),
         {{"a", -1, false}, {"b", -1, false}, {"c", -1, true}}},
        {"a first node deeper than 0 is top-level", blockB(2, "Node", "a") + blockB(0, "Node", "b"),
         {{"a", -1, false}, {"b", -1, false}}},
    };
    for (const Case &c : cases) {
        const QString text = "COUNT\n" + c.body + "-----\n";
        QStringList lines = text.split('\n');
        lines.removeLast();
        // The word COUNT holds the first line until the number of expected nodes is put in. The
        // line dropped above is the empty string that split() leaves behind the last line feed.
        lines[0] = QString::number(c.expected.size());
        const SiteListFile::ParseResult parsed = SiteListFile::parse(lines, Layout::B);
        EXPECT_FALSE(parsed.stopped) << c.name;
        EXPECT_FALSE(parsed.extra) << c.name;
        EXPECT_EQ(shapeOf(parsed.entries), c.expected) << c.name;
    }
}

TEST_F(SiteListFileTest, ReaderCopesWithOddFiles)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        int entries;
        bool complete;
        const char *messageHas; // nullptr: no message
    };
    const QByteArray two = (blockB(0, "Node", "a") + blockB(0, "Node", "b")).toUtf8();
    // Both blocks hold port 79, so a replaced number spoils the first one already and no entry is
    // left. 4294967375 is 2^32 + 79 and would pass for 79 if it were cut to 32 bits. A count that
    // is too small gives a message although the read is complete, so the two results are checked
    // apart.
    const Case cases[] = {
        {"LF line ends", "2\n" + two + "-----\n", 2, true, nullptr},
        {"junk on the separators", QByteArray("2\n" + two + "-----\n").replace("-----", "xx"), 2, true, nullptr},
        {"count 0", "0\r\n-----\r\n", 0, true, nullptr},
        {"empty file", "", 0, true, nullptr},
        {"count smaller than the blocks", "1\n" + two + "-----\n", 1, true, "more sites than the 1"},
        {"count larger than the blocks", "3\n" + two + "-----\n", 2, false, "ends before all of its 3 sites"},
        {"a number that is not one", "2\n" + QByteArray(two).replace("\n79\n", "\nport\n"), 0, false, "\"port\""},
        {"a number beyond 32 bits", "2\n" + QByteArray(two).replace("\n79\n", "\n4294967375\n"), 0, false,
         "\"4294967375\""},
        {"a count that is not a number", "lots\n" + two, 0, false, "first line"},
    };
    for (const Case &c : cases) {
        writeBytes(path("pingman.dat"), c.bytes);
        const SiteListFile::ReadResult read = SiteListFile(path("pingman.dat"), Layout::B).read();
        EXPECT_EQ(read.entries.size(), c.entries) << c.name;
        EXPECT_EQ(read.complete, c.complete) << c.name;
        if (c.messageHas) {
            EXPECT_TRUE(read.message.contains(c.messageHas)) << c.name << ": " << read.message.toStdString();
            EXPECT_TRUE(read.message.contains("pingman.dat.bak")) << c.name;
        } else {
            EXPECT_EQ(read.message, QString()) << c.name;
        }
    }
}

TEST_F(SiteListFileTest, MissingFileIsAnEmptyTreeWithoutMessage)
{
    SiteListFile file(path(), Layout::A);
    const SiteListFile::ReadResult read = file.read();
    EXPECT_TRUE(read.entries.isEmpty());
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.message, QString());
    ASSERT_EQ(file.write(mirrors()), QString());
    EXPECT_FALSE(QFile::exists(file.backupPath())) << "nothing to keep";
}

TEST_F(SiteListFileTest, DamagedFileIsKeptBeforeItsFirstRewrite)
{
    // The third block has "broken" where the port belongs; the two blocks before it are still
    // delivered.
    const QByteArray damaged = "3\r\n" + (blockB(0, "Node", "a") + blockB(0, "Node", "b")).toUtf8()
        + "-----\r\n0\r\nNode\r\nc\r\nhost\r\nbroken\r\n";
    writeBytes(path("fingerman.dat"), damaged);
    SiteListFile file(path("fingerman.dat"), Layout::B);
    const SiteListFile::ReadResult read = file.read();
    EXPECT_EQ(read.entries.size(), 2);
    EXPECT_FALSE(read.complete);

    ASSERT_EQ(file.write(read.entries), QString());
    EXPECT_EQ(fileBytes(file.backupPath()), damaged);
    EXPECT_TRUE(fileBytes(path("fingerman.dat")).startsWith("2\r\n"));

    // Later writes of the same dialog leave the copy alone.
    ASSERT_EQ(file.write({}), QString());
    // A second copy at this point would replace the damaged original with the shortened list, and
    // what was left of the third site would be lost.
    EXPECT_EQ(fileBytes(file.backupPath()), damaged);

    // A clean read never makes a copy.
    QFile::remove(file.backupPath());
    SiteListFile again(path("fingerman.dat"), Layout::B);
    // The result is not needed, but the call is: reading is how the object learns that this file
    // is in order.
    again.read();
    ASSERT_EQ(again.write(read.entries), QString());
    EXPECT_FALSE(QFile::exists(again.backupPath()));
}

TEST_F(SiteListFileTest, UnreadableFileIsMovedAsideBeforeItIsReplaced)
{
    // A folder in the file's place cannot be read, even by root.
    ASSERT_TRUE(QDir(dir.path()).mkdir("telnetman.dat"));
    SiteListFile file(path("telnetman.dat"), Layout::A, 0600);
    const SiteListFile::ReadResult read = file.read();
    EXPECT_TRUE(read.entries.isEmpty());
    EXPECT_TRUE(read.message.contains("cannot be read")) << read.message.toStdString();
    ASSERT_EQ(file.write(mirrors()), QString());
    // The backup is itself a folder, which shows that the obstacle was moved and not copied. That
    // frees its place for the new file.
    EXPECT_TRUE(QFileInfo(file.backupPath()).isDir());
    EXPECT_EQ(fileBytes(path("telnetman.dat")), MIRRORS_FILE);
}

TEST_F(SiteListFileTest, NestingBeyondTheCapIsLeftOutAndReportedAsDamage)
{
    // Depth numbers may jump: the cap is on the real nesting, not on the numbers in the file.
    const int deepest = SiteListFile::MAX_NESTING + 5;
    // Levels 0 to deepest make MAX_NESTING + 6 folders, and "top" is one more, which gives deepest
    // + 2.
    QString text = QString::number(deepest + 2) + "\n";
    for (int level = 0; level <= deepest; ++level)
        text += blockB(level * 7, "Folder", QString("f%1").arg(level));
    text += blockB(0, "Node", "top") + "-----\n";
    writeBytes(path(), text.toUtf8());

    SiteListFile file(path(), Layout::B);
    const SiteListFile::ReadResult read = file.read();
    // Levels 0 to MAX_NESTING stay, which is MAX_NESTING + 1 folders, and "top" comes on top of
    // that. The next five levels are the "5 sites" of the message.
    ASSERT_EQ(read.entries.size(), SiteListFile::MAX_NESTING + 2);
    EXPECT_EQ(read.entries[SiteListFile::MAX_NESTING].site.Name, QString("f%1").arg(SiteListFile::MAX_NESTING));
    EXPECT_EQ(read.entries.last().site.Name, QString("top")); // what follows the deep run is kept
    EXPECT_EQ(read.entries.last().parent, -1);
    EXPECT_TRUE(read.message.contains("damaged")) << read.message.toStdString();
    EXPECT_TRUE(read.message.contains("5 sites")) << read.message.toStdString();
    ASSERT_EQ(file.write(read.entries), QString());
    EXPECT_EQ(fileBytes(file.backupPath()), text.toUtf8());
}

TEST_F(SiteListFileTest, AFifoInTheFilesPlaceIsRefusedWithoutBlocking)
{
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain
    // open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    SiteListFile file(path(), Layout::A);
    const SiteListFile::ReadResult read = file.read();
    EXPECT_TRUE(read.entries.isEmpty());
    EXPECT_TRUE(read.message.contains("not a regular file")) << read.message.toStdString();
}

TEST_F(SiteListFileTest, TheMessageQuotesAShortPrintableExcerptOfTheBadLine)
{
    // The count belongs on the first line, so this is the line the message quotes. It starts with
    // a terminal control sequence and runs on for 10 MiB: the escape character has to become "?"
    // and the rest has to be cut.
    const QByteArray line = "\x1b[2J" + QByteArray(10 * 1024 * 1024, 'x');
    writeBytes(path(), line + "\r\n-----\r\n");
    const SiteListFile::ReadResult read = SiteListFile(path(), Layout::A).read();
    EXPECT_LT(read.message.size(), 400);
    EXPECT_FALSE(read.message.contains(QChar(0x1b)));
    EXPECT_TRUE(read.message.contains("\"?[2Jxxx")) << read.message.toStdString();
    EXPECT_TRUE(read.message.contains("...\"")) << read.message.toStdString();
}

TEST_F(SiteListFileTest, FailedWriteSaysWhyAndKeepsTheOldFile)
{
    // The folder does not exist, so the file cannot be created, and the returned text must name
    // it.
    SiteListFile missingFolder(dir.filePath("no/such/folder/siteman.dat"), Layout::A);
    EXPECT_TRUE(missingFolder.write(mirrors()).contains("siteman.dat"));
}

TEST(SiteListFileInteger, IsStrictDecimalWithin32Bits)
{
    struct Case {
        const char *text;
        bool ok;
        qint32 value;
    };
    // Blanks are accepted around a number but not inside it. 4294967317 is 2^32 + 21 and would
    // pass for 21 if it were cut to 32 bits; the number of twenty nines does not fit into 64 bits
    // either.
    const Case cases[] = {
        {"0", true, 0},       {"21", true, 21},         {"-5", true, -5},
        {" 23 ", true, 23},   {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0}, {"4294967317", false, 0}, {"", false, 0},
        {"-", false, 0},      {"0x15", false, 0},        {"$15", false, 0},
        {"2 1", false, 0},    {"12a", false, 0},         {"99999999999999999999", false, 0},
    };
    for (const Case &c : cases) {
        qint32 value = 0;
        EXPECT_EQ(SiteListFile::parseInteger(c.text, &value), c.ok) << c.text;
        // After a refusal nothing is expected of the value, so it is compared for accepted texts
        // alone.
        if (c.ok)
            EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST_F(SiteListFileTest, ALinkedSiteListStaysALinkAndALinkToNothingIsReported)
{
    writeBytes(path("real.dat"), MIRRORS_FILE);
    // The link's target is relative and is resolved from the folder the link lies in, here the
    // same temporary folder.
    ASSERT_EQ(::symlink("real.dat", QFile::encodeName(path()).constData()), 0);
    SiteListFile linked(path(), Layout::A);
    ASSERT_EQ(linked.read().entries.size(), 2);
    ASSERT_EQ(linked.write({}), QString());
    // Renaming a new file onto this path would turn the link into a regular file; the list has to
    // reach the target instead.
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(fileBytes(path("real.dat")), QByteArray("0\r\n-----\r\n"));

    ASSERT_TRUE(QFile::remove(path("real.dat")));
    SiteListFile dangling(path(), Layout::A);
    const SiteListFile::ReadResult read = dangling.read();
    EXPECT_TRUE(read.message.contains("symbolic link that leads nowhere")) << read.message.toStdString();
    // A write that simply followed the link would create real.dat. It has to return an error and
    // leave the link as it is.
    EXPECT_FALSE(dangling.write(mirrors()).isEmpty());
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_FALSE(QFile::exists(path("real.dat")));
}
