/*
 * Covers the rules for an install folder's path and the creation of its levels: paths end in one
 * slash, and check returns an empty string for a folder it accepts.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "InstallFolder.h"

namespace IF = Setup::InstallFolder;

TEST(InstallFolder, ProposesCorvaneftpUnderTheChosenFolder)
{
    EXPECT_EQ(IF::propose("/").toStdString(), "/corvaneftp/");
    EXPECT_EQ(IF::propose("/home/ann").toStdString(), "/home/ann/corvaneftp/");
    EXPECT_EQ(IF::propose("/media/usb/").toStdString(), "/media/usb/corvaneftp/");
    EXPECT_EQ(IF::normalise("/opt/cftp").toStdString(), "/opt/cftp/");
    EXPECT_EQ(IF::normalise("/opt/cftp/").toStdString(), "/opt/cftp/");
}

TEST(InstallFolder, RefusesWhatCannotBeInstalledInto)
{
    EXPECT_TRUE(IF::check("/home/ann/corvaneftp/").isEmpty());
    EXPECT_TRUE(IF::check("/home/a b/c$d/").isEmpty());
    // The newline case would put a line of its own into a text file that holds the path, such as a
    // menu entry.
    for (const char *bad : {"", "/", "   ", "corvaneftp/", "/home/a\nExec=x/", "/tmp/\x01/"})
        EXPECT_FALSE(IF::check(bad).isEmpty()) << bad;
}

TEST(InstallFolder, CreatesEveryMissingLevelOutermostFirst)
{
    QTemporaryDir dir;
    const QString base = dir.path();
    const QStringList created = IF::create(base + "/a/b/c/");
    EXPECT_EQ(created, QStringList({base + "/a", base + "/a/b", base + "/a/b/c"}));
    EXPECT_TRUE(QFileInfo(base + "/a/b/c").isDir());
    // Levels that already exist are not reported, so a second call lists nothing.
    EXPECT_TRUE(IF::create(base + "/a/b/c/").isEmpty());
}
