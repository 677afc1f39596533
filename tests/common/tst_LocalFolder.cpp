#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "LocalFolder.h"
#include "TestUtil.h"

namespace {

// Creates a socket entry in the file system. bind() makes the entry, and it remains after the
// descriptor is closed, so nothing has to keep listening.
bool makeSocket(const QString &path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || name.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    // The closing zero byte is not copied; the length check above leaves room for one, and the
    // structure was zeroed when it was declared.
    memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const bool bound = bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    close(fd);
    return bound;
}

// The pointer refers into the listing's own entries, so the listing must outlive it. The result is
// null when the name is absent.
const FileEntry *find(const LocalFolder::Listing &listing, const QString &name)
{
    for (const FileEntry &entry : listing.entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

// A folder with one entry of every kind the list shows.
class LocalFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QDir root(dir.path());
        ASSERT_TRUE(writeFile(path("plain.txt"), "12345"));
        ASSERT_TRUE(writeFile(path(".hidden"), ""));
        ASSERT_TRUE(writeFile(path("locked"), "x"));
        ASSERT_TRUE(QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::ReadGroup));
        // "folder" has a visible subfolder, "empty" has none and "onlyhidden" has only a hidden
        // one: the three cases that the tree has to tell apart.
        ASSERT_TRUE(root.mkpath("folder/inner"));
        ASSERT_TRUE(root.mkpath("empty"));
        ASSERT_TRUE(root.mkpath("onlyhidden/.git"));
        ASSERT_TRUE(root.mkpath(".config/sub"));
        ASSERT_EQ(mkfifo(QFile::encodeName(path("pipe")).constData(), 0644), 0);
        ASSERT_TRUE(makeSocket(path("sock")));
        ASSERT_TRUE(QFile::link(path("folder"), path("to-folder")));
        ASSERT_TRUE(QFile::link(path("plain.txt"), path("to-file")));
        ASSERT_TRUE(QFile::link("/dev/null", path("to-device")));
        // The target is never created, so this link cannot be followed.
        ASSERT_TRUE(QFile::link(path("nowhere"), path("dangling")));
    }

    QString path(const QString &name) const { return dir.path() + '/' + name; }
    QString folder() const { return dir.path() + '/'; }

    QTemporaryDir dir;
};

} // namespace

TEST_F(LocalFolderTest, EveryEntryWithItsAttributesAndImage)
{
    struct Case {
        const char *name;
        const char *attributes;
        int image;
        qint64 size;
    };
    // Image 0 is a folder, 1 a file and 2 a hidden file. Being a folder outweighs being hidden, so
    // .config gets 0. Folders have size -1, while a pipe, a socket or a device has 0.
    const Case cases[] = {
        {"plain.txt", "a____w", 1, 5},
        {".hidden", "a___hw", 2, 0},
        {"locked", "a____r", 1, 1},
        {"folder", "_d___w", 0, -1},
        {".config", "_d__hw", 0, -1}, // hidden folders stay in the list
        {"pipe", "a__s_w", 1, 0},
        {"sock", "a__s_w", 1, 0},
        {"to-folder", "_d___w", 0, -1}, // links are followed
        {"to-file", "a____w", 1, 5},
        {"to-device", "a__s_w", 1, 0},
    };
    const LocalFolder::Listing listing = LocalFolder::list(folder());
    ASSERT_TRUE(listing.exists);
    for (const Case &c : cases) {
        const FileEntry *entry = find(listing, c.name);
        ASSERT_TRUE(entry) << c.name;
        EXPECT_EQ(LocalFolder::formatejaAtributs(entry->attributes), QString(c.attributes)) << c.name;
        EXPECT_EQ(entry->image(), c.image) << c.name;
        EXPECT_EQ(entry->size, c.size) << c.name;
        EXPECT_NE(entry->modified, FileEntry::NO_TIME) << c.name;
    }
    EXPECT_TRUE(find(listing, "dangling")) << "a link that leads nowhere still shows";
    EXPECT_FALSE(find(listing, ".") || find(listing, ".."));
    // The 10 cases and the 3 others make 13, exactly the entries that SetUp() creates, so an extra
    // row would be noticed too.
    EXPECT_EQ(listing.entries.size(), std::size(cases) + 3); // and dangling, empty, onlyhidden
}

TEST_F(LocalFolderTest, TheTreeSeesVisibleFoldersOnly)
{
    QStringList names;
    for (const LocalFolder::SubFolder &sub : LocalFolder::subFolders(folder())) {
        names << sub.name;
        // "to-folder" is followed to "folder" and so has the same subfolder. "onlyhidden" reports
        // none, because .git does not count.
        EXPECT_EQ(sub.hasSubFolders, sub.name == "folder" || sub.name == "to-folder") << sub.name.toStdString();
    }
    // Sorted here, so the test does not depend on the order in which the directory is read.
    names.sort();
    EXPECT_EQ(names, QStringList({"empty", "folder", "onlyhidden", "to-folder"}));
    EXPECT_TRUE(LocalFolder::TeSubdirectoris(folder()));
    EXPECT_FALSE(LocalFolder::TeSubdirectoris(path("empty/")));
    EXPECT_FALSE(LocalFolder::TeSubdirectoris(path("onlyhidden/")));
}

TEST_F(LocalFolderTest, AFolderThatIsNotThere)
{
    EXPECT_FALSE(LocalFolder::list(path("missing/")).exists);
    // A path that leads to a file is no folder either, even with a closing slash.
    EXPECT_FALSE(LocalFolder::list(path("plain.txt/")).exists);
    EXPECT_TRUE(LocalFolder::subFolders(path("missing/")).empty());
    EXPECT_FALSE(LocalFolder::TeSubdirectoris(path("missing/")));
}

TEST_F(LocalFolderTest, ANameThatIsNoTextKeepsItsBytes)
{
    const QByteArray raw = QFile::encodeName(folder()) + "caf\xe9.txt";
    const int fd = open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
    const LocalFolder::Listing listing = LocalFolder::list(folder());
    bool found = false;
    for (const FileEntry &entry : listing.entries)
        found = found || entry.bytes() == "caf\xe9.txt";
    EXPECT_TRUE(found);
    EXPECT_EQ(find(listing, "plain.txt")->nameBytes(), QByteArray()) << "only kept when needed";
}

TEST(LocalFolder, AttributeTextOfEveryBit)
{
    // Five positions hold a letter or an underscore, but the last reads "w" when the read-only bit
    // is missing, so it is never blank. 63 sets all six bits, which spells the full "advshr".
    EXPECT_EQ(LocalFolder::formatejaAtributs(0), "_____w");
    EXPECT_EQ(LocalFolder::formatejaAtributs(63), "advshr"); // the volume bit is never set by a listing
    EXPECT_EQ(LocalFolder::formatejaAtributs(FileEntry::Archive | FileEntry::Hidden | FileEntry::ReadOnly), "a___hr");
}
