// The server engine on loopback: against this suite's client, and against a client the test plays
// datagram by datagram for the protocol's corners.
#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

#include <QCoreApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "IdTrivialFTP.h"
#include "IdTrivialFTPServer.h"
#include "Packet.h"
#include "UdpSocket.h"
#include "TftpTestData.h"

using Tftp::Packet;

namespace {

// A client the test plays: sends requests to the server and reads what comes back.
class RawClient {
public:
    explicit RawClient(std::uint16_t serverPort)
        : m_server {UdpEndpoint::LOOPBACK, serverPort}
    {
        m_socket.open(UdpEndpoint::LOOPBACK);
    }
    void request(std::uint16_t opcode, const QByteArray &name, const QByteArray &mode = "octet",
                 const QVector<Packet::Option> &options = {})
    {
        m_socket.sendTo(Packet::request(opcode, name, mode, options), m_server);
    }
    // Goes to the listening port, for datagrams that belong to no transfer; those of a running
    // transfer have to go through send().
    void sendToServerPort(const QByteArray &datagram) { m_socket.sendTo(datagram, m_server); }
    void send(const QByteArray &datagram) { m_socket.sendTo(datagram, m_transfer); } // to the transfer's port
    // A time-out gives a default Packet, whose opcode is 0, and leaves from() at the sender of the
    // datagram before it.
    Packet receive(int timeoutMs = 3000)
    {
        UdpEndpoint from;
        if (m_socket.receive(timeoutMs, m_datagram, from) != UdpSocket::Wait::Datagram)
            return Packet {};
        m_from = from;
        // The server runs each transfer from a port of its own, learned here from its first reply.
        // A refusal comes from the listening port and must not be taken for a transfer.
        if (from != m_server)
            m_transfer = from;
        return Packet::parse(m_datagram);
    }
    UdpEndpoint from() const { return m_from; }
    std::uint16_t port() const { return m_socket.localEndpoint().port; }

private:
    UdpSocket m_socket;
    UdpEndpoint m_server;
    UdpEndpoint m_transfer;
    UdpEndpoint m_from;
    QByteArray m_datagram;
};

// Runs `work` on a thread in a network namespace of its own whose loopback holds back, for ever,
// every datagram sent from UDP port `heldPort`: a socket sending from there soon finds its send
// queue full (EAGAIN). Threads that `work` starts stay in the namespace. Returns why not, if not.
QString withHeldReplies(std::uint16_t heldPort, const std::function<void()> &work)
{
    // Being unable to set this up is handed back as text and not as a failure, so the test can be
    // skipped where the rights or the tools are missing.
    if (::geteuid() != 0)
        return "needs root to make a network namespace";
    QString whyNot;
    // unshare changes the network of the calling thread alone, so a thread made for the purpose
    // keeps the rest of the test program in its usual one.
    std::thread worker([&] {
        if (::unshare(CLONE_NEWNET) != 0) {
            whyNot = "unshare(CLONE_NEWNET) failed";
            return;
        }
        // Traffic goes to class 1:10 at 10 Gbit/s by default. The filter moves datagrams with the
        // held source port to class 1:20, where 8 bits a second lets through about one byte a
        // second. The long pfifo makes the surplus wait: dropped datagrams would free the send
        // queue that is meant to fill.
        const QString commands = QString(
            "ip link set lo up && tc qdisc add dev lo root handle 1: htb default 10"
            " && tc class add dev lo parent 1: classid 1:10 htb rate 10gbit"
            " && tc class add dev lo parent 1: classid 1:20 htb rate 8bit ceil 8bit burst 1 cburst 1"
            " && tc qdisc add dev lo parent 1:20 handle 20: pfifo limit 100000"
            " && tc filter add dev lo parent 1: protocol ip u32 match ip sport %1 0xffff flowid 1:20").arg(heldPort);
        // The shell is started from this thread and so works in the new namespace. The parentheses
        // make the redirection cover the whole chain of commands.
        if (std::system(("(" + commands + ") >/dev/null 2>&1").toLocal8Bit().constData()) != 0) {
            whyNot = "needs ip(8) and tc(8) with the htb scheduler";
            return;
        }
        work();
    });
    // whyNot is written by the worker without a lock, so it may be read only after this join.
    worker.join();
    return whyNot;
}

// Bytes waiting in the send queue of this thread's UDP socket on `port`.
int sendQueueBytes(std::uint16_t port)
{
    // The table depends on the network namespace, and /proc/net would show that of the process's
    // main thread; thread-self gives the caller's own.
    QFile table("/proc/thread-self/net/udp");
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    // The table writes ports as four upper-case hex digits: 6969 becomes 1B39, and 69 would become
    // 0045.
    const QByteArray local = QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // The second column is the local address with its port, the fifth the send and receive
        // queues in hex, joined by a colon: 00025800:00000000 means 153600 bytes waiting to be
        // sent. The size check skips the empty piece after the last line feed, and the heading has
        // no port to match.
        if (fields.size() > 4 && fields[1].endsWith(":" + local))
            return fields[4].split(':').value(0).toInt(nullptr, 16);
    }
    return -1;
}

