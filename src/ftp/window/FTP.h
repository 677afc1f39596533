#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include "Alert.h"
#include "BusyState.h"
#include "FtpCommand.h"
#include "FtpDrop.h"
#include "FtpEnabling.h"
#include "FtpSettings.h"
#include "FtpTransfer.h"
#include "FtpUi.h"
#include "TNodeInfo.h"
#include "ToolWindow.h"

class FtpCopier;
class FtpEngine;
class QDrag;
class QIcon;
class QMimeData;
class FtpFolderTree;
class FtpRemover;
struct FtpPlace;
struct FileEntry;
class QKeyEvent;
class QStandardItem;
class LocalFilePane;
class QDialog;
class QMenu;
class QTimer;

// The FTP session window: the local volumes and every server it is connected to in one folder tree,
// the current folder's entries in one list, and the session log. Each window has its own
// connections (one control-connection engine), settings copy and log.
//
// Every command is one QAction, offered by its speed button and its menu items. A command that
// talks to a server runs as a Command: the window is busy for its whole life (only Abort and the
// view commands stay usable, and every handler refuses with the alert while busy), and the window
// is never destroyed under it: a close meanwhile cancels the wait and is completed afterwards. A
// command that waits is a coroutine; after each wait it checks that the window is not closing and
// looks up again what it holds (nodes by persistent index, connections by socket).
class TFTPfrm : public ToolWindow {
    Q_OBJECT

public:
    explicit TFTPfrm(QWidget *parent = nullptr);
    ~TFTPfrm() override;

    // FormCloseQuery: asks once when connections are open. FormClose: QUIT on each, TEMP emptied.
    bool askToClose() override;
    void commitClose() override;

    // What the connection entry points hand to the connection loop.
    struct ConnectRequest {
        QString host;
        QString login;
        QString password;
        QString port = "21";
        QString siteName = "FTP";
        int transferType = 2; // 0 ASCII, 1 Binary, 2 Auto
        QString startFolder;
    };
    // The connection loop: up to CxRT attempts, then the transfer type and the start folder.
    QCoro::Task<bool> connectar(ConnectRequest request);

    // The shell's entry for an FTP address given on the command line: the quick-connect dialog with
    // the address's host part, then the connection loop; returns when both are over.
    QCoro::Task<> mostrarQuick(QString address);

    // Runs the window's modal dialogs (quick connection, site manager); tests fill them in instead.
    using DialogRunner = std::function<void(QDialog &dialog)>;
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    // The keep-alive timer of a connection, or null (none started, or NOOPInterval 0 or less).
    QTimer *noopTimer(int socket) const;

    QAction *action(FtpCommand command) const { return m_ui.action(command); }
    FtpEngine &engine() const { return *m_engine; }
    FtpLogBox *logBox() const { return m_ui.Info; }
    bool isBusy() const { return m_busy.isBusy(); }
    const FtpSettings &settings() const { return m_settings; }
    QString currentFolder() const { return FCurrentFolder; }
    int currentSocket() const { return FSocket; }
    QString serverIP() const { return FServerIP; }
    QList<int> connections() const; // control sockets of the server roots, in tree order

    // Runs a drag that starts in the window (QDrag::exec); tests deliver its drop themselves.
    using DragRunner = std::function<void(QDrag &drag)>;
    void setDragRunner(DragRunner runner) { m_runDrag = std::move(runner); }

    // The file chooser of "Save Log to file" (SaveDialog1); tests put their own in.
    using SaveFileChooser = std::function<QString(QWidget *parent, const QString &proposed)>;
    void setSaveFileChooser(SaveFileChooser chooser) { m_saveFileChooser = std::move(chooser); }
    // The file chooser of Upload; tests put their own in.
    using OpenFilesChooser = std::function<QStringList(QWidget *parent, const QString &folder)>;
    void setOpenFilesChooser(OpenFilesChooser chooser) { m_openFilesChooser = std::move(chooser); }

public slots:
    void HabilitarBotons();
    void FormatejarColors();
    void DesConnecta(int socket);
    void beeps();
    QCoro::Task<> fesNOOP(int socket);

