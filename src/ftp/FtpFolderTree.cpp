#include "FtpFolderTree.h"

#include <QStandardItemModel>

namespace {

constexpr int NODE_ROLE = Qt::UserRole + 1;
constexpr int NAME_BYTES_ROLE = Qt::UserRole + 2;

} // namespace

FtpFolderTree::FtpFolderTree(QObject *parent) : QObject(parent), m_model(new QStandardItemModel(this)) {}

void FtpFolderTree::setIcons(const QIcon &volume, const QIcon &server, const QIcon &folder, const QIcon &link)
{
    m_volume = volume;
    m_server = server;
    m_folder = folder;
    m_link = link.isNull() ? folder : link;
}

std::optional<TNodeInfo> FtpFolderTree::info(const QModelIndex &index)
{
    if (!index.isValid())
        return std::nullopt;
    const QVariant data = index.data(NODE_ROLE);
    if (!data.canConvert<TNodeInfo>())
        return std::nullopt;
    return data.value<TNodeInfo>();
}

QModelIndex FtpFolderTree::rootOf(const QModelIndex &index)
{
    QModelIndex root = index;
    while (root.isValid() && root.parent().isValid())
        root = root.parent();
    return root;
}

QStandardItem *FtpFolderTree::addNode(QStandardItem *parent, const QString &caption, const TNodeInfo &info)
{
    auto *item = new QStandardItem(caption);
    item->setData(QVariant::fromValue(info), NODE_ROLE);
    item->setIcon(m_folder);
    parent->appendRow(item);
    return item;
}

QStandardItem *FtpFolderTree::addRoot(const QString &caption, const TNodeInfo &info)
{
    QStandardItem *item = addNode(m_model->invisibleRootItem(), caption, info);
    item->setIcon(info.isRemote() ? m_server : m_volume);
    return item;
}

void FtpFolderTree::addListedNodes(QStandardItem *parent, const QList<ListingEntry> &entries)
{
    const std::optional<TNodeInfo> parentInfo = info(parent->index());
    if (!parentInfo)
        return;
    const QString folder = parentInfo->folderText();
    for (int row = parent->rowCount() - 1; row >= 0; --row) {
        if (!info(parent->child(row)->index()))
            parent->removeRow(row); // the empty child that offered to open the node
    }
    for (const ListingEntry &entry : entries) {
        if (entry.kind == ListingEntry::Kind::File)
            continue;
        const TNodeInfo node {folder, QString::fromUtf8(entry.name), parentInfo->IP, parentInfo->Socket};
        bool present = false;
        for (int row = 0; row < parent->rowCount() && !present; ++row) {
            const std::optional<TNodeInfo> child = info(parent->child(row)->index());
            present = child && child->folderText() == node.folderText();
        }
        if (present)
            continue;
        QStandardItem *item = addNode(parent, node.Name, node);
        item->setData(entry.name, NAME_BYTES_ROLE);
        if (entry.kind == ListingEntry::Kind::Link)
            item->setIcon(m_link);
        item->appendRow(new QStandardItem());
    }
}

QByteArray FtpFolderTree::nameBytes(const QModelIndex &index)
{
    return index.data(NAME_BYTES_ROLE).toByteArray();
}

QStandardItem *FtpFolderTree::serverRoot(int socket) const
{
    if (socket < 0)
        return nullptr;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const std::optional<TNodeInfo> node = info(m_model->index(row, 0));
        if (node && node->Socket == socket)
            return m_model->item(row);
    }
    return nullptr;
}

QList<int> FtpFolderTree::connections() const
{
    QList<int> sockets;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const std::optional<TNodeInfo> node = info(m_model->index(row, 0));
        if (node && node->isRemote())
            sockets << node->Socket;
    }
    return sockets;
}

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

QStandardItem *FtpFolderTree::findNode(int socket, const QString &folderText) const
{
    QList<QStandardItem *> pending {m_model->invisibleRootItem()};
    while (!pending.isEmpty()) {
        QStandardItem *item = pending.takeFirst();
        for (int row = 0; row < item->rowCount(); ++row) {
            QStandardItem *child = item->child(row);
            const std::optional<TNodeInfo> node = info(child->index());
            if (node && node->Socket == socket && node->folderText() == folderText)
                return child;
            pending << child;
        }
    }
    return nullptr;
}
