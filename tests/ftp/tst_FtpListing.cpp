/*
 * Runs directory listings against a scripted peer and checks the status, the entries, the raw
 * bytes and the log. Each test first writes down the whole dialogue: the answers to PORT, TYPE A
 * and LIST (FindLIST does without TYPE), then the data connection, then the closing reply. The
 * peer plays its script in order, so the steps must stand in the order in which the engine sends
 * its commands. The engine connects and reads the greeting before FtpListing takes over the
 * control socket. Where it matters that the connection is still in step, a NOOP is sent after the
 * listing.
 */
#include <gtest/gtest.h>

#include "EngineLog.h"
#include "EngineSessions.h"
#include <QCoro/QCoroTask>

#include "FtpEngine.h"
#include "FtpListing.h"
#include "ScriptedFtpPeer.h"

namespace {

const QByteArray GREETING = "220 Scripted peer\r\n";
// An array and not a pointer, so that sizeof counts the text past the NUL. "\0b" is a NUL followed
// by "b", as "b" is not an octal digit; a file name starting with a digit from 0 to 7 would be
// swallowed by the escape.
const char LISTING_TEXT[] = "total 2\r\n"
                           "drwxr-xr-x 2 ftp ftp 4096 Jan 01 00:00 my docs\r\n"
                           "-rw-r--r-- 1 ftp ftp 12 Feb 02 2020 a\0b.txt\r\n"
                           "lrwxrwxrwx 1 ftp ftp 7 Mar 03 10:00 latest -> v1.2\r\n"
                           "garbage\r\n";
// The explicit size takes off just the terminator. Built from the pointer alone, the array would
// end after "2020 a".
const QByteArray LISTING(LISTING_TEXT, sizeof LISTING_TEXT - 1); // the NUL included

// PORT and TYPE A accepted, LIST answered with `preliminary`.
ScriptedFtpPeer &upToList(ScriptedFtpPeer &peer, const QByteArray &preliminary)
{
    // Returns the peer it was given, so that a test can go on with the data connection and the
    // closing reply in the same chain.
    return peer.send(GREETING).expect().send("200 PORT ok\r\n").expect().send("200 Type A\r\n").expect().send(preliminary);
}

ScriptedFtpPeer &answerNoop(ScriptedFtpPeer &peer)
{
    return peer.expect().send("200 NOOP ok\r\n");
}

} // namespace

TEST(FtpListing, ExactExchangeWithDataConnection)
{
    ScriptedFtpPeer peer;
    upToList(peer, "150 Here it comes\r\n")
        .connectData("127.0.0.1", LISTING)
        .send("226-Transfer complete\r\n226 Bye\r\n");
    FtpEngine engine;
    EngineLog log(engine);
    const int control = connectAndGreet(engine, peer);
    ASSERT_GE(control, 0);
    log.take();

    const FtpListing::Result result = QCoro::waitFor(FtpListing(engine).list(control, "/pub/"));
    ASSERT_EQ(result.status, FtpListing::Status::Listed);
    // The record of commands is read once the peer is through its script, so that it is complete.
    ASSERT_TRUE(peer.waitFinished(5000));
    const QStringList sent = peer.received();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_TRUE(sent[0].startsWith("PORT 127,0,0,1,"));
    EXPECT_EQ(sent[1], "TYPE A");
    EXPECT_EQ(sent[2], "LIST /pub/");

    // Five lines, two entries: "total 2", the name with the NUL and "garbage" give none.
    ASSERT_EQ(result.entries.size(), 2);
    EXPECT_EQ(result.entries[0].name, "my docs");
    EXPECT_EQ(result.entries[0].kind, ListingEntry::Kind::Folder);
    // The target is cut off: "latest -> v1.2" gives the name "latest".
    EXPECT_EQ(result.entries[1].name, "latest");
    EXPECT_EQ(result.entries[1].kind, ListingEntry::Kind::Link);
    EXPECT_EQ(result.raw, LISTING); // a NUL inside a chunk cuts nothing
    EXPECT_TRUE(log.lines.contains(">LIST /pub/"));
    EXPECT_TRUE(log.lines.contains("--->150 Here it comes"));
    EXPECT_TRUE(log.lines.contains("--->226 Bye")); // the closing reply read whole
    EXPECT_TRUE(log.lines.contains("-Skipped listing line: garbage"));
    // A name with a NUL could not be sent back: skipped, the lines after it still read.
    EXPECT_EQ(log.lines.filter("-Skipped listing line: -rw-r--r--").size(), 1);
    EXPECT_EQ(log.alerts, 0);
}

