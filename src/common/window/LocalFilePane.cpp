#include "LocalFilePane.h"

#include <algorithm>

#include <QItemSelectionModel>
#include <QPointer>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>

#include "BusyState.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "LocalVolumes.h"
#include "StandardIcons.h"

LocalFilePane::LocalFilePane(QTreeView *tree, FileListView *list, FolderTree *folders, QObject *parent)
    : QObject(parent), m_tree(tree), m_list(list), m_folders(folders), m_volumes(&LocalVolumes::read)
{
    m_mousetimer.setParent(this); // found by its name among the window's children
    m_mousetimer.setObjectName("mousetimer");
    connect(&m_mousetimer, &QTimer::timeout, this, &LocalFilePane::mousetimerTimer);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { TreeChange(current); });
    connect(m_tree, &QTreeView::expanded, this, &LocalFilePane::TreeExpanding);
    connect(m_tree, &QTreeView::collapsed, this, &LocalFilePane::TreeCollapsed);
}

void LocalFilePane::setStandardIcons(FolderTree *folders, const QStyle *style)
{
    using Image = FolderTree::Image;
    const std::pair<Image, QStyle::StandardPixmap> icons[] = {
        {Image::Drive, QStyle::SP_DriveHDIcon},      {Image::Removable, QStyle::SP_DriveFDIcon},
        {Image::NetworkDrive, QStyle::SP_DriveNetIcon}, {Image::LocalFolder, QStyle::SP_DirIcon},
        {Image::ServerRoot, QStyle::SP_DriveNetIcon},   {Image::RemoteFolder, QStyle::SP_DirIcon},
        {Image::RemoteLink, QStyle::SP_DirLinkIcon},
    };
    for (const auto &[image, pixmap] : icons)
        folders->setIcon(image, StandardIcons::icon(style, pixmap));
}

bool LocalFilePane::isHeld() const
{
    return m_busy && m_busy->isBusy();
}

void LocalFilePane::selectQuietly(const QModelIndex &node)
{
    const bool previous = m_quietSelection;
    m_quietSelection = true;
    m_tree->setCurrentIndex(node);
    m_tree->scrollTo(node);
    m_quietSelection = previous;
}

void LocalFilePane::expandQuietly(const QModelIndex &node)
{
    m_skipExpansion = true;
    m_tree->expand(node);
    m_skipExpansion = false;
}

void LocalFilePane::removeQuietly(QStandardItem *node)
{
    const bool previous = m_quietSelection;
    m_quietSelection = true;
    m_folders->EsborrarDesde(node, true);
    m_quietSelection = previous;
}

QCoro::Task<> LocalFilePane::MostrarUnitatsLocals()
{
    QList<LocalVolume> volumes = m_volumes();
    std::stable_sort(volumes.begin(), volumes.end(), [](const LocalVolume &a, const LocalVolume &b) {
        return TNodeInfo::TreeCompare(a.info(), b.info()) < 0;
    });
    QPointer<LocalFilePane> self(this);
    // Only fixed volumes are looked into; even that may take a while on a sleeping disk. (Every
    // awaited thing here is a named local: GCC 12 destroys a capturing lambda made inside a co_await
    // expression twice.)
    Background<std::vector<bool>> probe([volumes] {
        std::vector<bool> flags;
        for (const LocalVolume &volume : volumes)
            flags.push_back(volume.probed() && LocalFolder::TeSubdirectoris(volume.info().folderText()));
        return flags;
    });
    const std::vector<bool> hasSubFolders = co_await probe;
    if (!self)
        co_return;
    m_folders->EsborrarDesde(nullptr);
    QPersistentModelIndex first;
    for (qsizetype i = 0; i < volumes.size(); ++i) {
        QStandardItem *node = m_folders->addVolume(volumes[i], hasSubFolders[std::size_t(i)]);
        if (!first.isValid() && volumes[i].probed())
            first = node->index();
    }
    if (!first.isValid())
        co_return;
    selectQuietly(first);
    co_await MostrarDirectoris(first);
    if (!self || !first.isValid())
        co_return;
    expandQuietly(first);
    const QString folder = FolderTree::info(first)->folderText();
    co_await MostrarFitxers(folder);
}

