/*
 * Tests the folder tree as a data model, without a view: building nodes, finding them by socket
 * and folder text, ordering them and removing them. Nodes are identified by a TNodeInfo whose
 * parts are joined into a folder text ending in a slash. Local volumes use socket -1, while server
 * nodes carry their own socket number. A placeholder child marks a folder that can be opened but
 * has not been read yet.
 */
#include <gtest/gtest.h>

#include <QStandardItemModel>

#include "FolderTree.h"
#include "TestUtil.h"

namespace {

QStringList captions(const QStandardItem *parent)
{
    QStringList texts;
    for (int row = 0; row < parent->rowCount(); ++row)
        texts << parent->child(row)->text();
    return texts;
}

} // namespace

TEST(FolderTree, WalkPrefixes)
{
    struct Case {
        const char *name;
        const char *path;
        bool remote;
        QStringList prefixes;
    };
    // A remote walk leaves the root out, while a local one begins with it. Only text closed by a
    // slash counts as a folder: "/pub/linux/kernel" stops at "/pub/linux/".
    const Case cases[] = {
        {"remote, ending with /", "/pub/linux/kernel/", true, {"/pub/", "/pub/linux/", "/pub/linux/kernel/"}},
        {"remote, the last component not walked", "/pub/linux/kernel", true, {"/pub/", "/pub/linux/"}},
        {"remote root", "/", true, {}},
        {"local, from the root volume", "/home/ana/", false, {"/", "/home/", "/home/ana/"}},
        {"local root", "/", false, {"/"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FolderTree::walkPrefixes(c.path, c.remote), c.prefixes) << c.name;
}

// A local "/" beside a server's "/": folder texts are equal, the socket tells them apart.
TEST(FolderTree, FindNodeMatchesOnlyNodesOfItsSocket)
{
    FolderTree tree;
    QStandardItem *local = tree.addRoot("(/)", TNodeInfo{"", "", "", -1});
    QStandardItem *server = tree.addRoot("127.0.0.1[FTP]", TNodeInfo{"/", "", "127.0.0.1", 5});
    // The path "" with folder "pub" and the path "/" with folder "pub" both give "/pub/", so the
    // joining must neither lose nor double the slash.
    QStandardItem *localPub = tree.addNode(local, "pub", TNodeInfo{"", "pub", "", -1});
    QStandardItem *remotePub = tree.addNode(server, "pub", TNodeInfo{"/", "pub", "127.0.0.1", 5});
    EXPECT_EQ(tree.findNode(-1, "/"), local);
    EXPECT_EQ(tree.findNode(5, "/"), server);
    EXPECT_EQ(tree.findNode(-1, "/pub/"), localPub);
    EXPECT_EQ(tree.findNode(5, "/pub/"), remotePub);
    // No node has socket 7, so the result is null even though two nodes carry that folder text.
    EXPECT_EQ(tree.findNode(7, "/pub/"), nullptr);
    EXPECT_EQ(FolderTree::rootOf(remotePub->index()), server->index());
}

TEST(FolderTree, FindNodeTakesTheFirstInTreeOrder)
{
    FolderTree tree;
    QStandardItem *root = tree.addRoot("(/)", TNodeInfo{"", "", "", -1});
    QStandardItem *home = tree.addNode(root, "home", TNodeInfo{"", "home", "", -1});
    QStandardItem *mounted = tree.addRoot("(/home)", TNodeInfo{"/home", "", "", -1});
    // Two nodes read as "/home/": the folder below the first root and the second root itself. The
    // first in tree order wins, and the volume is found only once the folder is gone.
    EXPECT_EQ(tree.findNode(-1, "/home/"), home) << "the root's folder comes before the next volume";
    tree.EsborrarDesde(root);
    EXPECT_EQ(tree.findNode(-1, "/home/"), mounted);
}

TEST(FolderTree, VolumesAndFoldersGetAPlaceholderOnlyWhereThereIsMore)
{
    FolderTree tree;
    // The flag says whether there are folders below. It decides for fixed volumes, but a removable
    // one gets its placeholder even with false.
    QStandardItem *fixed = tree.addVolume({"/", "", LocalVolume::Kind::Fixed}, true);
    QStandardItem *bare = tree.addVolume({"/srv", "", LocalVolume::Kind::Fixed}, false);
    QStandardItem *stick = tree.addVolume({"/media/usb", "", LocalVolume::Kind::Removable}, false);
    EXPECT_TRUE(FolderTree::hasOnlyPlaceholder(fixed));
    EXPECT_EQ(bare->rowCount(), 0);
    EXPECT_TRUE(FolderTree::hasOnlyPlaceholder(stick)) << "never probed, always offered";

    // The new folders replace the placeholder, which is why three captions are left, and they come
    // out sorted. The flag of each folder decides whether it gets a placeholder of its own.
    tree.setLocalFolders(fixed, {{"zeta", false}, {"Backup", true}, {"data", false}});
    EXPECT_EQ(captions(fixed), QStringList({"Backup", "data", "zeta"}));
    EXPECT_TRUE(FolderTree::hasOnlyPlaceholder(fixed->child(0)));
    EXPECT_EQ(fixed->child(1)->rowCount(), 0);
    EXPECT_EQ(FolderTree::info(fixed->child(0)->index())->folderText(), "/Backup/");

    tree.setLocalFolders(fixed->child(0), {{"old", false}});
    EXPECT_EQ(FolderTree::info(fixed->child(0)->child(0)->index())->folderText(), "/Backup/old/");
    // Path is the parent without a closing slash, while folderText() adds the folder and the
    // slash: "/Backup" and "old" become "/Backup/old/".
    EXPECT_EQ(FolderTree::info(fixed->child(0)->child(0)->index())->Path, "/Backup");
}

TEST(FolderTree, SortingKeepsEqualRootsInTheirOrder)
{
    FolderTree tree;
    tree.addRoot("second[FTP]", TNodeInfo{"/", "", "127.0.0.2", 9});
    tree.addRoot("(/srv)", TNodeInfo{"/srv", "", "", -1});
    tree.addRoot("first[FTP]", TNodeInfo{"/", "", "127.0.0.1", 4});
    tree.addRoot("(/)", TNodeInfo{"", "", "", -1});
    // Null stands for the top level. Local volumes move ahead of servers and go by caption; the
    // servers keep the order they were added in, so "second" stays before "first".
    tree.sortChildren(nullptr);
    EXPECT_EQ(captions(tree.model()->invisibleRootItem()), QStringList({"(/)", "(/srv)", "second[FTP]", "first[FTP]"}));
}

TEST(FolderTree, EsborrarDesde)
{
    FolderTree tree;
    QStandardItem *root = tree.addRoot("(/)", TNodeInfo{"", "", "", -1});
    QStandardItem *tmp = tree.addNode(root, "tmp", TNodeInfo{"", "tmp", "", -1});
    FolderTree::addPlaceholder(tmp);
    tree.addNode(root, "usr", TNodeInfo{"", "usr", "", -1});
    // With true the node goes together with its children, and tmp must not be used afterwards.
    // Without the flag only the children go, and null empties the whole tree, roots included.
    tree.EsborrarDesde(tmp, true);
    EXPECT_EQ(captions(root), QStringList({"usr"}));
    tree.EsborrarDesde(root);
    EXPECT_EQ(root->rowCount(), 0);
    tree.EsborrarDesde(nullptr);
    EXPECT_EQ(tree.model()->rowCount(), 0);
}
