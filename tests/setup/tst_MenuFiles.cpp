/*
 * Checks the texts that MenuFiles produces for a desktop menu, all in memory: the quoting of an
 * Exec argument, the three entries, and the merged menu with its folder description. The last test
 * walks the entries and looks each file name up in the menu text, so an entry that the menu does
 * not list fails there.
 */
#include <gtest/gtest.h>

#include "MenuFiles.h"

using Setup::MenuFiles;

TEST(MenuFiles, ExecArgumentsCannotSplitOrExpand)
{
    struct Case {
        const char *name, *argument, *quoted;
    };
    // Two layers of escaping meet here. Quoting puts one backslash before a double quote, dollar,
    // backquote or backslash, and the string rules of a desktop entry double that backslash. One
    // backslash in the path thus comes out as four.
    const Case cases[] = {
        {"plain", "/opt/corvaneftp/corvaneftp", "\"/opt/corvaneftp/corvaneftp\""},
        {"space", "/home/a b/corvaneftp", "\"/home/a b/corvaneftp\""},
        {"double quote", "/x\"y", "\"/x\\\\\"y\""},
        {"dollar and backquote", "/x$HOME`id`", "\"/x\\\\$HOME\\\\`id\\\\`\""},
        {"backslash", "/x\\y", "\"/x\\\\\\\\y\""},
        {"field code", "/x%u", "\"/x%%u\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MenuFiles::execArgument(c.argument).toStdString(), std::string(c.quoted)) << c.name;
}

TEST(MenuFiles, ProgramEntryClaimsFtpOnlyWhenAsked)
{
    const auto with = MenuFiles::entries("/opt/c/", true);
    const auto without = MenuFiles::entries("/opt/c/", false);
    ASSERT_EQ(with.size(), 3);
    EXPECT_EQ(with[0].fileName, QString(MenuFiles::PROGRAM_ENTRY));
    // The %u stays outside the quotes, where the launcher replaces it by the address.
    EXPECT_TRUE(with[0].text.contains("\nExec=\"/opt/c/corvaneftp\" %u\n"));
    EXPECT_TRUE(with[0].text.contains("\nMimeType=x-scheme-handler/ftp;\n"));
    EXPECT_FALSE(without[0].text.contains("MimeType"));
    EXPECT_TRUE(with[1].text.contains("\nExec=xdg-open \"/opt/c/corvaneftp.html\"\n"));
    EXPECT_TRUE(with[2].text.contains("\nName=readme.txt\n"));
}

TEST(MenuFiles, MergedMenuNamesItsFolderAndEveryEntry)
{
    const QByteArray menu = MenuFiles::menuText();
    EXPECT_TRUE(menu.contains("<Name>Applications</Name>"));
    EXPECT_TRUE(menu.contains("<Directory>corvane-ftp-suite.directory</Directory>"));
    for (const auto &entry : MenuFiles::entries("/", false))
        EXPECT_TRUE(menu.contains("<Filename>" + entry.fileName.toUtf8() + "</Filename>")) << entry.fileName.toStdString();
    EXPECT_TRUE(MenuFiles::directoryText().contains("\nType=Directory\n"));
}
