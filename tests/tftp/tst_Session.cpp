// The two cores driven by hand: every datagram and every time-out is fed by the test, so losses,
// duplicates, strangers and the block-number wrap run in no time.
#include <gtest/gtest.h>

#include <QStringList>

#include "DataSink.h"
#include "DataSource.h"
#include "IdTrivialFTPBase.h"
#include "Packet.h"
#include "Receiver.h"
#include "Sender.h"
#include "TftpTestData.h"

using namespace Tftp;

// Readable failure messages for the sent() lines.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The well-known port 69 gets the first request and nothing after it. SERVER_TID has the same
// address but port 40000, as a server answers from a fresh port that then stands for the transfer.
const UdpEndpoint SERVER {UdpEndpoint::LOOPBACK, 69};
const UdpEndpoint SERVER_TID {UdpEndpoint::LOOPBACK, 40000};
// Shares the address of SERVER_TID and CLIENT and differs in the port alone, so a session that
// compared addresses only would take it for its peer.
const UdpEndpoint STRANGER {UdpEndpoint::LOOPBACK, 40001};
const UdpEndpoint ELSEWHERE {0x7F000002, 40000};
const UdpEndpoint CLIENT {UdpEndpoint::LOOPBACK, 50000};

// Hands out its bytes once, front to back, with no way to go back. A sender must therefore keep
// the block in flight for a resend: reading again after the 100 bytes of a one-block file would
// give "DATA 1 0" instead of "DATA 1 100".
class MemorySource : public DataSource {
public:
    explicit MemorySource(QByteArray data)
        : m_data(std::move(data))
    {
    }
    qint64 read(char *into, qint64 size) override
    {
        // Looked at on each read, so a test can switch it on in the middle of a transfer, after
        // earlier blocks came through. The -1 keeps a failure apart from the 0 that means the end
        // of the data.
        if (failing)
            return -1;
        // Comes out short near the end and 0 from then on. With 1100 bytes read 512 at a time the
        // results are 512, 512 and 76.
        const qint64 taken = qMin<qint64>(size, m_data.size() - m_position);
        std::memcpy(into, m_data.constData() + m_position, size_t(taken));
        m_position += taken;
        return taken;
    }
    QString errorString() const override { return "read failed"; }
    bool failing = false;

private:
    QByteArray m_data;
    qint64 m_position = 0;
};

// Keeps what a receiver writes and can be told to fail at either of two points, while writing a
// block or while finishing the file. Both failures report the same code and text, seen on the wire
// as "ERROR 3 disk full".
class MemorySink : public DataSink {
public:
    bool write(const char *data, qint64 size) override
    {
        // Counted ahead of the failure check, so a refused write counts as well. A value of 0 thus
        // proves that the receiver never tried.
        ++writes;
        if (failWrites)
            return false;
        received.append(data, int(size));
        return true;
    }
    bool finish() override
    {
        // Set even when failFinish makes the call fail: it records that finish() was called, not
        // that it worked.
        finished = true;
        return !failFinish;
    }
    std::uint16_t errorCode() const override { return 3; }
    QString errorString() const override { return "disk full"; }
    QByteArray received;
    int writes = 0;
    bool failWrites = false;
    bool failFinish = false;
    bool finished = false;
};

// What the session sent since the last call, one line per datagram: "DATA 1 512", "ACK 0",
// "ERROR 5 Unknown transfer ID", "OACK blksize=1024", "RRQ f octet blksize=1500"; " @port" is added
// when a datagram goes to another port than the peer's.
QStringList sent(Session &session)
{
    QStringList lines;
    for (const Outgoing &out : session.outgoing()) {
        // Parsing the encoded bytes back means the tests check what would go over the wire, not
        // the fields the session had in mind.
        const Packet p = Packet::parse(out.datagram);
        QString line;
        switch (p.opcode) {
        case DATA: line = QString("DATA %1 %2").arg(p.block).arg(p.payload.size()); break;
        case ACK: line = QString("ACK %1").arg(p.block); break;
        case ERROR: line = QString("ERROR %1 %2").arg(p.errorCode).arg(p.errorText); break;
        case OACK:
        case RRQ:
        case WRQ: {
            // The three opcodes share the option list below, but an OACK has no file name or mode
            // to print.
            line = p.opcode == OACK ? "OACK" : QString("%1 %2 %3").arg(p.opcode == RRQ ? "RRQ" : "WRQ", p.fileName, p.mode);
            for (const Packet::Option &o : p.options)
                line += QString(" %1=%2").arg(QString(o.name), QString(o.value));
            break;
        }
        default: line = "?";
        }
        // Measured against the peer at the moment of this call, not of the sending. Until a client
        // has locked on to a transfer port its peer is still SERVER, so an answer to port 40000 is
        // marked " @40000". A differing address alone sets the mark too, though just the port is
        // printed.
        if (out.to.port != session.peer().port || out.to.address != session.peer().address)
            line += QString(" @%1").arg(out.to.port);
        lines << line;
    }
    // Emptying the queue makes the next call show newer datagrams only. Several tests call sent()
    // without using the result, just to drop the opening packets.
    session.outgoing().clear();
    return lines;
}

