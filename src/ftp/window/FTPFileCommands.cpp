// The FTP window's commands that change folders: Copy, Cut and Paste between any two places, Delete
// (folder trees too), Rename and New Folder. They gather rows and nodes and hand them to the engine's
// FtpCopier and FtpRemover, which do the work and ask their questions through the window.
#include "FTP.h"

#include <QDateTime>
#include <QDir>
#include <QKeyEvent>
#include <QLocale>
#include <QProgressBar>
#include <QStandardItem>
#include <QTreeView>

#include "Desktop.h"
#include "FileListModel.h"
#include "TFTPfrmCommand.h"
#include "FileListView.h"
#include "FtpClipboard.h"
#include "FtpCopier.h"
#include "FtpEngine.h"
#include "FtpFolderTree.h"
#include "FtpRemover.h"
#include "LocalFilePane.h"
#include "LocalFiles.h"
#include "ProgramFolder.h"
#include "ServerText.h"
#include "TempFolder.h"

namespace {

constexpr const char *QUESTION_TITLE = "Corvane FTP Suite";

FtpCopier::Options copierOptions(const FtpSettings &settings, FtpTransfer::Mode mode)
{
    FtpCopier::Options options;
    options.uploadRetries = settings.rxRT;
    options.downloadRetries = settings.txRT;
    options.mode = mode;
    options.packetLength = settings.packetLength;
    options.tempFolder = TempFolder::path(ProgramFolder::path());
    return options;
}

// A row as the list held it when a command began; after a wait the list may show other rows.
struct ListRow {
    FileListModel *rows;
    int row;
    quint64 generation = rows->generation();

    bool stillThere() const { return rows->generation() == generation && row < rows->rowCount(); }
};

} // namespace

// The copy and delete routines ask through the desktop and drive the gauges.
void TFTPfrm::prepareFileCommands()
{
    m_remover = std::make_unique<FtpRemover>(*m_engine);
    m_copier = std::make_unique<FtpCopier>(*m_engine, *m_remover);
    const auto ask = [this](QString text) -> QCoro::Task<bool> {
        co_return Desktop::instance().question(this, QUESTION_TITLE, text.replace('\r', '\n'));
    };
    m_remover->setReadOnlyRequest(ask);
    m_copier->setReplaceRequest(ask);
    m_copier->setContinueRequest(ask);
    showTransferProgress(m_copier->transfer());
    connect(m_copier.get(), &FtpCopier::totalGrown, this, [this](int steps) { m_ui.growTotalGauge(steps); });
    connect(m_copier.get(), &FtpCopier::stepDone, this, [this] { m_ui.IncrementarTotalGauge(); });
    connect(m_copier.get(), &FtpCopier::refused, this, [this](const QString &text) {
        beeps();
        Desktop::instance().notice(this, QString(text).replace('\r', '\n'));
    });
    connect(m_ui.List->model(), &FileListModel::renameEdited, this,
            [this](int row, const QString &name) { ListRenamed(row, name); });
    connect(m_folders->model(), &QStandardItemModel::itemChanged, this, &TFTPfrm::TreeEdited);
    m_ui.Tree->installEventFilter(this); // TreeKeyDown
}

// The place of a row of the folder shown; a folder's path ends with "/". The unnamed new-folder row
// has none.
std::optional<FtpPlace> TFTPfrm::placeOfRow(int row) const
{
    const FileEntry &entry = m_ui.List->model()->entry(row);
    if (entry.name.isEmpty())
        return std::nullopt;
    const QString name = FSocket >= 0 ? ServerText::decode(entry.bytes()) : entry.name;
    return FtpPlace {FSocket, FServerIP, FCurrentFolder + name + (entry.isFolder() ? "/" : "")};
}

// --- Copy, Cut, Paste ----------------------------------------------------------------------------

void TFTPfrm::CopySBClick()
{
    recordSelection(false);
}

void TFTPfrm::CutSBClick()
{
    recordSelection(true);
}

