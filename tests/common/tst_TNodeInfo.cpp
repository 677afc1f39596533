/*
 * Checks how a tree node turns its path and name into folder texts, and how nodes are sorted. A
 * node is written as path, name, server address and socket, where -1 marks a local one. The path
 * and sorting checks run over tables of cases, and the smaller tests cover the socket rule and the
 * removal of a trailing separator.
 */
#include <gtest/gtest.h>

#include "TNodeInfo.h"
#include "TestUtil.h"

namespace {

const QString IP = "127.0.0.1";

} // namespace

TEST(TNodeInfo, FolderTextAndChildPathOfEveryKindOfNode)
{
    struct Case {
        const char *name;
        TNodeInfo node;
        const char *folder;
        const char *childPath;
    };
    // folderText ends in a slash for local and remote nodes alike. childPath, the path handed to
    // the nodes below, keeps that slash only on a server: local "/home" and "ana" give
    // "/home/ana", remote "/pub/" and "docs" give "/pub/docs/". The root volume hands down "", so
    // its folder "tmp" becomes "/tmp".
    const Case cases[] = {
        {"the root volume", {"", "", "", -1}, "/", ""},
        {"a mounted volume", {"/media/usb", "", "", -1}, "/media/usb/", "/media/usb"},
        {"a folder of the root volume", {"", "tmp", "", -1}, "/tmp/", "/tmp"},
        {"a nested local folder", {"/home", "ana", "", -1}, "/home/ana/", "/home/ana"},
        {"a folder of a mount", {"/media/usb", "photos", "", -1}, "/media/usb/photos/", "/media/usb/photos"},
        {"a server root", {"/", "", IP, 4}, "/", "/"},
        {"a login-path node", {"/pub/linux/", "", IP, 4}, "/pub/linux/", "/pub/linux/"},
        // The login folder's last node once lacked its "/", and every join under it went wrong.
        {"a login-path node without its last slash", {"/home/user", "", IP, 4}, "/home/user/", "/home/user/"},
        {"a remote folder", {"/pub/", "docs", IP, 4}, "/pub/docs/", "/pub/docs/"},
        {"a remote folder under a path without slash", {"/pub", "docs", IP, 4}, "/pub/docs/", "/pub/docs/"},
        {"a path with a doubled slash", {"/pub//", "", IP, 4}, "/pub/", "/pub/"},
        {"a name with leading blanks", {"/", "  lead", IP, 4}, "/  lead/", "/  lead/"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.node.folderText(), QString(c.folder)) << c.name;
        EXPECT_EQ(c.node.childPath(), QString(c.childPath)) << c.name;
    }
}

TEST(TNodeInfo, LocalOrRemoteByTheSocketNotThePath)
{
    // The path has the trailing slash of a remote one, but the socket of -1 decides.
    EXPECT_FALSE((TNodeInfo{"/pub/", "", "", -1}).isRemote());
    EXPECT_TRUE((TNodeInfo{"/", "", IP, 0}).isRemote()); // handle 0 is a socket like any other
}

TEST(TNodeInfo, ExtreuDirNetRemovesOneTrailingSeparator)
{
    EXPECT_EQ(TNodeInfo::ExtreuDirNet("/pub/"), "/pub");
    // Only one separator goes, so a doubled slash leaves "/pub/".
    EXPECT_EQ(TNodeInfo::ExtreuDirNet("/pub//"), "/pub/");
    // A backslash counts as a separator too.
    EXPECT_EQ(TNodeInfo::ExtreuDirNet("C:\\"), "C:");
    EXPECT_EQ(TNodeInfo::ExtreuDirNet("/pub"), "/pub");
    EXPECT_EQ(TNodeInfo::ExtreuDirNet(""), "");
}

TEST(TNodeInfo, TreeCompareIsAnOrdering)
{
    // The nodes cover each rank in the order: volumes come first, sorted by mount point, then
    // servers. Among the nodes of a server, those without a name precede the named folders.
    const TNodeInfo root {"", "", "", -1};
    const TNodeInfo home {"/home", "", "", -1};
    const TNodeInfo serverA {"/", "", IP, 4};
    const TNodeInfo serverB {"/", "", "127.0.0.2", 9};
    const TNodeInfo loginPath {"/pub/", "", IP, 4};
    const TNodeInfo backup {"/", "Backup", IP, 4};
    const TNodeInfo data {"/", "data", IP, 4};
    // The capital matters: by character code "Zeta" would sort before "data", so this node shows
    // that case is ignored.
    const TNodeInfo zeta {"/", "Zeta", IP, 4};
    struct Case {
        const char *name;
        TNodeInfo a, b;
        int sign;
    };
    const Case cases[] = {
        {"volumes by mount point", root, home, -1},
        {"a volume before a server", home, serverA, -1},
        {"a server after a volume", serverA, root, 1},
        // "1 if the first is remote, -1 if the second is" made two servers each smaller than the other.
        {"two server roots are equal", serverA, serverB, 0},
        {"two server roots either way round", serverB, serverA, 0},
        {"a login-path node before a named folder", loginPath, backup, -1},
        {"a named folder after a login-path node", backup, loginPath, 1},
        {"names without regard to case", backup, data, -1},
        {"names without regard to case, upper after", data, zeta, -1},
        {"equal names", zeta, zeta, 0},
    };
    for (const Case &c : cases) {
        const int got = TNodeInfo::TreeCompare(c.a, c.b);
        // Reduces the result to -1, 0 or 1, because only its sign matters: 7 becomes 1 - 0 = 1,
        // and -3 becomes 0 - 1 = -1.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.name;
    }
}