// Whatever ends a listing early, no entries come back and the log says the listing did not finish.
TEST(FtpListing, UnfinishedListingsGiveNoEntries)
{
    struct Case {
        const char *name;
        QByteArray preliminary;
        QByteArray payload;
        QByteArray closing;
        FtpListing::Status status;
        int alerts; // -1: the engine's close path decides
        // Defaults to true, so only the row without a data connection has to name it.
        bool connects = true;
    };
    // A 4xx closing reply after data gives Failed; a 550 to LIST itself gives Refused, with an
    // alert. Both ways of losing the exchange give Cancelled: the control connection closing
    // before its last reply, and the wait for the data connection timing out, since both cancel
    // the engine.
    const Case cases[] = {
        {"cut off mid-way", "150 ok\r\n", "drwxr-xr-x 2 ftp ftp 4096 Jan 01 00:00 pu",
         "426 Connection closed; transfer aborted\r\n", FtpListing::Status::Failed, 0},
        {"refused", "550 No such folder\r\n", QByteArray(), QByteArray(), FtpListing::Status::Refused, 1},
        {"closed before the closing reply", "150 ok\r\n", "-rw-r--r-- 1 ftp ftp 1 Jan 01 00:00 x\r\n", QByteArray(),
         FtpListing::Status::Cancelled, -1},
        {"no data connection", "150 ok\r\n", QByteArray(), "425 no data\r\n", FtpListing::Status::Cancelled, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedFtpPeer peer;
        upToList(peer, c.preliminary);
        // The peer connects only after a 1xx reply: following a 550 the engine accepts no data
        // connection.
        if (c.preliminary.startsWith('1') && c.connects)
            peer.connectData("127.0.0.1", c.payload);
        // An empty closing reply stands for a server that drops the control connection without
        // one.
        if (c.closing.isEmpty())
            peer.close();
        else
            peer.send(c.closing);
        FtpEngine engine;
        // The first limit is short for the row where no data connection comes; the others should
        // not reach it.
        engine.setTimeouts(1, 5, 5);
        EngineLog log(engine);
        const int control = connectAndGreet(engine, peer);
        ASSERT_GE(control, 0);
        const FtpListing::Result result = QCoro::waitFor(FtpListing(engine).list(control, "/pub/"));
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.entries.isEmpty());
        // The bytes that did arrive are kept in `raw` even though no entries are made of them, the
        // cut line "... 00:00 pu" included.
        EXPECT_EQ(result.raw, c.payload);
        EXPECT_TRUE(log.lines.contains("--Listing of /pub/ not completed"));
        if (c.alerts >= 0)
            EXPECT_EQ(log.alerts, c.alerts);
        if (!c.connects)
            EXPECT_TRUE(log.lines.contains(">ERROR: Timeout"));
    }
}

// A caller with a store of its own is handed the listing as it comes; no entries are made.
TEST(FtpListing, ListIntoHandsOverTheListingAsItComes)
{
    ScriptedFtpPeer peer;
    upToList(peer, "150 Here it comes\r\n").connectData("127.0.0.1", LISTING).send("226 Bye\r\n");
    FtpEngine engine;
    EngineLog log(engine);
    const int control = connectAndGreet(engine, peer);
    ASSERT_GE(control, 0);
    QByteArray seen;
    // Each chunk comes with its length, which append() needs: the listing holds a NUL, and without
    // the count the copy would stop there.
    const FtpListing::Result result = QCoro::waitFor(FtpListing(engine).listInto(
        control, "/pub/", [&seen](const char *bytes, qsizetype count) { seen.append(bytes, count); }));
    EXPECT_EQ(result.status, FtpListing::Status::Listed);
    EXPECT_EQ(seen, LISTING);
    EXPECT_TRUE(result.raw.isEmpty()); // the caller has had every byte: not held twice
    EXPECT_TRUE(result.entries.isEmpty());
    EXPECT_TRUE(log.lines.filter("-Skipped listing line").isEmpty()); // the caller parses, and says so
}

