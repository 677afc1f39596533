// File transfers against a scripted peer: exact exchanges and the faults a real server does not make.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include "EngineLog.h"
#include <QCoro/QCoroTask>

#include "FtpEngine.h"
#include "FtpTransfer.h"
#include "RestFile.h"
#include "ScriptedFtpPeer.h"
#include "TestFiles.h"

namespace {

using Outcome = FtpTransfer::Outcome;

const QByteArray GREETING = "220 Scripted peer\r\n";
const QByteArray PROBE_OK = "350 Restarting at 0\r\n";
const QByteArray PORT_OK = "200 PORT ok\r\n";

// Fills a buffer in which a lost, repeated or shifted block shows up. With i * 7 alone the bytes
// would repeat every 256; the i / 251 term breaks that: byte 0 is 0, while byte 256 is (1792 + 1)
// & 0xFF = 1.
QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// Greeting, then TYPE I accepted: the script of every case starts so.
ScriptedFtpPeer &binary(ScriptedFtpPeer &peer)
{
    return peer.send(GREETING).expect().send("200 Type set to I\r\n");
}

// Scripts one exchange. The command's text is not checked here, so the calls must follow the order
// in which the transfer sends its commands; the tests compare the texts afterwards through
// commands().
ScriptedFtpPeer &answer(ScriptedFtpPeer &peer, const QByteArray &reply)
{
    return peer.expect().send(reply);
}

// Writes a resume record as an earlier, broken transfer would have left it. The address equals the
// one that get() and put() pass on, and marker is the byte offset reached.
void seedRecord(const QString &source, const QString &destination, qint64 marker)
{
    RestFile::Record record;
    record.ip = "127.0.0.1";
    record.source = source;
    record.destination = destination;
    record.marker = marker;
    // A fatal assertion leaves only this helper: the calling test goes on, with the failure
    // recorded.
    ASSERT_TRUE(RestFile().EscriuRESTfile(record));
}

// One engine and transfer over a scripted peer, logged in and in TYPE I.
struct Session {
    ScriptedFtpPeer peer;
    // Declared before log and transfer, which are both built on this engine.
    FtpEngine engine;
    EngineLog log {engine};
    FtpTransfer transfer {engine};
    int control = -1;

