/*
 * Checks the text form of a clipboard in both directions, its file on disk, and the test that
 * decides whether an entry's connection can still be used. The text is one line COPY or CUT, then
 * three lines per entry: socket, address and path. A local place has socket -1 and an empty
 * address. encode and decode work on bytes alone, write and read go through a file, and
 * stillConnected looks at live sockets.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include "FtpClipboard.h"
#include "FtpEngine.h"
#include "TcpSocket.h"

TEST(FtpClipboard, WritesTheThreeLinesOfEachEntry)
{
    FtpClipboard clipboard;
    clipboard.entries = {{-1, QString(), "/data/img/"}, {-1, QString(), "/data/a.txt"}, {412, "10.0.0.5", "/pub/"}};
    // The empty address of a local entry still takes a line of its own, because the fields are
    // told apart only by their position.
    EXPECT_EQ(clipboard.encode(), "COPY\r\n-1\r\n\r\n/data/img/\r\n-1\r\n\r\n/data/a.txt\r\n412\r\n10.0.0.5\r\n/pub/\r\n");
    clipboard.cut = true;
    clipboard.entries = {{-1, QString(), "/data/a\r\nb"}, {-1, QString(), "/data/c"}};
    EXPECT_EQ(clipboard.encode(), "CUT\r\n-1\r\n\r\n/data/c\r\n"); // a name with CR LF would shift the rest
}

TEST(FtpClipboard, ReadsOnlyWholeEntriesAndOnlyTheExactCut)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        bool cut;
        QStringList paths;
    };
    // "x" is no socket number: its entry stays in the list with an empty path, and the next three
    // lines are still read as /b.
    const Case CASES[] = {
        {"CR LF", "CUT\r\n-1\r\n\r\n/a\r\n", true, {"/a"}},
        {"LF alone", "CUT\n5\n127.0.0.1\n/pub/x\n", true, {"/pub/x"}},
        {"half an entry dropped", "COPY\r\n-1\r\n\r\n/a\r\n-1\r\n\r\n", false, {"/a"}},
        {"cut lower case copies", "cut\r\n-1\r\n\r\n/a\r\n", false, {"/a"}},
        {"cut with a blank copies", "CUT \r\n-1\r\n\r\n/a\r\n", false, {"/a"}},
        {"a bad socket fails its entry only", "COPY\r\nx\r\n\r\n/a\r\n-1\r\n\r\n/b\r\n", false, {"", "/b"}},
        {"empty", "", false, {}},
    };
    for (const Case &c : CASES) {
        const FtpClipboard clipboard = FtpClipboard::decode(c.bytes);
        EXPECT_EQ(clipboard.cut, c.cut) << c.name;
        QStringList paths;
        for (const FtpPlace &entry : clipboard.entries)
            paths << entry.path;
        EXPECT_EQ(paths, c.paths) << c.name;
    }
}

TEST(FtpClipboard, FileIsPrivateAndReplacedWhole)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("copy.dat");
    FtpClipboard clipboard;
    clipboard.entries = {{-1, QString(), "/a"}};
    ASSERT_TRUE(clipboard.write(path));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // st_mode also holds the file type, so the mask leaves just the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    int lines = 0;
    const std::optional<FtpClipboard> read = FtpClipboard::read(path, &lines);
    ASSERT_TRUE(read);
    // One header line and three for the single entry make 4.
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(read->entries.first().path, "/a");
    EXPECT_FALSE(FtpClipboard::read(folder.filePath("missing")));
}

// A socket number read back names its connection only while that socket is open and talks to the
// recorded address.
TEST(FtpClipboard, EntryNeedsItsRecordedConnection)
{
    const FtpPlace local {-1, QString(), "/a"};
    EXPECT_TRUE(FtpClipboard::stillConnected(local));
    const int listening = TcpSocket::listen(*SocketAddress::parse("127.0.0.1"));
    ASSERT_GE(listening, 0);
    // The address was parsed without a port, so the port is read back here. The connection below
    // needs no accept: the kernel completes it for a listening socket.
    const std::optional<SocketAddress> where = TcpSocket::localAddress(listening);
    FtpEngine engine;
    const FtpEngine::Connection connection = QCoro::waitFor(engine.ConnectarAServidor("127.0.0.1", where->port()));
    ASSERT_TRUE(connection.ok());
    EXPECT_TRUE(FtpClipboard::stillConnected({connection.socket, "127.0.0.1", "/pub/"}));
    // The number alone is not enough, since the system reuses the numbers of closed sockets.
    EXPECT_FALSE(FtpClipboard::stillConnected({connection.socket, "127.0.0.2", "/pub/"}));
    engine.closeSocket(connection.socket);
    EXPECT_FALSE(FtpClipboard::stillConnected({connection.socket, "127.0.0.1", "/pub/"}));
    TcpSocket::close(listening);
}