// With no optionAck set, start() goes straight to "DATA 1" in a sender or "ACK 0" in a receiver.
// dallyMs keeps its default, under which a receiver succeeds on the last block without a further
// time-out; a test that wants the wait sets it itself.
Session::Settings serverSettings(int blockSize = 512)
{
    Session::Settings settings;
    // Makes the last time-out send "ERROR 4 Timeout". The client settings leave this alone, and
    // there the session ends without a word.
    settings.tellPeerOnTimeout = true;
    settings.blockSize = blockSize;
    return settings;
}

// Upload and download differ in two rules. An upload lets packets of the wrong kind pass, while a
// download ends on them with error 4. Only a download dallies, since there the client sends the
// final ACK and must stay to repeat it if it gets lost.
Session::Settings clientSettings(std::uint16_t opcode, int requested = 1500)
{
    Session::Settings settings;
    settings.timeoutMs = 4000;
    settings.request = Packet::request(opcode, "f", "octet", {{"blksize", QByteArray::number(requested)}});
    // Has to agree with the blksize put into the request above, because it is the upper bound for
    // the server's answer: with 1500 asked, an OACK of 1500 is taken and one of 1501 refused.
    settings.requestedBlockSize = requested;
    settings.ignoreUnexpected = opcode == WRQ;
    settings.dallyMs = opcode == RRQ ? 500 : 0;
    return settings;
}

} // namespace

// ---- Sender -------------------------------------------------------------------------------------

TEST(Sender, SendsLockStepAndSucceedsOnlyOnTheLastAck)
{
    // 1100 bytes make 512 + 512 + 76, so the third block is short and marks the end.
    MemorySource source(pattern(1100));
    Sender sender(serverSettings(), CLIENT, source);
    sender.start();
    EXPECT_EQ(sent(sender), QStringList {"DATA 1 512"});
    sender.datagramReceived(Packet::ack(1), CLIENT);
    EXPECT_EQ(sent(sender), QStringList {"DATA 2 512"});
    sender.datagramReceived(Packet::ack(2), CLIENT);
    EXPECT_EQ(sent(sender), QStringList {"DATA 3 76"});
    EXPECT_EQ(sender.state(), Session::State::Running) << "the last block is not yet acknowledged";
    sender.datagramReceived(Packet::ack(3), CLIENT);
    EXPECT_TRUE(sender.outcome().success);
    EXPECT_TRUE(sent(sender).isEmpty());
}

TEST(Sender, ExactMultipleEndsWithAnEmptyBlockAndEmptySourceWithOne)
{
    // 1024 is exactly two blocks of 512. Only a block shorter than the block size ends a transfer,
    // so an empty third one has to follow or the receiver would go on waiting.
    MemorySource exact(pattern(1024));
    Sender sender(serverSettings(), CLIENT, exact);
    sender.start();
    sender.datagramReceived(Packet::ack(1), CLIENT);
    sender.datagramReceived(Packet::ack(2), CLIENT);
    EXPECT_EQ(sent(sender), (QStringList {"DATA 1 512", "DATA 2 512", "DATA 3 0"}));

    // Even with nothing to send, one empty block goes out and must be acknowledged.
    MemorySource empty(QByteArray {});
    Sender nothing(serverSettings(), CLIENT, empty);
    nothing.start();
    EXPECT_EQ(sent(nothing), QStringList {"DATA 1 0"});
    nothing.datagramReceived(Packet::ack(1), CLIENT);
    EXPECT_TRUE(nothing.outcome().success);
}

TEST(Sender, DuplicateAckDoesNotResend)
{
    MemorySource source(pattern(2000));
    Sender sender(serverSettings(), CLIENT, source);
    sender.start();
    sender.datagramReceived(Packet::ack(1), CLIENT);
    sent(sender);
    // Reading the flag also clears it, which the check after the duplicate depends on. The ASSERT
    // makes sure that it was set by the first ACK 1, so that a later false means something.
    ASSERT_TRUE(sender.takeTimerRestart());
    // The Sorcerer's Apprentice: answering this with DATA 2 again would double every later block.
    sender.datagramReceived(Packet::ack(1), CLIENT);
    EXPECT_TRUE(sent(sender).isEmpty());
    EXPECT_FALSE(sender.takeTimerRestart()) << "a duplicate must not push the time-out back";
    // The ACK of the block in flight still works after the ignored duplicate.
    sender.datagramReceived(Packet::ack(2), CLIENT);
    EXPECT_EQ(sent(sender), QStringList {"DATA 3 512"});
}