    // Starts the scripted peer (its script written by the test) and selects TYPE I.
    bool open(int seconds = 5)
    {
        // One value serves for all three time-outs. The tests about silence pass 1, to reach or
        // challenge the limit quickly.
        engine.setTimeouts(seconds, seconds, seconds);
        const FtpEngine::Connection connection = QCoro::waitFor(engine.ConnectarAServidor("127.0.0.1", peer.start()));
        FtpReply greeting;
        if (!connection.ok() || !QCoro::waitFor(engine.LlegirResposta(connection.socket, greeting)))
            return false;
        control = connection.socket;
        QCoro::waitFor(transfer.SeleccionaTYPE(control, FtpTransfer::Mode::Binary, "x"));
        // The transfer remembers the selected type, so this tells whether the peer's 200 was
        // accepted. The scripts therefore hold no further TYPE reply.
        return transfer.type() == 'I';
    }
    Outcome get(const QByteArray &remote, const QString &local)
    {
        return QCoro::waitFor(transfer.fesGET(control, remote, local, "127.0.0.1"));
    }
    Outcome put(const QString &local, const QByteArray &remote)
    {
        return QCoro::waitFor(transfer.fesPUT(control, local, remote, "127.0.0.1"));
    }
    QStringList commands() const { return peer.received().mid(1); } // without TYPE I
};

// Each test starts without resume records, with a folder of its own for local files.
class Transfer : public ::testing::Test {
protected:
    // The records live in one default file outside the temporary folder, so one left by an earlier
    // test could turn a plain transfer into a resumed one. Loops whose cases leave a record remove
    // the file again themselves.
    void SetUp() override { QFile::remove(RestFile::defaultPath()); }
    QString local(const QString &name) const { return m_folder.filePath(name); }
    // Reads through a new RestFile each time, independent of any object the transfer used.
    static QList<RestFile::Record> records() { return RestFile().records(); }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(Transfer, DownloadReadsAMultiLineFinalReplyWholeAndStaysInStep)
{
    Session s;
    const QByteArray payload = pattern(20000);
    binary(s.peer);
    answer(s.peer, PROBE_OK);
    answer(s.peer, PORT_OK);
    // The second line starts with 226 and repeats the code inside its text, yet the reply ends
    // only at "226 Bye". Stopping early would leave lines behind for the next command.
    answer(s.peer, "150 Opening BINARY mode data connection for f.bin (20000 bytes)\r\n")
        .connectData("127.0.0.1", payload)
        .send("226-Transfer complete\r\n226-226 inside the reply\r\n226 Bye\r\n");
    answer(s.peer, "200 NOOP ok\r\n");
    ASSERT_TRUE(s.open());
    QList<qint64> reported;
    // Connected before the transfer starts, so that the last report can be compared with the full
    // size.
    QObject::connect(&s.transfer, &FtpTransfer::progress, [&](qint64 done, qint64) { reported << done; });

    EXPECT_EQ(s.get("/pub/f.bin", local("f.bin")), Outcome::Transferred);
    EXPECT_EQ(contents(local("f.bin")), payload);
    EXPECT_EQ(reported.last(), 20000);
    FtpReply reply;
    // Shows that the control connection is still in step: had any part of the 226 reply been left
    // unread, it would come back here in place of the NOOP answer.
    ASSERT_TRUE(QCoro::waitFor(s.engine.exchange(s.control, "NOOP", reply)));
    EXPECT_EQ(reply.firstLine(), "200 NOOP ok");
    const QStringList sent = s.commands();
    // REST 0, PORT, RETR and the NOOP above. The count is asserted first because the entries are
    // then read by index.
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[0], "REST 0");
    // Only the address is fixed; the two port numbers differ from run to run.
    EXPECT_TRUE(sent[1].startsWith("PORT 127,0,0,1,"));
    EXPECT_EQ(sent[2], "RETR /pub/f.bin");
    EXPECT_TRUE(s.log.lines.contains("-This Server can resume broken downloads."));
    EXPECT_TRUE(s.log.lines.contains(">File '" + local("f.bin") + "' transmitted OK."));
    EXPECT_EQ(s.log.lines.filter(QRegularExpression("^\u00B7\\)Time needed = [0-9.]+ secs\\.$")).size(), 1);
    // The unit depends on how fast the machine ran, so both Bytes and KBytes are accepted.
    EXPECT_EQ(s.log.lines.filter(QRegularExpression("^\u00B7\\)Speed = [0-9.]+ K?Bytes/sec$")).size(), 1);
    EXPECT_TRUE(records().isEmpty());
}

// The server accepts REST 0 but refuses REST at the record's marker: the same attempt sends the
// whole file, and nothing is appended to or missing from either side.
TEST_F(Transfer, RefusedRestTransfersFromTheStart)
{
    const QByteArray payload = pattern(9000);
    for (const bool download : {true, false}) {
        SCOPED_TRACE(download ? "download" : "upload");
        Session s;
        const QString file = local(download ? "down.bin" : "up.bin");
        // The local file holds 3000 good bytes and then "stale", 3005 in all. After the restart
        // from zero neither part may remain ahead of or behind the 9000 new bytes.
        writeFile(file, download ? payload.left(3000) + "stale" : payload);
        if (download)
            seedRecord("/f.bin", file, 3000);
        else
            seedRecord(file, "/f.bin", 3000);
        binary(s.peer);
        answer(s.peer, PROBE_OK);
        // Both sizes allow a resume at 3000, so the REST is really sent: the download has 9000
        // bytes to fetch, and the upload finds exactly the 3000 of its marker stored.
        answer(s.peer, download ? "213 9000\r\n" : "213 3000\r\n");
        answer(s.peer, PORT_OK);
        // Answers the REST with the offset, which follows PORT. The earlier 350 answered the REST
        // 0 probe, so the refusal comes after resuming has been judged possible.
        answer(s.peer, "502 REST not implemented\r\n");
        answer(s.peer, "150 ok\r\n");
        if (download)
            s.peer.connectData("127.0.0.1", payload);
        else
            s.peer.openData("127.0.0.1").receiveData().closeData();
        s.peer.send("226 done\r\n");
        ASSERT_TRUE(s.open());
        const Outcome outcome = download ? s.get("/f.bin", file) : s.put(file, "/f.bin");
        EXPECT_EQ(outcome, Outcome::Transferred);
        if (download)
            EXPECT_EQ(contents(file), payload);
        else
            EXPECT_EQ(s.peer.dataReceived().value(0), payload);
        EXPECT_TRUE(s.log.lines.contains("--The server refused REST; the file is transferred from its start"));
        // The file command still has to follow on the same connection: the refusal costs no second
        // attempt.
        EXPECT_TRUE(s.commands().contains(download ? "RETR /f.bin" : "STOR /f.bin"));
    }
}

// A resumed upload starts where the server's copy ends (SIZE), and only when that is within what
// was sent and what the file holds.
TEST_F(Transfer, ResumedUploadStartsAtTheServersSize)
{
    struct Case {
        const char *name;
        QByteArray size;
        QString rest; // empty: no REST, the whole file
    };
    // The record says 8000 and the file holds 10000. A stored size of 4096 is below both and
    // becomes the offset; 99999 exceeds the file, and a 550 gives no size, so these two start at
    // zero.
    const Case cases[] = {
        {"stored less than was sent", "213 4096\r\n", "REST 4096"},
        {"a size beyond the file", "213 99999\r\n", QString()},
        {"no size", "550 not a plain file\r\n", QString()},
    };
    const QByteArray payload = pattern(10000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        const QString file = local("up.bin");
        writeFile(file, payload);
        seedRecord(file, "/up.bin", 8000);
        binary(s.peer);
        answer(s.peer, PROBE_OK);
        answer(s.peer, c.size);
        answer(s.peer, PORT_OK);
        // Scripted only where a second REST is due. Otherwise the 350 would be handed to STOR and
        // shift the replies after it.
        if (!c.rest.isEmpty())
            answer(s.peer, "350 Restarting\r\n");
        answer(s.peer, "150 ok\r\n").openData("127.0.0.1").receiveData().closeData().send("226 done\r\n");
        ASSERT_TRUE(s.open());
        EXPECT_EQ(s.put(file, "/up.bin"), Outcome::Transferred);
        // When resumed, the peer must receive just the rest: 10000 - 4096 = 5904 bytes.
        const qint64 from = c.rest.isEmpty() ? 0 : 4096;
        EXPECT_EQ(s.peer.dataReceived().value(0), payload.mid(int(from)));
        // For an empty rest both sides are false, as no command sent is an empty string.
        EXPECT_EQ(s.commands().contains(c.rest), !c.rest.isEmpty());
        // The REST 0 probe accounts for one in every case; a resumed upload adds the second.
        EXPECT_EQ(s.commands().filter("REST ").size(), c.rest.isEmpty() ? 1 : 2);
    }
}

// The count in the 150 reply never ends a download: everything up to the close is kept. A binary
// download short of that count broke off, even when the server confirms it; one longer is fine.
TEST_F(Transfer, AnnouncedSizeNeverEndsADownload)
{
    struct Case {
        const char *name;
        QByteArray opening;
        int sent;
        QByteArray closing;
        Outcome outcome;
    };
    const QByteArray announced = "150 Opening data connection (4000 bytes)\r\n";
    // The count is the last bracket of the reply: in "a (1).bin (8000 bytes)" the 1 belongs to the
    // name. The row with 7999 bytes proves it, since a count read as 1 would let that download
    // pass.
    const Case cases[] = {
        {"more than announced", announced, 8000, "226 done\r\n", Outcome::Transferred},
        {"closed early, confirmed", announced, 2000, "226 done\r\n", Outcome::Failed},
        {"closed early, refused", announced, 2000, "426 Connection closed; transfer aborted\r\n", Outcome::Failed},
        {"a name with brackets", "150 Opening BINARY mode data connection for a (1).bin (8000 bytes)\r\n", 8000,
         "226 done\r\n", Outcome::Transferred},
        {"short of the last count", "150 Opening BINARY mode data connection for a (1).bin (8000 bytes)\r\n", 7999,
         "226 done\r\n", Outcome::Failed},
    };
    const QByteArray payload = pattern(8000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        // A failed row leaves a record for the same file, which would make the next row resume and
        // ask for replies its script does not hold.
        QFile::remove(RestFile::defaultPath());
        const QString file = local("f.bin");
        QFile::remove(file);
        binary(s.peer);
        answer(s.peer, PROBE_OK);
        answer(s.peer, PORT_OK);
        answer(s.peer, c.opening).connectData("127.0.0.1", payload.left(c.sent)).send(c.closing);
        ASSERT_TRUE(s.open());
        EXPECT_EQ(s.get("/f.bin", file), c.outcome);
        // What arrived stays on disk even when the transfer fails, because a later resume builds
        // on it.
        EXPECT_EQ(contents(file), payload.left(c.sent));
        EXPECT_EQ(s.log.lines.filter("transmitted OK").size(), c.outcome == Outcome::Transferred ? 1 : 0);
        if (c.outcome == Outcome::Transferred) {
            // The note on a differing size is due just in the first row, where 8000 bytes came
            // against 4000 announced. In the bracket row both figures are 8000, so it must be
            // absent.
            EXPECT_EQ(s.log.lines.contains(QString("-The server announced 4000 bytes; the file it sent holds %1").arg(c.sent)),
                      c.opening == announced);
            EXPECT_TRUE(records().isEmpty());
        } else {
            ASSERT_EQ(records().size(), 1);
            // The marker equals the bytes received, 2000 or 7999, and so the length of the local
            // file.
            EXPECT_EQ(records()[0].marker, c.sent);
            EXPECT_EQ(records()[0].ip, "127.0.0.1");
        }
    }
}

// A download over a longer local file leaves none of the old file's tail: replaced, resumed from a
// file longer than the server's (SIZE), or sent whole after a refused REST.
TEST_F(Transfer, DownloadOverALongerLocalFileKeepsNoTail)
{
    struct Case {
        const char *name;
        bool resumeFromPartial;
        QByteArray size; // the SIZE reply, empty when SIZE is not asked
        QByteArray rest; // the REST reply, empty when REST is not sent
        const char *logged;
    };
    // In the second row the 9000 bytes of the server are fewer than the 23000 held locally, so no
    // REST is sent. The third reports 99999, above the local length, so that the attempt gets as
    // far as REST 3000 and its refusal.
    const Case cases[] = {
        {"replaced", false, {}, {}, nullptr},
        {"local file longer than the server's", true, "213 9000\r\n", {},
         "-The server's copy holds 9000 bytes, fewer than the local file; the file is transferred from its start"},
        {"refused REST", false, "213 99999\r\n", "502 REST not implemented\r\n",
         "--The server refused REST; the file is transferred from its start"},
    };
    const QByteArray payload = pattern(9000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        QFile::remove(RestFile::defaultPath());
        const QString file = local("long.bin");
        // 3000 matching bytes and 20000 of filler, 23000 in all. Overwriting without shortening
        // would leave 14000 filler bytes behind the 9000 new ones.
        writeFile(file, payload.left(3000) + QByteArray(20000, 'x'));
        s.transfer.setResumeFromPartial(c.resumeFromPartial);
        // The record alone leads the third row to a resume; the second relies on
        // setResumeFromPartial and has none.
        if (!c.rest.isEmpty())
            seedRecord("/f.bin", file, 3000);
        binary(s.peer);
        answer(s.peer, PROBE_OK);
        if (!c.size.isEmpty())
            answer(s.peer, c.size);
        answer(s.peer, PORT_OK);
        if (!c.rest.isEmpty())
            answer(s.peer, c.rest);
        answer(s.peer, "150 ok (9000 bytes)\r\n").connectData("127.0.0.1", payload).send("226 done\r\n");
        ASSERT_TRUE(s.open());
        EXPECT_EQ(s.get("/f.bin", file), Outcome::Transferred) << s.log.lines.join('\n').toStdString();
        EXPECT_EQ(contents(file), payload);
        if (c.logged)
            EXPECT_TRUE(s.log.lines.contains(c.logged));
        // The pattern skips the REST 0 probe and finds offsets above zero, which may appear only
        // in the row that scripts a REST reply.
        EXPECT_TRUE(s.commands().filter(QRegularExpression("^REST [1-9]")).isEmpty() || !c.rest.isEmpty());
    }
}

// A data connection that ends or goes quiet in the middle: the transfer fails, says why, and keeps
// a resume record of how far it got.
TEST_F(Transfer, BrokenDataConnectionsKeepAResumeRecord)
{
    struct Case {
        const char *name;
        bool download;
        bool stalls;
    };
    const Case cases[] = {
        {"download stalls", true, true},
        {"upload closed early", false, false},
        {"upload stalls", false, true},
    };
    // 16 MiB, so that an upload is still under way when the peer stops reading: a small file could
    // vanish whole into the socket buffers and leave nothing to break off.
    const QByteArray payload = pattern(16 * 1024 * 1024);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        QFile::remove(RestFile::defaultPath());
        const QString file = local(c.download ? "down.bin" : "up.bin");
        QFile::remove(file);
        if (!c.download)
            writeFile(file, payload);
        binary(s.peer);
        answer(s.peer, PROBE_OK);
        answer(s.peer, PORT_OK);
        answer(s.peer, "150 ok\r\n");
        // gate() holds the script with the data connection still open, so the stalled rows see
        // silence, not a close. The remaining row reads 100000 bytes, closes and refuses with 426.
        if (c.download)
            s.peer.openData("127.0.0.1").sendData(payload.left(5000)).gate();
        else if (c.stalls)
            s.peer.openData("127.0.0.1", 4096).gate();
        else
            s.peer.openData("127.0.0.1").receiveData(100000).closeData().send("426 Connection closed\r\n");
        // One-second time-outs keep the stalled rows short.
        ASSERT_TRUE(s.open(1));
        const Outcome outcome = c.download ? s.get("/f.bin", file) : s.put(file, "/f.bin");
        // A time-out ends as Cancelled, a close by the server as Failed; both must leave a record.
        EXPECT_EQ(outcome, c.stalls ? Outcome::Cancelled : Outcome::Failed);
        EXPECT_EQ(s.log.lines.contains(">ERROR: Timeout"), c.stalls);
        ASSERT_EQ(records().size(), 1);
        const RestFile::Record record = records()[0];
        EXPECT_EQ(record.source, c.download ? QString("/f.bin") : file);
        EXPECT_EQ(record.destination, c.download ? file : QString("/f.bin"));
        // A download knows its exact position, the 5000 bytes written. For an upload, the bytes
        // handed to the socket depend on buffering, so the marker can only be bounded.
        if (c.download) {
            EXPECT_EQ(record.marker, 5000);
            EXPECT_EQ(contents(file), payload.left(5000));
        } else {
            EXPECT_GT(record.marker, 0);
            EXPECT_LT(record.marker, payload.size());
        }
        // After the broken data connection the final reply is still read from the control
        // connection and logged.
        if (!c.stalls)
            EXPECT_TRUE(s.log.lines.contains("--->426 Connection closed"));
    }
}

