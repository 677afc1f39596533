// This suite's TFTP engines against the real programs on loopback: our client against tftpd-hpa and
// atftpd, and tftp-hpa and atftp against our server. Every file is checked byte for byte with cmp.
// The 40 MiB file at 512-byte blocks takes the block number past 65535 and back to 0.
#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "IdTrivialFTP.h"
#include "IdTrivialFTPServer.h"
#include "LossyRelay.h"
#include "PeerProcess.h"
#include "TftpPeers.h"

using TftpPeers::Direction;

namespace {

// An exact multiple of 512, so a transfer has to end with an empty block: number 81921, which is
// 16385 once it has wrapped in 16 bits.
constexpr qint64 WRAP_SIZE = 40LL * 1024 * 1024;     // 81920 blocks of 512
// 3146962 bytes in all. At 65464 that is 48 full blocks and 4690 bytes, at 8192 it is 384 and
// 1234, at 1428 it is 2203 and 1078, so none of these sizes wraps the block number.
constexpr qint64 SIZES_SIZE = 3LL * 1024 * 1024 + 1234; // several blocks even at 65464, and a short last one
// 122897 bytes: 87 blocks at 1428 and 241 at 512, enough datagrams for a one in twenty loss to
// show, yet small enough to sit through the resends.
constexpr qint64 LOSSY_SIZE = 120 * 1024 + 17;
const int OTHER_BLOCK_SIZES[] = {1428, 8192, 65464};

// Fills the file from a xorshift generator with a fixed seed, so the bytes repeat from run to run
// and a smaller file is a prefix of a larger one. The ASSERT inside returns from this helper
// alone, which is why it returns void.
void makeFile(const QString &path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray chunk(1 << 20, '\0');
    // Must not be zero: shifts and XORs of zero stay zero, and the file would be all zero bytes.
    // The state also carries over from chunk to chunk, so a block stored in the wrong place shows
    // up as a difference.
    quint32 state = 0x2545F491u;
    for (qint64 written = 0; written < size; written += chunk.size()) {
        for (char &c : chunk) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            c = char(state);
        }
        // The last chunk is cut to what is left: for SIZES_SIZE three chunks of 1 MiB go out whole
        // and the fourth gives 1234 bytes.
        file.write(chunk.constData(), qMin<qint64>(chunk.size(), size - written));
    }
}

// The same bytes, as `cmp` says.
::testing::AssertionResult sameFile(const QString &a, const QString &b)
{
    QProcess cmp;
    // cmp reports a difference on stdout and a file it cannot open on stderr; merged, either text
    // reaches the failure message.
    cmp.setProcessChannelMode(QProcess::MergedChannels);
    cmp.start("cmp", {a, b});
    // Also false when cmp could not be started, so a machine without it fails here and does not
    // pass by accident.
    if (!cmp.waitForFinished(60000))
        return ::testing::AssertionFailure() << "cmp did not finish";
    if (cmp.exitCode() != 0)
        return ::testing::AssertionFailure() << cmp.readAll().toStdString();
    return ::testing::AssertionSuccess();
}

// The test files, made once per process: the real programs and ours read the same ones.
class Files {
public:
    // Built on the first call and kept until the process ends, so the 40 MiB file is generated
    // once and not for each test.
    static Files &instance()
    {
        static Files files;
        return files;
    }
    QString wrap() const { return m_dir.filePath("wrap.bin"); }
    QString sizes() const { return m_dir.filePath("sizes.bin"); }
    QString lossy() const { return m_dir.filePath("lossy.bin"); }

private:
    Files()
    {
        makeFile(wrap(), WRAP_SIZE);
        makeFile(sizes(), SIZES_SIZE);
        makeFile(lossy(), LOSSY_SIZE);
    }
    QTemporaryDir m_dir;
};

// A folder served by one side, and a folder for what the other side keeps.
class InteropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_served.isValid() && m_local.isValid());
        // Makes the files before a transfer begins, so that generating them does not eat into its
        // time limits.
        Files::instance();
    }
    QString served(const QString &name) const { return m_served.filePath(name); }
    QString local(const QString &name) const { return m_local.filePath(name); }
    // QFile::copy does not overwrite, so a name can be served once per test; bothWays puts the
    // block size in its names for this reason.
    void serve(const QString &source, const QString &name) { ASSERT_TRUE(QFile::copy(source, served(name))); }

    QTemporaryDir m_served;
    QTemporaryDir m_local;
};

// ---- our client against a real server ----------------------------------------------------------

class OurClientTest : public InteropTest {
protected:
    using Start = std::function<QString(PeerProcess &, const QString &, quint16)>;