// The selected rows, or else the selected tree folder, go into copy.dat; a Cut dims its rows.
void TFTPfrm::recordSelection(bool cut)
{
    if (refuseWhileBusy())
        return;
    m_engine->clearCancel();
    FtpClipboard clipboard;
    clipboard.cut = cut;
    QList<int> recorded;
    for (int row : m_ui.List->selectedRows()) {
        const std::optional<FtpPlace> place = placeOfRow(row);
        if (!place)
            continue; // the unnamed new-folder row
        if (!FtpClipboard::acceptable(*place)) {
            log("--" + place->path.simplified() + ": a name with a line break cannot be copied");
            continue;
        }
        clipboard.entries << *place;
        recorded << row;
    }
    if (m_ui.List->selectedRows().isEmpty()) {
        if (const std::optional<TNodeInfo> node = FtpFolderTree::info(m_ui.Tree->currentIndex()))
            clipboard.entries << FtpPlace {node->Socket, node->IP, node->folderText()};
    }
    m_ui.List->model()->setCutRows(cut ? recorded : QList<int>());
    if (!clipboard.write(FtpClipboard::defaultPath())) {
        beeps();
        Desktop::instance().notice(this, "Error creating temp file. ");
    }
    HabilitarBotons();
}

QCoro::Task<> TFTPfrm::PAsteSBClick()
{
    if (refuseWhileBusy())
        co_return;
    m_engine->clearCancel();
    Command command(this);
    const QString path = FtpClipboard::defaultPath();
    if (!QFile::exists(path))
        co_return;
    int lines = 0;
    const std::optional<FtpClipboard> clipboard = FtpClipboard::read(path, &lines);
    if (!clipboard) {
        beeps();
        Desktop::instance().notice(this, "Error creating temp file. ");
        co_return;
    }
    const FtpPlace destination {FSocket, FServerIP, FCurrentFolder};
    if (lines < 3 || clipboard->entries.isEmpty()) {
        Desktop::instance().notice(this, "There is nothing to paste.");
    } else {
        const int entries = int(clipboard->entries.size());
        prepareCopies(clipboard->cut ? 2 * entries : entries);
        co_await m_copier->paste(*clipboard, destination);
        if (command.closing())
            co_return;
        m_ui.DesactivarGauges();
    }
    co_await showIfCurrent(destination);
}

// The copier takes the settings as they are now; the total gauge counts its steps.
void TFTPfrm::prepareCopies(int steps)
{
    m_copier->setOptions(copierOptions(m_settings, transferMode()));
    m_ui.ActivartotalGauge(steps);
    layoutGauges();
}

// After a copy into it, the folder shown is listed again (not after an Abort).
QCoro::Task<> TFTPfrm::showIfCurrent(FtpPlace folder)
{
    if (!m_engine->isCancelled() && FSocket == folder.socket && FCurrentFolder == folder.path)
        co_await showCurrentFolder();
}

QCoro::Task<> TFTPfrm::showCurrentFolder()
{
    if (FSocket >= 0) {
        co_await fesLIST(FSocket, FCurrentFolder, m_ui.Tree->currentIndex(), true);
        co_return;
    }
    m_ui.List->clear();
    co_await m_pane->MostrarFitxers(FCurrentFolder);
}

// --- Delete --------------------------------------------------------------------------------------

QCoro::Task<> TFTPfrm::DeleteSBClick()
{
    if (m_ui.List->isEditing() || refuseWhileBusy())
        co_return;
    m_engine->clearCancel();
    Command command(this);
    if (m_ui.Tree->hasFocus()) {
        if (m_ui.Tree->currentIndex().isValid())
            co_await deleteTreeNode(m_ui.Tree->currentIndex());
        co_return;
    }
    co_await deleteListRows();
}

// The selected rows, last to first, folders with everything in them. A row goes when its entry has
// gone; the node of a folder that went goes with it. A read-only local file goes only when the user
// confirms.
QCoro::Task<> TFTPfrm::deleteListRows()
{
    const QList<int> selected = m_ui.List->selectedRows();
    if (selected.isEmpty())
        co_return;
    if (!Desktop::instance().question(this, QUESTION_TITLE, "Do you confirm that you want to delete this/these element/s?"))
        co_return;
    FileListModel *rows = m_ui.List->model();
    const quint64 generation = rows->generation();
    const int socket = FSocket;
    m_ui.ActivartotalGauge(int(selected.size()));
    layoutGauges();
    for (auto row = selected.crbegin(); row != selected.crend(); ++row) {
        const std::optional<FtpPlace> place = placeOfRow(*row);
        if (!place)
            continue; // the unnamed new-folder row
        if (!place->isRemote() && !QFileInfo::exists(place->path) && !QFileInfo(place->path).isSymLink()) {
            beeps(); // gone already: the row stays until the next listing
            continue;
        }
        const bool deleted = co_await m_remover->remove(*place);
        if (isClosing())
            co_return;
        // The list was refilled (a question was up meanwhile) or the connection went: the rows
        // left are no longer the ones chosen, local or remote.
        if (rows->generation() != generation || (socket >= 0 && !m_folders->serverRoot(socket)))
            break;
        if (deleted) {
            rows->removeEntry(*row);
            if (QStandardItem *node = m_folders->findNode(socket, TNodeInfo::withSlash(place->path)))
                m_pane->removeQuietly(node);
        }
        m_ui.IncrementarTotalGauge();
        if (m_engine->isCancelled())
            break; // Abort: the rows not yet reached stay
    }
    m_ui.DesactivarGauges();
}