// The time-out measures silence: a download slower than RxTOut in all, but never quiet that long,
// goes through.
TEST_F(Transfer, SlowButSteadyDownloadNeverTimesOut)
{
    Session s;
    const QByteArray payload = pattern(6000);
    binary(s.peer);
    answer(s.peer, PROBE_OK);
    answer(s.peer, PORT_OK);
    answer(s.peer, "150 ok\r\n").openData("127.0.0.1");
    // Six blocks with 400 ms after each take about 2.4 seconds, more than twice the one-second
    // limit set below, while no single gap comes near it.
    for (int i = 0; i < 6; ++i)
        s.peer.sendData(payload.mid(i * 1000, 1000)).pause(400);
    s.peer.closeData().send("226 done\r\n");
    ASSERT_TRUE(s.open(1));
    EXPECT_EQ(s.get("/slow.bin", local("slow.bin")), Outcome::Transferred);
    EXPECT_EQ(contents(local("slow.bin")), payload);
    EXPECT_FALSE(s.log.lines.contains(">ERROR: Timeout"));
}

// Only the server may open the data connection: another peer's bytes never reach the file, and no
// upload byte goes to it.
TEST_F(Transfer, DataConnectionFromAnotherAddressIsRefused)
{
    const QByteArray payload = pattern(6000);
    for (const bool download : {true, false}) {
        SCOPED_TRACE(download ? "download" : "upload");
        Session s;
        const QString file = local("f.bin");
        QFile::remove(file);
        if (!download)
            writeFile(file, payload);
        binary(s.peer);
        answer(s.peer, PROBE_OK);
        answer(s.peer, PORT_OK);
        answer(s.peer, "150 ok\r\n");
        // The wrong address connects first, so the transfer must drop that connection and go on
        // listening until the server's own arrives.
        if (download) {
            s.peer.connectData("127.0.0.2", "FORGED DATA").connectData("127.0.0.1", payload);
        } else {
            s.peer.openData("127.0.0.2").receiveData().closeData();
            s.peer.openData("127.0.0.1").receiveData().closeData();
        }
        s.peer.send("226 done\r\n");
        ASSERT_TRUE(s.open());
        EXPECT_EQ(download ? s.get("/f.bin", file) : s.put(file, "/f.bin"), Outcome::Transferred);
        if (download) {
            EXPECT_EQ(contents(file), payload);
        } else {
            ASSERT_EQ(s.peer.dataReceived().size(), 2);
            EXPECT_TRUE(s.peer.dataReceived()[0].isEmpty());
            EXPECT_EQ(s.peer.dataReceived()[1], payload);
        }
        EXPECT_EQ(s.log.lines.filter("only the server 127.0.0.1 may connect").size(), 1);
    }
}

