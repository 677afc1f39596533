// The FTP window's Search command: the search dialog over the folder shown, then the chosen hit's
// folder opened and the hit selected.
#include "FTP.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include <QCoro/QCoroSignal>

#include "FileListModel.h"
#include "FileListView.h"
#include "FtpEngine.h"
#include "FtpFolderTree.h"
#include "TFTPfrmCommand.h"
#include "TSearchfrm.h"

QCoro::Task<> TFTPfrm::SearchSBClick()
{
    if (refuseWhileBusy())
        co_return;
    m_engine->clearCancel();
    const int socket = FSocket;
    QString folder;
    QString name;
    {
        // The window waits under the modal dialog: the search is its connection's one operation.
        Command command(this);
        TSearchfrm search(*m_engine, FCurrentFolder, socket, this);
        m_openDialog = &search;
        m_runDialog(search);
        if (command.closing())
            co_return;
        folder = search.resultFolder();
        name = search.resultName();
    }
    if (!folder.isEmpty())
        co_await openSearchHit(socket, folder, name);
}

QCoro::Task<> TFTPfrm::openSearchHit(int socket, QString folder, QString name)
{
    if (socket >= 0 && !m_folders->serverRoot(socket))
        co_return; // the server closed while the dialog was up
    m_engine->clearCancel();
    Command command(this);
    if (socket < 0)
        setPlace(TNodeInfo{folder, QString(), QString(), TNodeInfo::LOCAL});
    co_await ObrirSubdirectoris(socket, folder);
    if (command.closing() || FSocket != socket || FCurrentFolder != folder)
        co_return; // the folder could not be opened
    co_await selectListRow(name);
}

// The row of that name, the one of the same case first; the list takes the focus.
QCoro::Task<> TFTPfrm::selectListRow(QString name)
{
    FileListModel *rows = m_ui.List->model();
    const quint64 generation = rows->generation();
    if (rows->isFilling()) {
        co_await qCoro(rows, &FileListModel::filled);
        if (isClosing() || rows->generation() != generation)
            co_return;
    }
    const FileEntries &entries = rows->entries();
    int found = -1;
    for (Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (int row = 0; found < 0 && row < int(entries.size()); ++row) {
            if (entries[std::size_t(row)].name.compare(name, sensitivity) == 0)
                found = row;
        }
    }
    if (found < 0)
        co_return;
    const QModelIndex index = rows->index(found, 0);
    m_ui.List->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_ui.List->currentView()->scrollTo(index);
    m_ui.List->currentView()->setFocus();
}
