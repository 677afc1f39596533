// The server file search: its walk against a scripted peer (exact exchanges and faults) and against
// pyftpdlib and vsftpd.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "EngineLog.h"
#include "EngineSessions.h"
#include <QCoro/QCoroTask>

#include "FtpEngine.h"
#include "FtpPeers.h"
#include "RemoteSearch.h"
#include "ScriptedFtpPeer.h"
#include "TestFiles.h"

namespace {

// Unix-style listing lines up to the name; a test appends the name and, where wanted, the line
// end.
const QByteArray FOLDER_LINE = "drwxr-xr-x 2 ftp ftp 4096 Jan 01 00:00 ";
const QByteArray FILE_LINE = "-rw-r--r-- 1 ftp ftp 5 Jan 01 00:00 ";

struct SearchRun {
    RemoteSearch::Result result;
    QList<QByteArray> hits;
};

// The task is waited for here, so the search object and the hits captured by reference outlive
// every signal it sends. The engine and its logged-in or greeted socket belong to the caller.
SearchRun search(FtpEngine &engine, int socket, const QByteArray &folder, const QString &name)
{
    RemoteSearch search(engine);
    SearchRun run;
    QObject::connect(&search, &RemoteSearch::found, [&](const QByteArray &path) { run.hits << path; });
    run.result = QCoro::waitFor(search.run(socket, folder, name));
    return run;
}

// A search over a connection to the scripted peer, which starts with its greeting.
SearchRun searchPeer(ScriptedFtpPeer &peer, const QByteArray &folder, const QString &name)
{
    FtpEngine engine;
    engine.setTimeouts(5, 5, 5);
    const int socket = connectAndGreet(engine, peer);
    EXPECT_GE(socket, 0);
    return socket < 0 ? SearchRun() : search(engine, socket, folder, name);
}

// One folder listed: PORT, LIST, the data connection, the closing reply.
ScriptedFtpPeer &listed(ScriptedFtpPeer &peer, const QByteArray &listing)
{
    // The steps must stand in the order of the exchange: the 150 reply goes out before the data,
    // and 226 after it. The same peer is returned so that more steps can be chained.
    return peer.expect().send("200 PORT ok\r\n").expect().send("150 Here it comes\r\n")
        .connectData("127.0.0.1", listing).send("226 Done\r\n");
}

// Text lists can be sorted, filtered and printed by a failing check; the bytes are read as UTF-8.
QStringList lines(const QList<QByteArray> &bytes)
{
    QStringList text;
    for (const QByteArray &line : bytes)
        text << QString::fromUtf8(line);
    return text;
}

// A tree with one big folder, so that its listing comes in many packets.
void makeTree(const QString &root)
{
    for (int i = 0; i < 3000; ++i)
        writeFile(root + QString("/big/a-file-with-a-name-long-enough-to-fill-packets-%1.dat").arg(i));
    // Three names match "target.bin" without regard to case, one of them inside the big folder;
    // "target.bin.old" must not match.
    writeFile(root + "/big/Target.BIN");
    writeFile(root + "/target.bin");
    writeFile(root + "/one/two/three/TARGET.bin");
    writeFile(root + "/one/two/target.bin.old");
}

void expectTreeHits(const SearchRun &run)
{
    EXPECT_EQ(run.result.outcome, RemoteSearch::Outcome::Completed) << run.result.error.toStdString();
    // Servers may list a folder in different orders, so the hits are sorted before they are
    // compared.
    QStringList hits = lines(run.hits);
    hits.sort();
    EXPECT_EQ(hits, (QStringList {"/big/Target.BIN", "/one/two/three/TARGET.bin", "/target.bin"}));
    EXPECT_TRUE(run.result.skipped.isEmpty());
}

} // namespace