// A refused RETR leaves an existing local file as it was, and leaves no file this call created.
TEST_F(Transfer, RefusedRetrKeepsTheLocalFile)
{
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "existing file" : "new file");
        Session s;
        const QString file = local("precious.txt");
        QFile::remove(file);
        if (existing)
            writeFile(file, "precious contents");
        binary(s.peer);
        answer(s.peer, PROBE_OK);
        answer(s.peer, PORT_OK);
        answer(s.peer, "550 No such file\r\n");
        ASSERT_TRUE(s.open());
        QStringList asked;
        // The path is taken by value because a coroutine can outlive the caller's argument. The
        // answer is yes, so the file's survival is not owed to a refusal to replace it: it must
        // not be emptied before RETR is accepted.
        s.transfer.setReplaceRequest([&asked](QString path) -> QCoro::Task<bool> {
            asked << path;
            co_return true;
        });
        EXPECT_EQ(s.get("/gone.txt", file), Outcome::Failed);
        // The question is put once for an existing file and not at all for a new one.
        EXPECT_EQ(asked, existing ? QStringList {file} : QStringList());
        EXPECT_TRUE(s.log.lines.contains(">ERROR with RETR command."));
        EXPECT_EQ(QFile::exists(file), existing);
        if (existing)
            EXPECT_EQ(contents(file), "precious contents");
    }
}

