// Copy, move and delete against real servers on two loopback addresses: pyftpdlib on 127.0.0.1
// and vsftpd (as root) on 127.0.0.6, and against a scripted hostile server.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ConnectionsInUse.h"
#include "EngineLog.h"
#include "EngineSessions.h"
#include "FtpClipboard.h"
#include "FtpCopier.h"
#include "FtpEngine.h"
#include "FtpLogin.h"
#include "FtpPeers.h"
#include "FtpRemover.h"
#include "ScriptedFtpPeer.h"
#include "TestFiles.h"

namespace {

using Outcome = FtpCopier::Outcome;

// vsftpd's anonymous user writes as "ftp": every folder of its tree is open to it.
void openToAll(const QString &folder)
{
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    // Lists the sub-folders only; the folder itself has its mode set by the line above.
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        ::chmod(QFile::encodeName(it.next()).constData(), 0777);
}

// One running server, with two ways to name the same entry: place() as the copier sees it through
// the connection, file() as the test sees it on the disk. With folder ".../up" and prefix "/up/",
// the name "tree/g" is /up/tree/g on the server and .../up/tree/g locally.
struct Server {
    PeerProcess process;
    FtpLogin::Outcome session;
    QString folder; // the served folder's writable part, as a local path
    QString prefix; // the same on the server, "/" at its end

    // The path is appended as it is: a folder must be given with its closing "/", and an empty
    // path names the top of the writable part.
    FtpPlace place(const QString &path) const { return FtpPlace {session.socket, session.serverAddress, prefix + path}; }
    QString file(const QString &path) const { return folder + "/" + path; }
};

// Starts both servers for each test, logs in on one shared engine and gives the copier a TEMP
// folder of its own. Server B may be unavailable: m_haveB is then false and m_b has no session, so
// a test must look at it before using m_b.place(). Both questions get m_yes as the answer.
class CopyServers : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_engine.setTimeouts(10, 10, 10);
        quint16 port = 0;
        // The helper fills in the port. After a fatal failure in SetUp, also one raised inside
        // logIn, gtest does not run the test body.
        ASSERT_EQ(FtpPeers::startPyftpdlib(m_a.process, m_aRoot.path(), &port), QString());
        logIn(m_a, "127.0.0.1", port);
        m_a.folder = m_aRoot.path();
        m_a.prefix = "/";

        ::chmod(QFile::encodeName(m_bRoot.path()).constData(), 0755);
        // vsftpd refuses an anonymous login whose root folder is writable to that user. So the
        // root stays at 0755 and the uploads go one level below, into up.
        QDir(m_bRoot.path()).mkdir("up");
        QString skip;
        const QString error = FtpPeers::startVsftpd(m_b.process, "127.0.0.6", m_bRoot.path(), m_config.path(), &port,
                                                    &skip, true);
        ASSERT_EQ(error, QString());
        // An error text fails the test, but a skip text only means that this server cannot run
        // here.
        m_haveB = skip.isEmpty();
        if (m_haveB)
            logIn(m_b, "127.0.0.6", port);
        m_b.folder = m_bRoot.filePath("up");
        m_b.prefix = "/up/";
        // Comes after up has been made; folders that a test adds later need another call.
        openToAll(m_b.folder);