TEST(Sender, TimeoutResendsThreeSendsInAllThenTellsTheClient)
{
    MemorySource source(pattern(100));
    Sender sender(serverSettings(), CLIENT, source);
    sender.start();
    // The first send was made by start(), so two time-outs bring the count to three. The third
    // time-out resends nothing and gives up.
    sender.timedOut();
    sender.timedOut();
    EXPECT_EQ(sent(sender), (QStringList {"DATA 1 100", "DATA 1 100", "DATA 1 100"}));
    EXPECT_EQ(sender.state(), Session::State::Running);
    sender.timedOut();
    EXPECT_EQ(sent(sender), QStringList {"ERROR 4 Timeout"});
    EXPECT_EQ(sender.state(), Session::State::Failed) << "a lost last ACK is no success";
    EXPECT_FALSE(sender.outcome().success);
}

TEST(Sender, LostBlockIsResentAndTheTransferGoesOn)
{
    // 600 bytes are a full block and one of 88. Losing the second covers a resend of the short
    // last block, which must come out with the same 88 bytes.
    MemorySource source(pattern(600));
    Sender sender(serverSettings(), CLIENT, source);
    sender.start();
    sender.datagramReceived(Packet::ack(1), CLIENT);
    sender.timedOut(); // DATA 2 lost
    sender.datagramReceived(Packet::ack(2), CLIENT);
    EXPECT_EQ(sent(sender), (QStringList {"DATA 1 512", "DATA 2 88", "DATA 2 88"}));
    EXPECT_TRUE(sender.outcome().success);
}

TEST(Sender, StrangerGetsError5AndChangesNothing)
{
    MemorySource source(pattern(600));
    Sender sender(serverSettings(), CLIENT, source);
    sender.start();
    sent(sender);
    // Drops any restart request still pending from the start, so that the check below speaks of
    // the stranger's packet alone.
    sender.takeTimerRestart();
    sender.datagramReceived(Packet::ack(1), STRANGER);
    EXPECT_EQ(sent(sender), QStringList {"ERROR 5 Unknown transfer ID @40001"});
    EXPECT_FALSE(sender.takeTimerRestart());
    // An ERROR from a stranger is not answered, or two confused peers would never stop.
    sender.datagramReceived(Packet::error(5, "who?"), STRANGER);
    EXPECT_TRUE(sent(sender).isEmpty());
    EXPECT_EQ(sender.state(), Session::State::Running);
    // Had the stranger's ACK 1 counted, DATA 2 would have gone out before this. Coming only now,
    // it shows that block 1 was still in flight.
    sender.datagramReceived(Packet::ack(1), CLIENT);
    EXPECT_EQ(sent(sender), QStringList {"DATA 2 88"});
}

TEST(Sender, PeerErrorEndsWithoutAnswer)
{
    MemorySource source(pattern(600));
    Sender sender(serverSettings(), CLIENT, source);
    sender.start();
    sent(sender);
    // An ERROR from the peer is final and gets no reply. Its code and text are taken over into the
    // outcome, and fromPeer tells them from errors found on this side.
    sender.datagramReceived(Packet::error(3, "Disk full"), CLIENT);
    EXPECT_TRUE(sent(sender).isEmpty());
    EXPECT_TRUE(sender.outcome().fromPeer);
    EXPECT_EQ(sender.outcome().errorCode, 3);
    EXPECT_EQ(sender.outcome().message, "Disk full");
}

TEST(Sender, BlockNumberWrapsTo0AndOnlyTheBlockInFlightCounts)
{
    const int blockSize = 8;
    const int blocks = 65536 + 5; // numbers 1..65535, 0, 1..4, then a short one
    // 65541 full blocks of 8 bytes and a rest of 3 give 65542 blocks. The small block size keeps
    // the data near half a megabyte while still passing the 16-bit limit.
    MemorySource source(pattern(blocks * blockSize + 3));
    Sender sender(serverSettings(blockSize), CLIENT, source);
    sender.start();
    // Counts in an int that does not wrap, next to the 16-bit number on the wire. It begins at 1
    // because start() has already sent the first block.
    int sentBlocks = 1;
    for (;;) {
        const QStringList out = sent(sender);
        // ASSERT leaves the test at once. With EXPECT, an empty list would go on to first() below,
        // and a stuck sender would keep the loop running.
        ASSERT_EQ(out.size(), 1);
        // The cast does the wrapping: 65535 stays, 65536 becomes 0 and 65537 becomes 1.
        const std::uint16_t expected = std::uint16_t(sentBlocks);
        // The blank after the number matters, or "DATA 1" would also match block 10.
        ASSERT_TRUE(out.first().startsWith(QString("DATA %1 ").arg(expected))) << out.first().toStdString();
        if (expected == 0) {
            // A stale ACK of block 65535 after the wrap moves nothing.
            sender.datagramReceived(Packet::ack(65535), CLIENT);
            ASSERT_TRUE(sent(sender).isEmpty());
        }
        sender.datagramReceived(Packet::ack(expected), CLIENT);
        // Leaving before the increment keeps sentBlocks at the number of blocks really sent, which
        // the last check compares with the full blocks plus the short one.
        if (sender.finished())
            break;
        ++sentBlocks;
    }
    EXPECT_TRUE(sender.outcome().success);
    EXPECT_EQ(sentBlocks, blocks + 1);
}

