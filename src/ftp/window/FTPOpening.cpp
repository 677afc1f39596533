// TFTPfrm, continued: opening a server file from the list, the file properties and the system
// information of a local folder.
#include "FTP.h"

#include <QDir>
#include <QFile>

#include "Desktop.h"
#include "FileEntry.h"
#include "FileListColumn.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "FileProperties.h"
#include "FilesInUse.h"
#include "FtpEngine.h"
#include "FtpLog.h"
#include "Fileprop.h"
#include "ProgramFolder.h"
#include "ServerText.h"
#include "SysInfo.h"
#include "TempDownload.h"
#include "TempFolder.h"

namespace {

constexpr const char *QUESTION_TITLE = "Corvane FTP Suite";

} // namespace

// A server file opened from the list: downloaded into a file of TEMP/ made for this download, then
// handed to the desktop. Only a download that completed is opened, never an older file of that
// name, and never a file the desktop would run instead of opening: the user is told where it is.
QCoro::Task<> TFTPfrm::openRemoteFile(int socket, FileEntry entry)
{
    const QString name = FtpLog::printableText(ServerText::decode(entry.bytes()));
    if (!Desktop::instance().question(this, QUESTION_TITLE,
                                      "The file '" + name + "' is remote.\n"
                                      "Do you really want to download it to a temporal folder and execute it?"))
        co_return;
    const QString temp = TempFolder::path(ProgramFolder::path());
    if (!QDir().mkpath(temp)) {
        Desktop::instance().notice(this, "Can not create temporal folder");
        co_return;
    }
    const Result<QString> reserved = TempDownload::reserve(temp, entry.bytes());
    if (!reserved) {
        Desktop::instance().notice(this, reserved.error);
        co_return;
    }
    const QString local = *reserved.value;
    const FilesInUse::Claim inUse(local); // another window closing meanwhile leaves it be
    const QByteArray remote = ServerText::encode(FCurrentFolder) + entry.bytes();
    FtpTransfer transfer(*m_engine);
    prepareTransfer(transfer);
    // The file is this download's own: replacing it, or going on where a failed attempt stopped,
    // needs no question.
    transfer.setReplaceRequest([](QString) -> QCoro::Task<bool> { co_return true; });
    transfer.setSmartResumeRequest(
        [](QString) -> QCoro::Task<FtpTransfer::ResumeChoice> { co_return FtpTransfer::ResumeChoice::Resume; });
    m_ui.ActivartotalGauge(1);
    layoutGauges();
    co_await transfer.SeleccionaTYPE(socket, transferMode(), local);
    if (isClosing())
        co_return; // the close empties TEMP/
    const FtpTransfer::Outcome outcome = co_await transferFile(transfer, false, socket, local, remote);
    if (isClosing())
        co_return;
    m_ui.DesactivarGauges();
    if (outcome != FtpTransfer::Outcome::Transferred) {
        QFile::remove(local); // what a failed or aborted download left is no file to open
        co_return;
    }
    if (const std::optional<QString> kind = TempDownload::runnable(local)) {
        Desktop::instance().notice(this, "The file '" + name + "' is " + *kind
                                             + ", which would be run rather than opened. It has been downloaded to "
                                             + local + " and is not opened.");
        co_return;
    }
    Desktop::instance().openUrl(local);
}

// FileProperties1Click: the one selected row, as the list shows it.
void TFTPfrm::FileProperties1Click()
{
    if (refuseWhileBusy())
        return;
    m_engine->clearCancel();
    const QList<int> selected = m_ui.List->selectedRows();
    if (selected.size() != 1)
        return;
    const FileListModel *rows = m_ui.List->model();
    const auto text = [&](int column) { return rows->index(selected.first(), column).data().toString(); };
    const FileProperties::Row row {text(FileListColumn::Name),     text(FileListColumn::Type),
                                   text(FileListColumn::Size),     text(FileListColumn::Modified),
                                   text(FileListColumn::Attributes), rows->entry(selected.first()).remote};
    ToolWindow::WaitScope wait(this); // the dialog runs an event loop: no close under it
    TFilePropfrm properties(this);
    properties.fill(FileProperties::texts(row, FCurrentFolder));
    m_openDialog = &properties;
    m_runDialog(properties);
}

void TFTPfrm::showSystemInformation(const QString &folder)
{
    ToolWindow::WaitScope wait(this);
    TSysfrm system(this);
    system.FDrive = folder;
    m_openDialog = &system;
    m_runDialog(system);
}