    QCoro::Task<> ConnectarAServidorSBClick();
    QCoro::Task<> QuickSBClick();
    QCoro::Task<> FesConnectar(QString host);
    void QuitSBClick();
    void Logout1Click();
    void AbortSBClick();
    QCoro::Task<> System1Click();
    QCoro::Task<> UpSBClick();
    void NovaCarpetaSBClick();
    QCoro::Task<> RefreshSBClick();
    QCoro::Task<> DeleteSBClick();
    void CopySBClick();
    void CutSBClick();
    QCoro::Task<> PAsteSBClick();
    void RenameSBClick();
    QCoro::Task<> Upload1Click();
    QCoro::Task<> Download1Click();
    void LocalFolderSBClick();
    void SelectAllSBClick();
    void InvertSelectionSBClick();
    void ShowGridSBClick();
    void ViewInformationBox1Click();
    void Clear1Click();
    void SaveLogtofile1Click();
    void Options2Click();
    void FileProperties1Click();

    // Search (FTPSearch.cpp)
    QCoro::Task<> SearchSBClick();
    // Custom and quick commands (FTPCustomCommands.cpp)
    void MiscellaneousmenuPopup();
    void Llegeixcomandes();
    QCoro::Task<> CustomComand(QString text);
    QCoro::Task<> Quickcommand1Click();
    void NewCommands1Click();
    void UploadtoMultipleHosts1Click(); // FtpMultipleUpload.cpp

signals:
    void dragFinished(); // a drag of this window's has ended, a turn after its QDrag::exec returned

protected:
    void cancelWaits() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Command;

    void connectHandlers();
    void MostrarUnitatsLocals();

    // Enabling and menus
    FtpEnabling::Snapshot snapshot() const;
    void applyStates(const FtpEnabling::States &states);
    void ListPopupmenuPopup(bool openedOnTree, const QPoint &globalPos);
    void FTPMenuPopup();
    void mirrorPopup(QMenu *popup);
    bool refuseWhileBusy(); // busy, or a connection of this window in another window's use: a beep
    std::vector<int> ownConnections() const;
    bool connectionUsedElsewhere() const;

    // Tree
    void setPlace(const TNodeInfo &place); // Path holds the folder text
    void selectQuietly(const QModelIndex &index);
    QCoro::Task<> mousetimerTimer(QPersistentModelIndex node);
    QCoro::Task<> TreeExpanding(QPersistentModelIndex node);
    void TreeCollapsed(const QModelIndex &node);
    QCoro::Task<> showNode(TNodeInfo info, QPersistentModelIndex node = QPersistentModelIndex());
    QCoro::Task<bool> fesLIST(int socket, QString folder, QPersistentModelIndex node, bool fillList);
    void adoptRemoteFolder(int socket, const QString &folder);
    QCoro::Task<> followServerFolder(int socket);
    QCoro::Task<> ObrirSubdirectoris(int socket, QString folder);
    QCoro::Task<> deleteTreeNode(QPersistentModelIndex node);

    // List
    QCoro::Task<> ListDblClick();
    bool ListKeyDown(const QKeyEvent &key);
    bool ListKeyUp(const QKeyEvent &key);

    // Copy, Cut, Paste, Delete, Rename and New Folder (FTPFileCommands.cpp)
    void prepareFileCommands();
    std::optional<FtpPlace> placeOfRow(int row) const;
    void recordSelection(bool cut);
    QCoro::Task<> showCurrentFolder();
    void prepareCopies(int entries);
    QCoro::Task<> showIfCurrent(FtpPlace folder);
    QCoro::Task<> ListEdited(int row, QString name);
    QCoro::Task<> ListRenamed(int row, QString name);
    bool TreeKeyDown(const QKeyEvent &key);
    void TreeEditing(const QModelIndex &index);
    void TreeEdited(QStandardItem *node);
    void addFolderNode(int socket, const QString &folder, const QString &name);
    QCoro::Task<> deleteListRows();

