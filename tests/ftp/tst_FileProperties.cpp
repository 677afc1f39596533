/*
 * Runs FileProperties::texts over a table of directory rows and compares the lines and the picture
 * it returns with the expected ones. A row holds name, type, size, date and attributes as strings,
 * plus a flag that is true for a server's row; the folder is passed beside it. No state passes
 * from one case to the next, so cases can be added in any order.
 */
#include <gtest/gtest.h>

#include "FileProperties.h"

using P = FileProperties::Picture;

TEST(FileProperties, MakesTheDialogsLinesFromTheRow)
{
    struct Case {
        const char *name;
        FileProperties::Row row;
        QString folder;
        FileProperties::Texts texts;
    };
    const Case cases[] = {
        {"a local file", {"a.txt", ".txt", "1234", "05/01/2027 10:30", "A", false}, "/home/ana/",
         {"a.txt", "Type : .txt", "Folder :/home/ana/", "Last Modification : 05/01/2027 10:30", "Size : 1234 Bytes",
          "Attributes : A", P::LocalFile}},
        {"a local folder: no size", {"docs", "Folder", "", "05/01/2027 10:30", "D", false}, "/home/ana/",
         {"docs", "Type : Folder", "Folder :/home/ana/", "Last Modification : 05/01/2027 10:30", "", "Attributes : D",
          P::LocalFolder}},
        {"a server file", {"notes.txt", ".txt", "99", "Jan  1 10:00", "-rw-r--r--", true}, "/pub/",
         {"notes.txt", "Type : .txt", "Folder :/pub/", "Last Modification : Jan  1 10:00", "Size : 99 Bytes",
          "Attributes : -rw-r--r--", P::RemoteFile}},
        {"a server folder", {"incoming", "Folder", "", "Jan  1 10:00", "drwxr-xr-x", true}, "/pub/",
         {"incoming", "Type : Folder", "Folder :/pub/", "Last Modification : Jan  1 10:00", "", "Attributes : drwxr-xr-x",
          P::RemoteFolder}},
        {"a link counts as a file", {"docs", "Link", "", "Jan  1 10:00", "lrwxrwxrwx", true}, "/pub/",
         {"docs", "Type : Link", "Folder :/pub/", "Last Modification : Jan  1 10:00", "", "Attributes : lrwxrwxrwx",
          P::RemoteFile}},
        {"a server's control characters", {"a\x1b[2Jb", "", "1", "x\ty", "r\x7fw", true}, "/p\x07/",
         {"a\uFFFD[2Jb", "Type : ", "Folder :/p\uFFFD/", "Last Modification : x\ty", "Size : 1 Bytes",
          "Attributes : r\uFFFDw", P::RemoteFile}},
    };
    for (const Case &c : cases) {
        const FileProperties::Texts texts = FileProperties::texts(c.row, c.folder);
        // EXPECT lets the remaining fields and cases run after a mismatch; c.name tells which case
        // failed.
        EXPECT_EQ(texts.name, c.texts.name) << c.name;
        EXPECT_EQ(texts.type, c.texts.type) << c.name;
        EXPECT_EQ(texts.folder, c.texts.folder) << c.name;
        EXPECT_EQ(texts.modified, c.texts.modified) << c.name;
        EXPECT_EQ(texts.size, c.texts.size) << c.name;
        EXPECT_EQ(texts.attributes, c.texts.attributes) << c.name;
        EXPECT_EQ(texts.picture, c.texts.picture) << c.name;
    }
}
