/*
 * Builds and searches the folder tree in a QStandardItemModel, where each real node keeps its
 * TNodeInfo under one data role. The absence of that record is what marks a placeholder, so info()
 * and the placeholder tests all rest on it. addRoot(), addVolume() and setLocalFolders() create
 * their nodes through addNode(), which only appends; sortChildren() then brings siblings into
 * order by FolderNode's comparison. Nodes belong to the model, so a pointer to one is good only
 * until EsborrarDesde() removes it.
 */
#include "FolderTree.h"

#include <QStandardItemModel>

namespace {

constexpr int NODE_ROLE = Qt::UserRole + 1;

// A node that sorts among its siblings by TreeCompare.
class FolderNode : public QStandardItem {
public:
    using QStandardItem::QStandardItem;

    int type() const override { return UserType + 1; }
    QStandardItem *clone() const override { return new FolderNode(*this); }

    // Called by QStandardItem::sortChildren() while both items are in the model, which index()
    // needs. If either has no record the answer is false.
    bool operator<(const QStandardItem &other) const override
    {
        const std::optional<TNodeInfo> mine = FolderTree::info(index());
        const std::optional<TNodeInfo> theirs = FolderTree::info(other.index());
        return mine && theirs && TNodeInfo::TreeCompare(*mine, *theirs) < 0;
    }
};

} // namespace

FolderTree::FolderTree(QObject *parent) : QObject(parent), m_model(new QStandardItemModel(this)) {}

void FolderTree::setIcon(Image image, const QIcon &icon)
{
    // Serves nodes added from now on; addNode() has already given existing nodes their own copy of
    // the icon.
    m_icons[std::size_t(image)] = icon;
}

std::optional<TNodeInfo> FolderTree::info(const QModelIndex &index)
{
    if (!index.isValid())
        return std::nullopt;
    // A placeholder has nothing under this role and the invisible root has no valid index, so both
    // give nullopt and callers need no separate test for them.
    const QVariant data = index.data(NODE_ROLE);
    if (!data.canConvert<TNodeInfo>())
        return std::nullopt;
    return data.value<TNodeInfo>();
}

void FolderTree::setInfo(QStandardItem *node, const TNodeInfo &info)
{
    if (node)
        node->setData(QVariant::fromValue(info), NODE_ROLE);
}

QModelIndex FolderTree::rootOf(const QModelIndex &index)
{
    QModelIndex root = index;
    while (root.isValid() && root.parent().isValid())
        root = root.parent();
    return root;
}

bool FolderTree::isPlaceholder(const QStandardItem *node)
{
    return node && !node->data(NODE_ROLE).isValid();
}

bool FolderTree::hasOnlyPlaceholder(const QStandardItem *node)
{
    return node && node->rowCount() == 1 && isPlaceholder(node->child(0));
}

bool FolderTree::hasPlaceholder(const QStandardItem *node)
{
    // Looks at every child, unlike hasOnlyPlaceholder(), as a placeholder may stand beside real
    // nodes. A null node gives false through the loop's condition.
    for (int row = 0; node && row < node->rowCount(); ++row) {
        if (isPlaceholder(node->child(row)))
            return true;
    }
    return false;
}

QStandardItem *FolderTree::addRoot(const QString &caption, const TNodeInfo &info, std::optional<Image> image)
{
    // The image is settled here because addNode() would otherwise fall back to a folder's icon for
    // a root.
    return addNode(m_model->invisibleRootItem(), caption, info,
                   image.value_or(info.isRemote() ? Image::ServerRoot : Image::Drive));
}

QStandardItem *FolderTree::addNode(QStandardItem *parent, const QString &caption, const TNodeInfo &info,
                                   std::optional<Image> image)
{
    auto *item = new FolderNode(caption);
    // Record and icon are set before the item joins the tree, so whoever hears of the inserted row
    // finds it complete and does not take it for a placeholder.
    item->setData(QVariant::fromValue(info), NODE_ROLE);
    item->setIcon(m_icons[std::size_t(image.value_or(info.isRemote() ? Image::RemoteFolder : Image::LocalFolder))]);
    parent->appendRow(item);
    return item;
}