    // Drag and drop (FTPDragDrop.cpp)
    void prepareDragDrop();
    void startTreeDrag();
    void startListDrag();
    void startDrag(const FtpDrop::Payload &payload, const QIcon &icon);
    bool takesDrag(const QMimeData *data) const;
    bool TreeDragOver(const QMimeData *data, QPoint position);
    bool ListDragOver(const QMimeData *data, const QModelIndex &row);
    void TreeDragDrop(const QMimeData *data, const QModelIndex &node);
    void ListDragDrop(const QMimeData *data, const QModelIndex &row);
    void scrollWhileDragging(QPoint position);
    QCoro::Task<> runDrop(FtpDrop::Plan plan, QPersistentModelIndex targetNode);
    QCoro::Task<> dragEnded();
    QCoro::Task<> openDropTarget(QPersistentModelIndex node);

    // Opening files, properties and system information (FTPOpening.cpp)
    QCoro::Task<> openRemoteFile(int socket, FileEntry entry);
    void showSystemInformation(const QString &folder);

    // Connections
    QCoro::Task<bool> ConnectarAServidor(QString host, QString user, QString password, int port, QString siteName);
    QCoro::Task<> quickConnection(QString initialHost);
    QCoro::Task<> quitConnections();
    void startKeepAlive(int socket);
    void pressTransferType(int type);

    // Transfers
    QList<QByteArray> selectedRemoteFiles() const;
    FtpTransfer::Mode transferMode() const;
    void prepareTransfer(FtpTransfer &transfer);
    void showTransferProgress(FtpTransfer &transfer); // gauges and the log's live line
    QCoro::Task<FtpTransfer::Outcome> transferFile(FtpTransfer &transfer, bool upload, int socket, QString local,
                                                   QByteArray remote);
    QCoro::Task<FtpTransfer::ResumeChoice> askSmartResume(QString path);
    QCoro::Task<bool> askReplace(QString path);

    // Search and custom commands
    QCoro::Task<> openSearchHit(int socket, QString folder, QString name);
    QCoro::Task<> selectListRow(QString name);
    int commandSocket();
    QList<QByteArray> selectedRowNames() const;
    std::optional<QString> askParameter(const QString &name, bool secret);
    void showReply(const QString &text);

    // Log, status and layout
    void log(const QString &line);
    void ListMouseMove();
    void layoutGauges();
    void setInformationBoxShown(bool shown);

    // FCurrentFolder: the folder shown in the list; FSocket: its connection (-1 local); FServerIP:
    // its server's address (empty for a local folder).
    QString FCurrentFolder;
    QString FServerIP;
    int FSocket = -1;
    bool FConnecting = false;
    bool FListing = false; // a listing is under way: a second one meanwhile does nothing
    QPersistentModelIndex FNodeUnderMouse; // the node under the pointer at the last press on Tree
    bool FListEditing = false;             // an in-place edit of a row's name is open
    bool m_enterPressed = false;           // the list saw the press of the Enter now released
    bool m_collapsingBack = false;         // an expansion refused while busy is undone
    bool m_maximised = false;

    FtpSettings m_settings;
    BusyState m_busy;
    Alert m_alert;
    std::unique_ptr<FtpEngine> m_engine;
    std::unique_ptr<FtpRemover> m_remover;
    std::unique_ptr<FtpCopier> m_copier;
    QPersistentModelIndex m_treeRenaming; // the tree node whose name is being edited
    SaveFileChooser m_saveFileChooser;
    OpenFilesChooser m_openFilesChooser;
    DialogRunner m_runDialog;
    DragRunner m_runDrag;
    quint64 m_dragToken = 0; // tells this window's drags from another's
    bool m_dragging = false; // a drag of this window's is under way (QDrag::exec has not returned)
    QPointer<QDialog> m_openDialog; // the quick-connect, site, search or command-editor dialog while it is up
    std::map<int, QTimer *> FNoopTimers; // keep-alive timers by control socket

    FtpFolderTree *m_folders = nullptr;
    LocalFilePane *m_pane = nullptr; // the local side of Tree and List
    FtpUi m_ui;
};