// A resumed attempt that fails before its data phase gives its record back: the next try may
// still resume.
TEST_F(Transfer, ConsumedRecordIsWrittenAgainWhenTheAttemptFailsEarly)
{
    Session s;
    const QString file = local("part.bin");
    writeFile(file, pattern(3000));
    seedRecord("/f.bin", file, 3000);
    binary(s.peer);
    answer(s.peer, PROBE_OK);
    answer(s.peer, "213 9000\r\n");
    answer(s.peer, PORT_OK);
    answer(s.peer, "350 Restarting at 3000\r\n");
    // This answers RETR: the resume at 3000 had already been accepted, so the record was in use
    // when the attempt failed.
    answer(s.peer, "451 Local error in processing\r\n");
    ASSERT_TRUE(s.open());
    QStringList asked;
    // Chooses Resume and notes the path, which shows that the user was asked once, about this
    // file.
    s.transfer.setSmartResumeRequest([&asked](QString path) -> QCoro::Task<FtpTransfer::ResumeChoice> {
        asked << path;
        co_return FtpTransfer::ResumeChoice::Resume;
    });
    EXPECT_EQ(s.get("/f.bin", file), Outcome::Failed);
    EXPECT_EQ(asked, QStringList {file});
    EXPECT_TRUE(s.commands().contains("REST 3000"));
    EXPECT_EQ(contents(file), pattern(3000));
    // Exactly one record, with the old marker: it is neither lost nor doubled, and the 3000 local
    // bytes it refers to are untouched.
    ASSERT_EQ(records().size(), 1);
    EXPECT_EQ(records()[0].marker, 3000);
    EXPECT_EQ(records()[0].source, "/f.bin");
}