void FolderTree::addPlaceholder(QStandardItem *node)
{
    node->appendRow(new QStandardItem());
}

void FolderTree::EsborrarDesde(QStandardItem *node, bool deleteNode)
{
    if (!node) {
        m_model->removeRows(0, m_model->rowCount());
        return;
    }
    node->removeRows(0, node->rowCount());
    if (deleteNode) {
        // parent() is null for a top-level item, whose row has to be removed from the invisible
        // root. removeRow() deletes the node, so the caller's pointer is dead afterwards.
        QStandardItem *parent = node->parent() ? node->parent() : m_model->invisibleRootItem();
        parent->removeRow(node->row());
    }
}

QStandardItem *FolderTree::addVolume(const LocalVolume &volume, bool hasSubFolders)
{
    const Image image = volume.kind == LocalVolume::Kind::Fixed       ? Image::Drive
                        : volume.kind == LocalVolume::Kind::Removable ? Image::Removable
                                                                      : Image::NetworkDrive;
    QStandardItem *node = addRoot(volume.caption(), volume.info(), image);
    // For a volume not probed, hasSubFolders is not consulted: it gets a placeholder regardless,
    // so that it can still be opened.
    if (!volume.probed() || hasSubFolders)
        addPlaceholder(node);
    return node;
}

void FolderTree::setLocalFolders(QStandardItem *node, const LocalFolder::SubFolders &folders)
{
    // A node without a record has no path to build on and keeps its children as they are.
    const std::optional<TNodeInfo> parent = info(node->index());
    if (!parent)
        return;
    // Takes away the placeholder along with any earlier children. With an empty folder list the
    // node ends childless, and the tree no longer offers to open it.
    EsborrarDesde(node);
    const QString path = parent->childPath();
    for (const LocalFolder::SubFolder &folder : folders) {
        QStandardItem *child = addNode(node, folder.name, TNodeInfo{path, folder.name, QString(), TNodeInfo::LOCAL});
        if (folder.hasSubFolders)
            addPlaceholder(child);
    }
    sortChildren(node);
}

void FolderTree::sortChildren(QStandardItem *node)
{
    (node ? node : m_model->invisibleRootItem())->sortChildren(0);
}

// Depth first, in the order the tree shows, without recursion: a tree may be as deep as a server
// makes it.
QStandardItem *FolderTree::findNode(int socket, const QString &folderText) const
{
    QList<QStandardItem *> pending {m_model->invisibleRootItem()};
    while (!pending.isEmpty()) {
        QStandardItem *item = pending.takeLast();
        // The socket is compared too, since two servers may have the same folder text. The
        // invisible root and placeholders have no record and drop out here, though children are
        // still followed.
        if (const std::optional<TNodeInfo> node = info(item->index());
            node && node->Socket == socket && node->folderText() == folderText)
            return item;
        // Pushed last to first because takeLast() takes from the end: with roots C and D and a
        // folder A under C, the visits run C, A, D.
        for (int row = item->rowCount() - 1; row >= 0; --row)
            pending << item->child(row);
    }
    return nullptr;
}

QStringList FolderTree::walkPrefixes(const QString &path, bool remote)
{
    QStringList prefixes;
    // "/pub/src/" remote gives "/pub/" and "/pub/src/"; without the final slash only "/pub/".
    // Local "/home/docs" gives "/" and "/home/". A remote path's first character is skipped and
    // taken to be the "/" set here.
    QString prefix = remote ? QStringLiteral("/") : QString();
    for (qsizetype i = remote ? 1 : 0; i < path.size(); ++i) {
        prefix += path[i];
        if (path[i] == '/')
            prefixes << prefix;
    }
    return prefixes;
}
