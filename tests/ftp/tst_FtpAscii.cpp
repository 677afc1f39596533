/*
 * Checks line-end conversion for text transfers, and the rule deciding which server names may
 * become files in a local folder. The first feeds blocks through a converter that keeps state
 * between calls and is closed by finish(); the second compares each result's path or error.
 */
#include <gtest/gtest.h>

#include "FtpAscii.h"
#include "FtpLocalName.h"

#include <QTemporaryDir>

TEST(FtpAscii, LineEndsBothWays)
{
    EXPECT_EQ(FtpAscii::toNetwork("a\nb\n\nc"), "a\r\nb\r\n\r\nc");
    struct Case {
        QList<QByteArray> blocks;
        QByteArray local;
    };
    const Case cases[] = {
        {{"a\r\nb\r\n"}, "a\nb\n"},
        {{"a\r", "\nb"}, "a\nb"},         // a CR LF split between two blocks
        {{"a\rb\r"}, "a\rb\r"},           // lone CRs stay, the last one too
        {{"\r", "\r", "\n"}, "\r\n"},
        {{""}, ""},
    };
    for (const Case &c : cases) {
        // One converter per case, because a CR ending a block must be remembered until the next
        // byte. In "\r", "\r", "\n" the first CR stays and the second joins the LF, giving "\r\n".
        FtpAscii ascii;
        QByteArray local;
        for (const QByteArray &block : c.blocks)
            local += ascii.toLocal(block);
        local += ascii.finish();
        EXPECT_EQ(local, c.local);
    }
}

TEST(FtpLocalName, OnlyNamesBecomeLocalFiles)
{
    QTemporaryDir folder;
    EXPECT_EQ(FtpLocalName::pathIn(folder.path(), "report 1.txt").value, folder.filePath("report 1.txt"));
    EXPECT_EQ(FtpLocalName::pathIn(folder.path(), " lead").value, folder.filePath(" lead"));
    // The explicit length 3 keeps the bytes after the NUL in the test name.
    for (const QByteArray &bad : {QByteArray(), QByteArray("."), QByteArray(".."), QByteArray("a/b"),
                                  QByteArray("../x"), QByteArray("a\0b", 3), QByteArray(256, 'n')}) {
        const Result<QString> result = FtpLocalName::pathIn(folder.path(), bad);
        EXPECT_FALSE(result) << bad.toStdString();
        EXPECT_TRUE(result.error.endsWith("the file is skipped"));
    }
    EXPECT_TRUE(FtpLocalName::pathIn(folder.path(), QByteArray(255, 'n')));
}
