// The control-connection engine against real FTP servers on loopback: pyftpdlib (unprivileged) and
// vsftpd (as root, on 127.0.0.3).
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>

#include "EngineLog.h"
#include "EngineSessions.h"
#include <QCoro/QCoroTask>

#include "FtpEngine.h"
#include "FtpPeers.h"
#include "SocketWaiter.h"
#include "TcpSocket.h"
#include "TestFiles.h"

namespace {

// LIST over an active data connection: PORT, LIST, accept, the data until the server closes, the
// closing reply. Returns the listing, or nothing when a step failed.
std::optional<QByteArray> list(FtpEngine &engine, int control, const QByteArray &folder)
{
    // getListenSocket also sends PORT, so the server knows where to connect before it is given
    // LIST.
    const int listening = QCoro::waitFor(engine.getListenSocket(control));
    if (listening < 0)
        return std::nullopt;
    FtpReply reply;
    // The || chain keeps the order and stops at the first failure: LIST is not sent if TYPE fails.
    // A 1xx reply announces the data connection; after any other code there would be nothing to
    // accept.
    if (!QCoro::waitFor(engine.fesTYPE(control, 'A')) || !QCoro::waitFor(engine.exchange(control, "LIST " + folder, reply)) || !reply.is('1'))
        return std::nullopt;
    const int data = QCoro::waitFor(engine.AcceptaSocket(listening));
    if (data < 0)
        return std::nullopt;
    // The listing carries no length: the server marks its end by closing the data connection.
    const QByteArray listing = readUntilClosed(engine, data);
    engine.closeSocket(data);
    // The second reply to LIST, sent once the transfer is over. It has to be read here, or it
    // would still be due when the caller sends its next command.
    if (!QCoro::waitFor(engine.LlegirResposta(control, reply)) || !reply.is('2'))
        return std::nullopt;
    return listing;
}

// GoogleTest builds a new fixture for every test, so each gets a server and a folder of its own
// and may rename or delete files without disturbing the others.
class PyftpdlibServer : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on m_port.
    // The files are written before the server starts and are there from its first answer on.
    void SetUp() override
    {
        QDir(m_folder.path()).mkdir("sub");
        writeFile(m_folder.filePath("old.txt"), "hello\n");
        const QString error = FtpPeers::startPyftpdlib(m_server, m_folder.path(), &m_port, "tester", "s3cret!");
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    // Members are destroyed in reverse order, so the server object goes before the folder it
    // serves. Keep this one declared first.
    QTemporaryDir m_folder;
    PeerProcess m_server;
    quint16 m_port = 0;
};

} // namespace