// A listing past the cap is refused with a message; the connection stays in step.
TEST(FtpListing, ListingPastTheCapIsRefused)
{
    QByteArray endless;
    // Whole lines are added until the text reaches 307200 bytes, three times the cap set below.
    // The current size goes into each file name, which keeps the names distinct.
    while (endless.size() < 300 * 1024)
        endless += "-rw-r--r-- 1 ftp ftp 12 Feb 02 2020 file" + QByteArray::number(endless.size()) + "\r\n";
    ScriptedFtpPeer peer;
    upToList(peer, "150 ok\r\n").connectData("127.0.0.1", endless).send("226 done\r\n");
    answerNoop(peer);
    FtpEngine engine;
    EngineLog log(engine);
    const int control = connectAndGreet(engine, peer);
    ASSERT_GE(control, 0);
    FtpListing listing(engine);
    // Counted in bytes: 100 * 1024 = 102400, which the message gives as 100 KiB.
    listing.setMaxBytes(100 * 1024);
    const FtpListing::Result result = QCoro::waitFor(listing.list(control, "/big/"));
    EXPECT_EQ(result.status, FtpListing::Status::Failed);
    EXPECT_TRUE(result.entries.isEmpty());
    EXPECT_LE(result.raw.size(), 100 * 1024);
    EXPECT_TRUE(log.lines.contains("--The listing is larger than 100 KiB: it was refused")) << log.lines.join('\n').toStdString();
    EXPECT_EQ(log.alerts, 1);
    FtpReply reply;
    // The rest of the data and "226 done" must have been dealt with by now, or the 226 would be
    // taken for the answer to NOOP.
    ASSERT_TRUE(QCoro::waitFor(engine.exchange(control, "NOOP", reply)));
    EXPECT_EQ(reply.firstLine(), "200 NOOP ok");
}

// The recursive copy's listing: no TYPE before it, and a name holding ";" comes back whole.
TEST(FtpListing, FindListSendsNoTypeAndKeepsNamesWhole)
{
    ScriptedFtpPeer peer;
    // Two commands are expected here, PORT and LIST. A TYPE sent in between would be given the 150
    // meant for LIST.
    peer.send(GREETING).expect().send("200 PORT ok\r\n").expect().send("150 Here it comes\r\n")
        .connectData("127.0.0.1", "drwxr-xr-x 2 ftp ftp 4096 Jan 01 00:00 semi;colon\r\n"
                                  "-rw-r--r-- 1 ftp ftp 3 Jan 01 00:00  lead.txt\r\n")
        .send("226 Done\r\n");
    FtpEngine engine;
    const int control = connectAndGreet(engine, peer);
    ASSERT_GE(control, 0);
    const FtpListing::Result result = QCoro::waitFor(FtpListing(engine).FindLIST(control, "/pub/sub"));
    ASSERT_EQ(result.status, FtpListing::Status::Listed);
    ASSERT_TRUE(peer.waitFinished(5000));
    ASSERT_EQ(peer.received().size(), 2);
    EXPECT_EQ(peer.received()[1], "LIST /pub/sub");
    ASSERT_EQ(result.entries.size(), 2);
    EXPECT_EQ(result.entries[0].name, "semi;colon");
    EXPECT_EQ(result.entries[0].kind, ListingEntry::Kind::Folder);
    // In the listing two spaces follow the time: the first separates the columns, the second
    // belongs to the name and must survive.
    EXPECT_EQ(result.entries[1].name, " lead.txt");
}