// Every byte went, but the final reply never came: a cancel then is no success.
TEST_F(Transfer, CancelDuringTheFinalReplyIsNoSuccess)
{
    const QByteArray payload = pattern(7000);
    for (const bool download : {true, false}) {
        SCOPED_TRACE(download ? "download" : "upload");
        Session s;
        const QString file = local("f.bin");
        QFile::remove(file);
        if (!download)
            writeFile(file, payload);
        binary(s.peer);
        answer(s.peer, PROBE_OK);
        answer(s.peer, PORT_OK);
        answer(s.peer, "150 ok\r\n");
        if (download)
            s.peer.connectData("127.0.0.1", payload);
        else
            s.peer.openData("127.0.0.1").receiveData().closeData();
        // Stands where the other scripts send 226: the data connection is finished, but the
        // control connection stays silent.
        s.peer.gate();
        ASSERT_TRUE(s.open());
        FtpEngine *engine = &s.engine;
        // fileFinished has to be emitted before the final reply is awaited, otherwise this cancel
        // would not fire in time. The 50 ms delay lets the transfer return to the event loop and
        // wait for that reply, instead of being aborted from inside its own signal.
        QObject::connect(&s.transfer, &FtpTransfer::fileFinished, &s.transfer,
                         [engine] { QTimer::singleShot(50, engine, [engine] { engine->abort(); }); });
        EXPECT_EQ(download ? s.get("/f.bin", file) : s.put(file, "/f.bin"), Outcome::Cancelled);
        EXPECT_TRUE(s.log.lines.filter("transmitted OK").isEmpty());
    }
}