TEST_F(PyftpdlibServer, CommandsAndDataConnection)
{
    FtpEngine engine;
    EngineLog log(engine);
    const int socket = logIn(engine, m_port, "127.0.0.1", "tester", "s3cret!");
    ASSERT_GE(socket, 0) << log.lines.join('\n').toStdString();
    EXPECT_TRUE(log.lines.contains(">PASS *******"));
    // The whole log is searched, not just the PASS line, so the password may not turn up in any
    // other message either.
    EXPECT_FALSE(log.lines.join('\n').contains("s3cret"));

    QByteArray text;
    EXPECT_TRUE(QCoro::waitFor(engine.fesSYST(socket, &text)));
    EXPECT_TRUE(text.startsWith("215"));
    EXPECT_TRUE(QCoro::waitFor(engine.fesPWD(socket, &text)));
    EXPECT_EQ(text, "/");
    EXPECT_TRUE(QCoro::waitFor(engine.fesMKD(socket, "made")));
    EXPECT_TRUE(QCoro::waitFor(engine.fesCWD(socket, "/made")));
    EXPECT_TRUE(QCoro::waitFor(engine.fesPWD(socket, &text)));
    EXPECT_EQ(text, "/made");
    // Back to "/", which the relative names below depend on: old.txt lies there. The failed CWD
    // that follows must leave the current folder as it is.
    EXPECT_TRUE(QCoro::waitFor(engine.fesCDUP(socket)));
    EXPECT_FALSE(QCoro::waitFor(engine.fesCWD(socket, "/missing")));
    EXPECT_TRUE(QCoro::waitFor(engine.fesRENAME(socket, "old.txt", "renamed.txt")));
    // The same source again: old.txt has just been renamed, so the server has no such file to
    // offer.
    EXPECT_FALSE(QCoro::waitFor(engine.fesRENAME(socket, "old.txt", "again.txt")));
    EXPECT_TRUE(QFile::exists(m_folder.filePath("renamed.txt")));

    const std::optional<QByteArray> listing = list(engine, socket, "/");
    ASSERT_TRUE(listing.has_value()) << log.lines.join('\n').toStdString();
    EXPECT_TRUE(listing->contains("renamed.txt"));
    EXPECT_TRUE(listing->contains("made"));

    EXPECT_TRUE(QCoro::waitFor(engine.fesDELETEFILE(socket, "renamed.txt")));
    EXPECT_TRUE(QCoro::waitFor(engine.fesRMD(socket, "made")));
    EXPECT_FALSE(QFile::exists(m_folder.filePath("renamed.txt")));
    // The folder is already gone, so the second removal must report failure.
    EXPECT_FALSE(QCoro::waitFor(engine.fesRMD(socket, "made")));
    EXPECT_TRUE(QCoro::waitFor(engine.fesQUIT(socket)));
    EXPECT_FALSE(TcpSocket::isOpen(socket));
    // `closed` records connections that were lost. A QUIT that the server accepts closes the
    // socket without counting as one.
    EXPECT_EQ(log.closed.size(), 0);
}

TEST_F(PyftpdlibServer, TimeOutAndAbort)
{
    FtpEngine engine;
    engine.setTimeouts(5, 5, 1);
    EngineLog log(engine);
    const int socket = logIn(engine, m_port, "127.0.0.1", "tester", "s3cret!");
    ASSERT_GE(socket, 0);
    FtpReply reply;
    EXPECT_FALSE(QCoro::waitFor(engine.LlegirResposta(socket, reply))); // nothing more is coming
    EXPECT_TRUE(engine.timedOut());
    EXPECT_EQ(log.lines.last(), ">ERROR: Timeout");

    // The time-out left the engine cancelled. It is cleared first so that the next wait ends
    // through the abort and nothing else; at 50 ms the abort comes well before the limit.
    engine.clearCancel();
    QTimer::singleShot(50, [&] { engine.abort(); });
    // 0 means that no event came. timedOut() was true a moment ago and must be false after this,
    // or an abort would be mistaken for a time-out.
    EXPECT_EQ(QCoro::waitFor(engine.EsperaWSA(socket, SocketEvent::Read)), 0);
    EXPECT_FALSE(engine.timedOut());
    EXPECT_FALSE(QCoro::waitFor(engine.fesCDUP(socket))); // cancelled until the next piece of work clears it

    engine.clearCancel();
    // Neither of the two broken waits belonged to a command, so no late reply is due and the next
    // line from the server is the answer to NOOP.
    EXPECT_TRUE(QCoro::waitFor(engine.exchange(socket, "NOOP", reply)));
    EXPECT_TRUE(reply.is('2'));
    EXPECT_TRUE(QCoro::waitFor(engine.fesQUIT(socket)));
}

