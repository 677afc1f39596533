/*
 * Exercises the file operations of LocalFiles on real files, with each test working in a
 * QTemporaryDir of its own that is deleted when the test ends. Failure comes back in different
 * forms: copy() returns an error text that is empty on success, list() a result that tests false,
 * createTemporary() an empty path, and the others a bool. The tests therefore check both the
 * returned value and what is left on disk, reading folders back through names() and files through
 * contents().
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "LocalFiles.h"
#include "TestFiles.h"

namespace {

// Hidden and System are asked for so that leftover dot files, FIFOs and broken links show up too;
// sorting by name lets the result be compared with a literal list.
QStringList names(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// A copy whose source has gone (the second Paste after a Cut) leaves the target as it was.
TEST(LocalFiles, FailedCopyLeavesTheTarget)
{
    QTemporaryDir root;
    writeFile(root.filePath("target"), "only copy");
    EXPECT_FALSE(LocalFiles::copy(root.filePath("gone"), root.filePath("target"), true, {}).isEmpty());
    EXPECT_EQ(contents(root.filePath("target")), "only copy");
    EXPECT_EQ(names(root.path()), QStringList({"target"})); // no temporary left behind
}

// The third argument decides whether an existing target may be replaced; without it the copy
// reports an error and "b" keeps "old".
TEST(LocalFiles, CopyReplacesOnlyWhenAllowed)
{
    QTemporaryDir root;
    writeFile(root.filePath("a"), "new");
    writeFile(root.filePath("b"), "old");
    EXPECT_FALSE(LocalFiles::copy(root.filePath("a"), root.filePath("b"), false, {}).isEmpty());
    EXPECT_EQ(contents(root.filePath("b")), "old");
    EXPECT_TRUE(LocalFiles::copy(root.filePath("a"), root.filePath("b"), true, {}).isEmpty());
    EXPECT_EQ(contents(root.filePath("b")), "new");
    EXPECT_EQ(names(root.path()), QStringList({"a", "b"}));
}

TEST(LocalFiles, LinksAreCopiedAsLinksAndFifosRefused)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("out"));
    ASSERT_TRUE(QFile::link("/etc", root.filePath("link")));
    // Opening a FIFO for reading normally blocks until a writer appears, so a copy that did not
    // refuse it could hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(root.filePath("fifo")).constData(), 0600), 0);
    EXPECT_TRUE(LocalFiles::copy(root.filePath("link"), root.filePath("out/link"), false, {}).isEmpty());
    EXPECT_EQ(QFileInfo(root.filePath("out/link")).symLinkTarget(), "/etc");
    EXPECT_EQ(LocalFiles::copy(root.filePath("fifo"), root.filePath("out/fifo"), false, {}), "it is no regular file");
    EXPECT_EQ(names(root.filePath("out")), QStringList({"link"}));
}

TEST(LocalFiles, SameFileByDeviceAndInode)
{
    QTemporaryDir root;
    writeFile(root.filePath("a"), "x");
    ASSERT_TRUE(QFile::link(root.filePath("a"), root.filePath("alias")));
    ASSERT_TRUE(QDir(root.path()).mkdir("d"));
    ASSERT_TRUE(QFile::link(root.filePath("d"), root.filePath("dlink")));
    EXPECT_TRUE(LocalFiles::sameFile(root.filePath("a"), root.filePath("alias")));
    // With a trailing slash the system resolves "dlink/" to the folder "d" itself, so both paths
    // name one inode.
    EXPECT_TRUE(LocalFiles::sameFile(root.filePath("d/"), root.filePath("dlink/")));
    // Equal contents are not enough: "b" also holds "x" but has its own inode.
    writeFile(root.filePath("b"), "x");
    EXPECT_FALSE(LocalFiles::sameFile(root.filePath("a"), root.filePath("b")));
}

// Links go as links, their targets stay; a read-only file stays with its folders and is reported.
TEST(LocalFiles, RemoveTreeNeverFollowsLinks)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("outside/keep"));
    writeFile(root.filePath("outside/keep/file"), "x");
    ASSERT_TRUE(QDir(root.path()).mkpath("tree/sub"));
    writeFile(root.filePath("tree/sub/f"), "x");
    ASSERT_TRUE(QFile::link(root.filePath("outside"), root.filePath("tree/sub/to-outside")));
    ASSERT_TRUE(QFile::link(root.filePath("outside"), root.filePath("treelink")));
    QStringList kept;
    EXPECT_TRUE(LocalFiles::removeTree(root.filePath("tree/"), [&kept](const QString &path) { kept << path; }));
    EXPECT_FALSE(QFileInfo::exists(root.filePath("tree")));
    // The trailing slash would normally lead through the link into "outside"; the link itself must
    // go instead, and line by line the checks below show its target untouched.
    EXPECT_TRUE(LocalFiles::removeTree(root.filePath("treelink/"), [](const QString &) {}));
    EXPECT_FALSE(QFileInfo(root.filePath("treelink")).isSymLink());
    EXPECT_EQ(contents(root.filePath("outside/keep/file")), "x");
    EXPECT_TRUE(kept.isEmpty());

    ASSERT_TRUE(QDir(root.path()).mkpath("ro/sub"));
    writeFile(root.filePath("ro/sub/locked"), "x");
    writeFile(root.filePath("ro/free"), "x");
    // On POSIX, deleting depends on the folder's permissions, not the file's, so a plain unlink
    // would succeed here; keeping the 0444 file is removeTree()'s own rule.
    ASSERT_EQ(::chmod(QFile::encodeName(root.filePath("ro/sub/locked")).constData(), 0444), 0);
    EXPECT_FALSE(LocalFiles::removeTree(root.filePath("ro/"), [&kept](const QString &path) { kept << path; }));
    // Just the locked file is reported, not "ro/sub" and "ro", which stay because of it, while the
    // writable "ro/free" is gone.
    EXPECT_EQ(kept, QStringList({root.filePath("ro/sub/locked")}));
    EXPECT_EQ(names(root.filePath("ro")), QStringList({"sub"}));
}

TEST(LocalFiles, ListFailureIsNoEmptyFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir("empty"));
    writeFile(root.filePath("file"), "x");
    // ASSERT, because the next line dereferences the result.
    ASSERT_TRUE(LocalFiles::list(root.filePath("empty")));
    EXPECT_TRUE(LocalFiles::list(root.filePath("empty"))->isEmpty());
    EXPECT_FALSE(LocalFiles::list(root.filePath("missing")));
    EXPECT_FALSE(LocalFiles::list(root.filePath("file")));
}

TEST(LocalFiles, RootsAreMountRoots)
{
    EXPECT_TRUE(LocalFiles::isMountRoot("/"));
    EXPECT_TRUE(LocalFiles::isMountRoot("/proc/"));
    QTemporaryDir root;
    EXPECT_FALSE(LocalFiles::isMountRoot(root.path() + "/"));
}

// A plain POSIX rename() silently replaces an existing target; here it must fail and leave "b.txt"
// alone.
TEST(LocalFiles, RenameNeverReplaces)
{
    QTemporaryDir root;
    writeFile(root.filePath("a.txt"), "a");
    writeFile(root.filePath("b.txt"), "b");
    EXPECT_FALSE(LocalFiles::renameNoReplace(root.filePath("a.txt"), root.filePath("b.txt")));
    EXPECT_EQ(contents(root.filePath("b.txt")), "b");
    EXPECT_TRUE(LocalFiles::renameNoReplace(root.filePath("a.txt"), root.filePath("c.txt")));
    EXPECT_EQ(contents(root.filePath("c.txt")), "a");
}

TEST(LocalFiles, TemporariesAreExclusive)
{
    QTemporaryDir root;
    QSet<QString> made;
    for (int i = 0; i < 50; ++i)
        made << LocalFiles::createTemporary(root.path(), "temp4_12_", ".tmp");
    // The set folds equal paths together, so 50 entries prove that 50 calls with the same prefix
    // and suffix gave 50 different names.
    EXPECT_EQ(made.size(), 50);
    EXPECT_FALSE(made.contains(QString()));
    EXPECT_EQ(LocalFiles::createTemporary(root.filePath("missing"), "t", ".tmp"), QString());
}
