/*
 * Checks IniFile against real files in a temporary folder: how values parse, which bytes a write
 * leaves behind, and what happens when the file or its folder refuses access. A test typically
 * prepares corvane.ini as raw bytes, acts through IniFile, then compares the bytes or reads back
 * through a fresh instance, so a value held only in memory cannot pass for a saved one. The
 * fixture gives each test a folder of its own, so no file carries over.
 */
#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "IniFile.h"
#include "RenameCounter.h"

namespace {

// Opened without QIODevice::Text, so CR LF stays visible to the comparisons.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

struct ReadCase {
    const char *name;
    const char *content;
    const char *section;
    const char *key;
    int defaultValue;
    int expected;
};

// The default 7 is never the number written in a file, so a result of 7 can only be the fallback.
// $1F is 1*16 + 15 = 31. 4294967317 is 2^32 + 21: a parser that wrapped to 32 bits would return
// 21, and the expected 7 rules that out.
const ReadCase INTEGER_CASES[] = {
    {"plain", "[FTP]\nPort=21\n", "FTP", "Port", 7, 21},
    {"section and key ignore case", "[ftp]\nPORT=21\n", "Ftp", "port", 7, 21},
    {"spaces around", "[FTP]\n  Port = 21  \n", "FTP", "Port", 7, 21},
    {"missing key gives default", "[FTP]\nOther=1\n", "FTP", "Port", 7, 7},
    {"missing section gives default", "[Telnet]\nPort=23\n", "FTP", "Port", 7, 7},
    {"text is not a number", "[FTP]\nPort=abc\n", "FTP", "Port", 7, 7},
    {"trailing junk is not a number", "[FTP]\nPort=21x\n", "FTP", "Port", 7, 7},
    {"empty value", "[FTP]\nPort=\n", "FTP", "Port", 7, 7},
    {"negative", "[FTP]\nPort=-5\n", "FTP", "Port", 7, -5},
    {"hexadecimal", "[FTP]\nPort=$1F\n", "FTP", "Port", 7, 31},
    {"beyond 32 bits", "[FTP]\nPort=4294967317\n", "FTP", "Port", 7, 7},
    {"CR LF lines", "[FTP]\r\nPort=21\r\n", "FTP", "Port", 7, 21},
    {"first of a repeated key", "[FTP]\nPort=21\nPort=22\n", "FTP", "Port", 7, 21},
};

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("corvane.ini"); }
};

} // namespace

TEST_F(IniFileTest, ReadsIntegersLikeWindows)
{
    for (const ReadCase &c : INTEGER_CASES) {
        writeFile(path(), c.content);
        IniFile ini(path());
        EXPECT_EQ(ini.readInteger(c.section, c.key, c.defaultValue), c.expected) << c.name;
    }
}

TEST_F(IniFileTest, BooleansAreOnOnlyForOne)
{
    writeFile(path(), "[S]\nOne=1\nTwo=2\nZero=0\nText=yes\n");
    IniFile ini(path());
    EXPECT_TRUE(ini.readBool("S", "One", false));
    // The default is the opposite of the expected result here and for Zero, so false must come
    // from the stored value and not from the fallback.
    EXPECT_FALSE(ini.readBool("S", "Two", true));
    EXPECT_FALSE(ini.readBool("S", "Zero", true));
    EXPECT_TRUE(ini.readBool("S", "Text", true)); // unparsable reads as the default
    EXPECT_TRUE(ini.readBool("S", "Missing", true));
}

TEST_F(IniFileTest, FirstWriteCreatesTheFileAndValuesRoundTrip)
{
    {
        IniFile ini(path());
        // Constructing an IniFile does not touch the disk; the first write creates the file.
        EXPECT_FALSE(QFile::exists(path()));
        EXPECT_TRUE(ini.writeString("FTP", "Email", "me@example.com"));
        EXPECT_TRUE(ini.writeInteger("FTP", "Port", 2121));
        EXPECT_TRUE(ini.writeBool("Sound", "Sound", true));
    }
    // Sections and keys stand in the order they were written, lines end in CR LF, and true is
    // stored as 1.
    EXPECT_EQ(fileBytes(path()), QByteArray("[FTP]\r\nEmail=me@example.com\r\nPort=2121\r\n[Sound]\r\nSound=1\r\n"));
    IniFile again(path());
    EXPECT_EQ(again.readString("ftp", "email", ""), "me@example.com");
    EXPECT_EQ(again.readInteger("FTP", "Port", 0), 2121);
}

