/*
 * Checks how requested names are turned into files beneath one base folder. The first tests need
 * no disk: they feed names to relativePath(), which returns a cleaned relative path or nothing.
 * The fixture tests then open and create real files in a temporary tree, where links, a FIFO and a
 * missing folder must be refused with the right TFTP code. Uploads go to a temporary file that
 * takes the target's place at commit(). Refusals are told apart by code: 1 for a file that is not
 * there, 2 for denied access.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "IdTrivialFTPBase.h"
#include "IncomingFile.h"
#include "ServedFolder.h"

using Tftp::ServedFolder;

namespace {

void writeFile(const QString &path, const QByteArray &data)
{
    // A failed ASSERT_TRUE leaves just this helper, not the calling test. The data reaches the
    // disk when the QFile is destroyed at the end.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QByteArray readFd(int fd)
{
    QFile file;
    // AutoCloseHandle hands the descriptor over to the QFile, which closes it on return, so
    // callers must not close it themselves.
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    return file.readAll();
}

// Which TFTP code the open fails with, or -1 when it opens.
template <class Open>
int failureCode(Open open)
{
    try {
        open();
        return -1;
    } catch (const EIdTFTPException &e) {
        return ErrorCodeOf(e);
    }
}

// Gives each test a fresh tree that QTemporaryDir deletes afterwards. secret.txt lies beside the
// served folder, not in it, so a name or link that gets out would reach a real file, and a refusal
// cannot be mistaken for a missing one.
class ServedFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir(m_root.path()).mkpath("base/sub"));
        m_base = m_root.filePath("base");
        writeFile(m_base + "/a.txt", "alpha");
        writeFile(m_base + "/sub/b.txt", "beta");
        writeFile(m_root.filePath("secret.txt"), "secret");
    }
    QTemporaryDir m_root;
    QString m_base;
};

} // namespace

TEST(ServedFolderNames, RequestNamesStayBeneathTheFolder)
{
    struct Case {
        const char *request;
        const char *relative; // nullptr: refused
    };
    // Backslashes count as separators and a leading "." part is dropped. A ".." part is refused
    // even where the path would stay inside, as in "sub\..\a.txt", and so are empty parts and a
    // trailing slash.
    const Case cases[] = {
        {"a.txt", "a.txt"},
        {"sub/b.txt", "sub/b.txt"},
        {"sub\\b.txt", "sub/b.txt"},
        {"./a.txt", "a.txt"},
        {"ab:c", "ab:c"}, // a colon is no drive part unless it follows a single letter at the start
        {"a:b", nullptr},
        {"..", nullptr},
        {"../secret.txt", nullptr},
        {"sub/../../secret.txt", nullptr},
        {"sub\\..\\a.txt", nullptr},
        {"/etc/passwd", nullptr},
        {"\\etc\\passwd", nullptr},
        {"c:\\autoexec.bat", nullptr},
        {"C:autoexec.bat", nullptr},
        {"", nullptr},
        {"sub/", nullptr},
        {"sub//b.txt", nullptr},
        {".", nullptr},
        {".\\z:\\x", nullptr}, // a drive part after a "." part is still a drive part
        {"./c:x", nullptr},
        {"sub/c:x", "sub/c:x"}, // a colon inside the folder names a file
    };
    for (const Case &c : cases) {
        const auto relative = ServedFolder::relativePath(c.request);
        if (c.relative)
            EXPECT_EQ(relative.value_or("(refused)"), QByteArray(c.relative)) << c.request;
        else
            EXPECT_FALSE(relative) << c.request << " became " << relative->constData();
    }
}

TEST(ServedFolderNames, TheRuleHoldsForEveryName)
{
    // Names made of the characters that matter to the rule; each result, checked again, must come
    // back unchanged, and none may climb, start at a root or carry a drive part.
    const char alphabet[] = {'a', 'z', '.', '/', '\\', ':', 'c'};
    // The fixed seed gives the same 20000 names on each run, so a failure can be repeated.
    std::mt19937 random(15);
    for (int i = 0; i < 20000; ++i) {
        QByteArray name;
        // Lengths run from 0 to 8, so the empty name is tried too.
        const int length = int(random() % 9);
        for (int j = 0; j < length; ++j)
            name += alphabet[random() % sizeof alphabet];
        const auto once = ServedFolder::relativePath(name);
        if (!once)
            continue;
        // A result that changed or was refused the second time would mean the first pass had left
        // something uncleaned, such as a drive part uncovered by removing "./".
        const auto twice = ServedFolder::relativePath(*once);
        ASSERT_TRUE(twice) << name.constData() << " became " << once->constData() << ", refused when checked again";
        EXPECT_EQ(*twice, *once) << name.constData();
        EXPECT_FALSE(once->startsWith('/')) << name.constData();
        EXPECT_FALSE(once->size() >= 2 && once->at(1) == ':' && std::isalpha(static_cast<unsigned char>(once->at(0))))
            << name.constData() << " became " << once->constData();
        for (const QByteArray &part : once->split('/'))
            EXPECT_TRUE(!part.isEmpty() && part != "." && part != "..") << name.constData() << " became " << once->constData();
    }
}

TEST_F(ServedFolderTest, OpensRegularFilesBeneath)
{
    // The slash at the end of the base must not show up twice in fullPath().
    const ServedFolder folder(m_base + "/");
    EXPECT_EQ(folder.fullPath("sub/b.txt"), m_base + "/sub/b.txt");
    EXPECT_EQ(readFd(folder.openForReading("sub/b.txt", "sub/b.txt")), "beta");
    EXPECT_EQ(failureCode([&] { folder.openForReading("missing.txt", "missing.txt"); }), 1);
    EXPECT_EQ(failureCode([&] { folder.openForReading("sub", "sub"); }), 2) << "a folder is no file";
}

TEST_F(ServedFolderTest, LinksCannotLeadOut)
{
    // The refusals below count on the kernel resolving paths beneath the folder, so without
    // openat2 the test stops here with a clear reason.
    ASSERT_TRUE(ServedFolder::resolveBeneathAvailable()) << "this kernel lacks openat2";
    // Four kinds of link: an absolute one to a file outside, a relative one that climbs, one to a
    // folder outside, and one that stays inside. The last must still open, since the rule is about
    // where a link leads.
    ASSERT_EQ(::symlink(QFile::encodeName(m_root.filePath("secret.txt")).constData(), QFile::encodeName(m_base + "/out").constData()), 0);
    ASSERT_EQ(::symlink("../secret.txt", QFile::encodeName(m_base + "/up").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(m_root.path()).constData(), QFile::encodeName(m_base + "/rootlink").constData()), 0);
    ASSERT_EQ(::symlink("sub/b.txt", QFile::encodeName(m_base + "/inside").constData()), 0);
    const ServedFolder folder(m_base);
    EXPECT_EQ(failureCode([&] { folder.openForReading("out", "out"); }), 2);
    EXPECT_EQ(failureCode([&] { folder.openForReading("up", "up"); }), 2);
    EXPECT_EQ(failureCode([&] { folder.openForReading("rootlink/secret.txt", "rootlink/secret.txt"); }), 2);
    EXPECT_EQ(failureCode([&] { folder.createIncoming("rootlink/new.txt", "rootlink/new.txt"); }), 2);
    EXPECT_EQ(readFd(folder.openForReading("inside", "inside")), "beta") << "a link that stays inside is fine";
}

TEST_F(ServedFolderTest, FifoIsRefusedWithoutBlocking)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_base + "/pipe").constData(), 0600), 0);
    const ServedFolder folder(m_base);
    // Opening a FIFO for reading normally waits for a writer. There is none here, so a blocking
    // open would hang the test instead of failing it.
    EXPECT_EQ(failureCode([&] { folder.openForReading("pipe", "pipe"); }), 2);
    EXPECT_EQ(failureCode([&] { folder.createIncoming("pipe", "pipe"); }), 2);
}

TEST_F(ServedFolderTest, UploadReplacesTheTargetOnlyOnCommit)
{
    const ServedFolder folder(m_base);
    {
        auto incoming = folder.createIncoming("a.txt", "a.txt");
        ASSERT_EQ(::write(incoming->descriptor(), "new", 3), 3);
        EXPECT_TRUE(QFile::exists(m_base + "/" + QString::fromUtf8(incoming->temporaryName())));
        // Not committed: the old file stays and the temporary goes.
    }
    QFile old(m_base + "/a.txt");
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "alpha");
    // a.txt alone is left; sub is a folder and not counted. Hidden files are included so that a
    // leftover temporary with a leading dot would be noticed.
    EXPECT_EQ(QDir(m_base).entryList(QDir::Files | QDir::Hidden).size(), 1);

    auto incoming = folder.createIncoming("sub/c.txt", "sub/c.txt");
    ASSERT_EQ(::write(incoming->descriptor(), "gamma", 5), 5);
    QString error;
    ASSERT_TRUE(incoming->commit(error)) << error.toStdString();
    QFile fresh(m_base + "/sub/c.txt");
    ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
    EXPECT_EQ(fresh.readAll(), "gamma");
    // A missing parent folder is not created for an upload, and gives code 2, where a missing file
    // gives 1 on reading.
    EXPECT_EQ(failureCode([&] { folder.createIncoming("nofolder/x.txt", "nofolder/x.txt"); }), 2);
}

TEST_F(ServedFolderTest, RenamedNameMustStayInTheFolder)
{
    const ServedFolder folder(m_base);
    // relativeOf() is the way back from a full path to a name beneath the base. Comparing the
    // start of the text is not enough: "base/../secret.txt" and "basex/a.txt" both begin with the
    // base path and must be refused.
    EXPECT_EQ(folder.relativeOf(m_base + "/sub/b.txt").value_or("none"), "sub/b.txt");
    EXPECT_FALSE(folder.relativeOf(m_root.filePath("secret.txt")));
    EXPECT_FALSE(folder.relativeOf(m_base + "/../secret.txt"));
    EXPECT_FALSE(folder.relativeOf(m_base + "x/a.txt")) << "a sibling folder sharing the prefix";
}

TEST_F(ServedFolderTest, NoBaseFolderRefusesEverything)
{
    const ServedFolder none(QString {});
    // With no folder set, reading reports a missing file and writing denied access.
    EXPECT_EQ(failureCode([&] { none.openForReading("a.txt", "a.txt"); }), 1);
    EXPECT_EQ(failureCode([&] { none.createIncoming("a.txt", "a.txt"); }), 2);
}