// "." and ".." are not walked into, a refused folder is skipped and the walk goes on, a link is
// tested by its own name, and a last line without its line end still counts.
TEST(RemoteSearch, WalksListingsAndSkipsARefusedFolder)
{
    ScriptedFtpPeer peer;
    peer.send("220 Scripted peer\r\n");
    listed(peer, FOLDER_LINE + ".\r\n" + FOLDER_LINE + "..\r\n" + FOLDER_LINE + "locked\r\n" + FOLDER_LINE
                     + "sub\r\n" + FILE_LINE + "HIT.txt");
    // The refusal comes in place of the 150 reply, so no data connection is made for "/locked/".
    peer.expect().send("200 PORT ok\r\n").expect().send("550 Permission denied\r\n");
    // The link's name ends before " -> ", so it counts as "hit.txt"; it gives a hit but no LIST of
    // its own.
    listed(peer, FILE_LINE + "hit.TXT\r\nlrwxrwxrwx 1 ftp ftp 7 Jan 01 00:00 hit.txt -> ../elsewhere\r\n");
    const SearchRun run = searchPeer(peer, "/", "hit.txt");
    ASSERT_TRUE(peer.waitFinished(5000)) << peer.error().toStdString();
    EXPECT_EQ(run.result.outcome, RemoteSearch::Outcome::Completed);
    // The hits are in walk order: "/sub/" is walked where it stands in the listing, before the
    // HIT.txt line that follows it.
    EXPECT_EQ(lines(run.hits), (QStringList {"/sub/hit.TXT", "/sub/hit.txt", "/HIT.txt"}));
    EXPECT_EQ(lines(run.result.skipped), QStringList {"/locked/"});
    const QStringList sent = peer.received();
    // A walk into "." or ".." would show up here as further LIST commands.
    EXPECT_EQ(sent.filter("LIST"), (QStringList {"LIST /", "LIST /locked/", "LIST /sub/"}));
    EXPECT_TRUE(sent.filter("TYPE").isEmpty());
}

// A server folder that lists itself inside itself ends at the depth limit.
TEST(RemoteSearch, StopsAtTheDepthLimit)
{
    ScriptedFtpPeer peer;
    peer.send("220 Scripted peer\r\n");
    // Levels 0 to MAX_DEPTH are listed, which makes MAX_DEPTH + 1 listings with one hit each. With
    // a limit of 3, for example, "/" and three nested "again/" folders would be listed, and the
    // path with four of them would be skipped without a LIST.
    for (int level = 0; level <= RemoteSearch::MAX_DEPTH; ++level)
        listed(peer, FOLDER_LINE + "again\r\n" + FILE_LINE + "x\r\n");
    const SearchRun run = searchPeer(peer, "/", "x");
    ASSERT_TRUE(peer.waitFinished(5000)) << peer.error().toStdString();
    EXPECT_EQ(run.result.outcome, RemoteSearch::Outcome::Completed);
    EXPECT_EQ(run.hits.size(), RemoteSearch::MAX_DEPTH + 1);
    ASSERT_EQ(run.result.skipped.size(), 1);
    // The folder beyond the limit is reported as skipped, and the search still counts as
    // completed.
    EXPECT_EQ(run.result.skipped[0], "/" + QByteArray("again/").repeated(RemoteSearch::MAX_DEPTH + 1));
}

TEST(RemoteSearch, ConnectionLostEndsTheSearchKeepingItsHits)
{
    ScriptedFtpPeer peer;
    peer.send("220 Scripted peer\r\n");
    listed(peer, FILE_LINE + "x\r\n" + FOLDER_LINE + "a\r\n" + FOLDER_LINE + "b\r\n");
    // The command taken here is the PORT for "/a/"; the connection closes before its LIST can be
    // sent, which is why a single LIST is counted below.
    peer.expect().close();
    const SearchRun run = searchPeer(peer, "/", "x");
    EXPECT_EQ(run.result.outcome, RemoteSearch::Outcome::ConnectionLost);
    EXPECT_FALSE(run.result.error.isEmpty());
    EXPECT_EQ(lines(run.hits), QStringList {"/x"});
    EXPECT_EQ(peer.received().filter("LIST").size(), 1); // "/b/" never asked for
}