// TreeKeyDown: the Delete key deletes the selected tree folder, unless a name is being edited.
bool TFTPfrm::TreeKeyDown(const QKeyEvent &key)
{
    if (key.key() != Qt::Key_Delete || key.modifiers() != Qt::NoModifier || m_treeRenaming.isValid()
        || m_ui.List->isEditing() || FListEditing)
        return false;
    DeleteSBClick(); // with the tree's focus: its selected folder
    return true;
}

// A folder the user named, with everything in it, on the node's own connection (volumes, server
// roots and login-path nodes are never deleted).
QCoro::Task<> TFTPfrm::deleteTreeNode(QPersistentModelIndex node)
{
    const std::optional<TNodeInfo> info = FtpFolderTree::info(node);
    if (!info || info->Name.isEmpty()) {
        beeps();
        co_return;
    }
    if (!Desktop::instance().question(this, QUESTION_TITLE,
                                      "Do you confirm that you want to delete '" + info->Name + "'?"))
        co_return;
    const bool removed = co_await m_remover->remove(FtpPlace {info->Socket, info->IP, info->folderText()});
    if (isClosing())
        co_return;
    if (!removed || !node.isValid()) {
        if (!removed && !m_engine->isCancelled())
            beeps();
        co_return;
    }
    const QModelIndex parent = node.parent();
    const bool shown = FCurrentFolder.startsWith(info->folderText()) && FSocket == info->Socket;
    m_pane->removeQuietly(m_folders->model()->itemFromIndex(node));
    if (shown) {
        selectQuietly(parent);
        if (const std::optional<TNodeInfo> above = FtpFolderTree::info(parent))
            co_await showNode(*above);
    }
}

// --- New Folder and Rename -----------------------------------------------------------------------

// NovaCarpetaSBClick: an unnamed folder row, named in place; ListEdited makes the folder.
void TFTPfrm::NovaCarpetaSBClick()
{
    if (refuseWhileBusy() || FCurrentFolder.isEmpty())
        return;
    m_engine->clearCancel();
    FileEntry row;
    row.kind = FileEntry::Kind::Folder;
    row.remote = FSocket >= 0;
    if (row.remote) {
        row.modifiedText = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toUtf8();
        row.attributesText = "drwxr-xr-x";
    } else {
        row.modified = QDateTime::currentSecsSinceEpoch();
        row.attributes = FileEntry::Directory;
    }
    m_ui.List->editName(m_ui.List->model()->appendEntry(row));
    FListEditing = true;
}

// The name typed for the unnamed row: the folder is made (by its full path), and the row and a node
// take the name. When it cannot be made the row goes.
QCoro::Task<> TFTPfrm::ListEdited(int row, QString name)
{
    if (refuseWhileBusy())
        co_return;
    m_engine->clearCancel();
    Command command(this);
    const ListRow unnamed {m_ui.List->model(), row};
    const QString folder = FCurrentFolder;
    const int socket = FSocket;
    bool made = false;
    if (!FtpRemover::isValidName(name)) {
        made = false;
    } else if (socket >= 0) {
        made = co_await m_engine->fesMKD(socket, ServerText::encode(folder + name));
        if (command.closing())
            co_return;
    } else {
        made = QDir(folder).mkdir(name);
    }
    // The list may show other rows by now: the unnamed row is touched only if it is still there.
    const bool rowThere = unnamed.stillThere() && unnamed.rows->entry(row).name.isEmpty();
    if (!made) {
        if (rowThere)
            unnamed.rows->removeEntry(row);
        if (!m_engine->isCancelled())
            Desktop::instance().notice(this, "Error Creating Folder!");
        co_return;
    }
    if (rowThere)
        unnamed.rows->setName(row, name, socket >= 0 ? ServerText::encode(name) : QByteArray());
    addFolderNode(socket, folder, name);
}

