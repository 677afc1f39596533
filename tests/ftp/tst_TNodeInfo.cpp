/*
 * Checks how a node's path and folder name become one folder text, how a remote node is told from
 * a local one, and how a trailing separator is cut off. Each node is written in braces as path,
 * folder name, host text and socket descriptor, with -1 for no connection. The folder texts end in
 * exactly one slash, whether or not the path had one.
 */
#include <gtest/gtest.h>

#include "TNodeInfo.h"

TEST(TNodeInfo, FolderTextOfEveryKindOfNode)
{
    struct Case {
        const char *name;
        TNodeInfo node;
        const char *folder;
    };
    const Case cases[] = {
        {"the root volume", {"/", "", "", -1}, "/"},
        {"a mounted volume", {"/media/usb", "", "", -1}, "/media/usb/"},
        {"a local folder", {"/home", "ana", "", -1}, "/home/ana/"},
        {"a local folder under the root", {"/", "tmp", "", -1}, "/tmp/"},
        {"a server root", {"/", "", "127.0.0.1", 4}, "/"},
        {"a login-path node", {"/pub/linux/", "", "127.0.0.1", 4}, "/pub/linux/"},
        {"a login-path node without its last slash", {"/pub/linux", "", "127.0.0.1", 4}, "/pub/linux/"},
        {"a remote folder", {"/pub/", "docs", "127.0.0.1", 4}, "/pub/docs/"},
        {"a remote folder of a path without slash", {"/pub", "docs", "127.0.0.1", 4}, "/pub/docs/"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.node.folderText(), QString(c.folder)) << c.name;
}

TEST(TNodeInfo, LocalOrRemoteByTheSocketNotThePath)
{
    EXPECT_FALSE((TNodeInfo{"/pub/", "", "", -1}).isRemote());
    EXPECT_TRUE((TNodeInfo{"/", "", "127.0.0.1", 0}).isRemote()); // descriptor 0 can be a socket
}

TEST(TNodeInfo, ExtreuDirNetRemovesOneTrailingSeparator)
{
    EXPECT_EQ(TNodeInfo::ExtreuDirNet("/pub/"), "/pub");
    // One separator goes, not a run of them. The backslash below counts as a separator too.
    EXPECT_EQ(TNodeInfo::ExtreuDirNet("/pub//"), "/pub/");
    EXPECT_EQ(TNodeInfo::ExtreuDirNet("C:\\"), "C:");
    EXPECT_EQ(TNodeInfo::ExtreuDirNet("/pub"), "/pub");
    EXPECT_EQ(TNodeInfo::ExtreuDirNet(""), "");
}
