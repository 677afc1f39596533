#pragma once

#include <functional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPersistentModelIndex>
#include <QTimer>

#include "FolderTree.h"
#include "LocalVolume.h"

class BusyState;
class FileListView;
class QStyle;
class QStandardItem;
class QTreeView;

// The local side of a window's file pane, shared by the FTP and TFTP windows: it fills the folder
// tree with the local volumes and their folders, opens a local node when it is expanded, and lists
// a local folder into the file list. Folders are read on the thread pool and the list is filled in
// chunks, so no folder, however large or slow, holds the window up; a load that a later one has
// replaced is dropped when it comes back.
//
// A node chosen in the tree is loaded once the selection has rested for 50 ms (mousetimer), so a
// quick series of changes ends in one load, and collapsing the local node that holds the folder
// shown lists that node instead. A remote node's load is the window's: remoteNodeChosen().
class LocalFilePane : public QObject {
    Q_OBJECT

public:
    using VolumeSource = std::function<QList<LocalVolume>()>;

    static constexpr int CHANGE_DELAY_MS = 50;
    static constexpr int COLLAPSE_DELAY_MS = 100;

    LocalFilePane(QTreeView *tree, FileListView *list, FolderTree *folders, QObject *parent = nullptr);

    // While it is busy nothing is loaded; the selection is loaded once it ends.
    void setBusyState(const BusyState *busy) { m_busy = busy; }
    void setVolumeSource(VolumeSource source) { m_volumes = std::move(source); }

    // The images of every kind of node, from the style.
    static void setStandardIcons(FolderTree *folders, const QStyle *style);

    QString currentFolder() const { return m_folder; } // the local folder listed last
    bool expandingQuietly() const { return m_skipExpansion; } // FSkipExpansion: the caller fills the node
    QTimer *mousetimer() { return &m_mousetimer; }

    // Selection changes that load nothing: the caller shows what it wants itself.
    void selectQuietly(const QModelIndex &node);
    void expandQuietly(const QModelIndex &node);
    void removeQuietly(QStandardItem *node); // the node with its descendants

    // The tree becomes the local volumes; the first fixed one is expanded, selected and listed.
    QCoro::Task<> MostrarUnitatsLocals();
    // The folder (a folder text) into the list; false when it does not exist (the list stays as it
    // was) or a later load took its place.
    QCoro::Task<bool> MostrarFitxers(QString folder);
    // The node's sub-folders read again as its children.
    QCoro::Task<> MostrarDirectoris(QPersistentModelIndex node);
    // Down the tree to a local folder, opening each level on the way, then the folder into the list.
    QCoro::Task<> ObrirSubdirectoris(QString path);

signals:
    void folderShown(const QString &folder); // the list now holds this local folder
    void remoteNodeChosen(const QPersistentModelIndex &node); // the selection rests on a server's node

private:
    void TreeChange(const QModelIndex &current);
    void mousetimerTimer();
    void TreeExpanding(const QModelIndex &node);
    void TreeCollapsed(const QModelIndex &node);
    QCoro::Task<> loadSelected();
    bool isHeld() const;

    QTreeView *m_tree;
    FileListView *m_list;
    FolderTree *m_folders;
    const BusyState *m_busy = nullptr;
    VolumeSource m_volumes;
    QTimer m_mousetimer;
    QString m_folder;
    quint64 m_listing = 0; // the latest MostrarFitxers: an older one's result is dropped
    bool m_quietSelection = false;
    bool m_skipExpansion = false; // FSkipExpansion: the caller fills the node itself
};