void TFTPfrm::addFolderNode(int socket, const QString &folder, const QString &name)
{
    QStandardItem *parent = m_folders->findNode(socket, folder);
    if (!parent)
        return;
    const TNodeInfo parentInfo = *FtpFolderTree::info(parent->index());
    m_folders->addNode(parent, name, TNodeInfo {parentInfo.childPath(), name, parentInfo.IP, socket});
    m_folders->sortChildren(parent);
    m_ui.Tree->expand(parent->index());
}

// RenameSBClick: the one selected row's name, or else the selected tree folder's, edited in place.
void TFTPfrm::RenameSBClick()
{
    if (refuseWhileBusy())
        return;
    m_engine->clearCancel();
    const QList<int> selected = m_ui.List->selectedRows();
    if (selected.size() == 1 && placeOfRow(selected.first())) {
        m_ui.List->model()->setRenamable(selected.first());
        m_ui.List->editName(selected.first());
        FListEditing = true;
    } else if (selected.isEmpty()) {
        TreeEditing(m_ui.Tree->currentIndex());
    }
    HabilitarBotons();
}

// The new name of a row: renamed within its folder, never over an entry of that name.
QCoro::Task<> TFTPfrm::ListRenamed(int row, QString name)
{
    FListEditing = false;
    if (refuseWhileBusy())
        co_return;
    m_engine->clearCancel();
    Command command(this);
    const ListRow renamedRow {m_ui.List->model(), row};
    const std::optional<FtpPlace> place = placeOfRow(row);
    if (!place)
        co_return;
    const bool renamed = co_await m_remover->rename(*place, name);
    if (command.closing())
        co_return;
    if (!renamed) {
        if (!place->isRemote() || !FtpRemover::isValidName(name))
            Desktop::instance().notice(this, "Error renaming file!");
        co_return;
    }
    if (renamedRow.stillThere())
        renamedRow.rows->setName(row, name, place->isRemote() ? ServerText::encode(name) : QByteArray());
    if (place->isFolder()) {
        if (QStandardItem *node = m_folders->findNode(place->socket, place->path))
            m_pane->removeQuietly(node);
        addFolderNode(place->socket, place->parentFolder(), name);
    }
}

// TreeEditing: only a node with a folder name of its own can be renamed.
void TFTPfrm::TreeEditing(const QModelIndex &index)
{
    const std::optional<TNodeInfo> info = FtpFolderTree::info(index);
    QStandardItem *node = m_folders->model()->itemFromIndex(index);
    if (!info || info->Name.isEmpty() || !node) {
        beeps();
        return;
    }
    node->setEditable(true); // itemChanged: before the node is marked, so it is not taken for the edit
    m_treeRenaming = index;
    m_ui.Tree->edit(index);
}

// TreeEdited: a local folder is renamed and its node follows; a server folder is not renamed from
// the tree. A failure puts the old name back.
void TFTPfrm::TreeEdited(QStandardItem *node)
{
    if (!node || node->index() != m_treeRenaming)
        return;
    m_treeRenaming = QPersistentModelIndex();
    node->setEditable(false);
    const std::optional<TNodeInfo> info = FtpFolderTree::info(node->index());
    const QString name = node->text();
    if (!info || name == info->Name)
        return;
    const FtpPlace folder {-1, QString(), info->folderText()};
    const bool renamed = !info->isRemote() && !m_busy.isBusy() && FtpRemover::isValidName(name)
                         && LocalFiles::renameNoReplace(folder.path, folder.parentFolder() + name);
    if (!renamed) {
        node->setText(info->Name);
        Desktop::instance().notice(this, "Error renaming file!");
        return;
    }
    TNodeInfo renamedInfo = *info;
    renamedInfo.Name = name;
    FolderTree::setInfo(node, renamedInfo);
    m_folders->EsborrarDesde(node); // its descendants are read again under the new name
    FolderTree::addPlaceholder(node);
    m_ui.Tree->collapse(node->index());
    if (FSocket < 0 && FCurrentFolder.startsWith(info->folderText())) {
        selectQuietly(node->index());
        showNode(renamedInfo);
    }
}
