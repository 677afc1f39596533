// The multi-host upload's workers against several real servers at once: pyftpdlib on 127.0.0.1,
// 127.0.0.2 (throttled) and 127.0.0.3 (refusing the login), and a listener that never greets.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "FtpPeers.h"
#include "nputthread.h"
#include "ScriptedFtpPeer.h"
#include "SocketAddress.h"
#include "TcpSocket.h"
#include "TestFiles.h"
#include "UploadFiles.h"
#include "UploadWorkers.h"

namespace {

// An upper limit only: the waits return as soon as their condition holds.
constexpr int WAIT_MS = 20000;

// The same size and seed give the same bytes on every run. The unsigned state wraps around by
// design, and the top byte is taken because the low bits of such a generator repeat after short
// cycles.
QByteArray randomBytes(int size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = quint32(seed) * 2654435761u + 1;
    for (char &byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    return bytes;
}

// What the registry reports, by serial.
struct Recorder {
    // Reading a missing serial with [] adds an empty entry, which is harmless for these three maps
    // but not for `ended`.
    std::map<int, QStringList> lines;
    std::map<int, QList<int>> percents;
    std::map<int, QStringList> questions;
    std::map<int, bool> ended;

    // Must be built before the first start(), since signals sent before these connections exist
    // are lost.
    explicit Recorder(UploadWorkers &workers)
    {
        QObject::connect(&workers, &UploadWorkers::logLine, [this](int serial, const QString &line) { lines[serial] << line; });
        QObject::connect(&workers, &UploadWorkers::percentChanged, [this](int serial, int p) { percents[serial] << p; });
        QObject::connect(&workers, &UploadWorkers::questionAsked, [this](int serial, const QString &text) { questions[serial] << text; });
        QObject::connect(&workers, &UploadWorkers::ended, [this](int serial, bool stored) { ended[serial] = stored; });
    }
    // Uses count() because ended[serial] would insert false and make a running worker look
    // finished. For the same reason the tests read ended[] only after a successful wait.
    bool hasEnded(int serial) const { return ended.count(serial) != 0; }
    // qWaitFor() keeps the event loop running, so signals queued from other threads can arrive; a
    // plain sleep would hold them back.
    bool waitEnded(int serial) { return QTest::qWaitFor([&] { return hasEnded(serial); }, WAIT_MS); }
    std::string log(int serial) { return lines[serial].join('\n').toStdString(); }
};

class Servers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three shapes of file: one large enough to take several sends, one with both kinds of
        // line ending, which a text-mode transfer could alter, and one with no bytes at all.
        m_files << writeLocal("a/big.bin", randomBytes(900 * 1024, 1)) << writeLocal("b/small.txt", "small\r\nfile\n")
                << writeLocal("empty.dat", QByteArray());
        for (int i = 0; i < 3; ++i)
            QDir(m_served[i].path()).mkdir("in");
    }

    QString writeLocal(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_local.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // Server i (0..2) on 127.0.0.(i+1).
    hoststruct start(int i, int bytesPerSecond = 0, const QString &folder = "/in")
    {
        hoststruct host;
        host.Address = QString("127.0.0.%1").arg(i + 1);
        quint16 port = 0;
        const QString error = FtpPeers::startPyftpdlibAt(m_servers[i], host.Address, m_served[i].path(), &port,
                                                         "tester", "pass word", bytesPerSecond);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        host.Name = QString("Site %1").arg(i + 1);
        host.Port = port;
        host.Login = "tester";
        host.Password = "pass word";
        host.Folder = folder;
        return host;
    }

    // Adds up m_files as they are at the call, so a test must append its extra files before it
    // starts workers with this total.
    qint64 total() const { return *UploadFiles::totalBytes(m_files).value; }

    // `folder` is relative to the served directory; "." means the login folder itself.
    void expectStored(int i, const QString &folder = "in")
    {
        for (const QString &path : m_files) {
            const QString copy = QDir(m_served[i].filePath(folder)).filePath(QFileInfo(path).fileName());
            EXPECT_EQ(contents(copy), contents(path)) << copy.toStdString();
        }
    }

    QTemporaryDir m_local;
    QTemporaryDir m_served[3];
    PeerProcess m_servers[3];
    QStringList m_files;
};

} // namespace