TEST(Sender, SourceFailureTellsThePeer)
{
    MemorySource source(pattern(600));
    Sender sender(serverSettings(), CLIENT, source);
    sender.start();
    // Switched on after start() has read block 1, so the failure hits the read for block 2. The
    // peer then gets the source's own text with code 0 in place of data.
    source.failing = true;
    sender.datagramReceived(Packet::ack(1), CLIENT);
    EXPECT_EQ(sent(sender), (QStringList {"DATA 1 512", "ERROR 0 read failed"}));
    EXPECT_EQ(sender.state(), Session::State::Failed);
}

TEST(Sender, ServerWithOptionWaitsForAck0)
{
    MemorySource source(pattern(1500));
    // The block size is set here and named again in the OACK. The two must agree, since the client
    // cuts its expectations from the OACK and the sender its blocks from the setting.
    Session::Settings settings = serverSettings(1024);
    settings.optionAck = Packet::optionAck({{"blksize", "1024"}});
    Sender sender(settings, CLIENT, source);
    sender.start();
    EXPECT_EQ(sent(sender), QStringList {"OACK blksize=1024"});
    // The OACK holds the place of a block in flight: a time-out repeats it, and DATA 1 waits until
    // ACK 0 shows that the client has taken the option.
    sender.timedOut();
    EXPECT_EQ(sent(sender), QStringList {"OACK blksize=1024"});
    sender.datagramReceived(Packet::ack(0), CLIENT);
    EXPECT_EQ(sent(sender), QStringList {"DATA 1 1024"});
}

TEST(Sender, ServerRefusesUnexpectedPackets)
{
    MemorySource source(pattern(600));
    Sender sender(serverSettings(), CLIENT, source);
    sender.start();
    sent(sender);
    // A DATA packet makes no sense to a sender. The server settings do not set ignoreUnexpected,
    // so it ends the transfer; the upload client below lets the same packet pass.
    sender.datagramReceived(dataPacket(1, "x"), CLIENT);
    EXPECT_EQ(sent(sender), QStringList {"ERROR 4 Unexpected operation from 127.0.0.1:50000"});
    EXPECT_EQ(sender.state(), Session::State::Failed);
}

// ---- Sender as a client (upload) ----------------------------------------------------------------

TEST(ClientSender, WriteRequestThenAck0GivesBlocksOf512)
{
    // 700 bytes split into 512 + 188, which shows the block size in use although 1500 was asked
    // for.
    MemorySource source(pattern(700));
    Sender sender(clientSettings(WRQ), SERVER, source);
    sender.start();
    EXPECT_EQ(sent(sender), QStringList {"WRQ f octet blksize=1500"});
    // A plain ACK 0 instead of an OACK means that the server took no option, so the size falls
    // back to 512. It is also the first answer from the server's address, and its port 40000
    // becomes the peer's from here on.
    sender.datagramReceived(Packet::ack(0), SERVER_TID);
    EXPECT_EQ(sender.peer(), SERVER_TID) << "the server's new port names the transfer";
    EXPECT_EQ(sent(sender), QStringList {"DATA 1 512"});
    // The server's listening port is now a stranger too.
    sender.datagramReceived(Packet::ack(1), SERVER);
    EXPECT_EQ(sent(sender), QStringList {"ERROR 5 Unknown transfer ID @69"});
    // DATA 2 appears only now, so the ACK 1 from port 69 was refused and not counted as well.
    sender.datagramReceived(Packet::ack(1), SERVER_TID);
    EXPECT_EQ(sent(sender), QStringList {"DATA 2 188"});
}