        FtpCopier::Options options;
        // Lies apart from the folders that tests copy from and to, so a file left behind in TEMP
        // can be noticed.
        options.tempFolder = m_home.filePath("TEMP");
        m_copier.setOptions(options);
        m_copier.setReplaceRequest([this](QString) { return answer(); });
        m_copier.setContinueRequest([this](QString) { return answer(); });
    }
    void logIn(Server &server, const QString &address, quint16 port)
    {
        // The login's own lines go into the same log as the engine's, so a failed login prints the
        // whole exchange.
        FtpLogin login(m_engine, [this](const QString &line) { m_log.lines << line; });
        server.session = QCoro::waitFor(login.logIn(address, port, "anonymous", "guest@"));
        ASSERT_TRUE(server.session.ok()) << m_log.lines.join('\n').toStdString();
        ASSERT_TRUE(QCoro::waitFor(login.openLoginFolder(server.session)));
        // The folder is known once openLoginFolder has succeeded; from here on the remover refuses
        // it on this socket.
        FtpRemover::protectFolder(server.session.socket, server.session.folder);
    }
    // With m_abortOnQuestion the engine is cancelled while the copier waits for its answer, which
    // is how a cancel in the middle of a copy is produced.
    QCoro::Task<bool> answer()
    {
        if (m_abortOnQuestion)
            m_engine.abort();
        co_return m_yes;
    }
    FtpPlace local(const QString &path) const { return FtpPlace {-1, QString(), m_local.filePath(path)}; }
    QString localFile(const QString &path) const { return m_local.filePath(path); }
    // The prefix is put into a regular expression behind "^>", so sent("STOR ") picks lines such
    // as ">STOR a.txt". Lines that do not begin with ">" are left out.
    QStringList sent(const QString &prefix) const { return m_log.lines.filter(QRegularExpression("^>" + prefix)); }

    // Members are destroyed in reverse order: the temporary folders come first here so that they
    // outlast the servers that serve them.
    QTemporaryDir m_aRoot, m_bRoot, m_config, m_local, m_home;
    Server m_a, m_b;
    bool m_haveB = false;
    FtpEngine m_engine;
    EngineLog m_log {m_engine};
    FtpRemover m_remover {m_engine};
    FtpCopier m_copier {m_engine, m_remover};
    bool m_yes = false;
    bool m_abortOnQuestion = false;
};

} // namespace

// The key rule of Cut: a source goes only when its copy completed, whatever stopped it.
TEST_F(CopyServers, CutDeletesOnlyWhatWasCompletelyCopied)
{
    // setUp runs just before the case's move and can be empty. An empty path in mustExist or
    // mustBeGone means there is nothing to check.
    struct Case {
        const char *name;
        std::function<void()> setUp;
        FtpPlace source, destination;
        Outcome expected;
        QString mustExist;    // after the move
        QString mustBeGone;   // after the move
    };
    writeFile(localFile("cut1/sub/f"), "1");
    writeFile(m_a.file("s2/sub/f"), "2");
    writeFile(localFile("cut3/f"), "3");
    ::mkfifo(QFile::encodeName(localFile("cut3/pipe")).constData(), 0600);
    writeFile(m_a.file("s4.txt"), "server");
    // s4.txt exists on both sides with different contents, so the move has to ask, and the
    // untouched local text can be told from the server's.
    writeFile(localFile("in/s4.txt"), "local");
    writeFile(localFile("cut5.txt"), "5");
    writeFile(m_a.file("s7/f"), "7");
    // in/s7 exists already, so the folder question comes up, and the last case cancels at that
    // point.
    QDir().mkpath(localFile("in/s7"));
    const Case CASES[] = {
        {"success, local to server", {}, local("cut1/"), m_a.place(""), Outcome::Completed, m_a.file("cut1/sub/f"),
         localFile("cut1")},
        {"success, server to local", {}, m_a.place("s2/"), local("in/"), Outcome::Completed, localFile("in/s2/sub/f"),
         m_a.file("s2")},
        {"refused entry (a FIFO)", {}, local("cut3/"), m_a.place(""), Outcome::NotCompleted, localFile("cut3/f"), {}},
        {"declined replace", {}, m_a.place("s4.txt"), local("in/"), Outcome::NotCompleted, m_a.file("s4.txt"), {}},
        {"upload fails after its retries",
         [this] {
             // setOptions replaces the whole set, so the TEMP folder has to be given again with
             // the retries. These options stay in force for the cases that follow.
             FtpCopier::Options options;
             options.uploadRetries = 2;
             options.tempFolder = m_home.filePath("TEMP");
             m_copier.setOptions(options);
         },
         local("cut5.txt"), m_a.place("missing/"), Outcome::NotCompleted, localFile("cut5.txt"), {}},
        {"listing refused", {}, m_a.place("nothing-here/"), local("in/"), Outcome::NotCompleted, {}, {}},
        {"cancelled", [this] { m_abortOnQuestion = true; }, m_a.place("s7/"), local("in/"), Outcome::Cancelled,
         m_a.file("s7/f"), {}},
    };
    for (const Case &c : CASES) {
        // Each case starts with no cancel pending. m_abortOnQuestion is not reset, though, so the
        // case that sets it has to stay last.
        m_engine.clearCancel();
        m_log.take();
        if (c.setUp)
            c.setUp();
        EXPECT_EQ(QCoro::waitFor(m_copier.move(c.source, c.destination)), c.expected) << c.name;
        if (!c.mustExist.isEmpty())
            EXPECT_TRUE(QFileInfo::exists(c.mustExist)) << c.name << ": " << c.mustExist.toStdString();
        if (!c.mustBeGone.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(c.mustBeGone)) << c.name << ": " << c.mustBeGone.toStdString();
    }
    EXPECT_EQ(contents(localFile("in/s4.txt")), "local");
    // Read after the loop, so the file's content, and not just its presence, is shown to have
    // arrived before the server's copy was deleted.
    EXPECT_EQ(contents(localFile("in/s2/sub/f")), "2");
}

