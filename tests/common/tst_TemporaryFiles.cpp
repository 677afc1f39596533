/*
 * Checks which working files TemporaryFiles::remove deletes from a program folder and what it
 * reports. Each case builds a folder from a table row, runs the removal and compares the count,
 * the failures, the message and what is left on disk. A separate test uses symbolic links to show
 * that nothing outside the folder is deleted.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TemporaryFiles.h"
#include "TestUtil.h"

namespace {

// A name in files that is missing from left must be gone afterwards. Paths in failed and left are
// relative to the program folder too.
struct Case {
    const char *name;
    QStringList files;   // created before, relative to the program folder
    QStringList folders; // created before
    int deleted;
    QStringList failed;
    QStringList left; // still there afterwards
    const char *message;
};

// The count covers successful removals only: with a.tmp, copy.dat and the folder stuck.tmp it is
// 2, and stuck.tmp goes to the message's second line. That line appears only when something
// failed.
const Case CASES[] = {
    {"nothing present", {}, {}, 0, {}, {}, "0 files have been deleted!"},
    {"rest.ini, copy.dat and two .tmp files", {"rest.ini", "copy.dat", "TEMP/a.tmp", "TEMP/b.tmp"}, {"TEMP"}, 4, {},
     {}, "4 files have been deleted!"},
    {"the extension is compared with case", {"TEMP/A.TMP", "TEMP/c.tmp"}, {"TEMP"}, 1, {}, {"TEMP/A.TMP"},
     "1 files have been deleted!"},
    {"other files stay", {"TEMP/keep.txt", "TEMP/x.tmp.bak", "corvane.ini", "siteman.dat"}, {"TEMP"}, 0, {},
     {"TEMP/keep.txt", "TEMP/x.tmp.bak", "corvane.ini", "siteman.dat"}, "0 files have been deleted!"},
    {"hidden and dotted names", {"TEMP/.tmp", "TEMP/a.b.tmp"}, {"TEMP"}, 2, {}, {}, "2 files have been deleted!"},
    {"sub-folders are not entered", {"TEMP/sub/deep.tmp"}, {"TEMP", "TEMP/sub"}, 0, {}, {"TEMP/sub/deep.tmp"},
     "0 files have been deleted!"},
    // A folder named like a temporary file cannot be removed as a file: it is not counted.
    {"a removal that fails is reported, not counted", {"TEMP/a.tmp", "copy.dat"}, {"TEMP", "TEMP/stuck.tmp"}, 2,
     {"TEMP/stuck.tmp"}, {"TEMP/stuck.tmp"}, "2 files have been deleted!\n1 could not be deleted: TEMP/stuck.tmp"},
    {"rest.ini as a folder", {}, {"rest.ini"}, 0, {"rest.ini"}, {"rest.ini"},
     "0 files have been deleted!\n1 could not be deleted: rest.ini"},
};

} // namespace

TEST(TemporaryFilesTest, RemovesTheWorkingFilesAndCountsWhatWasRemoved)
{
    for (const Case &c : CASES) {
        QTemporaryDir home;
        QDir dir(home.path());
        // Folders come first because some of the files lie inside them.
        for (const QString &folder : c.folders)
            ASSERT_TRUE(dir.mkpath(folder)) << c.name;
        for (const QString &file : c.files)
            ASSERT_TRUE(writeFile(dir.filePath(file), "x")) << c.name;

        const TemporaryFiles::Outcome outcome = TemporaryFiles::remove(home.path());
        EXPECT_EQ(outcome.deleted, c.deleted) << c.name;
        EXPECT_EQ(outcome.failed, c.failed) << c.name;
        EXPECT_EQ(outcome.message(), c.message) << c.name;
        // Works in both directions: a file listed in left must exist, any other must not.
        for (const QString &file : c.files)
            EXPECT_EQ(dir.exists(file), c.left.contains(file)) << c.name << ": " << file.toStdString();
        // left can also name folders, such as TEMP/stuck.tmp, which the loop over files does not
        // reach.
        for (const QString &folder : c.left)
            EXPECT_TRUE(dir.exists(folder)) << c.name << ": " << folder.toStdString();
    }
}

TEST(TemporaryFilesTest, NeverFollowsATempFolderThatIsASymbolicLink)
{
    QTemporaryDir home, elsewhere;
    ASSERT_TRUE(writeFile(elsewhere.filePath("precious.tmp"), "x"));
    ASSERT_TRUE(writeFile(elsewhere.filePath("linked.tmp"), "x"));
    // TEMP itself is the link here. Following it would delete two .tmp files, so a count of 0
    // shows that it was not entered.
    ASSERT_TRUE(QFile::link(elsewhere.path(), QDir(home.path()).filePath("TEMP")));

    EXPECT_EQ(TemporaryFiles::remove(home.path()).deleted, 0);
    EXPECT_TRUE(QFile::exists(elsewhere.filePath("precious.tmp")));

    // A link inside a real TEMP is removed as the link it is; its target stays.
    ASSERT_TRUE(QFile::remove(QDir(home.path()).filePath("TEMP")));
    // The link named TEMP had to be removed first, as a folder cannot be made under a name in use.
    ASSERT_TRUE(QDir(home.path()).mkdir("TEMP"));
    ASSERT_TRUE(QFile::link(elsewhere.filePath("linked.tmp"), QDir(home.path()).filePath("TEMP/link.tmp")));
    // The one file counted is the link itself.
    EXPECT_EQ(TemporaryFiles::remove(home.path()).deleted, 1);
    EXPECT_TRUE(QFile::exists(elsewhere.filePath("linked.tmp")));
}