TEST(UploadPercent, RoundsHalfToEvenWithinBounds)
{
    struct Case {
        qint64 sent, total;
        int percent;
    };
    // Exact halves go to the even neighbour: 5 of 1000 is 0.5 and gives 0, 35 of 1000 is 3.5 and
    // gives 4. Sending more than the total stays at 100, and a total of 0 must not be divided by.
    const Case cases[] = {
        {0, 1000, 0},       {5, 1000, 0},     {6, 1000, 1},   {25, 1000, 2}, // 2.5 goes to 2
        {35, 1000, 4},      {1000, 1000, 100}, {1500, 1000, 100}, {0, 0, 100}, // nothing to send: done
        {qint64(3) << 40, qint64(4) << 40, 75}, // beyond 32 bits
    };
    for (const Case &c : cases)
        EXPECT_EQ(nputthread::percentOf(c.sent, c.total), c.percent) << c.sent << "/" << c.total;
}

TEST(UploadFilesCheck, SameNameFromTwoFoldersIsRefusedTheSamePathIsNot)
{
    // The same path listed twice is one source, so it cannot overwrite another file's copy; two
    // different paths ending in x.bin would.
    EXPECT_TRUE(UploadFiles::nameClash({"/a/x.bin", "/a/x.bin", "/b/y.bin"}).isEmpty());
    const QString clash = UploadFiles::nameClash({"/a/x.bin", "/b/y.bin", "/c/x.bin"});
    EXPECT_TRUE(clash.contains("\"/a/x.bin\"") && clash.contains("\"/c/x.bin\"")) << clash.toStdString();

    QTemporaryDir folder;
    QFile file(folder.filePath("f"));
    file.open(QIODevice::WriteOnly);
    file.write("12345");
    // Closing writes out the buffered bytes, without which the size on disk could still be 0.
    file.close();
    // A file listed twice counts twice: 5 + 5 = 10.
    EXPECT_EQ(UploadFiles::totalBytes({file.fileName(), file.fileName()}).value, 10);
    const Result<qint64> missing = UploadFiles::totalBytes({file.fileName(), folder.filePath("gone")});
    EXPECT_FALSE(missing);
    EXPECT_TRUE(missing.error.contains(folder.filePath("gone"))) << missing.error.toStdString();
}

// Four hosts at once: two good ones (one throttled) get byte-identical copies, the one refusing the
// login ends with its error, and the silent one waits until it is cancelled.
TEST_F(Servers, EveryGoodHostGetsEveryFileTheBadOnesEndWithTheirErrors)
{
    // Bigger than what the system's socket buffers on loopback take at once, so the throttled host's
    // percentage rises while it receives.
    m_files << writeLocal("c/large.bin", randomBytes(16 << 20, 2));
    const hoststruct fast = start(0);
    // At 6 MiB a second the roughly 17 MiB take about three seconds, long enough to see
    // percentages in between and well within WAIT_MS.
    const hoststruct slow = start(1, 6 << 20);
    hoststruct refusing = start(2);
    // Only the record changes; the server still expects "pass word" and so refuses this login.
    refusing.Password = "wrong";
    const int listening = TcpSocket::listen(*SocketAddress::parse("127.0.0.1"), 4);
    ASSERT_GE(listening, 0);
    // Same address and login as the fast host, but the port leads to the listener, where
    // connections open and no greeting follows.
    hoststruct silent = fast;
    silent.Name = "Silent";
    silent.Port = TcpSocket::localAddress(listening)->port();

    UploadWorkers workers;
    Recorder seen(workers);
    const int serials[] = {workers.start(fast, m_files, total()), workers.start(slow, m_files, total()),
                           workers.start(refusing, m_files, total()), workers.start(silent, m_files, total())};
    // Covers the first three only, because the silent host does not end until it is cancelled.
    // Waiting for them in turn is fine, as an end that came earlier is already recorded.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(seen.waitEnded(serials[i])) << seen.log(serials[i]);

    for (int i : {0, 1}) {
        EXPECT_TRUE(seen.ended[serials[i]]) << seen.log(serials[i]);
        expectStored(i);
        const QList<int> &percents = seen.percents[serials[i]];
        // Sorted order here and the absence of duplicates below together mean that the percentages
        // strictly rise.
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
        // value() gives 0 for an empty list, so a host that reported nothing fails the check
        // instead of reading out of bounds.
        EXPECT_EQ(percents.value(percents.size() - 1), 100);
        EXPECT_EQ(QSet<int>(percents.begin(), percents.end()).size(), percents.size()); // only changes
    }
    const QList<int> &slowPercents = seen.percents[serials[1]];
    EXPECT_TRUE(std::any_of(slowPercents.begin(), slowPercents.end(), [](int p) { return p > 0 && p < 100; }))
        << "the throttled host's row moves on its own";
    const QStringList &fastLines = seen.lines[serials[0]];
    // The pattern keeps the lines that do not start with "Site 1 = ", so the count must be 0.
    EXPECT_EQ(fastLines.filter(QRegularExpression("^(?!Site 1 = )")).size(), 0) << "every line carries its site";
    EXPECT_TRUE(fastLines.contains("Site 1 = >PASS *********"));
    EXPECT_TRUE(fastLines.contains("Site 1 = >CWD /in"));
    EXPECT_TRUE(fastLines.contains("Site 1 = >File 'big.bin' transmitted OK."));
    EXPECT_EQ(fastLines.filter("REST").size(), 0) << "no resume records";
    EXPECT_EQ(fastLines.last(), "Site 1 = Thread terminated");
    EXPECT_FALSE(fastLines.join('\n').contains("pass word"));

    EXPECT_FALSE(seen.ended[serials[2]]);
    EXPECT_TRUE(seen.lines[serials[2]].contains("Site 3 = --NOT CONNECTED-- ")) << seen.log(serials[2]);
    EXPECT_TRUE(QDir(m_served[2].filePath("in")).isEmpty());

    // The silent host: still waiting for its greeting; a cancel ends it at once, with nothing more said.
    EXPECT_TRUE(workers.isRunning(serials[3]));
    // Taken just before the cancel, so a line logged because of it would raise the count.
    const int linesBefore = seen.lines[serials[3]].size();
    workers.cancel(serials[3]);
    ASSERT_TRUE(seen.waitEnded(serials[3]));
    EXPECT_FALSE(seen.ended[serials[3]]);
    EXPECT_EQ(seen.lines[serials[3]].size(), linesBefore);
    EXPECT_EQ(workers.runningCount(), 0);
    TcpSocket::close(listening);
}