// A server's root has no name of its own: its entries go into the destination folder itself.
TEST_F(CopyServers, ARootMergesIntoTheDestination)
{
    writeFile(m_a.file("top.txt"), "t");
    writeFile(m_a.file("r/f"), "r");
    QDir().mkpath(localFile("in"));
    QStringList asked;
    // Takes the place of the fixture's request, to keep the question's text and always go on.
    m_copier.setContinueRequest([&asked](QString text) -> QCoro::Task<bool> {
        asked << text;
        co_return true;
    });
    // An empty path on server A gives "/", the root.
    EXPECT_EQ(QCoro::waitFor(m_copier.copy(m_a.place(""), local("in/"))), Outcome::Completed);
    // Only the destination itself exists already; in/r is new, so it raises no second question.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith("The folder " + localFile("in/") + " already exists")) << asked[0].toStdString();
    EXPECT_EQ(contents(localFile("in/top.txt")), "t");
    EXPECT_EQ(contents(localFile("in/r/f")), "r");
    // The full list shows that no extra folder was made for the root. entryList sorts by name,
    // hence r before top.txt.
    EXPECT_EQ(QDir(localFile("in")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList({"r", "top.txt"}));
}

// A folder cut and pasted into the folder that holds it would be copied onto itself and then
// deleted: it is refused, on the server as on the disk, and so is moving a login folder.
TEST_F(CopyServers, NothingIsMovedOntoItself)
{
    // Alerts are counted from here, so any raised in SetUp do not matter.
    const int alerts = m_log.alerts;
    writeFile(m_a.file("pub/tree/f"), "f");
    EXPECT_EQ(QCoro::waitFor(m_copier.move(m_a.place("pub/tree/"), m_a.place("pub/"))), Outcome::NotCompleted);
    // A file into the folder that holds it: source and destination would be the same file.
    EXPECT_EQ(QCoro::waitFor(m_copier.move(m_a.place("pub/tree/f"), m_a.place("pub/tree/"))), Outcome::NotCompleted);
    EXPECT_EQ(contents(m_a.file("pub/tree/f")), "f");
    writeFile(localFile("tree/f"), "f");
    EXPECT_EQ(QCoro::waitFor(m_copier.move(local("tree/"), local(""))), Outcome::NotCompleted);
    EXPECT_EQ(contents(localFile("tree/f")), "f");
    // The login folder as the source: had the copy gone through, the move would have had to delete
    // the server's whole tree.
    EXPECT_EQ(QCoro::waitFor(m_copier.move(m_a.place(""), local("tree/"))), Outcome::NotCompleted);
    // The engine sends PORT ahead of a listing or transfer, so no PORT line means no data
    // connection. The log was not emptied, so this covers the login as well.
    EXPECT_TRUE(sent("PORT").isEmpty()); // not a listing, not a byte
    // The four refusals raise three alerts in all.
    EXPECT_EQ(m_log.alerts - alerts, 3);
}

TEST_F(CopyServers, RetriesAreLogged)
{
    FtpCopier::Options options;
    options.uploadRetries = 2;
    m_copier.setOptions(options);
    writeFile(localFile("a.txt"), "a");
    // The folder missing/ does not exist on the server, so each upload attempt is refused in the
    // same way.
    EXPECT_EQ(QCoro::waitFor(m_copier.copy(local("a.txt"), m_a.place("missing/"))), Outcome::NotCompleted);
    EXPECT_EQ(m_log.lines.count(">Trying again..."), 2);
    // The retries come on top of the first attempt: 1 + 2 = 3 uploads, with "Trying again" logged
    // twice.
    EXPECT_EQ(sent("STOR ").size(), 3);
}

// Server to server through TEMP, in both directions; TEMP holds nothing afterwards.
TEST_F(CopyServers, ServerToServerBothWays)
{
    if (!m_haveB)
        GTEST_SKIP() << "vsftpd needs root";
    // 300000 bytes do not fit into one TCP segment, so a transfer that stops early would show in
    // the comparison.
    writeFile(m_a.file("tree/sub/f.bin"), QByteArray(300000, 'x'));
    writeFile(m_a.file("tree/g"), "g");
    EXPECT_EQ(QCoro::waitFor(m_copier.copy(m_a.place("tree/"), m_b.place(""))), Outcome::Completed);
    EXPECT_EQ(contents(m_b.file("tree/sub/f.bin")), QByteArray(300000, 'x'));
    EXPECT_EQ(contents(m_b.file("tree/g")), "g");
    // The upload has just created tree and tree/sub on B, after SetUp opened the folders there.
    // They are opened now, before the Cut has to read and delete in them.
    openToAll(m_b.folder);
    FtpClipboard cut;
    cut.cut = true;
    cut.entries = {m_b.place("tree/")};
    // back/ does not exist yet, so the copy fails. The second paste of the same Cut can only
    // succeed because this one deleted nothing.
    EXPECT_EQ(QCoro::waitFor(m_copier.paste(cut, m_a.place("back/"))), QList<Outcome>({Outcome::NotCompleted}));
    QDir(m_a.folder).mkdir("back");
    EXPECT_EQ(QCoro::waitFor(m_copier.paste(cut, m_a.place("back/"))), QList<Outcome>({Outcome::Completed}));
    EXPECT_EQ(contents(m_a.file("back/tree/sub/f.bin")), QByteArray(300000, 'x'));
    EXPECT_FALSE(QFileInfo::exists(m_b.file("tree")));
    EXPECT_TRUE(QDir(m_home.filePath("TEMP")).isEmpty());
}

// copy.dat may name another window's connection: while that window works on it, the entry is not
// pasted and nothing is sent on it; once it is free, the Paste goes through.
TEST_F(CopyServers, AConnectionInAnotherWindowsUseIsNotPastedFrom)
{
    writeFile(m_a.file("busy.txt"), "b");
    QDir().mkpath(localFile("in"));
    FtpClipboard cut;
    cut.cut = true;
    cut.entries = {m_a.place("busy.txt")};
    // Its address stands for the other window as the holder of the claim; the value 0 has no part
    // in it.
    const int otherWindow = 0;
    {
        // The claim lasts as long as this block, and the paste after the block needs the
        // connection free again.
        const ConnectionsInUse::Claim held({m_a.session.socket}, &otherWindow);
        // The login has logged commands already; from this index on, only what the paste adds is
        // looked at.
        const int before = int(m_log.lines.size());
        EXPECT_EQ(QCoro::waitFor(m_copier.paste(cut, local("in/"))), QList<Outcome>({Outcome::NotCompleted}));
        EXPECT_TRUE(m_log.lines.mid(before).filter(QRegularExpression("^>")).isEmpty()) << m_log.lines.join('\n').toStdString();
        EXPECT_EQ(contents(m_a.file("busy.txt")), "b");
    }
    EXPECT_EQ(QCoro::waitFor(m_copier.paste(cut, local("in/"))), QList<Outcome>({Outcome::Completed}));
    EXPECT_EQ(contents(localFile("in/busy.txt")), "b");
    EXPECT_FALSE(QFileInfo::exists(m_a.file("busy.txt")));
}

// A fixture tree on each server: a name with a blank, a sub-folder, an empty folder and a link whose
// target lies outside and stays.
TEST_F(CopyServers, RecursiveDeleteOnEachServer)
{
    for (Server *server : {&m_a, &m_b}) {
        if (server == &m_b && !m_haveB)
            continue;
        writeFile(server->file("outside.txt"), "keep");
        writeFile(server->file("del/my file.txt"), "x");
        writeFile(server->file("del/sub/inner"), "x");
        QDir().mkpath(server->file("del/empty"));
        // The target is relative to del/, so the link leads to outside.txt one level up. A delete
        // that followed links would remove that file.
        QFile::link("../outside.txt", server->file("del/cur"));
        QDir().mkpath(server->file("lonely"));
        openToAll(server->folder);
        // Empties the log, so that the LIST check does not see commands of the first server's
        // round.
        m_log.take();
        EXPECT_TRUE(QCoro::waitFor(m_remover.remove(server->place("lonely/"))));
        // RMD succeeds on an empty folder only, so trying it first spares the listing and can do
        // no harm to a full one.
        EXPECT_TRUE(sent("LIST").isEmpty()) << "an empty folder goes with one RMD";
        EXPECT_TRUE(QCoro::waitFor(m_remover.remove(server->place("del/"))));
        EXPECT_FALSE(QFileInfo::exists(server->file("del")));
        EXPECT_EQ(contents(server->file("outside.txt")), "keep");
        // The whole line is compared: a name cut at its blank would not match. On B it reads
        // ">DELE /up/del/my file.txt".
        EXPECT_TRUE(sent("DELE ").contains(">DELE " + server->prefix + "del/my file.txt"));
        // On A the empty path is the root and must be refused. On B it is /up/, where the remove
        // also runs but its result is not judged; B comes last, so no later check depends on it.
        EXPECT_FALSE(QCoro::waitFor(m_remover.remove(server->place(""))) && server->prefix == "/");
    }
}

TEST_F(CopyServers, RenameNeverReplacesOnTheServer)
{
    for (Server *server : {&m_a, &m_b}) {
        if (server == &m_b && !m_haveB)
            continue;
        writeFile(server->file("r/a.txt"), "a");
        writeFile(server->file("r/b.txt"), "b");
        openToAll(server->folder);
        m_log.take();
        EXPECT_FALSE(QCoro::waitFor(m_remover.rename(server->place("r/a.txt"), "b.txt")));
        // Some servers let a rename replace an existing file, so the taken name has to be noticed
        // before RNFR is sent.
        EXPECT_TRUE(sent("RNFR").isEmpty());
        EXPECT_EQ(contents(server->file("r/b.txt")), "b");
        EXPECT_TRUE(QCoro::waitFor(m_remover.rename(server->place("r/a.txt"), "c.txt")));
        EXPECT_EQ(contents(server->file("r/c.txt")), "a");
    }
}

namespace {

// An FTP server speaks first: the client waits for this 220 line before it sends a command.
const QByteArray GREETING = "220 Scripted peer\r\n";

} // namespace

// A folder that lists itself at every level, beside names that are no names here: the copy stops
// at the depth limit, creates nothing outside its target, sends no such name, and a Cut deletes
// nothing.
TEST(CopyHostileServer, SelfListingFolderAndForeignNames)
{
    // Each level gets this same listing, so the copier sees /f/loop/, /f/loop/loop/ and so on. The
    // other names climb out of the folder, start at the root, contain a separator, contain a bare
    // CR, or exceed the 255 bytes that a Linux file name can have.
    const QByteArray listing = "drwxr-xr-x 2 ftp ftp 4096 Jan 01 00:00 loop\r\n"
                               "-rw-r--r-- 1 ftp ftp 1 Jan 01 00:00 ../escape\r\n"
                               "-rw-r--r-- 1 ftp ftp 1 Jan 01 00:00 /etc/passwd\r\n"
                               "-rw-r--r-- 1 ftp ftp 1 Jan 01 00:00 a/b\r\n"
                               "-rw-r--r-- 1 ftp ftp 1 Jan 01 00:00 cr\rDELE x\r\n"
                               "-rw-r--r-- 1 ftp ftp 1 Jan 01 00:00 " + QByteArray(300, 'n') + "\r\n";
    ScriptedFtpPeer peer;
    peer.send(GREETING);
    // One round per level: PORT, LIST, the rows over the data connection, then 226. The script
    // holds exactly MAX_DEPTH rounds, so a copier that went one level deeper would find no answer.
    for (int level = 0; level < FtpCopier::MAX_DEPTH; ++level) {
        peer.expect().send("200 PORT ok\r\n").expect().send("150 Here\r\n").connectData("127.0.0.1", listing);
        peer.send("226 Done\r\n");
    }
    FtpEngine engine;
    engine.setTimeouts(10, 10, 10);
    EngineLog log(engine);
    FtpRemover remover(engine);
    FtpCopier copier(engine, remover);
    const int socket = connectAndGreet(engine, peer);
    ASSERT_GE(socket, 0);
    QTemporaryDir target;
    const Outcome outcome = QCoro::waitFor(copier.move(FtpPlace {socket, "127.0.0.1", "/f/"}, FtpPlace {-1, {}, target.path() + "/"}));
    EXPECT_EQ(outcome, Outcome::NotCompleted);
    // The script ends only when all its rounds were used, so the copier did go down to the limit
    // and did not stop early.
    ASSERT_TRUE(peer.waitFinished(10000)) << peer.error().toStdString();
    // With nothing but PORT and LIST below /f/, no file was fetched and neither DELE nor RMD was
    // sent, although this was a move.
    for (const QString &line : peer.received())
        EXPECT_TRUE(line.startsWith("PORT ") || line.startsWith("LIST /f/")) << line.toStdString();
    EXPECT_FALSE(log.lines.filter("levels deep: not copied").isEmpty());
    // Hidden entries are included, so a file whose name begins with a dot would be found too.
    QDirIterator all(target.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString path = all.next();
        EXPECT_TRUE(path.endsWith("/f") || path.endsWith("/loop")) << path.toStdString(); // folders only
    }
    // Needs its own check, because the iterator above sees only what lies inside the target.
    EXPECT_FALSE(QFileInfo::exists(target.filePath("../escape")));
}

// A listing that fails is no empty folder: the Cut copies nothing and deletes nothing.
TEST(CopyHostileServer, FailedListingDeletesNothing)
{
    ScriptedFtpPeer peer;
    peer.send(GREETING).expect().send("200 PORT ok\r\n").expect().send("150 Here\r\n");
    // One well-formed row arrives before the failure, so the client holds a list that looks
    // usable. Only the 426 that follows tells it not to use it.
    peer.openData("127.0.0.1").sendData("-rw-r--r-- 1 ftp ftp 1 Jan 01 00:00 a\r\n").closeData();
    peer.send("426 Connection closed; transfer aborted.\r\n").expect(); // anything after it is wrong
    FtpEngine engine;
    // The script ends in an expect that should get no command, so the timeouts are kept short.
    engine.setTimeouts(3, 3, 3);
    FtpRemover remover(engine);
    FtpCopier copier(engine, remover);
    const int socket = connectAndGreet(engine, peer);
    ASSERT_GE(socket, 0);
    QTemporaryDir target;
    EXPECT_EQ(QCoro::waitFor(copier.move(FtpPlace {socket, "127.0.0.1", "/f/"}, FtpPlace {-1, {}, target.path() + "/"})),
              Outcome::NotCompleted);
    // The peer is still waiting in its last expect and has to be stopped; waitFinished would not
    // succeed here.
    peer.stop();
    EXPECT_EQ(peer.received().size(), 2) << peer.received().join('|').toStdString(); // PORT and LIST only
}