// One call of the completion handler, with the thread it ran on noted inside the call, since that
// cannot be found out afterwards.
struct Completion {
    bool success = false;
    TPeerInfo peer;
    bool write = false;
    bool hadStream = false;
    bool onOwnerThread = false;
};

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("base/sub"));
        // Ends in a slash because names are appended to it directly, both to reach the files and
        // to build the full paths expected in logs and events.
        m_base = m_dir.filePath("base") + "/";
        m_server.setBindAddress("127.0.0.1");
        m_server.setDefaultPort(0);
        m_server.setBaseFolder(m_base);
        m_server.setTransferTimeout(200);
        // Called from the server's threads while a test may be reading the list, hence the lock
        // here and in status().
        m_server.setOnStatus([this](TIdTrivialFTPServer &, const QString &text) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_status << text;
        });
        // There is no lock here because the report is expected on the thread that owns the server,
        // the same one that reads the list; onOwnerThread records whether that holds.
        m_server.setOnTransferComplete([this](TIdTrivialFTPServer &, bool success, const TPeerInfo &peer, QIODevice *stream, bool write) {
            m_completions.push_back({success, peer, write, stream != nullptr, QThread::currentThread() == qApp->thread()});
        });
        ASSERT_TRUE(m_server.setActive(true)) << m_server.errorString().toStdString();
        m_client.setHost("127.0.0.1");
        m_client.setPort(m_server.boundPort());
        // Short, so that the client's dally after each download is short too.
        m_client.setReceiveTimeout(250);
    }
    // Stopped before the members its events write to are destroyed.
    void TearDown() override { m_server.setActive(false); }
    // The server's threads read its settings: they change only while it is stopped.
    void restartWith(const std::function<void()> &configure)
    {
        m_server.setActive(false);
        configure();
        ASSERT_TRUE(m_server.setActive(true)) << m_server.errorString().toStdString();
        // With port 0 each start may bind a different port, so the client has to be pointed at the
        // new one.
        m_client.setPort(m_server.boundPort());
    }
    void writeServed(const QString &name, const QByteArray &data)
    {
        QFile file(m_base + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    QByteArray readServed(const QString &name) const
    {
        QFile file(m_base + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    QStringList status()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A list of its own: a shared one would be let go here unlocked while the listener appends.
        return QStringList(m_status.cbegin(), m_status.cend());
    }

    QTemporaryDir m_dir;
    QString m_base;
    TIdTrivialFTPServer m_server;
    TIdTrivialFTP m_client;
    std::mutex m_mutex;
    QStringList m_status;
    std::vector<Completion> m_completions;
};

} // namespace

TEST_F(ServerTest, ServesOurClientBothWays)
{
    struct Case {
        int size;
        int blockSize;
    };
    // Sizes at the edges of the block rule: 0 is one empty block; 512 at 512 is a full block and
    // an empty one; 1000 is 512 + 488; 70000 at 1428 is 49 full blocks and 28 bytes; 65464 * 2 + 1
    // leaves a last block of one byte at the largest size; 3000 at 100 falls back to 512 and takes
    // six blocks.
    const Case cases[] = {{0, 512}, {512, 512}, {1000, 512}, {70000, 1428}, {65464 * 2 + 1, 65464}, {3000, 100}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 bytes at %2").arg(c.size).arg(c.blockSize).toStdString());
        const QByteArray file = pattern(c.size);
        writeServed("get.bin", file);
        m_client.setRequestedBlockSize(c.blockSize);
        QBuffer got;
        got.open(QIODevice::WriteOnly);
        m_client.Download("get.bin", got);
        EXPECT_EQ(got.data(), file);
        // Asked below 512, the server declines the option and the client follows.
        EXPECT_EQ(m_client.BufferSize(), qMax(512, c.blockSize) + 4);

        QBuffer put;
        put.setData(file);
        put.open(QIODevice::ReadOnly);
        // The back slash in the name has to be taken as a folder separator, as the file is then
        // looked for inside sub.
        m_client.Upload(put, "sub\\put.bin");
        // In place before the last ACK went out, while the server still dallies.
        EXPECT_EQ(readServed("sub/put.bin"), file);
    }
    // The reports are posted to this thread and arrive while it waits here: six cases, each with a
    // download and an upload, make twelve.
    EXPECT_TRUE(waitFor([&] { return m_completions.size() == std::size(cases) * 2; }));
    int writes = 0;
    for (const Completion &done : m_completions) {
        writes += done.write ? 1 : 0;
        EXPECT_TRUE(done.success);
        EXPECT_TRUE(done.onOwnerThread);
        EXPECT_FALSE(done.hadStream) << "the server opened the file itself";
        EXPECT_EQ(done.peer.PeerAddress, "127.0.0.1");
    }
    EXPECT_EQ(writes, int(std::size(cases)));
    // All rounds upload to the same name, so exactly one file may remain; a temporary, even a
    // hidden one, would make it two.
    EXPECT_TRUE(QDir(m_base + "sub").entryList(QDir::Hidden | QDir::Files).size() == 1) << "no temporary left";
}

TEST_F(ServerTest, NetasciiConvertsLineEndsBothWays)
{
    writeServed("text.txt", "one\ntwo\r\n");
    RawClient raw(m_server.boundPort());
    raw.request(Tftp::RRQ, "text.txt", "NetAscii");
    const Packet data = raw.receive();
    // Each byte is converted by itself: LF becomes CR LF and CR becomes CR NUL, so the CR LF in
    // the file turns into CR NUL CR LF. The length is given because the text contains a NUL, at
    // which a plain literal would be cut off.
    EXPECT_EQ(data.payload, QByteArray("one\r\ntwo\r\0\r\n", 12));
    raw.send(Packet::ack(1));

    RawClient writer(m_server.boundPort());
    writer.request(Tftp::WRQ, "back.txt", "netascii");
    ASSERT_EQ(writer.receive().block, 0);
    // The way back: CR LF gives LF and CR NUL gives CR. The last CR has no byte after it to say
    // which is meant, and it is kept as it is.
    writer.send(dataPacket(1, QByteArray("a\r\nb\r\0c\r", 8)));
    ASSERT_EQ(writer.receive().block, 1);
    EXPECT_EQ(readServed("back.txt"), "a\nb\rc\r");
}

TEST_F(ServerTest, RefusedRequestsAreAnsweredAndServingGoesOn)
{
    writeServed("ok.txt", "fine");
    // The link lies inside the base folder but leads out of it, so checking the name alone would
    // let it through.
    QFile::link("/etc/hostname", m_base + "link");
    struct Case {
        const char *name;
        std::uint16_t opcode;
        QByteArray file;
        QByteArray mode;
        QVector<Packet::Option> options;
        int code;
        QString text;
    };
    const Case cases[] = {
        {"parent folder", Tftp::RRQ, "../x", "octet", {}, 2, "Access to ../x denied"},
        {"absolute", Tftp::RRQ, "/etc/passwd", "octet", {}, 2, "Access to /etc/passwd denied"},
        {"drive", Tftp::WRQ, "c:\\autoexec.bat", "octet", {}, 2, "Access to c:\\autoexec.bat denied"},
        {"climbing back slashes", Tftp::WRQ, "sub\\..\\..\\x", "octet", {}, 2, "Access to sub\\..\\..\\x denied"},
        {"link out", Tftp::RRQ, "link", "octet", {}, 2, "Access to link denied"},
        {"folder", Tftp::RRQ, "sub", "octet", {}, 2, "Access to sub denied"},
        {"missing", Tftp::RRQ, "none.txt", "octet", {}, 1, "Cannot open file \"none.txt\": No such file or directory"},
        {"missing folder", Tftp::WRQ, "none/x.txt", "octet", {}, 2, "Cannot create file \"none/x.txt\": No such file or directory"},
        {"mail mode", Tftp::RRQ, "ok.txt", "mail", {}, 4, "Unsupported transfer mode: \"mail\""},
        {"blksize not a number", Tftp::RRQ, "ok.txt", "octet", {{"blksize", "big"}}, 0, "'big' is not a valid integer value"},
    };
    for (const Case &c : cases) {
        RawClient raw(m_server.boundPort());
        const int logged = int(status().size());
        raw.request(c.opcode, c.file, c.mode, c.options);
        // The log is read straight after the answer arrives, without waiting, so the server has to
        // write its line before it sends the answer.
        const Packet answer = raw.receive();
        // The operator hears of every refusal, once.
        ASSERT_EQ(status().size(), logged + 1) << c.name;
        const QString line = status().last();
        // A file that cannot be opened or created is logged in a form of its own, and a request
        // turned down earlier as a refusal with the client's address and port. The name is
        // compared through std::string because == on two char pointers compares addresses.
        if (c.code == 1 || c.name == std::string("missing folder"))
            EXPECT_TRUE(line.startsWith("ERROR: File ")) << c.name << ": " << line.toStdString();
        else
            EXPECT_EQ(line.toStdString(), QString("ERROR: Request from 127.0.0.1 [Port %1] refused: %2").arg(raw.port()).arg(c.text).toStdString());
        EXPECT_EQ(answer.opcode, Tftp::ERROR) << c.name;
        EXPECT_EQ(answer.errorCode, c.code) << c.name;
        EXPECT_EQ(answer.errorText.toStdString(), c.text.toStdString()) << c.name;
        // No transfer was started, so there is no port for one.
        EXPECT_EQ(raw.from().port, m_server.boundPort()) << "request failures come from the listening port";
        EXPECT_FALSE(answer.errorText.contains(m_dir.path())) << c.name << ": the server's folders are its own business";
    }
    RawClient stray(m_server.boundPort());
    const QStringList logged = status();
    // An ACK sent to the listening port belongs to no transfer, so it is answered with an ERROR.
    stray.sendToServerPort(Packet::ack(3));
    EXPECT_EQ(stray.receive().errorText, QString("Unexpected operation from 127.0.0.1:%1").arg(stray.port()));
    EXPECT_EQ(status(), logged) << "not a request: answered, not logged";
    // Answering one ERROR with another could keep two peers replying to each other without end.
    stray.sendToServerPort(Packet::error(0, "hello?"));
    EXPECT_EQ(stray.receive(300).opcode, 0) << "an ERROR is never answered";
    // The operator's line names the full path, while the client asking for the same file was told
    // only the name it had sent.
    EXPECT_TRUE(status().contains("ERROR: File doesn't exist [Remote client tried to get " + m_base + "none.txt]"));

    QBuffer got;
    got.open(QIODevice::WriteOnly);
    m_client.Download("ok.txt", got);
    EXPECT_EQ(got.data(), "fine");
}

TEST_F(ServerTest, MissingBaseFolderIsNotNamedToClients)
{
    const QString gone = m_dir.filePath("gone") + "/";
    m_server.setBaseFolder(gone);
    for (const std::uint16_t opcode : {Tftp::RRQ, Tftp::WRQ}) {
        RawClient raw(m_server.boundPort());
        raw.request(opcode, "a.txt");
        const Packet answer = raw.receive();
        EXPECT_EQ(answer.opcode, Tftp::ERROR);
        // A file that cannot be read is reported as not found, one that cannot be created as an
        // access violation.
        EXPECT_EQ(answer.errorCode, opcode == Tftp::RRQ ? 1 : 2);
        EXPECT_TRUE(answer.errorText.contains("\"a.txt\"")) << answer.errorText.toStdString();
        EXPECT_FALSE(answer.errorText.contains(m_dir.path())) << answer.errorText.toStdString();
    }
}

TEST_F(ServerTest, BlockSizeRules)
{
    // Longer than the largest block of 65464, so DATA 1 is a full block in each case and its
    // length shows the size in force.
    writeServed("big.bin", pattern(70000));
    struct Case {
        const char *name;
        QByteArray mode;
        QVector<Packet::Option> options;
        int oack;       // the OACK's blksize, 0 for none
        int firstBlock; // payload of DATA 1
    };
    const Case cases[] = {
        {"no option", "octet", {}, 0, 512},
        {"below 512: declined", "octet", {{"blksize", "100"}}, 0, 512},
        {"as asked", "octet", {{"blksize", "1428"}}, 1428, 1428},
        {"capped", "octet", {{"blksize", "70000"}}, 65464, 65464},
        // [rfc2347]: option names are case-insensitive, in any order; unknown ones are ignored.
        {"in capitals", "octet", {{"BLKSIZE", "1428"}}, 1428, 1428},
        {"after another option", "octet", {{"tsize", "0"}, {"blksize", "1428"}}, 1428, 1428},
        {"between unknown options", "octet", {{"windowsize", "4"}, {"BlkSize", "2048"}, {"timeout", "1"}}, 2048, 2048},
        {"unknown options only", "octet", {{"tsize", "0"}, {"windowsize", "4"}}, 0, 512},
        {"binary in capitals", "BINARY", {{"blksize", "8192"}}, 8192, 8192},
    };
    for (const Case &c : cases) {
        RawClient raw(m_server.boundPort());
        raw.request(Tftp::RRQ, "big.bin", c.mode, c.options);
        Packet first = raw.receive();
        if (c.oack) {
            ASSERT_EQ(first.opcode, Tftp::OACK) << c.name;
            EXPECT_EQ(first.option("blksize").value_or(""), QByteArray::number(c.oack)) << c.name;
            // After an OACK the server waits for ACK 0 before it sends DATA 1. Without an accepted
            // option, DATA 1 is itself the first answer.
            raw.send(Packet::ack(0));
            first = raw.receive();
        }
        ASSERT_EQ(first.opcode, Tftp::DATA) << c.name;
        EXPECT_EQ(first.block, 1) << c.name;
        EXPECT_EQ(first.payload.size(), c.firstBlock) << c.name;
        raw.send(Packet::error(0, "enough")); // ends the transfer at once
    }
}

TEST_F(ServerTest, FailedUploadKeepsTheOldFile)
{
    writeServed("keep.bin", "old contents");
    RawClient raw(m_server.boundPort());
    raw.request(Tftp::WRQ, "keep.bin");
    ASSERT_EQ(raw.receive().block, 0);
    // A full block says that more will follow, so the upload is unfinished when the client falls
    // silent.
    raw.send(dataPacket(1, pattern(512)));
    // Then the client goes quiet: three ACK 1 in all, then ERROR 4 "Timeout".
    QStringList answers;
    // The server repeats after 200 ms, so a wait of one second catches each of its four answers.
    for (int i = 0; i < 4; ++i) {
        const Packet p = raw.receive(1000);
        answers << (p.opcode == Tftp::ACK ? QString("ACK %1").arg(p.block) : QString("ERROR %1 %2").arg(p.errorCode).arg(p.errorText));
    }
    EXPECT_EQ(answers, (QStringList {"ACK 1", "ACK 1", "ACK 1", "ERROR 4 Timeout"}));
    ASSERT_TRUE(waitFor([&] { return m_completions.size() == 1; }));
    EXPECT_FALSE(m_completions[0].success);
    EXPECT_TRUE(m_completions[0].write);
    // The received block must not have touched the old file, which is to be replaced only by a
    // complete upload.
    EXPECT_EQ(readServed("keep.bin"), "old contents");
    EXPECT_EQ(QDir(m_base).entryList(QDir::Hidden | QDir::Files), QStringList {"keep.bin"});
}

TEST_F(ServerTest, LostLastAckIsNoSuccess)
{
    writeServed("r.bin", "short");
    RawClient raw(m_server.boundPort());
    raw.request(Tftp::RRQ, "r.bin");
    int copies = 0;
    Packet p;
    // The assignment inside the condition keeps the datagram that ended the loop, so its error
    // text can be checked below.
    while ((p = raw.receive(1000)).opcode == Tftp::DATA)
        ++copies;
    EXPECT_EQ(copies, 3) << "the last block is sent again, not taken as delivered";
    EXPECT_EQ(p.errorText, "Timeout");
    ASSERT_TRUE(waitFor([&] { return m_completions.size() == 1; }));
    // The five bytes went out three times, but without an ACK the server cannot know that they
    // arrived, so it has to report failure.
    EXPECT_FALSE(m_completions[0].success);
}

TEST_F(ServerTest, RepeatedRequestDoesNotStartASecondTransfer)
{
    writeServed("r.bin", pattern(2000));
    RawClient raw(m_server.boundPort());
    raw.request(Tftp::RRQ, "r.bin");
    // A client repeats its request when the answer is slow. Both copies come from the same port,
    // which is how the server can tell a repeat from a new request.
    raw.request(Tftp::RRQ, "r.bin");
    ASSERT_EQ(raw.receive().block, 1);
    const UdpEndpoint transfer = raw.from();
    // Without the rule a second thread would send its own DATA 1 from another port.
    const Packet more = raw.receive(150);
    EXPECT_TRUE(more.opcode == 0 || raw.from() == transfer) << "second transfer from port " << raw.from().port;
    EXPECT_EQ(m_server.transferCount(), 1);
    raw.send(Packet::error(0, "done"));
}

TEST_F(ServerTest, SettingsAndEventsAreFixedWhileItRuns)
{
    // Denies whatever it is asked, so if it had been installed in spite of the refusal, the
    // download below would fail.
    const auto noAccess = [](TIdTrivialFTPServer &, QString &, const TPeerInfo &, bool &grant, QIODevice *&, bool &) {
        grant = false;
    };
    // Each setter must return false and leave its value alone, as the limit of 100 read back below
    // shows.
    EXPECT_FALSE(m_server.setMaxTransfers(1));
    EXPECT_FALSE(m_server.setTransferTimeout(1));
    EXPECT_FALSE(m_server.setBufferSize(1));
    EXPECT_FALSE(m_server.setDefaultPort(1));
    EXPECT_FALSE(m_server.setBindAddress("0.0.0.0"));
    EXPECT_FALSE(m_server.setOnReadFile(noAccess));
    EXPECT_FALSE(m_server.setOnStatus(nullptr));
    EXPECT_EQ(m_server.MaxTransfers(), 100);
    writeServed("r.bin", "served");
    QBuffer got;
    got.open(QIODevice::WriteOnly);
    m_client.Download("r.bin", got); // the refused handler never ran
    EXPECT_EQ(got.data(), "served");

    m_server.setActive(false);
    // The same calls succeed once the server is stopped, so it was the running state that barred
    // them and not the values.
    EXPECT_TRUE(m_server.setMaxTransfers(1));
    EXPECT_TRUE(m_server.setOnReadFile(noAccess));
}

TEST_F(ServerTest, TransfersAreCapped)
{
    writeServed("r.bin", pattern(2000));
    restartWith([this] { m_server.setMaxTransfers(2); });
    RawClient first(m_server.boundPort());
    RawClient second(m_server.boundPort());
    RawClient third(m_server.boundPort());
    // Neither of the first two clients acknowledges anything, which keeps their transfers alive,
    // repeating DATA 1, while the third one asks.
    first.request(Tftp::RRQ, "r.bin");
    // Waiting for the DATA makes sure that the transfer has started and counts towards the limit
    // before the next request goes out.
    ASSERT_EQ(first.receive().opcode, Tftp::DATA);
    second.request(Tftp::RRQ, "r.bin");
    ASSERT_EQ(second.receive().opcode, Tftp::DATA);
    third.request(Tftp::RRQ, "r.bin");
    const Packet refused = third.receive();
    EXPECT_EQ(refused.opcode, Tftp::ERROR);
    EXPECT_EQ(refused.errorText, "Too many transfers at once (2); try again later");
    // The whole log is compared, so the two accepted requests must have left no line in it.
    EXPECT_EQ(status(), QStringList {QString("ERROR: Request from 127.0.0.1 [Port %1] refused: Too many transfers at once (2); try again later").arg(third.port())});
}

TEST_F(ServerTest, EventsMayDenyOrRenameAndSeeTheFullPath)
{
    writeServed("real.txt", "real");
    QStringList seen;
    restartWith([&] {
        // The handler gets the full path by reference and may point it at another file: alias.txt
        // is served from real.txt. The decision is returned through grant, here set on each call.
        m_server.setOnReadFile([&](TIdTrivialFTPServer &, QString &fileName, const TPeerInfo &peer, bool &grant, QIODevice *&, bool &) {
            seen << fileName + " " + peer.PeerAddress;
            if (fileName.endsWith("alias.txt"))
                fileName = m_base + "real.txt";
            grant = !fileName.endsWith("no.txt");
        });
        // The server has to check the path again after the handler has run; checking only the name
        // the client sent would miss this one.
        m_server.setOnWriteFile([&](TIdTrivialFTPServer &, QString &fileName, const TPeerInfo &, bool &, QIODevice *&, bool &) {
            fileName = m_dir.filePath("outside.txt"); // a handler cannot move a file out of the folder
        });
    });
    QBuffer got;
    got.open(QIODevice::WriteOnly);
    m_client.Download("alias.txt", got);
    EXPECT_EQ(got.data(), "real");
    try {
        m_client.Download("no.txt", got);
        // Reached only if the download did not throw; without this line, a file served by mistake
        // would pass unnoticed.
        ADD_FAILURE() << "no.txt was served";
    } catch (const EIdTFTPAccessViolation &e) {
        // The client reads the name it asked for, not the full path that the handler was given.
        EXPECT_EQ(e.Message().toStdString(), "Access to no.txt denied");
    }
    QBuffer put;
    put.setData("x");
    put.open(QIODevice::ReadOnly);
    try {
        m_client.Upload(put, "w.txt");
        ADD_FAILURE() << "w.txt was taken";
    } catch (const EIdTFTPAccessViolation &e) {
        EXPECT_EQ(e.Message().toStdString(), "Access to w.txt denied");
    }
    EXPECT_FALSE(QFile::exists(m_dir.filePath("outside.txt")));
    EXPECT_EQ(seen, (QStringList {m_base + "alias.txt 127.0.0.1", m_base + "no.txt 127.0.0.1"}));
}

TEST_F(ServerTest, CompletionIsPostedWithoutWaitingForTheOwner)
{
    writeServed("r.bin", pattern(3000));
    std::thread fetch([&] {
        TIdTrivialFTP client;
        client.setHost("127.0.0.1");
        client.setPort(m_server.boundPort());
        QBuffer got;
        got.open(QIODevice::WriteOnly);
        client.Download("r.bin", got);
    });
    fetch.join();
    // This thread processes no events here: the transfer thread must end all the same.
    QElapsedTimer clock;
    clock.start();
    // Sleeping and polling, without running an event loop, is the point: a transfer thread that
    // waited for its report to be handled would still be counted after three seconds.
    while (m_server.transferCount() > 0 && clock.elapsed() < 3000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(m_server.transferCount(), 0);
    // The transfer is over but its report is still queued, and it is delivered while this thread
    // waits on the next line.
    EXPECT_TRUE(m_completions.empty());
    EXPECT_TRUE(waitFor([&] { return m_completions.size() == 1; }));
    EXPECT_TRUE(m_completions[0].success);
}

TEST_F(ServerTest, StoppingEndsAndJoinsTheTransfers)
{
    writeServed("r.bin", pattern(3000));
    // At ten seconds a block, a stop that let the transfer run into its time-out could not meet
    // the limit of two seconds below.
    restartWith([this] { m_server.setTransferTimeout(10000); });
    RawClient raw(m_server.boundPort());
    raw.request(Tftp::RRQ, "r.bin");
    ASSERT_EQ(raw.receive().block, 1);
    QElapsedTimer clock;
    clock.start();
    m_server.setActive(false);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_FALSE(m_server.Active());
    EXPECT_EQ(m_server.transferCount(), 0);
    // The ERROR was sent during the stop and has been waiting in the client's socket since.
    const Packet told = raw.receive();
    EXPECT_EQ(told.opcode, Tftp::ERROR);
    EXPECT_EQ(told.errorText, "Transfer cancelled");
    // Stopping the server keeps the reports already posted, and the interrupted transfer is
    // reported as a failure. Destroying it drops them, as DestroyedServerDropsItsPendingReports
    // shows.
    EXPECT_TRUE(waitFor([&] { return m_completions.size() == 1; }));
    EXPECT_FALSE(m_completions[0].success);
    // And it can start again.
    ASSERT_TRUE(m_server.setActive(true)) << m_server.errorString().toStdString();
}

TEST(ServerStop, NeverHangsOnAFullSendQueue)
{
    constexpr std::uint16_t PORT = 6969; // the namespace is ours alone
    // An ASSERT inside the lambda leaves only the lambda, on the namespace's thread; the failure
    // is recorded all the same.
    const QString whyNot = withHeldReplies(PORT, [&] {
        QTemporaryDir base;
        TIdTrivialFTPServer server;
        server.setBindAddress("127.0.0.1");
        server.setDefaultPort(PORT);
        server.setBaseFolder(base.path());
        ASSERT_TRUE(server.setActive(true)) << server.errorString().toStdString();
        // Refused requests, each answered from the listening port, until its answers fill the queue.
        RawClient raw(PORT);
        // Mail mode is refused, so each request brings an ERROR from the listening port, which is
        // the one held back. Requests for real transfers would be answered from other ports and
        // flow freely.
        for (int i = 0; i < 600; ++i)
            raw.request(Tftp::RRQ, "x", "mail");
        QElapsedTimer clock;
        clock.start();
        // The kernel charges the queue with its own overhead for each datagram, so 600 short
        // answers can reach 150000 bytes, about 250 for each.
        while (sendQueueBytes(PORT) < 150000 && clock.elapsed() < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Unless the queue has really filled, a quick stop would prove nothing.
        ASSERT_GE(sendQueueBytes(PORT), 150000) << "the answers were not held back";

        // The stop runs on a thread of its own so that a hang can be noticed. A future from
        // std::async would wait for its task in the destructor and hang as well.
        std::packaged_task<void()> stop([&] { server.setActive(false); });
        std::future<void> stopped = stop.get_future();
        std::thread stopper(std::move(stop));
        if (stopped.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            std::fprintf(stderr, "FAILED: stopping the server hangs while its send queue is full\n");
            std::_Exit(1); // the stopper thread cannot be joined
        }
        stopper.join();
        EXPECT_FALSE(server.Active());
    });
    // Done out here because GTEST_SKIP returns from the function it stands in, which inside the
    // lambda would not be the test.
    if (!whyNot.isEmpty())
        GTEST_SKIP() << whyNot.toStdString();
}

TEST_F(ServerTest, DestroyedServerDropsItsPendingReports)
{
    writeServed("r.bin", "x");
    // A server of the test's own, apart from the fixture's, so that it can be destroyed in the
    // middle of the test.
    auto server = std::make_unique<TIdTrivialFTPServer>();
    server->setBindAddress("127.0.0.1");
    server->setDefaultPort(0);
    server->setBaseFolder(m_base);
    bool reported = false;
    server->setOnTransferComplete([&](TIdTrivialFTPServer &, bool, const TPeerInfo &, QIODevice *, bool) { reported = true; });
    ASSERT_TRUE(server->setActive(true));
    TIdTrivialFTP client;
    client.setHost("127.0.0.1");
    client.setPort(server->boundPort());
    QBuffer got;
    got.open(QIODevice::WriteOnly);
    client.Download("r.bin", got);
    server.reset();
    // This would deliver a report that had outlived its server and call a handler that belongs to
    // a destroyed object.
    QCoreApplication::processEvents();
    EXPECT_FALSE(reported);
}

TEST_F(ServerTest, PortInUseIsReported)
{
    TIdTrivialFTPServer rival;
    rival.setBindAddress("127.0.0.1");
    // The fixture's server already holds this port on the same address, so binding it again must
    // fail.
    rival.setDefaultPort(m_server.boundPort());
    EXPECT_FALSE(rival.setActive(true));
    // The text has to name the port, so that the operator can see which one is taken.
    EXPECT_TRUE(rival.errorString().contains(QString::number(m_server.boundPort()))) << rival.errorString().toStdString();
}

TEST(ServerModes, ParseModeText)
{
    EXPECT_EQ(TIdTrivialFTPServer::ParseModeText("octet"), TIdTFTPMode::tfOctet);
    // Letter case does not matter, and binary is accepted as another word for octet.
    EXPECT_EQ(TIdTrivialFTPServer::ParseModeText("Binary"), TIdTFTPMode::tfOctet);
    EXPECT_EQ(TIdTrivialFTPServer::ParseModeText("NETASCII"), TIdTFTPMode::tfNetAscii);
    // An unknown mode throws instead of falling back to one of the two known ones; a client sees
    // the same case as error 4.
    EXPECT_THROW(TIdTrivialFTPServer::ParseModeText("mail"), EIdTFTPIllegalOperation);
    TIdTrivialFTPServer fresh;
    EXPECT_EQ(fresh.DefaultPort(), 69);
    EXPECT_EQ(fresh.BufferSize(), 8192);
}