QCoro::Task<bool> LocalFilePane::MostrarFitxers(QString folder)
{
    QPointer<LocalFilePane> self(this);
    const quint64 listing = ++m_listing;
    FileListModel *model = m_list->model();
    const quint64 generation = model->generation();
    const FileListSort::Order order = model->order();
    Background<LocalFolder::Listing> reading = LocalFolder::listInBackground(
        folder, [order](FileEntries &entries) { FileListSort::sort(entries, order); });
    LocalFolder::Listing read = co_await reading;
    // Dropped when a later load, or the window with other rows, has filled the list meanwhile.
    if (!self || listing != m_listing || model->generation() != generation || !read.exists)
        co_return false;
    m_folder = folder;
    model->fill(folder, false, std::move(read.entries), order);
    emit folderShown(folder);
    co_return true;
}

QCoro::Task<> LocalFilePane::MostrarDirectoris(QPersistentModelIndex node)
{
    QPointer<LocalFilePane> self(this);
    const std::optional<TNodeInfo> info = FolderTree::info(node);
    if (!info || info->isRemote())
        co_return;
    Background<LocalFolder::SubFolders> reading = LocalFolder::subFoldersInBackground(info->folderText());
    const LocalFolder::SubFolders folders = co_await reading;
    if (!self || !node.isValid())
        co_return; // the node went while its folder was read
    m_folders->setLocalFolders(m_folders->model()->itemFromIndex(node), folders);
}

QCoro::Task<> LocalFilePane::ObrirSubdirectoris(QString path)
{
    QPointer<LocalFilePane> self(this);
    for (const QString &prefix : FolderTree::walkPrefixes(path, false)) {
        QStandardItem *found = m_folders->findNode(TNodeInfo::LOCAL, prefix);
        if (!found)
            continue;
        const QPersistentModelIndex node(found->index());
        selectQuietly(node);
        if (prefix.size() < path.size()) {
            expandQuietly(node);
            co_await MostrarDirectoris(node);
            if (!self)
                co_return;
        }
    }
    co_await MostrarFitxers(path);
}

void LocalFilePane::TreeExpanding(const QModelIndex &node)
{
    if (m_skipExpansion)
        return;
    MostrarDirectoris(QPersistentModelIndex(node));
}

void LocalFilePane::TreeCollapsed(const QModelIndex &node)
{
    const std::optional<TNodeInfo> info = FolderTree::info(node);
    const FileListModel *shown = m_list->model();
    if (!info || info->isRemote() || shown->isRemote() || !shown->folder().startsWith(info->folderText()))
        return;
    // The folder shown lies inside: the node takes its place.
    selectQuietly(node);
    m_mousetimer.start(COLLAPSE_DELAY_MS);
}

void LocalFilePane::TreeChange(const QModelIndex &current)
{
    if (m_quietSelection || isHeld() || !FolderTree::info(current))
        return;
    m_mousetimer.start(CHANGE_DELAY_MS); // re-arming restarts the count
}

void LocalFilePane::mousetimerTimer()
{
    if (isHeld())
        return; // fires again until the work under way has ended
    m_mousetimer.stop();
    loadSelected();
}

QCoro::Task<> LocalFilePane::loadSelected()
{
    const QPersistentModelIndex node = m_tree->currentIndex();
    const std::optional<TNodeInfo> info = FolderTree::info(node);
    if (!info)
        co_return;
    if (info->isRemote()) {
        emit remoteNodeChosen(node);
        co_return;
    }
    m_list->clear();
    const QString folder = info->folderText();
    co_await MostrarFitxers(folder);
}
