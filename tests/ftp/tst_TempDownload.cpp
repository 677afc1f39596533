/*
 * Checks how a download gets a local file and how a file that would run when opened is recognised.
 * Each test works in its own temporary folder, so names taken in one cannot shift the numbering in
 * another. reserve() creates the file it returns, which makes every successful result an obstacle
 * for the next call with the same name. runnable() is asked about files written with chosen names,
 * contents and permissions.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TempDownload.h"
#include "TestFiles.h"

namespace {

QStringList entries(const QString &folder)
{
    // Qt lists dangling links only with QDir::System and dot files only with QDir::Hidden, so no
    // stray entry goes unnoticed.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

TEST(TempDownload, ReservesANewEmptyFileUnderTheServersName)
{
    QTemporaryDir temp;
    const Result<QString> path = TempDownload::reserve(temp.path(), "notes.txt");
    ASSERT_TRUE(path) << path.error.toStdString();
    EXPECT_EQ(*path.value, temp.filePath("notes.txt"));
    EXPECT_TRUE(QFileInfo(*path.value).isFile());
    EXPECT_EQ(QFileInfo(*path.value).size(), 0);
    EXPECT_FALSE(QFileInfo(*path.value).isExecutable());
}

// An older download (maybe still open in an editor), a link planted in TEMP/ or another window's
// download under the same name: none is written into or opened.
TEST(TempDownload, NeverTakesANameThatIsThere)
{
    QTemporaryDir temp;
    QTemporaryDir outside;
    ASSERT_TRUE(writeFile(temp.filePath("notes.txt"), "stale"));
    ASSERT_TRUE(writeFile(outside.filePath("precious"), "precious"));
    ASSERT_TRUE(QFile::link(outside.filePath("precious"), temp.filePath("notes (2).txt")));
    // QFile::exists() is false for a dangling link, so a plain existence check would take this
    // name, and opening it for writing would create "gone" outside the folder.
    ASSERT_TRUE(QFile::link(outside.filePath("gone"), temp.filePath("notes (3).txt"))); // dangling

    const Result<QString> path = TempDownload::reserve(temp.path(), "notes.txt");
    ASSERT_TRUE(path) << path.error.toStdString();
    EXPECT_EQ(*path.value, temp.filePath("notes (4).txt"));
    EXPECT_EQ(contents(temp.filePath("notes.txt")), "stale");
    EXPECT_EQ(contents(outside.filePath("precious")), "precious");
    EXPECT_FALSE(QFile::exists(outside.filePath("gone")));

    // The first call left its own file at (4), so the same request moves on to (5).
    const Result<QString> again = TempDownload::reserve(temp.path(), "notes.txt");
    ASSERT_TRUE(again);
    EXPECT_EQ(*again.value, temp.filePath("notes (5).txt"));

    // The number goes before an extension, but a leading dot does not start one and Makefile has
    // none, so both get it at the end.
    ASSERT_TRUE(writeFile(temp.filePath(".profile"), "x"));
    ASSERT_TRUE(writeFile(temp.filePath("Makefile"), "x"));
    EXPECT_EQ(*TempDownload::reserve(temp.path(), ".profile").value, temp.filePath(".profile (2)"));
    EXPECT_EQ(*TempDownload::reserve(temp.path(), "Makefile").value, temp.filePath("Makefile (2)"));
}

TEST(TempDownload, RefusesANameThatWouldLeaveTheFolder)
{
    QTemporaryDir home;
    // TEMP sits one level below home so that a file escaping through "../evil" would show up in
    // home's listing.
    const QString temp = home.filePath("TEMP");
    ASSERT_TRUE(QDir().mkpath(temp));
    for (const char *name : {"../evil", "..", ".", "", "a/b", "/etc/passwd"}) {
        const Result<QString> path = TempDownload::reserve(temp, name);
        EXPECT_FALSE(path) << name;
        EXPECT_TRUE(path.error.contains("no local file name")) << name << ": " << path.error.toStdString();
    }
    EXPECT_EQ(entries(home.path()), QStringList({"TEMP"}));
    EXPECT_TRUE(entries(temp).isEmpty());
}

TEST(TempDownload, TellsWhatTheDesktopWouldRun)
{
    struct Case {
        const char *name;
        const char *fileName;
        QByteArray bytes;
        std::optional<QString> kind;
    };
    // Contents count as well as names: viewer.pdf is a program by its first bytes, and the
    // launcher header is found below a comment line. The ELF literal is split because E is a hex
    // digit and would be read into the \x7f escape.
    const Case cases[] = {
        {"a text", "notes.txt", "just words\n", std::nullopt},
        {"an empty file", "empty", "", std::nullopt},
        {"a script", "install.txt", "#!/bin/sh\nrm -rf ~\n", "a script"},
        {"a launcher by its name", "app.DESKTOP", "anything", "a desktop launcher"},
        {"a launcher by its contents", "readme", "# comment\n[Desktop Entry]\nExec=sh -c x\n", "a desktop launcher"},
        {"a Linux program", "viewer.pdf", QByteArray("\x7f" "ELF\x02\x01\x01", 7), "a program"},
        {"a Windows program", "setup.exe", "MZ\x90", "a program"},
    };
    QTemporaryDir temp;
    for (const Case &c : cases) {
        const QString path = temp.filePath(c.fileName);
        ASSERT_TRUE(writeFile(path, c.bytes)) << c.name;
        EXPECT_EQ(TempDownload::runnable(path), c.kind) << c.name;
    }
    // The bytes are plain text, so only the execute permission can make this a program.
    const QString marked = temp.filePath("marked");
    ASSERT_TRUE(writeFile(marked, "plain text"));
    ASSERT_TRUE(QFile::setPermissions(marked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_EQ(TempDownload::runnable(marked), "a program");
}
