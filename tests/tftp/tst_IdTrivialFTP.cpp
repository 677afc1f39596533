// The client engine over real loopback UDP, against a server the test plays datagram by datagram.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "FakeResolver.h"
#include "IdTrivialFTP.h"
#include "ScriptedTftpPeer.h"
#include "TftpTestData.h"

using Tftp::Packet;

namespace {

// Runs one transfer on a thread of its own, as the window's thread would, and keeps its outcome.
class ClientRun {
public:
    // The transfer starts inside the constructor, so whatever the lambda captures by reference
    // must be declared before the ClientRun. An exception of another family than EIdTFTPException
    // would leave the thread function and end the whole test program.
    explicit ClientRun(std::function<void()> transfer)
        : m_thread([this, transfer] {
            try {
                transfer();
            } catch (const EIdTFTPException &e) {
                m_error = e.Message();
                m_code = ErrorCodeOf(e);
                // The exception is caught by reference, which keeps its real type, so the cast can
                // tell a cancelled transfer from one that failed.
                m_cancelled = dynamic_cast<const EIdTFTPCancelled *>(&e) != nullptr;
                m_failed = true;
            }
        })
    {
    }
    // A failed ASSERT leaves the test before wait() is reached, and destroying a thread that is
    // still joinable calls std::terminate. After wait() the thread is no longer joinable and
    // nothing is left to do.
    ~ClientRun()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // The results are plain members without a lock: they may be read only after this join, which
    // makes the thread's writes visible. Call it once, as joining a second time throws.
    void wait() { m_thread.join(); }
    bool failed() const { return m_failed; }
    QString error() const { return m_error; }
    int code() const { return m_code; }
    bool cancelled() const { return m_cancelled; }

private:
    QString m_error;
    // Stays -1 unless an exception was caught, so a failure that carries code 0 can be told from
    // no failure at all.
    int m_code = -1;
    bool m_failed = false;
    bool m_cancelled = false;
    // Must remain the last member. Members are initialised in the order of their declaration, and
    // the thread may write to the ones above as soon as it starts; declared earlier, it could have
    // its results overwritten by their initialisers.
    std::thread m_thread;
};

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_client.setHost("127.0.0.1");
        m_client.setPort(m_server.listeningPort());
        // Several tests sit through repeats and time-outs, so the wait is a tenth of a second
        // instead of the engine's default of four.
        m_client.setReceiveTimeout(100);
        // The handlers turn the calls into text, so that a test can compare the whole order of
        // events with one list.
        m_client.OnWorkBegin = [this](TWorkMode, qint64 total) { m_events << QString("begin %1").arg(total); };
        m_client.OnWork = [this](TWorkMode, qint64 count) { m_events << QString("work %1").arg(count); };
        m_client.OnWorkEnd = [this](TWorkMode) { m_events << "end"; };
    }
    QString localPath(const QString &name) const { return m_dir.filePath(name); }
    QByteArray readLocal(const QString &name) const
    {
        QFile file(localPath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    QTemporaryDir m_dir;
    ScriptedTftpPeer m_server;
    TIdTrivialFTP m_client;
    QStringList m_events; // touched by the client's thread only until it is joined
};

} // namespace

TEST_F(ClientTest, DefaultsOfTheEngine)
{
    TIdTrivialFTP fresh;
    EXPECT_EQ(fresh.Port(), 69);
    EXPECT_EQ(fresh.ReceiveTimeout(), 4000);
    EXPECT_EQ(fresh.RequestedBlockSize(), 1500);
    EXPECT_EQ(fresh.TransferMode(), TIdTFTPMode::tfOctet);
    // The buffer holds one block and the 4 bytes of a DATA header. Nothing has been negotiated
    // yet, so it is 512 + 4, although 1500 will be asked for.
    EXPECT_EQ(fresh.BufferSize(), 516);
    EXPECT_EQ(fresh.ModeText(), "octet");
}

