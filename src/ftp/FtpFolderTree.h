#pragma once

#include <optional>

#include <QIcon>
#include <QList>
#include <QObject>

#include "ListingEntry.h"
#include "TNodeInfo.h"

class QModelIndex;
class QStandardItem;
class QStandardItemModel;

// The nodes of the FTP window's folder tree: the local volumes, then one root per connection
// (captioned host + "[" + site name + "]") with the folders of that server under it. Each node
// carries its TNodeInfo. No widget here: the window's tree view shows this model.
class FtpFolderTree : public QObject {
    Q_OBJECT

public:
    explicit FtpFolderTree(QObject *parent = nullptr);

    QStandardItemModel *model() const { return m_model; }
    void setIcons(const QIcon &volume, const QIcon &server, const QIcon &folder, const QIcon &link = QIcon());

    static std::optional<TNodeInfo> info(const QModelIndex &index);
    static QModelIndex rootOf(const QModelIndex &index); // the volume or server root above a node

    QStandardItem *addNode(QStandardItem *parent, const QString &caption, const TNodeInfo &info);
    QStandardItem *addRoot(const QString &caption, const TNodeInfo &info);

    // The folders and links of a listing as nodes under the node listed, each with one empty child
    // so that the tree offers to open it. Nodes already there stay; the listed name's bytes are kept
    // (nameBytes) for sending it back.
    void addListedNodes(QStandardItem *parent, const QList<ListingEntry> &entries);
    static QByteArray nameBytes(const QModelIndex &index);

    QStandardItem *serverRoot(int socket) const; // nullptr when that connection has no branch
    QList<int> connections() const;              // control sockets of the server roots, in tree order

    // The node of a server folder ("/pub/linux/") under its root, made with the login-path nodes
    // leading to it when they are not there yet.
    QStandardItem *remoteFolderNode(QStandardItem *root, const QString &folder);
    // The first node, in tree order, of that connection (-1: local) showing that folder text.
    QStandardItem *findNode(int socket, const QString &folderText) const;

private:
    QStandardItemModel *m_model;
    QIcon m_volume;
    QIcon m_server;
    QIcon m_folder;
    QIcon m_link;
};