TEST(ClientSender, AnswerFromAnotherAddressIsNotTaken)
{
    MemorySource source(pattern(10));
    Sender sender(clientSettings(WRQ), SERVER, source);
    sender.start();
    sent(sender);
    sender.datagramReceived(Packet::ack(0), ELSEWHERE);
    // The port is printed because the peer is still SERVER on port 69; nothing has been locked
    // yet.
    EXPECT_EQ(sent(sender), QStringList {"ERROR 5 Unknown transfer ID @40000"});
    EXPECT_FALSE(sender.peerLocked());
    // The wrong answer must not use up the one chance to lock: the true server can still take the
    // transfer afterwards.
    sender.datagramReceived(Packet::ack(0), SERVER_TID);
    EXPECT_EQ(sent(sender), QStringList {"DATA 1 10"});
}

TEST(ClientSender, OptionAcknowledgementWithinTheAskedRange)
{
    // One OACK and what the client makes of it. An accepted size shows in the length of DATA 1, a
    // refused one in the text of the ERROR.
    struct Case {
        const char *name;
        QByteArray oack;
        QString answer; // what the client sends next
        // The size in force afterwards. It stays at 512 in the refused rows, as a bad answer must
        // not change it.
        int blockSize;
    };
    // Both ends of the range are tried from inside and outside: 8 and 1500 pass, 7 and 1501 do
    // not. Names match in any mix of capitals, other options are skipped over, and an OACK without
    // blksize leaves 512 in force.
    const Case cases[] = {
        {"as asked", Packet::optionAck({{"blksize", "1500"}}), "DATA 1 1500", 1500},
        {"smaller", Packet::optionAck({{"blksize", "1024"}}), "DATA 1 1024", 1024},
        {"the least", Packet::optionAck({{"blksize", "8"}}), "DATA 1 8", 8},
        {"capital name", Packet::optionAck({{"BLKSIZE", "1024"}}), "DATA 1 1024", 1024},
        {"another option only", Packet::optionAck({{"tsize", "5"}}), "DATA 1 512", 512},
        {"after another option", Packet::optionAck({{"tsize", "5"}, {"BlkSize", "1024"}}), "DATA 1 1024", 1024},
        {"larger than asked", Packet::optionAck({{"blksize", "1501"}}),
         "ERROR 8 The server answered with a block size of 1501, but only 8 to 1500 bytes were asked for", 512},
        {"below 8", Packet::optionAck({{"blksize", "7"}}),
         "ERROR 8 The server answered with a block size of 7, but only 8 to 1500 bytes were asked for", 512},
        {"not a number", Packet::optionAck({{"blksize", "lots"}}),
         "ERROR 8 The server answered with a block size of lots, but only 8 to 1500 bytes were asked for", 512},
    };
    for (const Case &c : cases) {
        // Each row needs a new source and session, since the source cannot go back and a session
        // locks on to its peer. With 4000 bytes no first block is cut short by the end of the
        // data, so its length equals the block size.
        MemorySource source(pattern(4000));
        Sender sender(clientSettings(WRQ), SERVER, source);
        sender.start();
        sent(sender);
        sender.datagramReceived(c.oack, SERVER_TID);
        EXPECT_EQ(sent(sender), QStringList {c.answer}) << c.name;
        EXPECT_EQ(sender.blockSize(), c.blockSize) << c.name;
    }
}

TEST(ClientSender, RepeatedOackAndOddPacketsAreLetPass)
{
    MemorySource source(pattern(2000));
    Sender sender(clientSettings(WRQ), SERVER, source);
    sender.start();
    sender.datagramReceived(Packet::optionAck({{"blksize", "1024"}}), SERVER_TID);
    sent(sender);
    // A second OACK is treated like a duplicate ACK: answering it with DATA 1 again would set off
    // the same doubling of blocks.
    sender.datagramReceived(Packet::optionAck({{"blksize", "1024"}}), SERVER_TID);
    // Passed over because clientSettings() sets ignoreUnexpected for a WRQ.
    sender.datagramReceived(dataPacket(1, "odd"), SERVER_TID);
    EXPECT_TRUE(sent(sender).isEmpty());
    EXPECT_EQ(sender.state(), Session::State::Running);
}

TEST(ClientSender, TimeoutEndsSilentlyAfterThreeSends)
{
    MemorySource source(pattern(10));
    Sender sender(clientSettings(WRQ), SERVER, source);
    sender.start();
    sender.timedOut();
    sender.timedOut();
    sender.timedOut();
    // No ERROR line follows the three requests: the client does not set tellPeerOnTimeout, and the
    // failure is reported in the outcome alone, with code 0.
    EXPECT_EQ(sent(sender), (QStringList {"WRQ f octet blksize=1500", "WRQ f octet blksize=1500", "WRQ f octet blksize=1500"}));
    EXPECT_EQ(sender.outcome().message, "Timeout");
    EXPECT_EQ(sender.outcome().errorCode, 0);
}