TEST_F(Servers, CancelDuringAFileStopsThatHostAloneAndSilently)
{
    // At 100 KiB a second the 900 KiB file needs about nine seconds, so the cancel falls in the
    // middle of it and the 3000 ms limit below cannot be met by simply finishing.
    const hoststruct slow = start(0, 100 * 1024);
    const hoststruct other = start(1);
    UploadWorkers workers;
    Recorder seen(workers);
    const int cancelled = workers.start(slow, m_files, total());
    const int going = workers.start(other, m_files, total());
    // The first percentage shows that the transfer is under way; cancelling earlier would test
    // only the login.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.percents[cancelled].isEmpty(); }, WAIT_MS)) << seen.log(cancelled);
    workers.cancel(cancelled);
    // No events are processed between the cancel and this count, so a line still queued at that
    // moment would also be caught.
    const int linesAtCancel = seen.lines[cancelled].size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.hasEnded(cancelled); }, 3000)) << "a cancel ends the transfer at once";
    EXPECT_FALSE(seen.ended[cancelled]);
    EXPECT_EQ(seen.lines[cancelled].size(), linesAtCancel);
    EXPECT_FALSE(seen.lines[cancelled].contains("Site 1 = Thread terminated"));
    ASSERT_TRUE(seen.waitEnded(going));
    EXPECT_TRUE(seen.ended[going]) << seen.log(going);
    expectStored(1);
}

// A folder the server does not have: the question is asked once; Yes stores in the login folder, No
// and a cancel end the host with nothing stored.
TEST_F(Servers, AMissingFolderAsksOnce)
{
    // The values double as server numbers: Yes is 0, No is 1 and Cancel is 2. Each round thus has
    // its own server and an empty folder, and the Yes round is checked on server 0.
    enum class Reply { Yes, No, Cancel };
    for (const Reply reply : {Reply::Yes, Reply::No, Reply::Cancel}) {
        SCOPED_TRACE(int(reply));
        const hoststruct host = start(int(reply), 0, "/missing/");
        UploadWorkers workers;
        Recorder seen(workers);
        const int serial = workers.start(host, m_files, total());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.questions[serial].isEmpty(); }, WAIT_MS)) << seen.log(serial);
        // Comparing with a list of one also fails if the question was asked twice.
        EXPECT_EQ(seen.questions[serial], QStringList{nputthread::CWD_QUESTION});
        EXPECT_TRUE(seen.lines[serial].contains(host.Name + " = >Error changing Working Directory"));
        if (reply == Reply::Cancel)
            workers.cancel(serial);
        else
            workers.answer(serial, reply == Reply::Yes);
        ASSERT_TRUE(seen.waitEnded(serial));
        // No and Cancel both end as not stored; they differ in the log, where No still gets the
        // closing "Thread terminated" line and Cancel does not.
        EXPECT_EQ(seen.ended[serial], reply == Reply::Yes) << seen.log(serial);
        if (reply == Reply::Yes)
            expectStored(0, ".");
        else
            EXPECT_FALSE(QFile::exists(m_served[int(reply)].filePath("big.bin")));
        EXPECT_EQ(seen.lines[serial].contains(host.Name + " = Thread terminated"), reply != Reply::Cancel);
    }
}

