#include <gtest/gtest.h>

#include <QDateTime>

#include "FileListColumn.h"
#include "FileListSort.h"
#include "TestUtil.h"

namespace {

using Order = FileListSort::Order;

// The text carries no zone, so it is read as local time and the seconds depend on the machine. The
// tests may rely on differences between two results, not on a result itself.
qint64 at(const char *localTime)
{
    return QDateTime::fromString(localTime, "yyyy-MM-dd hh:mm:ss").toSecsSinceEpoch();
}

FileEntry file(const char *name, qint64 size = 0, qint64 modified = 0)
{
    FileEntry entry;
    entry.name = name;
    entry.size = size;
    entry.modified = modified;
    entry.attributes = FileEntry::Archive;
    return entry;
}

// Builds on file() and then replaces the kind and the attributes, so the Archive bit does not stay
// set beside Directory. The size -1 stands for "no size".
FileEntry folder(const char *name, qint64 modified = 0)
{
    FileEntry entry = file(name, -1, modified);
    entry.kind = FileEntry::Kind::Folder;
    entry.attributes = FileEntry::Directory;
    return entry;
}

// The kind is overwritten even when the caller leaves it out: remote(folder("z")) alone would turn
// the folder into a file, so Kind::Folder has to be passed again.
FileEntry remote(FileEntry entry, FileEntry::Kind kind = FileEntry::Kind::File)
{
    entry.remote = true;
    entry.kind = kind;
    return entry;
}

QStringList sorted(FileEntries entries, Order order)
{
    FileListSort::sort(entries, order);
    QStringList names;
    for (const FileEntry &entry : entries)
        names << entry.name;
    return names;
}

} // namespace

TEST(FileListSort, NameAndTypePutFoldersFirstAndIgnoreCase)
{
    const FileEntries entries = {file("b.TXT"), folder("zz"), file("A.txt"), file("c.doc"), file("noext")};
    EXPECT_EQ(sorted(entries, Order::Name), QStringList({"zz", "A.txt", "b.TXT", "c.doc", "noext"}));
    // An empty type sorts first; .TXT and .txt are one type, in name order.
    EXPECT_EQ(sorted(entries, Order::Type), QStringList({"zz", "noext", "c.doc", "A.txt", "b.TXT"}));
}

TEST(FileListSort, SizeLargestFirstWithFoldersAndLinksAhead)
{
    FileEntries entries = {file("small", 100), folder("beta"), file("big", 2048), file("same", 100),
                                      folder("Alpha")};
    const QStringList names = sorted(entries, Order::Size);
    EXPECT_EQ(names.mid(0, 3), QStringList({"Alpha", "beta", "big"}));
    EXPECT_EQ(QSet<QString>(names.begin() + 3, names.end()), QSet<QString>({"small", "same"}));
}

TEST(FileListSort, ASizeThatIsNoNumberFollowsTheNumbersWithoutAnError)
{
    const FileEntries entries = {remote(file("odd", -1)), remote(file("nine", 9)),
                                            remote(folder("dir"), FileEntry::Kind::Folder), remote(file("also odd", -1)),
                                            remote(file("link", -1), FileEntry::Kind::Link)};
    EXPECT_EQ(sorted(entries, Order::Size), QStringList({"dir", "link", "nine", "also odd", "odd"}));
}

TEST(FileListSort, ModifiedNewestFirstToTheMinute)
{
    const FileEntries entries = {
        file("old", 0, at("2003-12-24 09:05:00")),     file("b late", 0, at("2003-12-25 09:05:50")),
        file("a early", 0, at("2003-12-25 09:05:10")), folder("dir old", at("2001-01-01 00:00:00")),
        folder("dir new", at("2020-01-01 00:00:00")),
    };
    // Two files of 09:05 on one day follow their names, whatever their seconds.
    EXPECT_EQ(sorted(entries, Order::Modified), QStringList({"dir new", "dir old", "a early", "b late", "old"}));
}

TEST(FileListSort, ModifiedInARemoteListIsTheNameOrder)
{
    const FileEntries entries = {remote(file("b", 0, 1000)), remote(file("a", 0, 0)),
                                            remote(folder("z"), FileEntry::Kind::Folder)};
    EXPECT_EQ(sorted(entries, Order::Modified), QStringList({"z", "a", "b"}));
}

TEST(FileListSort, ARemoteLinkIsFolderLikeUnlessItLooksLikeAFile)
{
    const FileEntries entries = {remote(file("a.txt")), remote(file("zlink"), FileEntry::Kind::Link),
                                            remote(file("b.lnk"), FileEntry::Kind::Link),
                                            remote(folder("y"), FileEntry::Kind::Folder)};
    EXPECT_EQ(sorted(entries, Order::Name), QStringList({"y", "zlink", "a.txt", "b.lnk"}));
}

TEST(FileListSort, ColumnsThatSort)
{
    using namespace FileListColumn;
    EXPECT_EQ(FileListSort::orderOfColumn(Name, true), Order::Name);
    EXPECT_EQ(FileListSort::orderOfColumn(Size, true), Order::Size);
    EXPECT_EQ(FileListSort::orderOfColumn(Type, true), Order::Type);
    EXPECT_EQ(FileListSort::orderOfColumn(Modified, false), Order::Modified);
    // The second argument tells a remote list from a local one. The column is refused for a remote
    // list, although sort() itself accepts Order::Modified there and falls back to names.
    EXPECT_EQ(FileListSort::orderOfColumn(Modified, true), std::nullopt);
    EXPECT_EQ(FileListSort::orderOfColumn(Attributes, false), std::nullopt);
    EXPECT_EQ(FileListSort::orderOfColumn(Path, false), std::nullopt);
}

TEST(FileListSort, SortReturnsTheOldRowOfEachNewRow)
{
    FileEntries entries = {file("c"), file("a"), file("b")};
    EXPECT_EQ(FileListSort::sort(entries, Order::Name), std::vector<int>({1, 2, 0}));
}

// The sort packs what it compares; whatever it packs, it must order as ListCompare does, and keep
// equal rows in their order.
TEST(FileListSort, SortAgreesWithListCompareAndIsStable)
{
    const char *const names[] = {"a", "A", "ab", "Ab.TXT", "b.txt", "B.TXT", "file-0001.dat", "file-0002.dat",
                                 "FILE-0001.DAT", ".hidden", "z", "zz.doc", "é.txt", "_x", "file-00010.dat"};
    FileEntries entries;
    std::srand(7);
    for (int i = 0; i < 400; ++i) {
        FileEntry entry = std::rand() % 5 == 0 ? folder(names[std::rand() % std::size(names)])
                                               : file(names[std::rand() % std::size(names)], std::rand() % 4 - 1);
        entry.modified = at("2020-05-01 10:00:00") + (std::rand() % 5) * 30;
        entry.setNameBytes(QByteArray::number(i)); // tells equal rows apart
        entries.push_back(entry);
    }
    for (const Order order : {Order::Name, Order::Type, Order::Modified, Order::Size}) {
        FileEntries rows = entries;
        FileListSort::sort(rows, order);
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const int compared = FileListSort::ListCompare(order, rows[i - 1], rows[i]);
            ASSERT_LE(compared, 0) << int(order) << ": " << rows[i - 1].name.toStdString() << " before "
                                   << rows[i].name.toStdString();
            if (compared == 0)
                ASSERT_LT(rows[i - 1].nameBytes().toInt(), rows[i].nameBytes().toInt()) << int(order) << " unstable";
        }
    }
}