// ---- Receiver -----------------------------------------------------------------------------------

TEST(Receiver, WritesOnlyTheExpectedBlockAndAcknowledgesRepeats)
{
    MemorySink sink;
    Receiver receiver(serverSettings(), CLIENT, sink);
    receiver.start();
    // ACK 0 is the server's consent to a write request when there is no option to confirm.
    EXPECT_EQ(sent(receiver), QStringList {"ACK 0"});
    const QByteArray one = pattern(512);
    receiver.datagramReceived(dataPacket(1, one), CLIENT);
    EXPECT_EQ(sent(receiver), QStringList {"ACK 1"});
    // Clears the restart that block 1 asked for, so the check after the repeat sees just what the
    // repeat does.
    receiver.takeTimerRestart();
    receiver.datagramReceived(dataPacket(1, one), CLIENT);
    EXPECT_EQ(sent(receiver), QStringList {"ACK 1"}) << "a repeat is acknowledged again";
    EXPECT_FALSE(receiver.takeTimerRestart());
    // Block 2 is due, so 3 is too early and 0 too old. Acknowledging either could make the sender
    // believe that a missing block had arrived.
    receiver.datagramReceived(dataPacket(3, "ahead"), CLIENT);
    receiver.datagramReceived(dataPacket(0, "behind"), CLIENT);
    EXPECT_TRUE(sent(receiver).isEmpty()) << "blocks out of turn are neither written nor acknowledged";
    // Three bytes are fewer than 512, so this is the last block and the sink gets finished.
    receiver.datagramReceived(dataPacket(2, "end"), CLIENT);
    EXPECT_EQ(sent(receiver), QStringList {"ACK 2"});
    EXPECT_EQ(sink.received, one + "end");
    // The repeat and the two blocks out of turn added no write. Nobody calls afterSending() here,
    // so a block held back is also written without it, at the latest when the next one is taken.
    EXPECT_EQ(sink.writes, 2);
    EXPECT_TRUE(sink.finished);
}

TEST(Receiver, DalliesAfterTheLastAck)
{
    MemorySink sink;
    Session::Settings settings = serverSettings();
    settings.dallyMs = 1500;
    Receiver receiver(settings, CLIENT, sink);
    receiver.start();
    receiver.datagramReceived(dataPacket(1, "tail"), CLIENT);
    sent(receiver);
    // The data is complete, but the session stays alive for dallyMs in case the last ACK did not
    // arrive.
    EXPECT_EQ(receiver.state(), Session::State::Dallying);
    EXPECT_EQ(receiver.waitMs(), 1500);
    receiver.takeTimerRestart();
    // Our last ACK was lost: the sender repeats its block.
    receiver.datagramReceived(dataPacket(1, "tail"), CLIENT);
    EXPECT_EQ(sent(receiver), QStringList {"ACK 1"});
    // Unlike a repeat in the middle of a transfer, one during the dally does restart the wait, as
    // the ACK just sent may be lost too.
    EXPECT_TRUE(receiver.takeTimerRestart());
    // Here a time-out is the good ending: silence means that the sender has stopped repeating. In
    // the Running state it would count towards failure.
    receiver.timedOut();
    EXPECT_TRUE(receiver.outcome().success);
    EXPECT_EQ(sink.writes, 1);
}

TEST(Receiver, TimeoutResendsTheLastAckThenFails)
{
    MemorySink sink;
    Receiver receiver(serverSettings(), CLIENT, sink);
    receiver.start();
    // A full block keeps the session Running, so the time-outs that follow count as a silent
    // sender and not as the end of a dally.
    receiver.datagramReceived(dataPacket(1, pattern(512)), CLIENT);
    receiver.timedOut();
    receiver.timedOut();
    receiver.timedOut();
    EXPECT_EQ(sent(receiver), (QStringList {"ACK 0", "ACK 1", "ACK 1", "ACK 1", "ERROR 4 Timeout"}));
    EXPECT_FALSE(receiver.outcome().success);
}

TEST(Receiver, OversizedBlockIsRefused)
{
    MemorySink sink;
    Receiver receiver(serverSettings(), CLIENT, sink);
    receiver.start();
    sent(receiver);
    // One byte over the limit. The block is refused whole, with neither a write nor an ACK, rather
    // than cut to 512.
    receiver.datagramReceived(dataPacket(1, pattern(513)), CLIENT);
    EXPECT_EQ(sent(receiver), QStringList {"ERROR 4 Block 1 carries 513 bytes, more than the block size of 512"});
    EXPECT_EQ(sink.writes, 0);
}