// A refusal below the start folder is skipped over, but one at the start folder leaves nothing to
// walk, so the outcome is StartFailed whether PORT or LIST was refused.
TEST(RemoteSearch, RefusedStartFolderAndRefusedPortFailAtTheStart)
{
    for (const QByteArray portReply : {QByteArray("200 PORT ok\r\n"), QByteArray("500 PORT refused\r\n")}) {
        SCOPED_TRACE(portReply.constData());
        ScriptedFtpPeer peer;
        peer.send("220 Scripted peer\r\n").expect().send(portReply);
        // After a refused PORT no LIST is expected, so its reply is scripted for the accepted case
        // alone.
        if (portReply.startsWith('2'))
            peer.expect().send("550 No such folder\r\n");
        const SearchRun run = searchPeer(peer, "/nothere/", "x");
        EXPECT_EQ(run.result.outcome, RemoteSearch::Outcome::StartFailed);
        EXPECT_TRUE(run.result.error.contains("/nothere/"));
    }
}

// Takes one listing line apart into the entry's name and its kind. The kind is the first character
// of a Unix line, and a DOS line marked <DIR> gives 'd' as well. Blanks inside a name are kept, a
// link loses its target, and a line without an entry, or a name holding a slash, is refused.
TEST(RemoteSearch, RetornaNomRemot)
{
    struct Case {
        const char *name;
        QByteArray line;
        bool ok;
        QByteArray entry;
        char kind;
    };
    const Case cases[] = {
        {"folder", FOLDER_LINE + "my docs", true, "my docs", 'd'},
        {"file", FILE_LINE + "a.txt", true, "a.txt", '-'},
        {"link without its target", "lrwxrwxrwx 1 ftp ftp 7 Jan 01 00:00 latest -> v1.2", true, "latest", 'l'},
        {"DOS folder", "01-02-20  10:00AM       <DIR>          Sub Dir", true, "Sub Dir", 'd'},
        {"total line", "total 12", false, "", 0},
        {"name with a slash", FILE_LINE + "a/b", false, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray name;
        char kind = 0;
        EXPECT_EQ(RemoteSearch::RetornaNomRemot(c.line, name, kind), c.ok);
        // For a refused line the name and kind are not checked, so a caller should not rely on
        // them then.
        if (c.ok) {
            EXPECT_EQ(name, c.entry);
            EXPECT_EQ(kind, c.kind);
        }
    }
}

// The same walk against a real server, where the big folder's listing arrives in whatever pieces
// the network gives. The port is filled in by the start call.
TEST(RemoteSearchServers, Pyftpdlib)
{
    QTemporaryDir root;
    makeTree(root.path());
    PeerProcess server;
    quint16 port = 0;
    const QString error = FtpPeers::startPyftpdlib(server, root.path(), &port, "tester", "s3cret!");
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    FtpEngine engine;
    engine.setTimeouts(10, 10, 10);
    const int socket = logIn(engine, port, "127.0.0.1", "tester", "s3cret!");
    ASSERT_GE(socket, 0);
    expectTreeHits(search(engine, socket, "/", "target.bin"));
}

TEST(RemoteSearchServers, Vsftpd)
{
    QTemporaryDir root;
    QTemporaryDir config;
    // QTemporaryDir creates a folder that its owner alone may enter; an anonymous session that the
    // server runs under another account needs read and execute rights for others.
    QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                           | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    makeTree(root.path());
    PeerProcess server;
    quint16 port = 0;
    QString skip;
    const QString error = FtpPeers::startVsftpd(server, "127.0.0.7", root.path(), config.path(), &port, &skip);
    // A reason to skip is looked at before the error, so that it ends the test as skipped rather
    // than failed.
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    FtpEngine engine;
    engine.setTimeouts(10, 10, 10);
    const int socket = logIn(engine, port, "127.0.0.7", "anonymous", "tester@example.com");
    ASSERT_GE(socket, 0);
    expectTreeHits(search(engine, socket, "/", "target.bin"));
}