TEST(FtpTransferLines, RatesAndTimes)
{
    struct Case {
        qint64 bytes;
        qint64 ms;
        QString live;
    };
    // The unit changes at 1000 bytes per second, not 1024: 999 stays in Bytes and 1000 becomes 1
    // KBytes. Rates keep three decimals without trailing zeros, so 1 byte in 3 seconds gives
    // 0.333. Zero time gives a rate of 0 instead of a division by zero.
    const Case cases[] = {
        {1000, 1000, "Transmitting file... [1] KBytes/sec (1 secs)"},
        {999, 1000, "Transmitting file... [999] Bytes/sec (1 secs)"},
        {1, 3000, "Transmitting file... [0.333] Bytes/sec (3 secs)"},
        {2500, 2500, "Transmitting file... [1] KBytes/sec (2.5 secs)"},
        {12345678, 1000, "Transmitting file... [12345.678] KBytes/sec (1 secs)"},
        {0, 0, "Transmitting file... [0] Bytes/sec (0 secs)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FtpTransfer::liveLineText(c.bytes, c.ms), c.live);
    // 5000 bytes in 0.047 seconds are about 106382.98 bytes per second, rounded to 106.383 KBytes.
    EXPECT_EQ(FtpTransfer::statisticsLines(5000, 47),
              QStringList({"\u00B7)Time needed = 0.047 secs.", "\u00B7)Speed = 106.383 KBytes/sec"}));
    // In Auto mode the extension decides, whatever its case. "gz" and a name without any extension
    // both go as binary.
    EXPECT_EQ(FtpTransfer::typeFor(FtpTransfer::Mode::Auto, "Index.HTML"), 'A');
    EXPECT_EQ(FtpTransfer::typeFor(FtpTransfer::Mode::Auto, "archive.tar.gz"), 'I');
    EXPECT_EQ(FtpTransfer::typeFor(FtpTransfer::Mode::Auto, "README"), 'I');
    FtpEngine engine;
    FtpTransfer transfer(engine);
    // A length of zero could move no data, so the default takes its place.
    transfer.setPacketLength(0);
    EXPECT_EQ(transfer.packetLength(), FtpTransfer::DEFAULT_PACKET_LENGTH);
}
