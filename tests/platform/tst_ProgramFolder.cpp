/*
 * Tests the order in which choose() picks the data folder from its four arguments: a home given
 * outright, the executable's folder if writable, then a per-user folder under the XDG data folder
 * or, when that is empty, under .local/share in the user's home.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ProgramFolder.h"

TEST(ProgramFolder, CorvaneHomeWinsAndIsCreated)
{
    QTemporaryDir dir;
    // Neither level exists yet, so both must be created.
    const QString home = dir.filePath("portable/home");
    EXPECT_EQ(ProgramFolder::choose(home, dir.path(), "", dir.path()), home);
    EXPECT_TRUE(QDir(home).exists());
}

TEST(ProgramFolder, WritableExecutableFolderIsUsed)
{
    QTemporaryDir dir;
    EXPECT_EQ(ProgramFolder::choose("", dir.path(), dir.filePath("xdg"), dir.path()), dir.path());
}

TEST(ProgramFolder, OtherwiseThePerUserFolderWithModeOwnerOnly)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("not-there"); // cannot be written: it does not exist
    const QString chosen = ProgramFolder::choose("", missing, dir.filePath("xdg"), dir.path());
    EXPECT_EQ(chosen, dir.filePath("xdg/corvane-ftp-suite"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(chosen).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(ProgramFolder, WithoutXdgDataHomeUsesLocalShare)
{
    QTemporaryDir dir;
    EXPECT_EQ(ProgramFolder::choose("", "", "", dir.path()), dir.filePath(".local/share/corvane-ftp-suite"));
}

TEST(ProgramFolder, TestsRunInTheirOwnFolder)
{
    // Needs CORVANE_HOME to be set when the tests run; paths compare as text, hence cleanPath().
    EXPECT_EQ(ProgramFolder::path(), QDir::cleanPath(qEnvironmentVariable("CORVANE_HOME")));
    EXPECT_EQ(ProgramFolder::filePath("copy.dat"), ProgramFolder::path() + "/copy.dat");
}
