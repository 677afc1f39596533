/*
 * Keeps the folders of each connected server as tree nodes, fed from two sides: a raw listing is
 * merged into the nodes already there (addListedNodes), while the rows of the file list replace
 * them (passaListATree). Both end in addRemoteChild, so either way a new node holds its decoded
 * name, its raw name bytes and a placeholder. remoteFolderNode makes login-path nodes with an
 * empty Name, by which the merge tells them from listed ones.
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
        if (entry.kind != ListingEntry::Kind::File)
            listed << ServerText::decode(entry.name);
    }
    // The listing is what the server has now: a named folder it no longer lists goes.
    QSet<QString> present; // folder texts of the children that stay
    // Goes from the last row up, so a removal does not shift rows still to be visited. A child
    // without node info goes too; one with an empty Name stays, since remoteFolderNode makes such
    // nodes for paths the listing may not show.
    for (int row = parent->rowCount() - 1; row >= 0; --row) {
        const std::optional<TNodeInfo> child = info(parent->child(row)->index());
        if (!child || (!child->Name.isEmpty() && !listed.contains(child->Name)))
            parent->removeRow(row);
        else
            present << child->folderText();
    }
    for (const ListingEntry &entry : entries) {
        if (entry.kind == ListingEntry::Kind::File)
            continue; // most of a big folder: nothing to make of it here
        // Compared by full folder text, so a login-path node for "/pub/" also counts as present
        // when "pub" is listed under "/".
        const TNodeInfo node {folder, ServerText::decode(entry.name), parentInfo->IP, parentInfo->Socket};
        if (!present.contains(node.folderText()))
            addRemoteChild(parent, *parentInfo, entry.displayName, entry.name, entry.kind == ListingEntry::Kind::Link);
    }
}

void FtpFolderTree::passaListATree(QStandardItem *parent, const FileEntries &rows)
{
    const std::optional<TNodeInfo> parentInfo = info(parent->index());
    if (!parentInfo)
        return;
    EsborrarDesde(parent);
    for (const FileEntry &row : rows) {
        if (row.image() == 4 || row.image() == 7)
            addRemoteChild(parent, *parentInfo, row.name, row.bytes(), row.kind == FileEntry::Kind::Link);
    }
}

void FtpFolderTree::addRemoteChild(QStandardItem *parent, const TNodeInfo &parentInfo, const QString &caption,
                                   const QByteArray &bytes, bool link)
{
    const TNodeInfo node {parentInfo.folderText(), ServerText::decode(bytes), parentInfo.IP, parentInfo.Socket};
    QStandardItem *item = addNode(parent, caption, node, link ? Image::RemoteLink : Image::RemoteFolder);
    item->setData(bytes, NAME_BYTES_ROLE);
    addPlaceholder(item);
}

QByteArray FtpFolderTree::nameBytes(const QModelIndex &index)
{
    // Empty for a node that addRemoteChild did not make, such as a login-path node.
    return index.data(NAME_BYTES_ROLE).toByteArray();
}

QStandardItem *FtpFolderTree::serverRoot(int socket) const
{
    // Without this check a negative argument could match a root that itself stores a negative
    // Socket.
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

// "/pub/linux/" is walked as "/pub/" and then "/pub/linux/"; "/" or an empty folder has no
// components and returns root. root must carry node info, because the result of info() is
// dereferenced at once.
QStandardItem *FtpFolderTree::remoteFolderNode(QStandardItem *root, const QString &folder)
{
    const TNodeInfo rootInfo = *info(root->index());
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