TEST(Receiver, SinkFailuresAreToldInsteadOfTheAck)
{
    MemorySink failing;
    failing.failWrites = true;
    Receiver receiver(serverSettings(), CLIENT, failing);
    receiver.start();
    sent(receiver);
    // A single byte is a short and therefore last block. It is written before its ACK, so a
    // failure can still take the ACK's place; a full block is acknowledged first and written
    // later.
    receiver.datagramReceived(dataPacket(1, "x"), CLIENT);
    EXPECT_EQ(sent(receiver), QStringList {"ERROR 3 disk full"});

    MemorySink unfinished;
    // Here the write works and closing the file fails. The final ACK has to wait for finish() too,
    // because the sender takes it as proof that the file was kept.
    unfinished.failFinish = true;
    Receiver last(serverSettings(), CLIENT, unfinished);
    last.start();
    sent(last);
    last.datagramReceived(dataPacket(1, "x"), CLIENT);
    EXPECT_EQ(sent(last), QStringList {"ERROR 3 disk full"}) << "no final ACK for a file that could not be kept";
    EXPECT_FALSE(last.outcome().success);
}

TEST(Receiver, ABlockIsWrittenOnceItsAckHasGoneAndAFailedWriteEndsWithAnError)
{
    MemorySink sink;
    Receiver receiver(serverSettings(), CLIENT, sink);
    receiver.start();
    sent(receiver);
    receiver.datagramReceived(dataPacket(1, pattern(512)), CLIENT);
    EXPECT_EQ(sent(receiver), QStringList {"ACK 1"});
    EXPECT_EQ(sink.writes, 0) << "the ACK goes out first";
    // To be called once the queued datagrams are out. The sender can then prepare its next block
    // while this one is being written.
    receiver.afterSending();
    EXPECT_EQ(sink.writes, 1);
    EXPECT_TRUE(sent(receiver).isEmpty());

    sink.failWrites = true;
    receiver.datagramReceived(dataPacket(2, pattern(512)), CLIENT);
    EXPECT_EQ(sent(receiver), QStringList {"ACK 2"});
    // ACK 2 cannot be taken back, so the failed write is told by an ERROR after it, and the
    // session ends there.
    receiver.afterSending();
    EXPECT_EQ(sent(receiver), QStringList {"ERROR 3 disk full"});
    EXPECT_TRUE(receiver.finished());
    EXPECT_FALSE(receiver.outcome().success);
}

TEST(Receiver, WrapWritesEveryBlockOnceInOrder)
{
    const int blockSize = 8;
    const int blocks = 65536 + 3;
    // 65539 full blocks of 8 bytes and a last one of 5, so the loop below runs up to and including
    // i == blocks.
    const QByteArray data = pattern(blocks * blockSize + 5);
    MemorySink sink;
    Receiver receiver(serverSettings(blockSize), CLIENT, sink);
    receiver.start();
    sent(receiver);
    for (int i = 0; i <= blocks; ++i) {
        // Blocks count from 1 and the cast wraps them: i = 65534 gives 65535, i = 65535 gives 0
        // and i = 65536 gives 1.
        const std::uint16_t number = std::uint16_t(i + 1);
        // mid() stops at the end of the data, so the last payload comes out as 5 bytes and ends
        // the transfer.
        const QByteArray payload = data.mid(i * blockSize, blockSize);
        receiver.datagramReceived(dataPacket(number, payload), CLIENT);
        if (i == 65535) {
            // Block 0 has just been taken; the old block 65535 again is a stale repeat, not data.
            receiver.datagramReceived(dataPacket(65535, data.mid(65534 * blockSize, blockSize)), CLIENT);
        }
        const QStringList out = sent(receiver);
        // Looks at the first line only, so the test leaves open whether the stale block got an
        // answer of its own.
        ASSERT_EQ(out.first(), QString("ACK %1").arg(number)) << i;
    }
    EXPECT_TRUE(receiver.outcome().success);
    // Comparing all the bytes would show a block that was lost, doubled or written out of order
    // around the wrap.
    EXPECT_EQ(sink.received, data);
}

TEST(Receiver, StrangerAndPeerError)
{
    MemorySink sink;
    Receiver receiver(serverSettings(), CLIENT, sink);
    receiver.start();
    sent(receiver);
    // Carries the very block that is due, so nothing but the sender's port can be the reason to
    // refuse it.
    receiver.datagramReceived(dataPacket(1, "x"), STRANGER);
    EXPECT_EQ(sent(receiver), QStringList {"ERROR 5 Unknown transfer ID @40001"});
    EXPECT_EQ(sink.writes, 0);
    receiver.datagramReceived(Packet::error(0, "Operation aborted"), CLIENT);
    EXPECT_TRUE(sent(receiver).isEmpty());
    EXPECT_EQ(receiver.outcome().message, "Operation aborted");
}

