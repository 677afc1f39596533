/*
 * Checks what clearing the temporary folder under a home directory removes and what it leaves.
 * Each test gets its own home, asks TempFolder::path() for the folder and compares the count of
 * deleted entries with what is left on disk. Files claimed through FilesInUse are passed over for
 * as long as the claim lives.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FilesInUse.h"
#include "TempFolder.h"

namespace {

void touch(const QString &path)
{
    QFile file(path);
    // A failed ASSERT here leaves only this helper; the calling test is marked as failed but runs
    // on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

} // namespace

TEST(TempFolder, EmptiesFilesKeepsFoldersAndNeverFollowsALink)
{
    QTemporaryDir home;
    QTemporaryDir outside;
    const QString temp = TempFolder::path(home.path());
    ASSERT_TRUE(QDir().mkpath(temp + "/sub"));
    touch(temp + "/a.tmp");
    touch(temp + "/B.TXT");
    touch(temp + "/.hidden");
    touch(temp + "/sub/kept.tmp");
    touch(outside.filePath("precious"));
    ASSERT_TRUE(QFile::link(outside.filePath("precious"), temp + "/link"));
    ASSERT_TRUE(QFile::link(outside.path(), temp + "/folderlink"));

    const TempFolder::Outcome outcome = TempFolder::empty(home.path());

    // The five are a.tmp, B.TXT, .hidden and the two links. A link to a folder is removed like a
    // file, while sub stays and is not searched.
    EXPECT_EQ(outcome.deleted, 5);
    EXPECT_TRUE(outcome.failed.isEmpty());
    EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList({"sub"}));
    EXPECT_TRUE(QFile::exists(temp + "/sub/kept.tmp"));
    EXPECT_TRUE(QFile::exists(outside.filePath("precious")));
}

TEST(TempFolder, NoFolderNothingToDo)
{
    QTemporaryDir home;
    EXPECT_EQ(TempFolder::empty(home.path()).deleted, 0);
    EXPECT_FALSE(QDir(TempFolder::path(home.path())).exists());
}

// A window that closes leaves what another window's copy still uses.
TEST(TempFolder, FilesInUseStay)
{
    QTemporaryDir home;
    const QString temp = TempFolder::path(home.path());
    ASSERT_TRUE(QDir().mkpath(temp));
    touch(temp + "/temp4_12_a.tmp");
    // This name also begins with "temp4", so a claim matched by prefix would wrongly keep it.
    touch(temp + "/temp41_2_b.tmp");
    {
        // The claim needs a name: an unnamed temporary would be destroyed at the semicolon, before
        // empty() runs.
        const FilesInUse::Claim inUse(temp + "/temp4_12_a.tmp");
        EXPECT_EQ(TempFolder::empty(home.path()).deleted, 1);
        EXPECT_TRUE(QFile::exists(temp + "/temp4_12_a.tmp"));
    }
    EXPECT_EQ(TempFolder::empty(home.path()).deleted, 1);
}