TEST_F(IniFileTest, WrittenValuesCannotForgeLines)
{
    IniFile ini(path());
    // CR, LF and NUL are dropped while the rest is kept, so the text collapses into one line and
    // "[Misc]" stays part of Host's value instead of opening a section.
    ini.writeString("FTP", "Host", QString("evil\r\n[Misc]\nInjected=1") + QChar(0) + "x");
    IniFile again(path());
    EXPECT_FALSE(again.sectionExists("Misc"));
    EXPECT_EQ(again.readString("FTP", "Host", ""), "evil[Misc]Injected=1x");
}

TEST_F(IniFileTest, RewriteKeepsCommentsOtherKeysAndCase)
{
    writeFile(path(), "; kept\n[FTP]\nPort=21\nName=a\n");
    IniFile ini(path());
    // The key is found whatever its case, and its value changes in place: the file keeps its own
    // spelling "Port" and its line order. The whole file is rewritten, which turns the untouched
    // LF lines into CR LF as well.
    ini.writeInteger("ftp", "PORT", 22);
    EXPECT_EQ(fileBytes(path()), QByteArray("; kept\r\n[FTP]\r\nPort=22\r\nName=a\r\n"));
}

TEST_F(IniFileTest, SeesChangesMadeThroughAnotherInstance)
{
    IniFile first(path());
    IniFile second(path());
    first.writeInteger("A", "x", 1);
    EXPECT_EQ(second.readInteger("A", "x", 0), 1);
    second.writeInteger("A", "y", 2);
    // first last wrote before y existed. It must take up the file as it is now before adding z, or
    // saving its older view would lose y.
    first.writeInteger("A", "z", 3);
    IniFile third(path());
    EXPECT_EQ(third.keys("A"), QStringList({"x", "y", "z"}));
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    writeFile(path(), "[A]\nx=1\ny=2\n[B]\nz=3\n");
    IniFile ini(path());
    ini.deleteKey("a", "X");
    ini.eraseSection("b");
    EXPECT_EQ(ini.sections(), QStringList({"A"}));
    EXPECT_EQ(ini.keys("A"), QStringList({"y"}));
    EXPECT_FALSE(ini.valueExists("A", "x"));
}

