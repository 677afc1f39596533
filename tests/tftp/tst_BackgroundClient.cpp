// The client engine on its worker thread, as the TFTP client window runs it, against this suite's
// server on loopback and against a server that never answers.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "BackgroundClient.h"
#include "IdTrivialFTPServer.h"
#include "ScriptedTftpPeer.h"
#include "TftpTestData.h"

using Tftp::BackgroundClient;

namespace {

// What a client reported, in the order it came.
struct Reports {
    // Both lambdas capture this and are connected without a context object, so they run directly
    // in the emitting thread and stay connected until the client is destroyed. The object must not
    // be copied or moved, and its unlocked vectors rely on the signals being emitted in the test's
    // own thread.
    explicit Reports(BackgroundClient &client)
    {
        QObject::connect(&client, &BackgroundClient::work, [this](qint64 bytes) { work.push_back(bytes); });
        QObject::connect(&client, &BackgroundClient::workEnd, [this](const BackgroundClient::Outcome &outcome) {
            ends.push_back(outcome);
        });
    }
    std::vector<qint64> work;
    std::vector<BackgroundClient::Outcome> ends;
};

class BackgroundClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server.setBindAddress("127.0.0.1");
        // Port 0 lets the system pick a free port, so the client can be given its port only after
        // setActive has bound one.
        m_server.setDefaultPort(0);
        m_server.setBaseFolder(m_served.path());
        ASSERT_TRUE(m_server.setActive(true)) << m_server.errorString().toStdString();
        m_client.setHost("127.0.0.1");
        m_client.setPort(m_server.boundPort());
        m_client.setReceiveTimeout(1000);
    }
    QByteArray read(const QString &path) const
    {
        QFile file(path);
        // An unreadable file gives a marker instead of an empty array, so a missing file cannot
        // pass for an empty one in a comparison.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    void write(const QString &path, const QByteArray &data) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    QTemporaryDir m_served;
    QTemporaryDir m_local;
    TIdTrivialFTPServer m_server;
    // Declared after the server and the folders, the client is destroyed first, while what its
    // worker may still use exists.
    BackgroundClient m_client;
};

} // namespace

TEST_F(BackgroundClientTest, GetsAndPutsWithThrottledProgress)
{
    // 4 MiB in blocks of 512 bytes makes 8192 full blocks; as TFTP ends a transfer with a short
    // block, an empty one has to follow.
    const QByteArray file = pattern(4 * 1024 * 1024);
    write(m_served.filePath("big.bin"), file);
    Reports reports(m_client);
    m_client.setRequestedBlockSize(512); // many blocks, so that progress is due several times
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(m_client.Download("big.bin", m_local.filePath("got.bin")));
    EXPECT_TRUE(m_client.busy());
    EXPECT_FALSE(m_client.Download("big.bin", m_local.filePath("again.bin"))) << "one transfer at a time";
    ASSERT_TRUE(waitFor([&] { return !reports.ends.empty(); }, 60000));
    const qint64 elapsed = clock.elapsed();
    EXPECT_FALSE(m_client.busy());
    // This reference points into the vector, and the upload's push_back may move its elements, so
    // it is used only before the second transfer starts.
    const BackgroundClient::Outcome &got = reports.ends.front();
    EXPECT_TRUE(got.success) << got.error.toStdString();
    EXPECT_EQ(got.bytes, file.size());
    EXPECT_EQ(read(m_local.filePath("got.bin")), file);
    EXPECT_FALSE(QFile::exists(m_local.filePath("again.bin")));
    // The added 1 covers the report that may come before a full interval has passed: with an
    // interval of 100 ms, a transfer of 950 ms may report 950 / 100 + 1 = 10 times.
    EXPECT_LE(qint64(reports.work.size()), elapsed / BackgroundClient::PROGRESS_INTERVAL_MS + 1) << "at most ten a second";
    EXPECT_TRUE(std::is_sorted(reports.work.begin(), reports.work.end()));

    m_client.setRequestedBlockSize(8192);
    ASSERT_TRUE(m_client.Upload(m_local.filePath("got.bin"), "back.bin"));
    ASSERT_TRUE(waitFor([&] { return reports.ends.size() == 2; }, 60000));
    EXPECT_TRUE(reports.ends.back().success) << reports.ends.back().error.toStdString();
    EXPECT_EQ(read(m_served.filePath("back.bin")), file);
}

TEST_F(BackgroundClientTest, FailureIsReportedWithItsText)
{
    Reports reports(m_client);
    ASSERT_TRUE(m_client.Download("none.bin", m_local.filePath("none.bin")));
    ASSERT_TRUE(waitFor([&] { return !reports.ends.empty(); }));
    EXPECT_FALSE(reports.ends[0].success);
    EXPECT_FALSE(reports.ends[0].cancelled);
    EXPECT_EQ(reports.ends[0].error.toStdString(), "Cannot open file \"none.bin\": No such file or directory");
}

TEST(BackgroundClientCancel, EndsAtOnceEvenBeforeTheWorkerHasBegun)
{
    ScriptedTftpPeer silent; // takes the request and never answers
    BackgroundClient client;
    client.setHost("127.0.0.1");
    client.setPort(silent.listeningPort());
    // A minute is far above both limits checked below, so an end within them cannot come from the
    // time-out running out.
    client.setReceiveTimeout(60000);
    Reports reports(client);
    QTemporaryDir local;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(client.Download("f", local.filePath("f")));
    client.Cancel();
    ASSERT_TRUE(waitFor([&] { return !reports.ends.empty(); }));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(reports.ends[0].cancelled);
    EXPECT_FALSE(reports.ends[0].success);

    // Destroyed while its worker waits for the server: it stops and joins at once.
    auto waiting = std::make_unique<BackgroundClient>();
    waiting->setHost("127.0.0.1");
    waiting->setPort(silent.listeningPort());
    waiting->setReceiveTimeout(60000);
    ASSERT_TRUE(waiting->Download("f", local.filePath("g")));
    EXPECT_EQ(silent.receiveRequest().opcode, Tftp::RRQ);
    clock.restart();
    waiting.reset();
    // Had the destructor waited for the worker's receive to expire, this would take up to the full
    // 60 seconds.
    EXPECT_LT(clock.elapsed(), 2000);
    QCoreApplication::processEvents(); // its end, posted on the way out, goes nowhere
    EXPECT_FALSE(QFile::exists(local.filePath("g")));
}
