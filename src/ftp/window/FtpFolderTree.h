#pragma once

#include <QList>

#include "FolderTree.h"
#include "FileEntry.h"
#include "ListingEntry.h"

// The FTP window's folder tree: the local volumes, then one root per connection (captioned host +
// "[" + site name + "]") with the folders of that server under it.
class FtpFolderTree : public FolderTree {
    Q_OBJECT

public:
    using FolderTree::FolderTree;

    // The folders and links of a listing as nodes under the node listed, each with a placeholder
    // so that the tree offers to open it. Nodes already there stay, named ones only while listed;
    // the listed name's bytes are kept (nameBytes) for sending it back.
    void addListedNodes(QStandardItem *parent, const QList<ListingEntry> &entries);
    static QByteArray nameBytes(const QModelIndex &index);
    // passaListATree: the node's children become the folder and link rows of the list showing its
    // folder, in the list's order, each with a placeholder.
    void passaListATree(QStandardItem *parent, const FileEntries &rows);

    QStandardItem *serverRoot(int socket) const; // nullptr when that connection has no branch
    QList<int> connections() const;              // control sockets of the server roots, in tree order

    // The node of a server folder ("/pub/linux/") under its root, made with the login-path nodes
    // leading to it when they are not there yet.
    QStandardItem *remoteFolderNode(QStandardItem *root, const QString &folder);

private:
    void addRemoteChild(QStandardItem *parent, const TNodeInfo &parentInfo, const QString &caption,
                        const QByteArray &bytes, bool link);
};
