#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

#include "FileListColumn.h"
#include "FileListModel.h"
#include "TestUtil.h"

namespace {

using namespace FileListColumn;

FileEntry localFile(const QString &name, qint64 size, qint64 modified = FileEntry::NO_TIME)
{
    FileEntry entry;
    entry.name = name;
    entry.size = size;
    entry.modified = modified;
    entry.attributes = FileEntry::Archive;
    return entry;
}

FileEntries numbered(int count)
{
    FileEntries entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(localFile(QString("file%1").arg(i, 6, 10, QChar('0')), i));
    return entries;
}

QString text(const FileListModel &model, int row, int column)
{
    return model.index(row, column).data().toString();
}

// Runs the event loop until the fill ends or 10 seconds pass; false on a timeout, so a fill that
// never ends fails the test instead of hanging it.
bool waitFilled(FileListModel &model)
{
    QElapsedTimer clock;
    clock.start();
    while (model.isFilling() && clock.elapsed() < 10000)
        QCoreApplication::processEvents();
    return !model.isFilling();
}

} // namespace

TEST(FileListModel, TheColumnsOfLocalRowsAreMadeFromTheirValues)
{
    // Built from local time, so the expected 9:05 does not depend on the machine's time zone; the
    // 59 seconds are dropped, not rounded up.
    const qint64 christmas = QDateTime(QDate(2003, 12, 25), QTime(9, 5, 59)).toSecsSinceEpoch();
    FileEntry folder = localFile("docs", -1, christmas);
    folder.kind = FileEntry::Kind::Folder;
    folder.attributes = FileEntry::Directory;
    FileEntry hidden = localFile(".profile", 12, christmas);
    hidden.attributes |= FileEntry::Hidden | FileEntry::ReadOnly;
    FileListModel model;
    // The expected rows put notes.txt before README, so the name order ignores case: by character
    // code, R would come before n.
    model.fill("/home/ana/", false, {localFile("notes.txt", 2048, christmas), folder, hidden, localFile("README", 0)});
    ASSERT_EQ(model.rowCount(), 4);
    struct Case {
        int row;
        // In column order: name, size, type, modified, attributes, folder. The type starts at the
        // dot, so .profile is its own type and README has none. The attributes have fixed places:
        // a first, d second, h fifth, and r or w last.
        QStringList columns;
        int image;
    };
    // Name order: the folder first, then ".profile", "notes.txt", "README".
    const Case cases[] = {
        {0, {"docs", "", "Folder", "25/12/2003 9:05", "_d___w", "/home/ana/"}, 0},
        {1, {".profile", "12", ".profile", "25/12/2003 9:05", "a___hr", "/home/ana/"}, 2},
        {2, {"notes.txt", "2048", ".txt", "25/12/2003 9:05", "a____w", "/home/ana/"}, 1},
        {3, {"README", "0", "", "", "a____w", "/home/ana/"}, 1},
    };
    for (const Case &c : cases) {
        for (int column = 0; column < COUNT; ++column)
            EXPECT_EQ(text(model, c.row, column), c.columns[column]) << c.row << ", column " << column;
        EXPECT_EQ(model.index(c.row, 0).data(FileListModel::IMAGE_ROLE).toInt(), c.image) << c.row;
    }
    EXPECT_EQ(model.headerData(Size, Qt::Horizontal).toString(), "Size (bytes)");
    EXPECT_EQ(model.index(0, Size).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
}

TEST(FileListModel, RemoteRowsShowTheTextsAsListed)
{
    FileEntry entry;
    entry.name = "read me.txt";
    entry.remote = true;
    entry.size = 5;
    entry.setSizeText("5");
    entry.modifiedText = "Jan  1  2020";
    entry.attributesText = "-rw-r--r--";
    FileEntry link = entry;
    link.name = "latest";
    link.kind = FileEntry::Kind::Link;
    FileListModel model;
    model.fill("/pub/", true, {entry, link});
    EXPECT_TRUE(model.isRemote());
    EXPECT_EQ(text(model, 0, Name), "latest");
    EXPECT_EQ(text(model, 0, Size), "") << "a link has no size";
    EXPECT_EQ(text(model, 0, Type), "Link");
    EXPECT_EQ(model.entry(0).image(), 7);
    EXPECT_EQ(text(model, 1, Size), "5");
    EXPECT_EQ(text(model, 1, Modified), "Jan  1  2020");
    EXPECT_EQ(text(model, 1, Attributes), "-rw-r--r--");
    EXPECT_EQ(model.entry(1).image(), 5);
}

TEST(FileListModel, EveryRowOfAKindSharesOneIcon)
{
    FileListModel model;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    model.setIcon(1, QIcon(pixmap));
    model.fill("/", false, numbered(3));
    const qint64 first = model.index(0, Name).data(Qt::DecorationRole).value<QIcon>().cacheKey();
    // Equal cache keys mean that both rows hand out the same icon data instead of building their
    // own.
    EXPECT_EQ(model.index(2, Name).data(Qt::DecorationRole).value<QIcon>().cacheKey(), first);
    EXPECT_FALSE(model.index(0, Size).data(Qt::DecorationRole).isValid());
}

TEST(FileListModel, ALargeFillShowsItsRowsChunkByChunk)
{
    FileListModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy filled(&model, &FileListModel::filled);
    const int rows = 2 * FileListModel::CHUNK_ROWS + 7; // three chunks
    model.fill("/big/", false, numbered(rows));
    EXPECT_EQ(model.rowCount(), FileListModel::CHUNK_ROWS) << "the first chunk at once";
    EXPECT_TRUE(model.isFilling());
    ASSERT_TRUE(waitFilled(model));
    EXPECT_EQ(model.rowCount(), rows);
    EXPECT_EQ(inserted.count(), 3);
    EXPECT_EQ(filled.count(), 1);
    EXPECT_EQ(text(model, rows - 1, Name), QString("file%1").arg(rows - 1, 6, 10, QChar('0')));
}

TEST(FileListModel, SortingKeepsTheSelectionOnItsRows)
{
    FileListModel model;
    model.fill("/", false, {localFile("a", 1), localFile("b", 3), localFile("c", 2)});
    QItemSelectionModel selection(&model);
    selection.select(model.index(0, Name), QItemSelectionModel::Select); // "a"
    // Size sorts the largest first: 3, 2, 1. The selection follows "a" from row 0 to row 2 only if
    // the model updates its persistent indexes during the sort.
    model.setOrder(FileListSort::Order::Size);                          // b, c, a
    EXPECT_EQ(text(model, 0, Name), "b");
    ASSERT_EQ(selection.selectedIndexes().size(), 1);
    EXPECT_EQ(selection.selectedIndexes()[0].row(), 2);
    // The order holds for the next fill.
    model.fill("/", false, {localFile("x", 1), localFile("y", 9)});
    EXPECT_EQ(text(model, 0, Name), "y");
}

TEST(FileListModel, SortingDuringAFillSortsEveryRow)
{
    FileListModel model;
    const int rows = FileListModel::CHUNK_ROWS + 10;
    model.fill("/big/", false, numbered(rows));
    model.setOrder(FileListSort::Order::Size);
    EXPECT_FALSE(model.isFilling());
    EXPECT_EQ(model.rowCount(), rows);
    EXPECT_EQ(model.entry(0).size, rows - 1);
}

TEST(FileListModel, EveryFillCounts)
{
    FileListModel model;
    const quint64 before = model.generation();
    model.fill("/", false, numbered(1));
    model.clear();
    // The fill and the clear each add one, so a generation noted earlier tells whether the rows
    // have been replaced since.
    EXPECT_EQ(model.generation(), before + 2);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.folder(), "/") << "clearing keeps the folder";
}

TEST(FileListModel, ModifiedTextOfEveryTime)
{
    // Day and month are padded to two digits, the hour is not.
    EXPECT_EQ(FileListModel::modifiedText(QDateTime(QDate(2021, 3, 4), QTime(0, 0)).toSecsSinceEpoch()), "04/03/2021 0:00");
    EXPECT_EQ(FileListModel::modifiedText(QDateTime(QDate(2021, 3, 4), QTime(23, 59)).toSecsSinceEpoch()), "04/03/2021 23:59");
    EXPECT_EQ(FileListModel::modifiedText(FileEntry::NO_TIME), "");
}