    // Called at the end of a derived SetUp. GTEST_SKIP and ASSERT return from this function only,
    // but googletest then leaves out the test body, so a test never runs without its server.
    void startServer(Start start, const QString &missing)
    {
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        m_port = PeerProcess::freePort(PeerProcess::Protocol::Udp);
        const QString error = start(m_peer, m_served.path(), m_port);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        m_client.setHost("127.0.0.1");
        m_client.setPort(m_port);
        m_client.setReceiveTimeout(2000);
    }

    // A get into the local folder, then a put back into the served one. The comparisons are
    // EXPECTs, so the put is tried even when the get came out wrong.
    void bothWays(const QString &source, int blockSize)
    {
        SCOPED_TRACE(QString("blksize %1").arg(blockSize).toStdString());
        const QString name = QString("get-%1.bin").arg(blockSize);
        serve(source, name);
        m_client.setRequestedBlockSize(blockSize);
        m_client.Download(name, local(name));
        // The four bytes are the opcode and block number ahead of the data: 1428 gives 1432. A
        // server that ignored the option would leave 516, and the transfer would still succeed, so
        // cmp alone would not notice.
        EXPECT_EQ(m_client.BufferSize(), blockSize + 4) << "the server agreed to the block size";
        EXPECT_TRUE(sameFile(source, local(name)));
        const QString back = QString("put-%1.bin").arg(blockSize);
        m_client.Upload(source, back);
        EXPECT_TRUE(sameFile(source, served(back)));
    }

    PeerProcess m_peer;
    quint16 m_port = 0;
    TIdTrivialFTP m_client;
};

class OurClientAndTftpdHpa : public OurClientTest {
protected:
    void SetUp() override
    {
        OurClientTest::SetUp();
        // The lambda settles on the three-argument call, since startTftpdHpa also accepts extra
        // options, as LossAndDuplication passes below.
        startServer([](PeerProcess &peer, const QString &folder, quint16 port) { return TftpPeers::startTftpdHpa(peer, folder, port); },
                    TftpPeers::tftpdHpaMissing());
    }
};

class OurClientAndAtftpd : public OurClientTest {
protected:
    void SetUp() override
    {
        OurClientTest::SetUp();
        startServer(TftpPeers::startAtftpd, TftpPeers::atftpdMissing());
    }
};

TEST_F(OurClientAndTftpdHpa, WrapAt512BothWays)
{
    bothWays(Files::instance().wrap(), 512);
}

TEST_F(OurClientAndTftpdHpa, OtherBlockSizesBothWays)
{
    for (int blockSize : OTHER_BLOCK_SIZES)
        bothWays(Files::instance().sizes(), blockSize);
}

