#pragma once

#include <array>
#include <optional>

#include <QIcon>
#include <QList>
#include <QObject>

#include "LocalFolder.h"
#include "LocalVolume.h"
#include "TNodeInfo.h"

class QModelIndex;
class QStandardItem;
class QStandardItemModel;

// The nodes of a window's folder tree (Tree): the local volumes with their folders, and, in the FTP
// window, one root per connection with that server's folders. Every real node carries its
// TNodeInfo; a node whose folder has not been read yet has one placeholder child (no text, no
// record) so that the tree offers to open it. Siblings are kept in TreeCompare order. No widget
// here: the window's tree view shows this model.
class FolderTree : public QObject {
    Q_OBJECT

public:
    enum class Image { Drive, Removable, NetworkDrive, LocalFolder, ServerRoot, RemoteFolder, RemoteLink, COUNT };

    explicit FolderTree(QObject *parent = nullptr);

    QStandardItemModel *model() const { return m_model; }
    void setIcon(Image image, const QIcon &icon);

    static std::optional<TNodeInfo> info(const QModelIndex &index);
    static void setInfo(QStandardItem *node, const TNodeInfo &info); // a renamed folder's node
    static QModelIndex rootOf(const QModelIndex &index); // the volume or server root above a node
    static bool isPlaceholder(const QStandardItem *node);
    static bool hasOnlyPlaceholder(const QStandardItem *node);
    static bool hasPlaceholder(const QStandardItem *node);

    // The image defaults to the node's kind: a volume or a server root, a local or a remote folder.
    QStandardItem *addRoot(const QString &caption, const TNodeInfo &info, std::optional<Image> image = {});
    QStandardItem *addNode(QStandardItem *parent, const QString &caption, const TNodeInfo &info,
                           std::optional<Image> image = {});
    static void addPlaceholder(QStandardItem *node);

    // EsborrarDesde: with no node every node goes; otherwise the node's descendants, and the node
    // itself when deleteNode is set.
    void EsborrarDesde(QStandardItem *node, bool deleteNode = false);

    // A volume root, with a placeholder when it is not probed or its root has a visible sub-folder.
    QStandardItem *addVolume(const LocalVolume &volume, bool hasSubFolders);
    // MostrarDirectoris' second half: the node's children become these sub-folders, each with a
    // placeholder when it has a sub-folder of its own, in TreeCompare order.
    void setLocalFolders(QStandardItem *node, const LocalFolder::SubFolders &folders);
    void sortChildren(QStandardItem *node); // TreeCompare; nullptr sorts the roots

    // The first node, in tree order, of that connection (-1: local) whose folder text is this one.
    QStandardItem *findNode(int socket, const QString &folderText) const;

    // ObrirSubdirectoris' walk: the folder texts met at each separator of the path, in order. A
    // remote walk starts after the leading "/", a local one at it (so the root volume is met); the
    // last component is met only when the path ends with "/".
    static QStringList walkPrefixes(const QString &path, bool remote);

private:
    QStandardItemModel *m_model;
    std::array<QIcon, std::size_t(Image::COUNT)> m_icons;
};
