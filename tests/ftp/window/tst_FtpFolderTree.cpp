/*
 * Checks that the folder tree keeps several connections apart, finding a node by its socket number
 * together with its folder text and making missing folders below the root it is given.
 */
#include <gtest/gtest.h>

#include <QStandardItemModel>

#include "FtpFolderTree.h"

TEST(FtpFolderTree, ServerFoldersHangUnderTheirOwnRoot)
{
    FtpFolderTree tree;
    tree.addRoot("(/)", TNodeInfo{"/", "", "", -1});
    QStandardItem *first = tree.addRoot("127.0.0.1[FTP]", TNodeInfo{"/", "", "127.0.0.1", 7});
    QStandardItem *second = tree.addRoot("127.0.0.2[FTP]", TNodeInfo{"/", "", "127.0.0.2", 9});
    EXPECT_EQ(tree.connections(), QList<int>({7, 9}));
    EXPECT_EQ(tree.serverRoot(9), second);
    EXPECT_EQ(tree.serverRoot(-1), nullptr); // a local volume is no connection

    // Only the root exists so far, so this one call makes "pub" and, below it, "linux".
    QStandardItem *kernelFolder = tree.remoteFolderNode(first, "/pub/linux/");
    EXPECT_EQ(kernelFolder->text(), "linux");
    EXPECT_EQ(kernelFolder->parent()->text(), "pub");
    EXPECT_EQ(FtpFolderTree::info(kernelFolder->index())->folderText(), "/pub/linux/");
    EXPECT_EQ(FtpFolderTree::info(kernelFolder->index())->Socket, 7);
    EXPECT_EQ(tree.remoteFolderNode(first, "/pub/linux/"), kernelFolder); // found again, not made twice
    EXPECT_EQ(tree.remoteFolderNode(first, "/"), first);
    // Only "pub" hangs directly under the root; the repeated lookup and the one for "/" added
    // nothing.
    EXPECT_EQ(first->rowCount(), 1);

    QStandardItem *otherPub = tree.remoteFolderNode(second, "/pub/");
    EXPECT_EQ(tree.findNode(9, "/pub/"), otherPub); // equal folder texts of two servers stay apart
    EXPECT_EQ(tree.findNode(7, "/pub/"), kernelFolder->parent());
    EXPECT_EQ(FtpFolderTree::rootOf(kernelFolder->index()), first->index());
}