TEST_F(IniFileTest, PrivateFilesAreCreatedOwnerOnly)
{
    IniFile ini(path(), 0600);
    ini.writeString("A", "x", "1");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(IniFileTest, FailedWriteKeepsTheOldFile)
{
    writeFile(path(), "[A]\nx=1\n");
    IniFile ini(path());
    ::chmod(QFile::encodeName(dir.path()).constData(), 0500);
    // At 0500 the folder accepts no new entries, while the file itself is still writable. The
    // failure therefore shows that a save needs the folder, not just the file. The mode is put
    // back before any check, so the temporary folder can be removed whatever the outcome.
    const bool written = ini.writeString("A", "x", "2");
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    if (::geteuid() != 0) { // root may write into a read-only folder
        EXPECT_FALSE(written);
        EXPECT_FALSE(ini.errorString().isEmpty());
    }
    EXPECT_TRUE(fileBytes(path()).startsWith("[A]"));
}

TEST_F(IniFileTest, FileThatCannotBeReadIsNeverOverwritten)
{
    writeFile(path(), "[A]\nx=1\n");
    ::chmod(QFile::encodeName(path()).constData(), 0);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
    // As root, act as an ordinary user for file access, so the mode above counts.
    const int previousFsuid = ::setfsuid(65534);
    // The folder is open to everybody at this point, so replacing the file by a rename would be
    // possible. The refusal has to come from the failed read: saving would otherwise drop x, which
    // the instance never saw.
    IniFile ini(path());
    const int readBack = ini.readInteger("A", "x", 7);
    const bool written = ini.writeString("A", "y", "2");
    ::setfsuid(previousFsuid);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    ::chmod(QFile::encodeName(path()).constData(), 0600);
    // The checks wait until user and modes are restored, because fileBytes() needs read access to
    // the file. 7 is the default; the stored 1 was out of reach.
    EXPECT_EQ(readBack, 7);
    EXPECT_FALSE(written);
    EXPECT_TRUE(ini.errorString().contains(path()));
    EXPECT_EQ(fileBytes(path()), QByteArray("[A]\nx=1\n"));
}

TEST_F(IniFileTest, ABatchIsSavedOnceOnCommit)
{
    writeFile(path(), "; mine\n[A]\nx=1\n");
    // A save ends in a rename onto this path, so the count of renames is the count of saves.
    RenameCounter renames(path());
    IniFile ini(path());
    ini.beginBatch();
    for (int i = 0; i < 18; ++i)
        ASSERT_TRUE(ini.writeInteger("B", QString("k%1").arg(i), i));
    EXPECT_EQ(ini.readInteger("B", "k17", -1), 17); // the batch reads its own changes
    // Still the original LF bytes: 18 successful writes have changed only what the instance holds.
    EXPECT_EQ(fileBytes(path()), QByteArray("; mine\n[A]\nx=1\n"));
    EXPECT_EQ(renames.count(), 0);

    ASSERT_TRUE(ini.commit());
    EXPECT_EQ(renames.count(), 1);
    // A fresh instance can know k17 only from the disk, so the commit really stored the batch.
    EXPECT_EQ(IniFile(path()).readInteger("B", "k17", -1), 17);
    EXPECT_TRUE(fileBytes(path()).startsWith("; mine\r\n[A]\r\nx=1\r\n"));

    // After the batch every write is saved at once again.
    ASSERT_TRUE(ini.writeInteger("A", "x", 2));
    EXPECT_EQ(renames.count(), 2);
}

TEST_F(IniFileTest, AFifoInTheFilesPlaceReadsAsDefaultsWithoutBlocking)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    // A plain blocking open of a FIFO for reading waits until a writer appears, and none ever does
    // here; a regression would show as a hanging test.
    IniFile ini(path());
    EXPECT_EQ(ini.readInteger("A", "x", 7), 7);
    EXPECT_FALSE(ini.writeInteger("A", "x", 1));
    EXPECT_TRUE(ini.errorString().contains("not a regular file")) << ini.errorString().toStdString();
}

TEST_F(IniFileTest, ALinkedFileIsUpdatedThroughTheLinkInTheTargetsFolder)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("dotfiles"));
    const QString target = dir.filePath("dotfiles/corvane.ini");
    writeFile(target, "[A]\nx=1\n");
    ASSERT_EQ(::symlink("middle.ini", QFile::encodeName(path()).constData()), 0); // a chain of two links
    ASSERT_EQ(::symlink("dotfiles/corvane.ini", QFile::encodeName(dir.filePath("middle.ini")).constData()), 0);
    IniFile ini(path());
    EXPECT_EQ(ini.readInteger("A", "x", 7), 1);
    ASSERT_TRUE(ini.writeInteger("A", "x", 2)) << ini.errorString().toStdString();
    // A rename onto path() itself would have put a regular file in the link's place and left the
    // target at x=1.
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(IniFile(target).readInteger("A", "x", 7), 2);
    EXPECT_EQ(QDir(dir.filePath("dotfiles")).entryList(QDir::Files), QStringList({"corvane.ini"})); // no temporary left
}

TEST_F(IniFileTest, ALinkThatLeadsNowhereIsReportedAndNeverReplaced)
{
    const char *const targets[] = {"missing.ini", "corvane.ini"}; // dangling; looping onto itself
    for (const char *target : targets) {
        // Removes the link itself and not its target. The second round needs this, as symlink()
        // fails when the name is already taken.
        QFile::remove(path());
        ASSERT_EQ(::symlink(target, QFile::encodeName(path()).constData()), 0);
        IniFile ini(path());
        EXPECT_EQ(ini.readInteger("A", "x", 7), 7) << target;
        EXPECT_FALSE(ini.writeInteger("A", "x", 1)) << target;
        EXPECT_TRUE(ini.errorString().contains("symbolic link that leads nowhere")) << ini.errorString().toStdString();
        EXPECT_TRUE(QFileInfo(path()).isSymLink()) << target;
        // Writing through the dangling link would have created this file.
        EXPECT_FALSE(QFile::exists(dir.filePath("missing.ini")));
    }
}