TEST_F(OurClientAndTftpdHpa, ErrorAnswerKeepsTheLocalFile)
{
    QFile keep(local("keep.bin"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("mine");
    // Closed so that "mine" is on disk before the download is given the same path.
    keep.close();
    EXPECT_THROW(m_client.Download("no-such-file", local("keep.bin")), EIdTFTPFileNotFound);
    ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
    EXPECT_EQ(keep.readAll(), "mine");
}

TEST_F(OurClientAndTftpdHpa, LossAndDuplication)
{
    // A second tftpd-hpa that resends after 100 ms instead of a second, behind a relay that loses
    // and repeats one datagram in twenty each way.
    PeerProcess quick;
    const quint16 port = PeerProcess::freePort(PeerProcess::Protocol::Udp);
    const QString error = TftpPeers::startTftpdHpa(quick, m_served.path(), port, {"-T", "100000"});
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    LossyRelay relay(port, 0.05, 0.05, 20240611);
    // The client talks to the relay from here on; the server started by SetUp stays idle, though
    // it serves the same folder.
    m_client.setPort(relay.port());
    m_client.setReceiveTimeout(100);
    bothWays(Files::instance().lossy(), 1428);
    // Without these two checks the test would also pass on a relay that had let everything through
    // untouched.
    EXPECT_GT(relay.dropped(), 0);
    EXPECT_GT(relay.duplicated(), 0);
}

TEST_F(OurClientAndAtftpd, WrapAt512BothWays)
{
    bothWays(Files::instance().wrap(), 512);
}

TEST_F(OurClientAndAtftpd, OtherBlockSizesBothWays)
{
    for (int blockSize : OTHER_BLOCK_SIZES)
        bothWays(Files::instance().sizes(), blockSize);
}

// ---- a real client against our server ----------------------------------------------------------

class RealClientTest : public InteropTest {
protected:
    void SetUp() override
    {
        InteropTest::SetUp();
        m_server.setBindAddress("127.0.0.1");
        // Port 0 lets the system pick a free one, so boundPort() has its answer only after
        // setActive(true).
        m_server.setDefaultPort(0);
        m_server.setBaseFolder(m_served.path());
        m_server.setTransferTimeout(100); // the server mends losses fast; the clients wait seconds
        ASSERT_TRUE(m_server.setActive(true)) << m_server.errorString().toStdString();
    }

    using Run = QString (*)(Direction, quint16, const QString &, const QString &, int, int);

    // The client programs come as a function returning an empty string on success. The port is a
    // parameter so that a relay can be put in front of the server. A failed run ends the helper,
    // as there may be no file to compare.
    void bothWays(Run run, quint16 port, const QString &source, int blockSize)
    {
        SCOPED_TRACE(QString("blksize %1").arg(blockSize).toStdString());
        const QString name = QString("get-%1.bin").arg(blockSize);
        serve(source, name);
        QString error = run(Direction::Get, port, name, local(name), blockSize, 120000);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_TRUE(sameFile(source, local(name)));
        const QString back = QString("put-%1.bin").arg(blockSize);
        // The remote name comes before the local file in both directions, so the put names its
        // target first and its source second.
        error = run(Direction::Put, port, back, source, blockSize, 120000);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_TRUE(sameFile(source, served(back)));
    }

    // Gives runTftpHpa the shape of Run by dropping the block size, which then serves only to name
    // the files.
    static QString tftpHpa(Direction direction, quint16 port, const QString &remote, const QString &localFile, int, int timeoutMs)
    {
        return TftpPeers::runTftpHpa(direction, port, remote, localFile, timeoutMs);
    }

    TIdTrivialFTPServer m_server;
};

class TftpHpaAndOurServer : public RealClientTest {
protected:
    void SetUp() override
    {
        // Checked before the base SetUp, so no server is started for a client that is not
        // installed.
        if (const QString missing = TftpPeers::tftpHpaMissing(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        RealClientTest::SetUp();
    }
};

class AtftpAndOurServer : public RealClientTest {
protected:
    void SetUp() override
    {
        if (const QString missing = TftpPeers::atftpMissing(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        RealClientTest::SetUp();
    }
};

// tftp-hpa asks for no options: its blocks are always 512 bytes.
TEST_F(TftpHpaAndOurServer, WrapAt512BothWays)
{
    bothWays(tftpHpa, m_server.boundPort(), Files::instance().wrap(), 512);
}

// Does not use bothWays, because the get and the put need relays with different losses.
TEST_F(TftpHpaAndOurServer, LossAndDuplication)
{
    const QString source = Files::instance().lossy();
    serve(source, "get.bin");
    {
        LossyRelay relay(m_server.boundPort(), 0.05, 0.05, 7);
        const QString error = TftpPeers::runTftpHpa(Direction::Get, relay.port(), "get.bin", local("get.bin"), 120000);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_TRUE(sameFile(source, local("get.bin")));
        EXPECT_GT(relay.dropped(), 0);
    }
    // tftp-hpa resends a lost DATA block only after five seconds of its own, and our server gives up
    // before that (three tries): so only our ACKs are lost here, which our server must mend itself.
    LossyRelay relay(m_server.boundPort(), 0.0, 0.05, 0.05, 7);
    // With four numbers the relay takes a loss for each direction: none towards the server, one in
    // twenty towards the client.
    const QString error = TftpPeers::runTftpHpa(Direction::Put, relay.port(), "put.bin", source, 120000);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(sameFile(source, served("put.bin")));
    EXPECT_GT(relay.dropped(), 0);
    EXPECT_GT(relay.duplicated(), 0);
}

TEST_F(AtftpAndOurServer, WrapAt512BothWays)
{
    bothWays(TftpPeers::runAtftp, m_server.boundPort(), Files::instance().wrap(), 512);
}

TEST_F(AtftpAndOurServer, OtherBlockSizesBothWays)
{
    for (int blockSize : OTHER_BLOCK_SIZES)
        bothWays(TftpPeers::runAtftp, m_server.boundPort(), Files::instance().sizes(), blockSize);
}

TEST_F(AtftpAndOurServer, LossAndDuplication)
{
    LossyRelay relay(m_server.boundPort(), 0.05, 0.05, 11);
    // One relay carries both directions here, so the counts below cover the get and the put
    // together.
    bothWays(TftpPeers::runAtftp, relay.port(), Files::instance().lossy(), 1428);
    EXPECT_GT(relay.dropped(), 0);
    EXPECT_GT(relay.duplicated(), 0);
}

} // namespace
