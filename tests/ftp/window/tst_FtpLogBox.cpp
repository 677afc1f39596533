/*
 * Checks the window's log as a list of plain lines: how many it keeps, how it treats foreign text,
 * how it is saved, and how one live line can be rewritten while others are added around it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "FtpLogBox.h"

TEST(FtpLogBox, KeepsTheNewestLinesUpToItsLimit)
{
    FtpLogBox box;
    box.setMaxLines(3);
    // Five lines against a limit of 3, so "one" and "two" are dropped from the front.
    for (const char *line : {"one", "two", "three", "four", "five"})
        box.addLine(line);
    EXPECT_EQ(box.lines(), QStringList({"three", "four", "five"}));
}

TEST(FtpLogBox, ZeroKeepsEveryLine)
{
    FtpLogBox box;
    box.setMaxLines(0);
    for (int i = 0; i < 2000; ++i)
        box.addLine(QString::number(i));
    EXPECT_EQ(box.lines().size(), 2000);
    EXPECT_EQ(box.lines().first(), "0");
}

TEST(FtpLogBox, OneEntryIsOneLineAndMarkupStaysText)
{
    FtpLogBox box;
    EXPECT_TRUE(box.lines().isEmpty());
    // The carriage return and the line feed each become a space, hence the two spaces expected
    // below. Otherwise a server's reply could add a line that looks like a command the window
    // sent.
    box.addLine("--->500 <b>bold</b>\r\n>forged line");
    box.addLine(QString::fromUtf8(FtpLogBox::STATISTICS_PREFIX) + "Speed = 1 Kb/s");
    EXPECT_EQ(box.lines(), QStringList({"--->500 <b>bold</b>  >forged line", QString::fromUtf8("\u00B7)Speed = 1 Kb/s")}));
    EXPECT_TRUE(box.isReadOnly());
}

TEST(FtpLogBox, SavesEveryLineWithCrLf)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(FtpLogBox::DEFAULT_FILE_NAME);
    {
        // The older file is the longer one, so its tail would remain behind the new lines if
        // saving did not cut it off.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older log that is longer than the new one\r\n");
    }
    FtpLogBox box;
    box.addLine(">PWD");
    box.addLine("--->257 \"/\"");
    // An empty string means success; otherwise the text tells what failed, as for the missing
    // folder below.
    ASSERT_EQ(box.saveTo(path), QString());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray(">PWD\r\n--->257 \"/\"\r\n"));
    EXPECT_FALSE(box.saveTo(folder.filePath("missing/corvane.log")).isEmpty());
}

// A transfer's live line is rewritten where it stands, also after lines were added below it and
// the oldest ones went, and is kept or removed at the end.
TEST(FtpLogBox, LiveLineIsRewrittenInPlace)
{
    const QString live = "Transmitting file... [1] KBytes/sec (2 secs)";
    for (const bool keep : {true, false}) {
        FtpLogBox box;
        box.setMaxLines(4);
        box.addLine("one");
        box.setLiveLine("Transmitting file...");
        box.setLiveLine("Transmitting file... [2] KBytes/sec (1 secs)");
        box.addLine("two");
        box.addLine("three");
        // The live line counts towards the limit of 4. This fifth line pushes out "one", and the
        // live line moves from second place to first, where the next rewrite must still find it.
        box.addLine("four"); // "one" goes
        box.setLiveLine(live);
        EXPECT_EQ(box.lines(), QStringList({live, "two", "three", "four"}));
        box.endLiveLine(keep);
        EXPECT_EQ(box.lines(), keep ? QStringList({live, "two", "three", "four"}) : QStringList({"two", "three", "four"}));
    }
    FtpLogBox box;
    box.addLine("one");
    box.setLiveLine("live");
    box.setLiveLine("live again");
    box.addLine("--->226 Transfer complete.");
    // Removes the live line from between two others; the line added next must still go to the end.
    box.endLiveLine(false);
    box.addLine("two");
    EXPECT_EQ(box.lines(), QStringList({"one", "--->226 Transfer complete.", "two"}));
}
