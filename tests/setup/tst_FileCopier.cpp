/*
 * Checks Setup::FileCopier::copy on real files in a temporary folder. The call returns an empty
 * string on success and otherwise a message, which the tests search for the file's name or the
 * system's reason. The folder listings include hidden files, so a leftover working file would be
 * counted too.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FileCopier.h"

namespace {

// The permissions come last because a file without the write bit could not be opened for writing.
// A failed ASSERT leaves only this helper, not the test that called it.
void writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
}

// The marker keeps a file that cannot be opened apart from an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

const auto READ_ONLY = QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup;
const auto EXECUTABLE = READ_ONLY | QFileDevice::ExeOwner | QFileDevice::ExeUser;

} // namespace

TEST(FileCopier, ReplacesTheDestinationAndKeepsPermissionBits)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("corvaneftp"), destination = dir.filePath("out");
    writeFile(source, QByteArray(200000, 'x'), EXECUTABLE);
    writeFile(destination, "old", QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    ASSERT_EQ(Setup::FileCopier::copy(source, destination, true).toStdString(), "");
    EXPECT_EQ(readFile(destination), QByteArray(200000, 'x'));
    const auto permissions = QFile::permissions(destination);
    EXPECT_TRUE(permissions & QFileDevice::ExeOwner);
    EXPECT_TRUE(permissions & QFileDevice::WriteOwner); // read-only cleared

    // With false the copy keeps the source's missing write bit; with true, above, the owner's
    // write bit was added. This call also replaces a destination that already exists.
    ASSERT_EQ(Setup::FileCopier::copy(source, destination, false).toStdString(), "");
    EXPECT_FALSE(QFile::permissions(destination) & QFileDevice::WriteOwner);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary left";
}

TEST(FileCopier, FailuresNameTheFileAndLeaveNothingBehind)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("readme.txt");
    writeFile(source, "read me", READ_ONLY | QFileDevice::WriteOwner);

    const QString missingSource = Setup::FileCopier::copy(dir.filePath("nothere"), dir.filePath("x"), true);
    EXPECT_TRUE(missingSource.contains("nothere")) << missingSource.toStdString();

    const QString noFolder = Setup::FileCopier::copy(source, dir.filePath("no/such/readme.txt"), true);
    EXPECT_TRUE(noFolder.contains("no/such/readme.txt")) << noFolder.toStdString();

    // A folder in the file's place cannot be replaced by a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
    const QString taken = Setup::FileCopier::copy(source, dir.filePath("taken"), true);
    EXPECT_TRUE(taken.contains("taken")) << taken.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath("taken")).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"readme.txt"});
}

TEST(FileCopier, AWriteThatRunsOutOfRoomGivesTheSystemsReason)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("corvaneftp"), destination = dir.filePath("out");
    writeFile(source, QByteArray(300000, 'x'), EXECUTABLE);
    writeFile(destination, "old", QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A file-size limit fails the write the way a full disk does, without filling one.
    struct rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with EFBIG instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    // Only the soft limit is lowered, so it can be raised again without privileges. The 300000
    // byte source passes 100000 partway through the copy.
    small.rlim_cur = 100000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString error = Setup::FileCopier::copy(source, destination, true);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // Limit and handler are process-wide, so both are put back before the expectations run.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << error.toStdString();
    EXPECT_TRUE(error.contains(destination)) << error.toStdString();
    // The old content survives a copy that broke off midway, so the new bytes must not go straight
    // into the destination.
    EXPECT_EQ(readFile(destination), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary left";
}
