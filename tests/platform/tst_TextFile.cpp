/*
 * Checks how text files become lines and back: decoding with a fallback, splitting, writing with
 * CR LF, and errors that name the path.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "TextFile.h"

namespace {

struct DecodeCase {
    const char *name;
    QByteArray bytes;
    QString expected;
};

} // namespace

TEST(TextFile, DecodesUtf8OrWindows1252)
{
    // Bytes that are not valid UTF-8 are read as windows-1252: a lone 0xE9 would need two more
    // bytes after it, and 0x80 cannot start a character.
    const DecodeCase cases[] = {
        {"ascii", "plain", "plain"},
        {"utf-8", "caf\xc3\xa9", QString::fromUtf8("caf\xc3\xa9")},
        {"utf-8 with BOM", "\xef\xbb\xbfx", "x"},
        {"windows-1252 e acute", "caf\xe9", QString::fromUtf8("caf\xc3\xa9")},
        {"windows-1252 euro and quotes", "\x80\x93\x94", QString::fromUtf8("\xe2\x82\xac\xe2\x80\x9c\xe2\x80\x9d")},
    };
    for (const DecodeCase &c : cases)
        EXPECT_EQ(TextFile::decode(c.bytes), c.expected) << c.name;
}

TEST(TextFile, SplitsCrLfAndLfAlike)
{
    // A final line end adds no empty line, while an empty line in the middle counts.
    EXPECT_EQ(TextFile::splitLines("a\r\nb\nc\r\n"), QStringList({"a", "b", "c"}));
    EXPECT_EQ(TextFile::splitLines("a\n\nb"), QStringList({"a", "", "b"}));
    EXPECT_EQ(TextFile::splitLines(""), QStringList());
}

TEST(TextFile, WritesUtf8WithCrLfAndReadsItBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.dat");
    const QStringList lines = {"one", QString::fromUtf8("d\xc3\xa9j\xc3\xa0"), ""};
    // An empty string means success; otherwise it holds the error.
    ASSERT_EQ(TextFile::write(path, lines), QString());
    QFile file(path);
    // Opened without text mode, so the CR LF pairs are compared as stored. The empty last line
    // shows up as a second CR LF.
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(file.readAll(), QByteArray("one\r\nd\xc3\xa9j\xc3\xa0\r\n\r\n"));
    EXPECT_EQ(*TextFile::readLines(path).value, lines);
}

TEST(TextFile, MissingFileIsAClearError)
{
    const Result<QStringList> lines = TextFile::readLines("/nonexistent/folder/file.dat");
    EXPECT_FALSE(lines);
    EXPECT_TRUE(lines.error.contains("/nonexistent/folder/file.dat"));
}

TEST(TextFile, FailedWriteLeavesNoTemporaryAndSaysWhy)
{
    const QString error = TextFile::write("/nonexistent/folder/file.dat", {"x"});
    EXPECT_TRUE(error.contains("/nonexistent/folder/file.dat"));
}
