/*
 * Merges server listings into the folder tree and finds connections and folders in it. Both ways
 * of adding a remote node, from a listing and from a path, first compare folder texts with the
 * children already there, so a folder reached both ways gets one node. Connections are recognised
 * by the socket held in their top-level row, and new nodes inherit that socket and the address
 * from above.
 */
#include "FtpFolderTree.h"

#include <QSet>
#include <QStandardItemModel>

#include "ServerText.h"

namespace {

constexpr int NAME_BYTES_ROLE = Qt::UserRole + 2;

} // namespace

void FtpFolderTree::addListedNodes(QStandardItem *parent, const QList<ListingEntry> &entries)
{
    const std::optional<TNodeInfo> parentInfo = info(parent->index());
    if (!parentInfo)
        return;
    const QString folder = parentInfo->folderText();
    QSet<QString> listed;
    for (const ListingEntry &entry : entries) {
        // Files are left out, so a folder since replaced by a file of the same name loses its
        // node.
        if (entry.kind != ListingEntry::Kind::File)
            listed << ServerText::decode(entry.name);
    }
    // The listing is what the server has now: a named folder it no longer lists goes.
    for (int row = parent->rowCount() - 1; row >= 0; --row) {
        const std::optional<TNodeInfo> child = info(parent->child(row)->index());
        // A child without node info goes as well. One with an empty Name stays even when unlisted,
        // as remoteFolderNode makes such nodes for paths. Going from the last row up keeps the
        // rows still to be checked in place.
        if (!child || (!child->Name.isEmpty() && !listed.contains(child->Name)))
            parent->removeRow(row);
    }
    for (const ListingEntry &entry : entries) {
        if (entry.kind == ListingEntry::Kind::File)
            continue;
        const TNodeInfo node {folder, ServerText::decode(entry.name), parentInfo->IP, parentInfo->Socket};
        bool present = false;
        for (int row = 0; row < parent->rowCount() && !present; ++row) {
            const std::optional<TNodeInfo> child = info(parent->child(row)->index());
            present = child && child->folderText() == node.folderText();
        }
        if (present)
            continue;
        QStandardItem *item = addNode(parent, entry.displayName, node,
                                      entry.kind == ListingEntry::Kind::Link ? Image::RemoteLink : Image::RemoteFolder);
        item->setData(entry.name, NAME_BYTES_ROLE);
        addPlaceholder(item);
    }
}

QByteArray FtpFolderTree::nameBytes(const QModelIndex &index)
{
    // Empty for a node that came from no listing, such as one made by remoteFolderNode.
    return index.data(NAME_BYTES_ROLE).toByteArray();
}

QStandardItem *FtpFolderTree::serverRoot(int socket) const
{
    // Local nodes carry -1, so a negative socket must not match one.
    if (socket < 0)
        return nullptr;
    for (int row = 0; row < model()->rowCount(); ++row) {
        const std::optional<TNodeInfo> node = info(model()->index(row, 0));
        if (node && node->Socket == socket)
            return model()->item(row);
    }
    return nullptr;
}

QList<int> FtpFolderTree::connections() const
{
    QList<int> sockets;
    for (int row = 0; row < model()->rowCount(); ++row) {
        const std::optional<TNodeInfo> node = info(model()->index(row, 0));
        if (node && node->isRemote())
            sockets << node->Socket;
    }
    return sockets;
}

QStandardItem *FtpFolderTree::remoteFolderNode(QStandardItem *root, const QString &folder)
{
    const TNodeInfo rootInfo = *info(root->index());
    // For "/pub/linux/" the prefix grows from "/" to "/pub/" and then "/pub/linux/". A path of "/"
    // has no components and returns the root itself.
    QString prefix = folder.startsWith('/') ? "/" : "";
    QStandardItem *node = root;
    for (const QString &component : folder.split('/', Qt::SkipEmptyParts)) {
        prefix += component + '/';
        QStandardItem *next = nullptr;
        for (int row = 0; row < node->rowCount() && !next; ++row) {
            const std::optional<TNodeInfo> child = info(node->child(row)->index());
            if (child && child->folderText() == prefix)
                next = node->child(row);
        }
        if (!next)
            next = addNode(node, component, TNodeInfo{prefix, QString(), rootInfo.IP, rootInfo.Socket});
        node = next;
    }
    return node;
}
