/*
 * Checks the text rules for an install folder and the creation of its levels on disk. The rules
 * are tried on literal paths, while create() works inside a QTemporaryDir that goes away with each
 * test. For both check() and create() an empty string means success, and other text is the reason
 * for refusal.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "InstallFolder.h"

namespace IF = Setup::InstallFolder;

TEST(InstallFolder, ProposesCorvaneftpUnderTheChosenFolder)
{
    // The root already ends in a slash, so no second one may appear in front of the added name.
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
    // Empty, the root itself, blanks only, a relative path, and two with control characters. A
    // line break in the folder would start a line of its own, here Exec=x/, in a desktop entry
    // that holds the path.
    for (const char *bad : {"", "/", "   ", "corvaneftp/", "/home/a\nExec=x/", "/tmp/\x01/"})
        EXPECT_FALSE(IF::check(bad).isEmpty()) << bad;
}

TEST(InstallFolder, CreatesEveryMissingLevelOutermostFirst)
{
    QTemporaryDir dir;
    const QString base = dir.path();
    QStringList created;
    EXPECT_EQ(IF::create(base + "/a/b/c/", &created), QString());
    EXPECT_EQ(created, QStringList({base + "/a", base + "/a/b", base + "/a/b/c"}));
    EXPECT_TRUE(QFileInfo(base + "/a/b/c").isDir());
    // Emptied so that the second call shows only its own work: with all three levels there, it
    // adds nothing.
    created.clear();
    EXPECT_EQ(IF::create(base + "/a/b/c/", &created), QString());
    EXPECT_TRUE(created.isEmpty());
}

TEST(InstallFolder, ALevelThatCannotBeMadeIsNamedWithTheSystemsReason)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("plain"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)); // a file where a folder should go refuses even root
    QStringList created;
    const QString error = IF::create(dir.path() + "/plain/x/y/", &created);
    EXPECT_EQ(error, QString("The folder \"%1/plain/x\" cannot be created: Not a directory.").arg(dir.path()));
    EXPECT_TRUE(created.isEmpty());
}