// The upload workers' engine: the same routines, waiting in the event loop of a thread of its own,
// and cancelled from the user-interface thread.
TEST_F(PyftpdlibServer, EngineInAWorkerThread)
{
    std::mutex mutex;
    QStringList lines;
    // Plain variables, without the mutex: the worker writes them, and this thread reads them only
    // after wait() has seen the worker end.
    bool loggedIn = false;
    bool waitCancelled = false;
    std::atomic<FtpEngine *> waiting {nullptr}; // set once the worker is suspended in its last wait
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // Created inside the thread function, so the engine and its event handling belong to the
        // worker thread.
        FtpEngine engine;
        // Connected without a receiver object, so the lambda runs directly in the thread that
        // emits, here the worker.
        QObject::connect(&engine, &FtpEngine::logLine, [&](const QString &line) {
            std::lock_guard<std::mutex> lock(mutex);
            lines << line;
        });
        const int socket = logIn(engine, m_port, "127.0.0.1", "tester", "s3cret!");
        QByteArray folder;
        loggedIn = socket >= 0 && QCoro::waitFor(engine.fesPWD(socket, &folder)) && folder == "/";
        // Connected after the login and PWD, whose own waits would otherwise set `waiting` too
        // early.
        QObject::connect(&engine.waiter(), &SocketWaiter::waitStarted, [&] { waiting = &engine; });
        FtpReply reply;
        engine.setTimeouts(0, 0, 0);
        // No command is outstanding, so the server owes nothing that could complete this read.
        waitCancelled = !QCoro::waitFor(engine.LlegirResposta(socket, reply)) && engine.isCancelled();
        waiting = nullptr;
    }));
    worker->start();
    // Aborted only once its wait is under way: an abort before the wait would pass the test too.
    QElapsedTimer clock;
    clock.start();
    // Three ways out: the wait has begun, the worker has already ended, or ten seconds have
    // passed. Without isFinished() a worker that ended early would cost the full ten seconds.
    while (!waiting && !worker->isFinished() && clock.elapsed() < 10000)
        QThread::msleep(1);
    FtpEngine *engine = waiting.load();
    ASSERT_TRUE(engine) << "the worker never waited: " << lines.join('\n').toStdString();
    engine->abort();
    // Joins the worker before its results are read and before the local variables it captured by
    // reference go away.
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_TRUE(loggedIn) << lines.join('\n').toStdString();
    EXPECT_TRUE(waitCancelled);
}

TEST(VsftpdServer, AnonymousSessionWithDataConnection)
{
    QTemporaryDir root;
    QTemporaryDir config;
    // QTemporaryDir makes a folder that only its owner can enter. The server's anonymous user
    // needs to read and traverse it, so group and others get those rights, but not the right to
    // write.
    QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                           | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QDir(root.path()).mkdir("pub");
    writeFile(root.filePath("pub/readme.txt"), "read me\n");
    PeerProcess server;
    quint16 port = 0;
    QString skip;
    const QString error = FtpPeers::startVsftpd(server, "127.0.0.3", root.path(), config.path(), &port, &skip);
    // Looked at before `error`: a machine that cannot run this server skips the test and does not
    // fail it.
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    FtpEngine engine;
    EngineLog log(engine);
    const int socket = logIn(engine, port, "127.0.0.3", "anonymous", "tester@example.com");
    ASSERT_GE(socket, 0) << log.lines.join('\n').toStdString();
    QByteArray text;
    EXPECT_TRUE(QCoro::waitFor(engine.fesSYST(socket, &text)));
    // Also sets up the listing below, which passes an empty folder name and so gets the current
    // folder, /pub.
    EXPECT_TRUE(QCoro::waitFor(engine.fesCWD(socket, "/pub")));
    EXPECT_TRUE(QCoro::waitFor(engine.fesPWD(socket, &text)));
    EXPECT_EQ(text, "/pub");
    EXPECT_FALSE(QCoro::waitFor(engine.fesMKD(socket, "nope"))); // a read-only server
    // The data connection comes from the server's own address, 127.0.0.3, and is accepted.
    const std::optional<QByteArray> listing = list(engine, socket, "");
    ASSERT_TRUE(listing.has_value()) << log.lines.join('\n').toStdString();
    EXPECT_TRUE(listing->contains("readme.txt"));
    // The counterpart of DataConnectionAcceptsOnlyTheServer: the caller is compared with the
    // address of this server, not with a fixed 127.0.0.1.
    EXPECT_TRUE(log.lines.filter("Refused a data connection").isEmpty());
    EXPECT_TRUE(QCoro::waitFor(engine.fesQUIT(socket)));
}