// ---- Receiver as a client (download) ------------------------------------------------------------

TEST(ClientReceiver, ErrorAnswerWritesNothing)
{
    MemorySink sink;
    Receiver receiver(clientSettings(RRQ), SERVER, sink);
    receiver.start();
    EXPECT_EQ(sent(receiver), QStringList {"RRQ f octet blksize=1500"});
    // An ERROR is a valid first answer even though it comes from the new port 40000.
    receiver.datagramReceived(Packet::error(1, "File not found"), SERVER_TID);
    EXPECT_EQ(receiver.outcome().errorCode, 1);
    EXPECT_EQ(sink.writes, 0) << "the local file must not even be created";
}

TEST(ClientReceiver, OackThenBlocksOfThatSize)
{
    MemorySink sink;
    Receiver receiver(clientSettings(RRQ), SERVER, sink);
    receiver.start();
    sent(receiver);
    receiver.datagramReceived(Packet::optionAck({{"blksize", "1024"}}), SERVER_TID);
    EXPECT_EQ(sent(receiver), QStringList {"ACK 0"});
    // Our ACK 0 was lost: the server sends its OACK again.
    receiver.datagramReceived(Packet::optionAck({{"blksize", "1024"}}), SERVER_TID);
    // A repeated OACK must be answered here, while the sender lets it pass: the server holds DATA
    // 1 back until ACK 0 arrives.
    EXPECT_EQ(sent(receiver), QStringList {"ACK 0"});
    receiver.datagramReceived(dataPacket(1, pattern(1024)), SERVER_TID);
    // One byte under the agreed 1024 is enough to end the transfer, giving 1024 + 1023 = 2047
    // bytes in all.
    receiver.datagramReceived(dataPacket(2, pattern(1023)), SERVER_TID);
    EXPECT_EQ(sent(receiver), (QStringList {"ACK 1", "ACK 2"}));
    EXPECT_EQ(receiver.state(), Session::State::Dallying);
    EXPECT_EQ(receiver.waitMs(), 500);
    receiver.timedOut();
    EXPECT_TRUE(receiver.outcome().success);
    EXPECT_EQ(sink.received.size(), 2047);
}

TEST(ClientReceiver, ServerWithoutOptionsSendsBlocksOf512)
{
    MemorySink sink;
    Receiver receiver(clientSettings(RRQ), SERVER, sink);
    receiver.start();
    sent(receiver);
    // DATA 1 in place of an OACK tells that the server took no option. The size must drop to 512
    // before the block is judged, or 512 bytes against the 1500 asked for would look like a short
    // last block.
    receiver.datagramReceived(dataPacket(1, pattern(512)), SERVER_TID);
    EXPECT_EQ(receiver.blockSize(), 512);
    EXPECT_EQ(receiver.state(), Session::State::Running) << "a full 512-byte block is not the last";
    receiver.datagramReceived(dataPacket(2, QByteArray()), SERVER_TID);
    EXPECT_EQ(sent(receiver), (QStringList {"ACK 1", "ACK 2"}));
    EXPECT_EQ(receiver.state(), Session::State::Dallying);
}

TEST(ClientReceiver, UnexpectedPacketEndsTheDownload)
{
    MemorySink sink;
    Receiver receiver(clientSettings(RRQ), SERVER, sink);
    receiver.start();
    sent(receiver);
    // An ACK makes no sense to a receiver, and a download does not set ignoreUnexpected. The ERROR
    // line has no port mark, so the session had already taken port 40000 as its peer.
    receiver.datagramReceived(Packet::ack(1), SERVER_TID);
    EXPECT_EQ(sent(receiver), QStringList {"ERROR 4 Unexpected operation from 127.0.0.1:40000"});
    EXPECT_EQ(receiver.state(), Session::State::Failed);
}

TEST(Session, CancelTellsALockedPeerOnly)
{
    MemorySink sink;
    Receiver early(clientSettings(RRQ), SERVER, sink);
    early.start();
    sent(early);
    // No answer has come, so the peer is still the listening port 69, where no transfer exists
    // that an ERROR could end.
    early.cancel("Transfer cancelled");
    EXPECT_TRUE(sent(early).isEmpty()) << "no transfer port yet to tell";
    EXPECT_TRUE(early.outcome().cancelled);

    Receiver later(clientSettings(RRQ), SERVER, sink);
    later.start();
    // The first block locks the peer, and from then on a cancel has someone to tell: the text
    // passed to cancel() goes out with code 0.
    later.datagramReceived(dataPacket(1, pattern(512)), SERVER_TID);
    sent(later);
    later.cancel("Transfer cancelled");
    EXPECT_EQ(sent(later), QStringList {"ERROR 0 Transfer cancelled"});
}