TEST_F(ClientTest, ErrorAnswerLeavesTheLocalFileAlone)
{
    QFile keep(localPath("kept.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("precious");
    keep.close();
    ClientRun run([&] { m_client.Download("missing.txt", localPath("kept.txt")); });
    const Packet request = m_server.receiveRequest();
    EXPECT_EQ(request.opcode, Tftp::RRQ);
    EXPECT_EQ(request.fileName, "missing.txt");
    EXPECT_EQ(request.mode, "octet");
    // The test sets no block size, so the engine's default is what goes out. value_or turns an
    // absent option into an empty value, which fails the comparison instead of reading an empty
    // optional.
    EXPECT_EQ(request.option("blksize").value_or(""), "1500");
    m_server.send(Packet::error(1, "File not found"));
    run.wait();
    EXPECT_TRUE(run.failed());
    EXPECT_EQ(run.code(), 1);
    EXPECT_EQ(run.error(), "File not found");
    EXPECT_EQ(readLocal("kept.txt"), "precious");
    // The total is 0 because the size of a download is not known when it begins. The end is
    // reported for a failed transfer too, so that begin and end stay paired.
    EXPECT_EQ(m_events, (QStringList {"begin 0", "end"}));
    // Opcode 0 stands for nothing having arrived within the 300 ms.
    EXPECT_EQ(m_server.receive(300).opcode, 0) << "an ERROR is never answered";
}

TEST_F(ClientTest, FailedDownloadLeavesTheLocalFileAsItWas)
{
    const QByteArray old = pattern(100000);
    QFile keep(localPath("kept.bin"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write(old);
    keep.close();
    ClientRun run([&] { m_client.Download("kept.bin", localPath("kept.bin")); });
    m_server.receiveRequest();
    // No OACK was sent, so blocks are 512 bytes. Both blocks sent here are full, hence the client
    // has to expect more, and the silence after them is a failure and not an end.
    m_server.send(dataPacket(1, pattern(512)));
    ASSERT_EQ(m_server.receive().block, 1);
    m_server.send(dataPacket(2, pattern(512)));
    ASSERT_EQ(m_server.receive().block, 2);
    // Then the server goes quiet.
    run.wait();
    EXPECT_TRUE(run.failed());
    EXPECT_EQ(run.error(), "Timeout");
    EXPECT_EQ(readLocal("kept.bin"), old);
    // The listing includes hidden files, so a temporary left under a dotted name would show as
    // well.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"kept.bin"}) << "no partial file left";

    // Without emptying the socket first, the receiveRequest below would pick up one of these old
    // ACKs in place of the second run's request.
    while (m_server.receive(0).opcode != 0) {
    } // the ACK 2 it repeated before giving up

    // A complete download replaces it, with the permissions it had.
    ASSERT_TRUE(keep.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    ClientRun again([&] { m_client.Download("kept.bin", localPath("kept.bin")); });
    m_server.receiveRequest();
    // Three bytes are fewer than 512, so this single block is the whole file.
    m_server.send(dataPacket(1, "new"));
    ASSERT_EQ(m_server.receive().block, 1);
    again.wait();
    ASSERT_FALSE(again.failed()) << again.error().toStdString();
    EXPECT_EQ(readLocal("kept.bin"), "new");
    // On Unix, Qt reports the rights of the current user beside those of the owner. The test owns
    // the file, so the two owner flags set above come back as four.
    EXPECT_EQ(QFile::permissions(localPath("kept.bin")), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"kept.bin"});
}

TEST_F(ClientTest, DownloadMendsLossesDuplicatesAndStrangers)
{
    // 2148 bytes make two full blocks of 1024 and a last one of 100, whose shortness ends the
    // transfer.
    const QByteArray file = pattern(2 * 1024 + 100);
    ClientRun run([&] { m_client.Download("f.bin", localPath("f.bin")); });
    ASSERT_EQ(m_server.receiveRequest().opcode, Tftp::RRQ);
    m_server.send(Packet::optionAck({{"blksize", "1024"}}));
    // An accepted OACK is answered with ACK 0, and only then does the server send DATA 1.
    ASSERT_EQ(m_server.receive().block, 0);
    m_server.send(dataPacket(1, file.left(1024)));
    ASSERT_EQ(m_server.receive().block, 1);
    // DATA 2 is "lost": the client asks again by repeating its ACK once the time-out passes.
    const Packet again = m_server.receive();
    EXPECT_EQ(again.opcode, Tftp::ACK);
    EXPECT_EQ(again.block, 1);
    m_server.send(dataPacket(2, file.mid(1024, 1024)));
    ASSERT_EQ(m_server.receive().block, 2);
    // Someone else's block 3 is turned away and not written.
    m_server.sendAsStranger(dataPacket(3, "intruder"));
    const Packet refused = m_server.receiveAsStranger();
    EXPECT_EQ(refused.opcode, Tftp::ERROR);
    // Code 5 is the protocol's unknown transfer ID. It goes to the stranger alone, and the real
    // transfer carries on with its own block 3.
    EXPECT_EQ(refused.errorCode, 5);
    m_server.send(dataPacket(3, file.mid(2048)));
    ASSERT_EQ(m_server.receive().block, 3);
    // Our ACK 3 "was lost": the repeat within the dally is acknowledged again.
    m_server.send(dataPacket(3, file.mid(2048)));
    EXPECT_EQ(m_server.receive().block, 3);
    run.wait();
    ASSERT_FALSE(run.failed()) << run.error().toStdString();
    EXPECT_EQ(readLocal("f.bin"), file);
    EXPECT_EQ(m_client.BufferSize(), 1028);
    EXPECT_EQ(m_client.peer().port, m_server.transferPort());
    // The counts are running totals: 1024, 2048, then 2148. Neither the intruder's block nor the
    // repeated block 3 adds an event.
    EXPECT_EQ(m_events, (QStringList {"begin 0", "work 1024", "work 2048", "work 2148", "end"}));
}

TEST_F(ClientTest, DownloadIntoAStreamFromItsPosition)
{
    QByteArray target("head:");
    QBuffer buffer(&target);
    // Opened for appending, the buffer already has five bytes in it; a download that rewound or
    // cleared its target would lose them.
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    ClientRun run([&] { m_client.Download("s", buffer); });
    m_server.receiveRequest();
    m_server.send(dataPacket(1, "tail")); // no OACK: the server took no option
    ASSERT_EQ(m_server.receive().block, 1);
    run.wait();
    ASSERT_FALSE(run.failed()) << run.error().toStdString();
    EXPECT_EQ(target, "head:tail");
    // The client asked for 1500 but got DATA instead of an OACK, so it has to fall back to blocks
    // of 512, plus the 4 bytes of header.
    EXPECT_EQ(m_client.BufferSize(), 516);
}

TEST_F(ClientTest, ADownloadOverALinkReplacesTheFileItLeadsTo)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("store"));
    QFile old(localPath("store/boot.bin"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // The link's target is relative and is resolved from the folder that holds the link, not from
    // the working directory.
    ASSERT_TRUE(QFile::link("store/boot.bin", localPath("boot.bin")));
    ClientRun run([&] { m_client.Download("boot.bin", localPath("boot.bin")); });
    m_server.receiveRequest();
    m_server.send(dataPacket(1, "new"));
    ASSERT_EQ(m_server.receive().block, 1);
    run.wait();
    ASSERT_FALSE(run.failed()) << run.error().toStdString();
    // Moving the new file onto the link's own name would turn the link into a plain file and leave
    // the old contents in the store folder, so both ends are checked.
    EXPECT_TRUE(QFileInfo(localPath("boot.bin")).isSymLink());
    EXPECT_EQ(readLocal("store/boot.bin"), "new");
    // The store folder is the one inspected for leftovers, being where the replaced file lives.
    EXPECT_EQ(QDir(localPath("store")).entryList(QDir::Files | QDir::Hidden), QStringList {"boot.bin"});
}

TEST_F(ClientTest, AFullDiskIsSaidWithTheSystemsReasonToTheUserAndTheServer)
{
    // The device opens without an error and fails on writing, so the failure comes in the middle
    // of a transfer and not at its start.
    QFile full("/dev/full"); // every write fails with ENOSPC
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    ClientRun run([&] { m_client.Download("big.bin", full); });
    m_server.receiveRequest();
    m_server.send(dataPacket(1, pattern(512)));
    ASSERT_EQ(m_server.receive().block, 1); // gathered, not yet written
    m_server.send(dataPacket(2, "end")); // the last block: the file is written before its ACK
    const Packet refusal = m_server.receive();
    // The refusal is received first and the thread joined next, because run.error() may be read
    // only after the join and is compared with the refusal's text below.
    run.wait();
    ASSERT_TRUE(run.failed());
    EXPECT_EQ(run.error(), "Cannot write file \"/dev/full\": No space left on device");
    EXPECT_EQ(refusal.opcode, Tftp::ERROR);
    EXPECT_EQ(refusal.errorCode, 3); // disk full or allocation exceeded
    EXPECT_EQ(refusal.errorText, run.error());
}

TEST_F(ClientTest, UploadResendsTheLastBlockUntilItsOwnAck)
{
    // 700 bytes split into a full block of 512 and a last one of 188.
    const QByteArray file = pattern(700);
    QBuffer source;
    source.setData(file);
    source.open(QIODevice::ReadOnly);
    ClientRun run([&] { m_client.Upload(source, "up.bin"); });
    const Packet request = m_server.receiveRequest();
    EXPECT_EQ(request.opcode, Tftp::WRQ);
    // ACK 0 in place of an OACK accepts the upload without options, so the client sends blocks of
    // 512.
    m_server.send(Packet::ack(0));
    const Packet one = m_server.receive();
    EXPECT_EQ(one.block, 1);
    EXPECT_EQ(one.payload, file.left(512));
    m_server.send(Packet::ack(1));
    EXPECT_EQ(m_server.receive().block, 2);
    // No ACK 2 yet: only its own ACK may end the upload, so the last block comes again.
    const Packet repeat = m_server.receive();
    EXPECT_EQ(repeat.block, 2);
    EXPECT_EQ(repeat.payload, file.mid(512));
    m_server.send(Packet::ack(1)); // a stale ACK changes nothing
    m_server.send(Packet::ack(2));
    run.wait();
    ASSERT_FALSE(run.failed()) << run.error().toStdString();
    // An upload knows its size, so the total is 700 from the start. Block 2 went out at least
    // twice but is counted once.
    EXPECT_EQ(m_events, (QStringList {"begin 700", "work 512", "work 700", "end"}));
}

TEST_F(ClientTest, UploadWithoutFinalAckTimesOut)
{
    QBuffer source;
    source.setData("small");
    source.open(QIODevice::ReadOnly);
    ClientRun run([&] { m_client.Upload(source, "up.bin"); });
    m_server.receiveRequest();
    m_server.send(Packet::ack(0));
    int copies = 0;
    // Waiting 500 ms against the client's time-out of 100 ms leaves room for each repeat, so the
    // loop does not stop between two copies. Anything but DATA ends it, silence or an ERROR.
    while (m_server.receive(500).opcode == Tftp::DATA)
        ++copies;
    run.wait();
    EXPECT_EQ(copies, 3) << "three sends in all";
    EXPECT_TRUE(run.failed());
    EXPECT_EQ(run.error(), "Timeout");
    // The time-out is the client's own finding, with no error code from the server behind it; 0
    // shows that an exception was caught, as the field starts at -1.
    EXPECT_EQ(run.code(), 0);
}

TEST_F(ClientTest, OptionOutsideTheAskedRangeIsRefused)
{
    m_client.setRequestedBlockSize(1024);
    ClientRun run([&] { m_client.Download("f", localPath("f")); });
    m_server.receiveRequest();
    // A server may answer a block size with the value asked for or a smaller one. Accepting 8192
    // after asking for 1024 would let it choose blocks the client never offered to take.
    m_server.send(Packet::optionAck({{"blksize", "8192"}}));
    const Packet refusal = m_server.receive();
    // Code 8 is the protocol's refusal of an option negotiation. The server is told, and the same
    // code reaches the caller.
    EXPECT_EQ(refusal.errorCode, 8);
    run.wait();
    EXPECT_EQ(run.code(), 8);
    EXPECT_FALSE(QFile::exists(localPath("f")));
}

TEST_F(ClientTest, CancelEndsTheTransferAndTellsTheServer)
{
    ClientRun run([&] { m_client.Download("f", localPath("f")); });
    m_server.receiveRequest();
    m_server.send(dataPacket(1, pattern(512)));
    // Waiting for ACK 1 makes sure that the transfer is under way, so this covers a cancel in
    // mid-transfer; the test below covers one that comes too early.
    ASSERT_EQ(m_server.receive().block, 1);
    m_client.Cancel();
    const Packet told = m_server.receive();
    EXPECT_EQ(told.opcode, Tftp::ERROR);
    run.wait();
    EXPECT_TRUE(run.cancelled());
}

TEST_F(ClientTest, CancelBeforeTheTransferBeginsIsNotLost)
{
    // A worker thread may be asked to stop before it has even started its transfer.
    m_client.Cancel();
    ClientRun run([&] { m_client.Download("f", localPath("f")); });
    run.wait();
    EXPECT_TRUE(run.cancelled()) << run.error().toStdString();
    // The cancel was noticed before the request went out, so the server has no transfer to be told
    // about.
    EXPECT_EQ(m_server.receiveRequest(200).opcode, 0) << "nothing was sent";

    // It ended that transfer only: the next one runs.
    QBuffer got;
    got.open(QIODevice::WriteOnly);
    ClientRun next([&] { m_client.Download("s", got); });
    EXPECT_EQ(m_server.receiveRequest().opcode, Tftp::RRQ);
    m_server.send(dataPacket(1, "fine"));
    EXPECT_EQ(m_server.receive().block, 1);
    next.wait();
    EXPECT_FALSE(next.failed()) << next.error().toStdString();
}

TEST_F(ClientTest, BadTargetsFailBeforeAnyTraffic)
{
    m_client.setHost("");
    ClientRun noHost([&] { m_client.Download("f", localPath("f")); });
    // The runs share one client, so each is joined before the next setting is changed.
    noHost.wait();
    EXPECT_TRUE(noHost.failed());
    m_client.setHost("127.0.0.1");
    // Beyond the 16 bits of a UDP port: cut down to them, 70000 would become 4464 and the request
    // would go to the wrong port. The text has to name the number as it was set.
    m_client.setPort(70000);
    ClientRun badPort([&] { m_client.Download("f", localPath("f")); });
    badPort.wait();
    EXPECT_TRUE(badPort.error().contains("70000"));
    ClientRun missingSource([&] { m_client.Upload(localPath("nothing-here"), "x"); });
    missingSource.wait();
    EXPECT_TRUE(missingSource.error().contains("nothing-here"));
    // Not even a begin was reported, so host, port and source file are checked before the work is
    // announced.
    EXPECT_TRUE(m_events.isEmpty());
}

TEST_F(ClientTest, HostNamesGoThroughTheResolver)
{
    auto resolver = std::make_shared<FakeResolver>();
    // The resolver's answer has port 0. That the request still reaches the scripted server shows
    // that the port is taken from setPort.
    resolver->names["tftp.test"] = SocketAddress(UdpEndpoint::LOOPBACK, 0);
    Resolver::setCurrent(resolver);
    // The resolver is global to the program. The destructor puts it back even when an ASSERT
    // leaves the test early; otherwise later tests would go on asking the fake.
    struct Restore {
        ~Restore() { Resolver::setCurrent(nullptr); }
    } restore;

    m_client.setHost("tftp.test");
    QBuffer got;
    got.open(QIODevice::WriteOnly);
    ClientRun named([&] { m_client.Download("s", got); });
    EXPECT_EQ(m_server.receiveRequest().opcode, Tftp::RRQ);
    m_server.send(dataPacket(1, "named"));
    EXPECT_EQ(m_server.receive().block, 1);
    named.wait();
    EXPECT_FALSE(named.failed()) << named.error().toStdString();

    // Only a dotted address is an address: "127.1" is a name, and this resolver does not know it.
    m_client.setHost("127.1");
    ClientRun unknown([&] { m_client.Download("s", got); });
    unknown.wait();
    EXPECT_TRUE(unknown.failed());
    EXPECT_TRUE(unknown.error().contains("127.1")) << unknown.error().toStdString();
    EXPECT_EQ(m_server.receiveRequest(200).opcode, 0) << "nothing is sent for a host not found";
    // One question for each of the two transfers: the short form went to the resolver like any
    // name, and neither was asked about twice.
    EXPECT_EQ(resolver->asked(), 2);
}