TEST_F(Servers, TheRootFolderIsChangedToAndAnEmptyOneIsNot)
{
    // "/" goes to server 0 and the empty folder to server 1. Both uploads land in the served root,
    // so only the log shows whether a CWD was sent.
    for (const QString &folder : {QString("/"), QString()}) {
        const hoststruct host = start(folder.isEmpty() ? 1 : 0, 0, folder);
        UploadWorkers workers;
        Recorder seen(workers);
        const int serial = workers.start(host, m_files, total());
        ASSERT_TRUE(seen.waitEnded(serial));
        EXPECT_TRUE(seen.ended[serial]) << seen.log(serial);
        EXPECT_EQ(seen.lines[serial].filter(" = >CWD").size(), folder.isEmpty() ? 0 : 1) << seen.log(serial);
        EXPECT_EQ(seen.lines[serial].contains(host.Name + " = >CWD /"), !folder.isEmpty());
        expectStored(folder.isEmpty() ? 1 : 0, ".");
    }
}

// A server that drops the data connection in the middle and still answers 226 (pyftpdlib and vsftpd
// do): the file is not stored, whatever the reply says.
TEST(UploadWorkerFaults, ASendErrorFailsTheFileWhateverTheReply)
{
    QTemporaryDir folder;
    QFile file(folder.filePath("big.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 16 MiB is far more than the 100000 bytes the peer takes, so plenty is left to send when the
    // connection closes.
    file.write(randomBytes(16 << 20, 3));
    file.close();
    // The script answers one command per expect(), in this order, so a worker that sent one more
    // or one fewer would get the wrong replies. Folder stays empty below, which keeps a CWD out of
    // the sequence.
    ScriptedFtpPeer peer;
    peer.send("220 hello\r\n").expect().send("331 password\r\n").expect().send("230 in\r\n");
    peer.expect().send("257 \"/\"\r\n").expect().send("200 A\r\n").expect().send("200 I\r\n");
    peer.expect().send("200 PORT ok\r\n").expect().send("150 go\r\n");
    // The data connection closes before the 226 goes out, so the worker has both a send error and
    // a success reply to weigh.
    peer.openData("127.0.0.1", 4096).receiveData(100000).closeData().send("226 Transfer complete\r\n");
    hoststruct host;
    host.Name = "Dropping";
    host.Address = "127.0.0.1";
    host.Port = peer.start();
    host.Login = "ana";
    host.Password = "pw";
    UploadWorkers workers;
    Recorder seen(workers);
    const int serial = workers.start(host, {file.fileName()}, file.size());
    ASSERT_TRUE(seen.waitEnded(serial)) << seen.log(serial);
    EXPECT_FALSE(seen.ended[serial]);
    EXPECT_TRUE(seen.lines[serial].contains("Dropping = --->226 Transfer complete")) << seen.log(serial);
    // Any error number is accepted, since a closed connection can show up as a reset or as a
    // broken pipe.
    EXPECT_EQ(seen.lines[serial].filter(QRegularExpression("^Dropping = >Error \\d+ sending$")).size(), 1) << seen.log(serial);
    EXPECT_EQ(seen.lines[serial].filter("transmitted OK").size(), 0) << seen.log(serial);
    // Received commands count from 0, so 6 is the seventh, the one answered with 150.
    EXPECT_EQ(peer.received().value(6), "STOR big.bin");
}

// Closing the registry (the program's exit) cancels and waits for every worker, running or not.
TEST(UploadWorkersExit, StopEndsEveryWorkerWithinItsBound)
{
    const int listening = TcpSocket::listen(*SocketAddress::parse("127.0.0.1"), 4);
    hoststruct silent;
    silent.Name = "Silent";
    silent.Address = "127.0.0.1";
    silent.Port = TcpSocket::localAddress(listening)->port();
    // Held by pointer so that the registry can be destroyed at a chosen point, while the listener
    // is still open.
    auto workers = std::make_unique<UploadWorkers>();
    for (int i = 0; i < 3; ++i)
        workers->start(silent, {}, 0);
    // Gives the workers time to connect and settle into waiting for a greeting, the state from
    // which stop() must get them out.
    QTest::qWait(100);
    QElapsedTimer clock;
    clock.start();
    workers->stop(UploadWorkers::EXIT_WAIT_MS);
    // Staying below the limit shows that the workers ended because they were cancelled, not
    // because the wait ran out.
    EXPECT_LT(clock.elapsed(), UploadWorkers::EXIT_WAIT_MS);
    EXPECT_EQ(workers->runningCount(), 0);
    workers.reset();
    TcpSocket::close(listening);
}
