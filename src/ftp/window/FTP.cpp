#include "FTP.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

#include "Background.h"
#include "CommandLine.h"
#include "ConnectionsInUse.h"
#include "Desktop.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "FtpCopier.h"
#include "FtpEngine.h"
#include "FtpRemover.h"
#include "FtpFolderTree.h"
#include "FtpLog.h"
#include "FtpLogBox.h"
#include "FtpListing.h"
#include "FtpLocalName.h"
#include "FtpLogin.h"
#include "ListingRows.h"
#include "LocalFilePane.h"
#include "ProgramFolder.h"
#include "RecentHosts.h"
#include "RecentHostsMenu.h"
#include "SoundBackend.h"
#include "ServerText.h"
#include "SocketAddress.h"
#include "TFTPfrmCommand.h"
#include "TcpSocket.h"
#include "TempFolder.h"
#include "quick.h"
#include "options.h"
#include "siteman.h"
#include "smart.h"

namespace {

constexpr const char *QUESTION_TITLE = "Corvane FTP Suite";

bool isValidLocalName(const QString &name)
{
    return FtpLocalName::isPlainName(QFile::encodeName(name));
}

} // namespace

TFTPfrm::TFTPfrm(QWidget *parent)
    : ToolWindow(parent, "FTPHelp.hlp"), m_engine(std::make_unique<FtpEngine>())
{
    setObjectName("FTPfrm");
    setWindowTitle("FTP");
    m_saveFileChooser = [](QWidget *owner, const QString &proposed) {
        return QFileDialog::getSaveFileName(owner, "Save Log to file", proposed, QString(), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    // No parent: a child dialog's focus leaving as it is destroyed makes the main window walk this
    // window's children while the dialog's are half gone.
    m_openFilesChooser = [](QWidget *, const QString &folder) {
        return QFileDialog::getOpenFileNames(nullptr, "Upload", folder);
    };
    m_runDialog = [](QDialog &dialog) { dialog.exec(); };
    m_folders = new FtpFolderTree(this);
    LocalFilePane::setStandardIcons(m_folders, style());
    m_ui.setupUi(this, m_folders->model(), &m_busy);
    m_pane = new LocalFilePane(m_ui.Tree, m_ui.List, m_folders, this);
    m_pane->setBusyState(&m_busy);
    m_ui.List->setBusyState(&m_busy);
    connectHandlers();
    prepareFileCommands();
    prepareDragDrop();

    // FormCreate
    m_busy.addCursorWidget(m_ui.Tree);
    m_busy.addCursorWidget(m_ui.List);
    MostrarUnitatsLocals();
    FormatejarColors();
    HabilitarBotons();
}

TFTPfrm::~TFTPfrm()
{
    // The widgets go after the members: nothing they report on the way may reach this window.
    disconnect(qApp, nullptr, this, nullptr);
    m_ui.Tree->selectionModel()->disconnect(this);
    m_ui.List->selectionModel()->disconnect(this);
    m_pane->disconnect(this);
    m_pane->mousetimer()->stop();
}

// --- building ------------------------------------------------------------------------------------

void TFTPfrm::connectHandlers()
{
    using C = FtpCommand;
    // Commands that wait on a server run as coroutines, started by the action.
    const QList<std::pair<C, QCoro::Task<> (TFTPfrm::*)()>> waitingHandlers = {
        {C::SiteManager, &TFTPfrm::ConnectarAServidorSBClick},
        {C::QuickConnection, &TFTPfrm::QuickSBClick},
        {C::SystemProperties, &TFTPfrm::System1Click},
        {C::MoveUp, &TFTPfrm::UpSBClick},
        {C::Refresh, &TFTPfrm::RefreshSBClick},
        {C::Delete, &TFTPfrm::DeleteSBClick},
        {C::Execute, &TFTPfrm::ListDblClick},
        {C::Search, &TFTPfrm::SearchSBClick},
        {C::QuickCommand, &TFTPfrm::Quickcommand1Click},
        {C::Paste, &TFTPfrm::PAsteSBClick},
    };
    for (const auto &[command, handler] : waitingHandlers)
        connect(action(command), &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
    connect(m_ui.Upload1, &QAction::triggered, this, [this] { Upload1Click(); });
    connect(m_ui.Download1, &QAction::triggered, this, [this] { Download1Click(); });
    connect(m_ui.LocalFolderSB, &QAction::triggered, this, &TFTPfrm::LocalFolderSBClick);
    const QList<std::pair<C, void (TFTPfrm::*)()>> handlers = {
        {C::BreakConnection, &TFTPfrm::QuitSBClick},
        {C::NewFolder, &TFTPfrm::NovaCarpetaSBClick},
        {C::Copy, &TFTPfrm::CopySBClick},
        {C::Cut, &TFTPfrm::CutSBClick},
        {C::Rename, &TFTPfrm::RenameSBClick},
        {C::Abort, &TFTPfrm::AbortSBClick},
        {C::SelectAll, &TFTPfrm::SelectAllSBClick},
        {C::InvertSelection, &TFTPfrm::InvertSelectionSBClick},
        {C::Grid, &TFTPfrm::ShowGridSBClick},
        {C::InformationBox, &TFTPfrm::ViewInformationBox1Click},
        {C::Options, &TFTPfrm::Options2Click},
        {C::NewCustomCommand, &TFTPfrm::NewCommands1Click},
        {C::Logout, &TFTPfrm::Logout1Click},
        {C::Clear, &TFTPfrm::Clear1Click},
        {C::SaveLog, &TFTPfrm::SaveLogtofile1Click},
        {C::FileProperties, &TFTPfrm::FileProperties1Click},
        {C::UploadToMultipleHosts, &TFTPfrm::UploadtoMultipleHosts1Click},
    };
    for (const auto &[command, handler] : handlers)
        connect(action(command), &QAction::triggered, this, handler);
    const QList<std::pair<C, FileListView::ViewStyle>> views = {
        {C::LargeIcons, FileListView::ViewStyle::LargeIcons}, // viewIconSBClick
        {C::SmallIcons, FileListView::ViewStyle::SmallIcons}, // viewSmallSBClick
        {C::ListView, FileListView::ViewStyle::List},         // viewListSBClick
        {C::ReportView, FileListView::ViewStyle::Report},     // viewReportSBClick
    };
    for (const auto &[command, style] : views) {
        connect(action(command), &QAction::triggered, this, [this, style = style] { m_ui.List->setViewStyle(style); });
    }

    for (QMenu *menu : m_ui.menus) {
        if (menu->objectName() == QLatin1String("FTPMenu"))
            connect(menu, &QMenu::aboutToShow, this, &TFTPfrm::FTPMenuPopup);
        else if (menu->objectName() == QLatin1String("Miscellaneousmenu"))
            connect(menu, &QMenu::aboutToShow, this, &TFTPfrm::MiscellaneousmenuPopup);
        else
            connect(menu, &QMenu::aboutToShow, this, &TFTPfrm::HabilitarBotons);
    }
    m_ui.ControlBar1->installEventFilter(this);
    m_ui.Tree->viewport()->installEventFilter(this);

    connect(m_engine.get(), &FtpEngine::logLine, this, &TFTPfrm::log);
    connect(m_engine.get(), &FtpEngine::alert, this, &TFTPfrm::beeps);
    connect(m_engine.get(), &FtpEngine::connectionClosed, this, &TFTPfrm::DesConnecta);
    connect(&m_busy, &BusyState::busyChanged, this, &TFTPfrm::HabilitarBotons);

    // The pane loads the node where the selection comes to rest: a local folder itself, a server's
    // folder through this window.
    connect(m_pane, &LocalFilePane::folderShown, this, [this](const QString &folder) {
        setPlace(TNodeInfo{folder, QString(), QString(), TNodeInfo::LOCAL});
        m_ui.LocalFolderEdit->setText(folder); // downloads go to the local folder shown last
    });
    connect(m_pane, &LocalFilePane::remoteNodeChosen, this,
            [this](const QPersistentModelIndex &node) { mousetimerTimer(node); });
    connect(m_ui.Tree, &QTreeView::expanded, this, [this](const QModelIndex &node) { TreeExpanding(node); });
    connect(m_ui.Tree, &QTreeView::collapsed, this, &TFTPfrm::TreeCollapsed);
    connect(m_ui.Tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFTPfrm::HabilitarBotons);
    connect(m_ui.List->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        FListEditing = false; // ListSelectItem
        HabilitarBotons();
    });
    connect(m_ui.List, &FileListView::countsChanged, this, &TFTPfrm::HabilitarBotons);
    connect(m_ui.List, &FileListView::countsChanged, this, &TFTPfrm::ListMouseMove); // the counts never go stale
    connect(m_ui.List, &FileListView::sortRefused, this, &TFTPfrm::beeps);
    connect(qApp, &QApplication::focusChanged, this, [this] { HabilitarBotons(); });
    connect(m_ui.List, &FileListView::mouseMoved, this, &TFTPfrm::ListMouseMove);
    connect(m_ui.List, &FileListView::rowDoubleClicked, this, [this] { ListDblClick(); });
    connect(m_ui.List->model(), &FileListModel::nameEdited, this,
            [this](int row, const QString &name) { ListEdited(row, name); });
    m_ui.List->setKeyHandlers([this](const QKeyEvent &key) { return ListKeyDown(key); },
                              [this](const QKeyEvent &key) { return ListKeyUp(key); });
    connect(m_ui.Splitter1, &QSplitter::splitterMoved, this, &TFTPfrm::layoutGauges); // Splitter1Moved

    connect(m_ui.Tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { ListPopupmenuPopup(true, m_ui.Tree->viewport()->mapToGlobal(pos)); });
    connect(m_ui.List, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { ListPopupmenuPopup(false, m_ui.List->mapToGlobal(pos)); });
    connect(m_ui.Info, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        mirrorPopup(m_ui.InfoPopUp);
        m_ui.InfoPopUp->popup(m_ui.Info->mapToGlobal(pos));
    });
}

// MostrarUnitatsLocals: the local volumes; the root volume is expanded, selected and listed.
void TFTPfrm::MostrarUnitatsLocals()
{
    m_pane->MostrarUnitatsLocals();
    setPlace(TNodeInfo{"/", QString(), QString(), TNodeInfo::LOCAL});
}

// The folder shown, its connection and its server's address change as one.
void TFTPfrm::setPlace(const TNodeInfo &place)
{
    FCurrentFolder = place.Path;
    FSocket = place.Socket;
    FServerIP = place.IP;
    HabilitarBotons();
    ListMouseMove();
}

// --- enabling ------------------------------------------------------------------------------------

FtpEnabling::Snapshot TFTPfrm::snapshot() const
{
    FtpEnabling::Snapshot state;
    state.busy = m_busy.isBusy();
    state.folder = !FCurrentFolder.isEmpty();
    state.remote = FSocket >= 0;
    state.treeFocus = m_ui.Tree->hasFocus();
    state.treeSelected = m_ui.Tree->currentIndex().isValid()
                         && m_ui.Tree->selectionModel()->isSelected(m_ui.Tree->currentIndex());
    state.listFocus = m_ui.List->hasFocusWithin();
    state.listSelected = m_ui.List->selectedCount();
    state.listCount = m_ui.List->itemCount();
    state.clipboardFile = QFile::exists(ProgramFolder::filePath("copy.dat"));
    return state;
}

void TFTPfrm::applyStates(const FtpEnabling::States &states)
{
    for (std::size_t i = 0; i < FTP_COMMAND_COUNT; ++i)
        m_ui.actions[i]->setEnabled(states[i]);
}

void TFTPfrm::HabilitarBotons()
{
    applyStates(FtpEnabling::HabilitarBotons(snapshot()));
    const bool connected = !m_busy.isBusy() && FSocket >= 0;
    m_ui.Upload1->setEnabled(connected);
    m_ui.Download1->setEnabled(connected && !selectedRemoteFiles().isEmpty());
}

bool TFTPfrm::refuseWhileBusy()
{
    if (!m_busy.isBusy() && !connectionUsedElsewhere())
        return false;
    beeps();
    return true;
}

std::vector<int> TFTPfrm::ownConnections() const
{
    const QList<int> sockets = m_folders->connections();
    return std::vector<int>(sockets.begin(), sockets.end());
}

// Another window's Paste is using one of this window's connections: nothing is sent on it meanwhile.
bool TFTPfrm::connectionUsedElsewhere() const
{
    const std::vector<int> sockets = ownConnections();
    return std::any_of(sockets.begin(), sockets.end(),
                       [this](int socket) { return ConnectionsInUse::usedByOther(socket, m_engine.get()); });
}

// A pop-up item shows its command as it stands now.
void TFTPfrm::mirrorPopup(QMenu *popup)
{
    HabilitarBotons();
    for (QAction *item : popup->actions()) {
        const QVariant command = item->property(FtpUi::COMMAND_PROPERTY);
        if (!command.isValid())
            continue;
        const QAction *source = action(FtpCommand(command.toInt()));
        item->setEnabled(source->isEnabled());
        item->setChecked(source->isChecked());
    }
}

void TFTPfrm::ListPopupmenuPopup(bool openedOnTree, const QPoint &globalPos)
{
    mirrorPopup(m_ui.ListPopupmenu);
    const std::optional<TNodeInfo> node = FtpFolderTree::info(FNodeUnderMouse);
    const bool logout = FtpEnabling::popupShowsLogout(openedOnTree, node && node->isRemote());
    action(FtpCommand::Logout)->setVisible(logout);
    for (const char *name : {"UploadtoMultipleHosts2", "N1"}) {
        if (auto *item = m_ui.ListPopupmenu->findChild<QAction *>(name))
            item->setVisible(!logout);
    }
    m_ui.ListPopupmenu->popup(globalPos);
}

void TFTPfrm::FTPMenuPopup()
{
    HabilitarBotons();
    RecentHostsMenu::rebuild(m_ui.lhv, RecentHosts::Tool::FTP, action(FtpCommand::SiteManager)->isEnabled(), this,
                             [this](const QString &host) { FesConnectar(host); });
}

// --- tree ----------------------------------------------------------------------------------------

QList<int> TFTPfrm::connections() const
{
    return m_folders->connections();
}

void TFTPfrm::selectQuietly(const QModelIndex &index)
{
    m_pane->selectQuietly(index);
}

// The pane's delayed load of a server's node: its folder is listed into the list.
QCoro::Task<> TFTPfrm::mousetimerTimer(QPersistentModelIndex node)
{
    if (refuseWhileBusy())
        co_return;
    m_engine->clearCancel();
    const std::optional<TNodeInfo> info = FtpFolderTree::info(node);
    if (!info)
        co_return;
    m_ui.List->clear();
    co_await fesLIST(info->Socket, info->folderText(), node, true);
}

// TreeExpanding, a server's node: its folder is listed into its children. While the window (and
// with it the node's connection) is busy the node closes again with its placeholder: a LIST in the
// middle of another exchange would mix the replies.
QCoro::Task<> TFTPfrm::TreeExpanding(QPersistentModelIndex node)
{
    const std::optional<TNodeInfo> info = FtpFolderTree::info(node);
    if (!info || !info->isRemote() || m_pane->expandingQuietly() || m_collapsingBack)
        co_return;
    QStandardItem *item = m_folders->model()->itemFromIndex(node);
    if (!item || !FolderTree::hasPlaceholder(item))
        co_return; // read already; a collapse puts the placeholder back
    if (m_busy.isBusy() || FListing || FConnecting) {
        m_collapsingBack = true;
        m_ui.Tree->collapse(node);
        m_collapsingBack = false;
        beeps();
        co_return;
    }
    m_engine->clearCancel();
    co_await fesLIST(info->Socket, info->folderText(), node, false);
}

// TreeCollapsed, a server's node: it gets its placeholder back, so that the next expansion lists it
// again. A collapse that hides the folder shown (local or remote) shows the collapsed node instead.
void TFTPfrm::TreeCollapsed(const QModelIndex &node)
{
    const std::optional<TNodeInfo> info = FtpFolderTree::info(node);
    if (!info || !info->isRemote() || m_collapsingBack)
        return;
    QStandardItem *item = m_folders->model()->itemFromIndex(node);
    if (!FolderTree::hasPlaceholder(item))
        FolderTree::addPlaceholder(item);
    if (FSocket != info->Socket || !FCurrentFolder.startsWith(info->folderText()))
        return;
    selectQuietly(node);
    m_pane->mousetimer()->start(LocalFilePane::COLLAPSE_DELAY_MS);
}

// Makes a node's folder the current one. A server folder is listed and entered with CWD.
QCoro::Task<> TFTPfrm::showNode(TNodeInfo info, QPersistentModelIndex node)
{
    const QString folder = info.folderText();
    if (info.isRemote()) {
        co_await fesLIST(info.Socket, folder, node, true);
        co_return;
    }
    m_ui.List->clear();
    co_await m_pane->MostrarFitxers(folder); // the place changes once the rows are in (folderShown)
}

void TFTPfrm::adoptRemoteFolder(int socket, const QString &folder)
{
    QStandardItem *root = m_folders->serverRoot(socket);
    if (!root)
        return; // the connection went away meanwhile
    const QString text = TNodeInfo::withSlash(TNodeInfo::ExtreuDirNet(folder));
    QStandardItem *node = m_folders->remoteFolderNode(root, text);
    selectQuietly(node->index());
    m_ui.List->clear();
    setPlace(TNodeInfo{text, QString(), FtpFolderTree::info(root->index())->IP, socket});
}

// The folders and links of a server folder under its node and, with fillList, its entries into the
// list, then CWD into it. A listing that did not finish (refused, cut off, aborted, timed out, the
// server gone) leaves both views as they were.
QCoro::Task<bool> TFTPfrm::fesLIST(int socket, QString folder, QPersistentModelIndex node, bool fillList)
{
    if (FListing)
        co_return false;
    FListing = true;
    Command command(this);
    QPersistentModelIndex listed = node;
    if (!listed.isValid()) {
        if (QStandardItem *found = m_folders->findNode(socket, folder))
            listed = found->index();
    }
    // For the list, the listing is read straight into its rows (one store) while it arrives.
    FtpListing listing(*m_engine);
    const QByteArray encoded = ServerText::encode(folder);
    const auto builder = fillList ? std::make_shared<ListingRows::Builder>() : nullptr;
    FtpListing::Result result;
    if (builder)
        result = co_await listing.listInto(socket, encoded,
                                           [builder](const char *bytes, qsizetype count) { builder->received(bytes, count); });
    else
        result = co_await listing.list(socket, encoded);
    FListing = false;
    if (command.closing())
        co_return false;
    if (result.status != FtpListing::Status::Listed || !m_folders->serverRoot(socket))
        co_return false; // the server closed meanwhile: its branch has gone
    ListingRows::Listing rows;
    const FileListSort::Order order = m_ui.List->model()->order();
    if (builder) {
        Background<ListingRows::Listing> parsing([builder, order] { return builder->finish(order); });
        rows = co_await parsing;
        if (command.closing())
            co_return false;
        for (const ListingParser::Rejection &rejected : rows.rejected)
            emit m_engine->logLine("-Skipped listing line: " + FtpLog::printable(rejected.line));
    }
    // A listing for the list leaves a closed node's placeholder alone: its expansion lists again.
    QStandardItem *listedNode = m_folders->model()->itemFromIndex(listed);
    if (listedNode && (!fillList || m_ui.Tree->isExpanded(listed) || !FolderTree::hasPlaceholder(listedNode)))
        m_folders->addListedNodes(listedNode, fillList ? rows.folders : result.entries);
    if (!fillList)
        co_return true;
    QStandardItem *root = m_folders->serverRoot(socket);
    if (!root)
        co_return false;
    m_ui.List->model()->fill(folder, true, std::move(rows.rows), order);
    setPlace(TNodeInfo{folder, QString(), FtpFolderTree::info(root->index())->IP, socket});
    if (!m_engine->isCancelled())
        co_await m_engine->fesCWD(socket, ServerText::encode(folder));
    co_return true;
}

// The server's current folder (PWD) becomes the window's.
QCoro::Task<> TFTPfrm::followServerFolder(int socket)
{
    QByteArray folder;
    co_await m_engine->fesPWD(socket, &folder);
    if (!m_engine->isCancelled() && !isClosing())
        adoptRemoteFolder(socket, ServerText::decode(folder));
}

QCoro::Task<> TFTPfrm::ObrirSubdirectoris(int socket, QString folder)
{
    if (socket < 0) {
        co_await m_pane->ObrirSubdirectoris(folder);
        co_return;
    }
    const bool entered = co_await m_engine->fesCWD(socket, ServerText::encode(folder));
    if (!entered)
        co_return;
    co_await followServerFolder(socket);
    if (!m_engine->isCancelled() && !isClosing() && FSocket == socket)
        co_await fesLIST(socket, FCurrentFolder, m_ui.Tree->currentIndex(), true);
}

// --- connections ---------------------------------------------------------------------------------

QCoro::Task<bool> TFTPfrm::connectar(ConnectRequest request)
{
    if (refuseWhileBusy())
        co_return false;
    m_engine->clearCancel();
    Command command(this);
    bool portOk = false;
    const int port = request.port.trimmed().toInt(&portOk);
    // A port above 65535 would wrap to another one: refused like any other text that is no port.
    if (!portOk || port < 1 || port > 65535) {
        Desktop::instance().notice(this, QString("'%1' is not a valid port number.").arg(request.port));
        co_return false;
    }
    bool connected = false;
    for (int attempts = 0;;) {
        if (attempts > 0)
            log(">Trying again...");
        connected = co_await ConnectarAServidor(request.host, request.login, request.password, port, request.siteName);
        ++attempts;
        if (command.closing())
            co_return false;
        // A time-out cancels the window's waits, but only the user's Abort ends the retries.
        const bool aborted = m_engine->isCancelled() && !m_engine->timedOut();
        if (connected || aborted || (m_settings.cxRT > 0 && attempts >= m_settings.cxRT))
            break;
        m_engine->clearCancel();
    }
    if (!connected)
        co_return false;
    pressTransferType(request.transferType);
    if (!request.startFolder.isEmpty())
        co_await ObrirSubdirectoris(FSocket, request.startFolder);
    co_return true;
}

QCoro::Task<bool> TFTPfrm::ConnectarAServidor(QString host, QString user, QString password, int port, QString siteName)
{
    FConnecting = true;
    FtpLogin login(*m_engine, [this](const QString &line) { log(line); });
    FtpLogin::Outcome outcome = co_await login.logIn(host, port, user, password);
    if (isClosing())
        co_return false;
    if (!outcome.ok()) {
        FConnecting = false;
        // The connect routine sounds its own alert; a command that could not be sent sounds none.
        if (outcome.status != FtpLogin::Status::ConnectFailed && outcome.status != FtpLogin::Status::NotSent)
            beeps();
        co_return false;
    }
    RecentHosts(RecentHosts::Tool::FTP).AfegirComAVisitat(host);
    beeps();
    if (m_settings.showWelcome) // the server's words, as plain text
        Desktop::instance().message(this, Desktop::applicationTitle(), outcome.welcome.join('\r'));
    const bool opened = co_await login.openLoginFolder(outcome);
    if (isClosing())
        co_return false;
    if (!opened) {
        FConnecting = false;
        beeps();
        co_return false;
    }
    FtpRemover::protectFolder(outcome.socket, outcome.folder); // never deleted as a whole
    QStandardItem *root = m_folders->addRoot(host + "[" + siteName + "]",
                                  TNodeInfo{"/", QString(), outcome.serverAddress, outcome.socket});
    adoptRemoteFolder(outcome.socket, outcome.folder);
    m_ui.Tree->expand(root->index());
    // The login folder's entries: into the list and under its node, then CWD into it.
    co_await fesLIST(outcome.socket, FCurrentFolder, m_ui.Tree->currentIndex(), true);
    FConnecting = false;
    if (isClosing() || m_engine->isCancelled())
        co_return false; // the branch stays as far as it was built; no keep-alive
    if (!m_folders->serverRoot(outcome.socket))
        co_return false; // the server closed meanwhile
    startKeepAlive(outcome.socket);
    co_await FtpLogin::ComprobarREST(*m_engine, outcome.socket, [this](const QString &line) { log(line); });
    co_return !isClosing() && m_folders->serverRoot(outcome.socket) != nullptr;
}

void TFTPfrm::startKeepAlive(int socket)
{
    const int interval = FtpSettings::secondsToMs(m_settings.noopInterval);
    if (interval <= 0)
        return; // NOOPInterval 0 or less: no keep-alive
    auto *timer = new QTimer(this);
    timer->setObjectName("NoopTimer");
    timer->setInterval(interval);
    connect(timer, &QTimer::timeout, this, [this, socket] { fesNOOP(socket); });
    FNoopTimers[socket] = timer;
    timer->start();
}

QTimer *TFTPfrm::noopTimer(int socket) const
{
    const auto found = FNoopTimers.find(socket);
    return found == FNoopTimers.end() ? nullptr : found->second;
}

// A tick while the window is busy, or after the connection has gone, does nothing; the next one
// tries again. The cancel is left as it is: after an Abort nothing is sent until a command clears it.
QCoro::Task<> TFTPfrm::fesNOOP(int socket)
{
    if (m_busy.isBusy() || connectionUsedElsewhere())
        co_return;
    const std::optional<SocketAddress> peer = TcpSocket::peerAddress(socket);
    if (!peer)
        co_return;
    Command command(this);
    const bool sent = co_await m_engine->EnviarComanda(socket, "NOOP", ">NOOP " + peer->toString());
    if (!sent)
        co_return;
    FtpReply reply;
    co_await m_engine->LlegirResposta(socket, reply);
}

void TFTPfrm::pressTransferType(int type)
{
    static const FtpCommand TYPES[] = {FtpCommand::AsciiMode, FtpCommand::BinaryMode, FtpCommand::AutoMode};
    action(TYPES[qBound(0, type, 2)])->setChecked(true);
}

// The quick-connect entry points: the dialog with `initialHost`, then the connection loop on OK.
QCoro::Task<> TFTPfrm::quickConnection(QString initialHost)
{
    if (refuseWhileBusy())
        co_return;
    ConnectRequest request;
    {
        ToolWindow::WaitScope wait(this); // the dialog runs an event loop: no close under it
        TQuickfrm quick(this);
        quick.setHost(initialHost);
        m_openDialog = &quick;
        m_runDialog(quick);
        if (quick.result() != QDialog::Accepted || wait.closing())
            co_return; // a close asked for while the dialog was up ends the command here
        request = ConnectRequest {quick.host(), quick.login(), quick.password(), quick.portText(), "FTP",
                                  quick.transferType(), quick.remoteFolder()};
    }
    co_await connectar(request);
}

QCoro::Task<> TFTPfrm::mostrarQuick(QString address)
{
    co_await quickConnection(CommandLine::hostFromArgument(address));
}

QCoro::Task<> TFTPfrm::QuickSBClick()
{
    co_await quickConnection(QString());
}

QCoro::Task<> TFTPfrm::FesConnectar(QString host)
{
    co_await quickConnection(host); // refuses while busy; the connection clears the cancel itself
}

QCoro::Task<> TFTPfrm::ConnectarAServidorSBClick()
{
    if (refuseWhileBusy())
        co_return;
    std::optional<ConnectRequest> request;
    {
        ToolWindow::WaitScope wait(this);
        TSitefrm sites(this);
        m_openDialog = &sites;
        m_runDialog(sites);
        if (sites.connectRequested() && !wait.closing()) {
            request = ConnectRequest {sites.address(), sites.login(), sites.password(), QString::number(sites.port()),
                                      sites.siteName(), sites.transferType(), sites.remoteFolder()};
        }
    }
    if (request)
        co_await connectar(*request);
}

// --- commands ------------------------------------------------------------------------------------

void TFTPfrm::AbortSBClick()
{
    // Local: the wait under way ends; nothing is sent to the server.
    if (FConnecting || m_busy.isBusy()) {
        m_engine->abort();
        m_ui.PanelGauge->hide(); // DesactivarGauges
    }
    HabilitarBotons();
}

void TFTPfrm::cancelWaits()
{
    m_engine->abort();
    if (m_openDialog)
        m_openDialog->reject(); // a close while the quick-connect or site dialog is up ends it
}

// QuitSBClick and Logout1Click: both ask about one server root and close that root's connection.
void TFTPfrm::QuitSBClick()
{
    if (refuseWhileBusy())
        return;
    m_engine->clearCancel();
    Command command(this);
    if (FSocket < 0) {
        beeps();
        return;
    }
    QModelIndex root = FtpFolderTree::rootOf(m_ui.Tree->currentIndex());
    const std::optional<TNodeInfo> info = FtpFolderTree::info(root);
    if (!info || !info->isRemote()) {
        QStandardItem *current = m_folders->serverRoot(FSocket);
        root = current ? current->index() : QModelIndex();
    }
    if (!root.isValid())
        return;
    const QString question = "Do you confirm that you want to Quit '" + root.data().toString() + "'?";
    const int socket = FtpFolderTree::info(root)->Socket;
    if (Desktop::instance().question(this, QUESTION_TITLE, question))
        DesConnecta(socket);
}

void TFTPfrm::Logout1Click()
{
    if (refuseWhileBusy())
        return;
    const QPersistentModelIndex root = FtpFolderTree::rootOf(FNodeUnderMouse);
    const std::optional<TNodeInfo> info = FtpFolderTree::info(root);
    if (!info || !info->isRemote())
        return; // no remembered node, or it has gone with its branch
    Command command(this);
    const QString question = "Do you confirm that you want to Quit '" + root.data().toString() + "'?";
    if (Desktop::instance().question(this, QUESTION_TITLE, question) && root.isValid())
        DesConnecta(info->Socket);
}

void TFTPfrm::DesConnecta(int socket)
{
    m_engine->closeSocket(socket);
    if (const auto timer = FNoopTimers.find(socket); timer != FNoopTimers.end()) {
        timer->second->stop();
        timer->second->deleteLater(); // it may be the one whose tick is running now
        FNoopTimers.erase(timer);
    }
    QStandardItem *root = m_folders->serverRoot(socket);
    if (!root)
        return;
    log(">CONNECTION with " + root->text() + " has been CLOSED");
    m_pane->removeQuietly(root);
    QModelIndex current = m_ui.Tree->currentIndex();
    if (!FtpFolderTree::info(current))
        current = m_folders->model()->index(0, 0);
    selectQuietly(current);
    m_ui.List->clear();
    if (const std::optional<TNodeInfo> info = FtpFolderTree::info(current))
        setPlace(TNodeInfo{info->folderText(), QString(), info->IP, info->Socket});
    // The folder now shown, local or remote, is listed again once the command under way (if any)
    // has ended.
    m_pane->mousetimer()->start(LocalFilePane::CHANGE_DELAY_MS);
}

QCoro::Task<> TFTPfrm::System1Click()
{
    if (refuseWhileBusy())
        co_return;
    m_engine->clearCancel();
    int socket = FSocket;
    QString folder = FCurrentFolder;
    if (m_ui.Tree->hasFocus()) {
        if (const std::optional<TNodeInfo> info = FtpFolderTree::info(m_ui.Tree->currentIndex())) {
            socket = info->Socket;
            folder = info->folderText();
        }
    }
    if (socket < 0) {
        showSystemInformation(folder); // a local dialog: the window is not busy meanwhile
        co_return;
    }
    Command command(this);
    QByteArray text;
    const bool answered = co_await m_engine->fesSYST(socket, &text);
    if (command.closing())
        co_return;
    if (answered) {
        QStringList lines; // the server's words, shown as plain text
        for (const QByteArray &line : text.split('\n'))
            lines << FtpLog::printable(line);
        Desktop::instance().notice(this, lines.join('\n'));
    } else if (!m_engine->isCancelled()) {
        beeps();
    }
}

QCoro::Task<> TFTPfrm::UpSBClick()
{
    if (refuseWhileBusy())
        co_return;
    m_engine->clearCancel();
    Command command(this);
    const QModelIndex node = m_ui.Tree->currentIndex();
    const std::optional<TNodeInfo> parent = FtpFolderTree::info(node.parent());
    if (!parent) {
        beeps(); // a volume or a server root: nothing above
        co_return;
    }
    if (!parent->isRemote()) {
        selectQuietly(node.parent());
        co_await showNode(*parent);
        co_return;
    }
    co_await m_engine->fesCDUP(parent->Socket);
    if (m_engine->isCancelled() || command.closing())
        co_return;
    co_await followServerFolder(parent->Socket);
    if (!m_engine->isCancelled() && !command.closing() && FSocket == parent->Socket)
        co_await fesLIST(FSocket, FCurrentFolder, m_ui.Tree->currentIndex(), true);
}

QCoro::Task<> TFTPfrm::RefreshSBClick()
{
    if (refuseWhileBusy())
        co_return;
    m_engine->clearCancel();
    Command command(this);
    const QPersistentModelIndex current = m_ui.Tree->currentIndex();
    if (const std::optional<TNodeInfo> info = FtpFolderTree::info(current))
        co_await showNode(*info, current);
}

// ListDblClick and Execute: a folder row is opened, in the list and in the tree; a local file is
// handed to the desktop, a server file is downloaded into TEMP/ first.
QCoro::Task<> TFTPfrm::ListDblClick()
{
    if (m_ui.List->isEditing() || FListEditing || refuseWhileBusy())
        co_return;
    m_engine->clearCancel();
    Command command(this);
    const QList<int> selected = m_ui.List->selectedRows();
    const QPersistentModelIndex node = m_ui.Tree->currentIndex();
    const std::optional<TNodeInfo> info = FtpFolderTree::info(node);
    if (selected.isEmpty() || !info)
        co_return;
    const FileEntry entry = m_ui.List->model()->entry(selected.first());
    const int socket = FSocket;
    const bool nodeShowsList = info->Socket == socket && info->folderText() == FCurrentFolder;
    if (entry.kind == FileEntry::Kind::File || entry.isLinkToFile()) {
        if (socket >= 0)
            co_await openRemoteFile(socket, entry);
        else if (isValidLocalName(entry.name))
            Desktop::instance().openUrl(FCurrentFolder + entry.name);
        co_return;
    }
    const QString folder = FCurrentFolder + (socket >= 0 ? ServerText::decode(entry.bytes()) : entry.name) + '/';
    QStandardItem *parent = m_folders->model()->itemFromIndex(node);
    if (nodeShowsList && FolderTree::hasOnlyPlaceholder(parent)) {
        if (socket >= 0) {
            m_folders->passaListATree(parent, m_ui.List->model()->entries());
        } else {
            co_await m_pane->MostrarDirectoris(node);
            if (command.closing())
                co_return;
        }
        m_pane->expandQuietly(node);
    }
    QStandardItem *child = m_folders->findNode(socket, folder);
    const QPersistentModelIndex shown = child ? child->index() : QModelIndex();
    if (shown.isValid())
        selectQuietly(shown);
    if (socket < 0) {
        m_ui.List->clear();
        co_await m_pane->MostrarFitxers(folder);
    } else {
        co_await fesLIST(socket, folder, shown, true);
    }
}

bool TFTPfrm::ListKeyDown(const QKeyEvent &key)
{
    if (m_ui.List->isEditing() || FListEditing)
        return false;
    m_enterPressed = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    if (m_busy.isBusy())
        return true; // keys move nothing while an operation runs
    if (key.key() == Qt::Key_Delete && key.modifiers() == Qt::NoModifier && m_ui.List->selectedCount() > 0) {
        DeleteSBClick();
        return true;
    }
    return false;
}

// Escape takes back an unnamed new-folder row, Enter opens the one row selected. The release of
// the key that ended an in-place edit only ends the edit.
bool TFTPfrm::ListKeyUp(const QKeyEvent &key)
{
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    // The release of an Enter pressed elsewhere (the OK of a dialog that just closed) opens nothing.
    const bool enterPressedHere = enter && std::exchange(m_enterPressed, false);
    const bool escape = key.key() == Qt::Key_Escape;
    if (m_ui.List->isEditing() || FListEditing) {
        if (enter || escape)
            FListEditing = false;
        return false;
    }
    if (m_busy.isBusy())
        return true;
    const QList<int> selected = m_ui.List->selectedRows();
    if (selected.size() != 1)
        return false;
    if (escape && m_ui.List->model()->entry(selected.first()).name.isEmpty()) {
        m_ui.List->model()->removeEntry(selected.first());
        return true;
    }
    if (enterPressedHere) {
        ListDblClick();
        return true;
    }
    return false;
}

void TFTPfrm::SelectAllSBClick()
{
    if (refuseWhileBusy())
        return;
    m_ui.List->selectAll();
}

void TFTPfrm::InvertSelectionSBClick()
{
    if (refuseWhileBusy())
        return;
    m_ui.List->invertSelection();
}

void TFTPfrm::ShowGridSBClick()
{
    m_ui.List->setGridShown(action(FtpCommand::Grid)->isChecked());
}

void TFTPfrm::Options2Click()
{
    if (refuseWhileBusy())
        return;
    m_engine->clearCancel();
    {
        ToolWindow::WaitScope wait(this);
        TOptionsfrm options(this);
        options.mostrarform();
    }
    FormatejarColors();
}

// --- transfers -----------------------------------------------------------------------------------

// The selected rows that are files (or links to files) of the server folder shown.
QList<QByteArray> TFTPfrm::selectedRemoteFiles() const
{
    QList<QByteArray> names;
    if (FSocket < 0)
        return names;
    const FileListModel *rows = m_ui.List->model();
    if (!rows->isRemote())
        return names;
    for (int row : m_ui.List->selectedRows()) {
        if (rows->entry(row).image() == 5)
            names << rows->entry(row).bytes();
    }
    return names;
}

FtpTransfer::Mode TFTPfrm::transferMode() const
{
    if (action(FtpCommand::AsciiMode)->isChecked())
        return FtpTransfer::Mode::Ascii;
    if (action(FtpCommand::BinaryMode)->isChecked())
        return FtpTransfer::Mode::Binary;
    return FtpTransfer::Mode::Auto;
}

// The transfer's questions are the window's dialogs; its progress drives the gauges and the log's
// live line.
void TFTPfrm::prepareTransfer(FtpTransfer &transfer)
{
    transfer.setPacketLength(m_settings.packetLength);
    transfer.setSmartResumeRequest([this](QString path) { return askSmartResume(path); });
    transfer.setReplaceRequest([this](QString path) { return askReplace(path); });
    showTransferProgress(transfer);
}

void TFTPfrm::showTransferProgress(FtpTransfer &transfer)
{
    connect(&transfer, &FtpTransfer::fileStarted, this, [this](qint64 size, qint64 offset) {
        m_ui.ActivarFileGauge(size);
        m_ui.setFileGaugeProgress(offset);
        layoutGauges();
    });
    connect(&transfer, &FtpTransfer::progress, this, [this](qint64 done, qint64) { m_ui.setFileGaugeProgress(done); });
    connect(&transfer, &FtpTransfer::fileFinished, this, [this] { m_ui.IncrementarTotalGauge(); });
    connect(&transfer, &FtpTransfer::liveLine, m_ui.Info, &FtpLogBox::setLiveLine);
    connect(&transfer, &FtpTransfer::liveLineDone, m_ui.Info, &FtpLogBox::endLiveLine);
}

// One file, tried again while it fails and nothing cancelled it: uploads RxRT more times, downloads
// TxRT (the settings' names are the other way round, as they always were).
QCoro::Task<FtpTransfer::Outcome> TFTPfrm::transferFile(FtpTransfer &transfer, bool upload, int socket, QString local,
                                                        QByteArray remote)
{
    const int retries = qMax(0, upload ? m_settings.rxRT : m_settings.txRT);
    const QString server = FServerIP;
    FtpTransfer::Outcome outcome = FtpTransfer::Outcome::Failed;
    for (int attempt = 0; attempt <= retries; ++attempt) {
        if (attempt > 0)
            log(">Trying again...");
        if (upload)
            outcome = co_await transfer.fesPUT(socket, local, remote, server);
        else
            outcome = co_await transfer.fesGET(socket, remote, local, server);
        if (isClosing() || outcome != FtpTransfer::Outcome::Failed || m_engine->isCancelled())
            break;
    }
    co_return outcome;
}

QCoro::Task<FtpTransfer::ResumeChoice> TFTPfrm::askSmartResume(QString path)
{
    TSmartfrm smart(this);
    smart.setFileName(path);
    m_openDialog = &smart;
    m_runDialog(smart); // a close meanwhile rejects it: the transfer then meets the cancel
    co_return FtpTransfer::ResumeChoice(smart.choice());
}

QCoro::Task<bool> TFTPfrm::askReplace(QString path)
{
    co_return Desktop::instance().question(this, QUESTION_TITLE,
                                           "The file " + path + " already exists.\nDo you want to replace it?");
}

// Download: the selected server files into the local folder field's folder, each under its own name
// once that name has passed the local-name check.
QCoro::Task<> TFTPfrm::Download1Click()
{
    if (refuseWhileBusy())
        co_return;
    m_engine->clearCancel();
    Command command(this);
    const int socket = FSocket;
    const QByteArray folder = ServerText::encode(FCurrentFolder);
    const QString localFolder = m_ui.LocalFolderEdit->text().trimmed();
    const QList<QByteArray> names = selectedRemoteFiles();
    if (names.isEmpty())
        co_return;
    if (localFolder.isEmpty() || !QDir(localFolder).exists()) {
        Desktop::instance().notice(this, "The local folder '" + localFolder + "' does not exist.");
        co_return;
    }
    FtpTransfer transfer(*m_engine);
    prepareTransfer(transfer);
    m_ui.ActivartotalGauge(int(names.size()));
    layoutGauges();
    for (const QByteArray &name : names) {
        const Result<QString> target = FtpLocalName::pathIn(localFolder, name);
        if (!target) {
            log("--" + target.error);
            continue;
        }
        co_await transfer.SeleccionaTYPE(socket, transferMode(), *target.value);
        if (command.closing())
            co_return;
        const QByteArray remote = folder + name;
        co_await transferFile(transfer, false, socket, *target.value, remote);
        if (command.closing())
            co_return;
        if (m_engine->isCancelled())
            break;
    }
    m_ui.DesactivarGauges();
}

// Upload: the chosen local files into the server folder shown, which is listed again afterwards.
QCoro::Task<> TFTPfrm::Upload1Click()
{
    if (refuseWhileBusy())
        co_return;
    m_engine->clearCancel();
    Command command(this);
    const int socket = FSocket;
    const QString folder = FCurrentFolder;
    if (socket < 0)
        co_return;
    const QStringList files = m_openFilesChooser(this, m_ui.LocalFolderEdit->text().trimmed());
    if (files.isEmpty() || command.closing())
        co_return;
    FtpTransfer transfer(*m_engine);
    prepareTransfer(transfer);
    m_ui.ActivartotalGauge(int(files.size()));
    layoutGauges();
    for (const QString &file : files) {
        co_await transfer.SeleccionaTYPE(socket, transferMode(), file);
        if (command.closing())
            co_return;
        const QByteArray remote = ServerText::encode(folder) + QFile::encodeName(QFileInfo(file).fileName());
        co_await transferFile(transfer, true, socket, file, remote);
        if (command.closing())
            co_return;
        if (m_engine->isCancelled())
            break;
    }
    m_ui.DesactivarGauges();
    if (!m_engine->isCancelled() && FSocket == socket && FCurrentFolder == folder)
        co_await fesLIST(socket, folder, QPersistentModelIndex(), true);
}

void TFTPfrm::LocalFolderSBClick()
{
    QString folder;
    {
        ToolWindow::WaitScope wait(this);
        folder = QFileDialog::getExistingDirectory(nullptr, "Local folder", m_ui.LocalFolderEdit->text());
    }
    if (!folder.isEmpty())
        m_ui.LocalFolderEdit->setText(folder);
}

// --- log box -------------------------------------------------------------------------------------

void TFTPfrm::log(const QString &line)
{
    m_ui.Info->addLine(line);
}

void TFTPfrm::ViewInformationBox1Click()
{
    setInformationBoxShown(action(FtpCommand::InformationBox)->isChecked());
}

// Shown again, the log box is 50 pixels high, whatever height the user had given it.
void TFTPfrm::setInformationBoxShown(bool shown)
{
    const QList<int> sizes = m_ui.Splitter2->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int info = shown ? qMin(FtpUi::INFO_BOX_HEIGHT, total) : 0;
    m_ui.Splitter2->setSizes({total - info, info});
}

void TFTPfrm::Clear1Click()
{
    m_ui.Info->clear();
}

void TFTPfrm::SaveLogtofile1Click()
{
    QString path;
    {
        ToolWindow::WaitScope wait(this);
        path = m_saveFileChooser(this, ProgramFolder::filePath(FtpLogBox::DEFAULT_FILE_NAME));
    }
    if (path.isEmpty())
        return;
    const QString error = m_ui.Info->saveTo(path);
    if (!error.isEmpty())
        Desktop::instance().notice(this, error);
}

// --- settings, status and layout -----------------------------------------------------------------

void TFTPfrm::FormatejarColors()
{
    m_settings = FtpSettings::load();
    QPalette info = m_ui.Info->palette();
    info.setColor(QPalette::Base, FtpSettings::toColor(m_settings.infoBox));
    info.setColor(QPalette::Text, FtpSettings::toColor(m_settings.infoBoxFont));
    m_ui.Info->setPalette(info);
    m_ui.List->setTextColor(FtpSettings::toColor(m_settings.listFont));
    for (const auto &[gauge, color] : {std::pair(m_ui.FileGauge, m_settings.fileGauge), std::pair(m_ui.TotalGauge, m_settings.totalGauge)}) {
        QPalette palette = gauge->palette();
        palette.setColor(QPalette::Highlight, FtpSettings::toColor(color));
        gauge->setPalette(palette);
    }
    m_engine->setTimeouts(m_settings.cxTOut, m_settings.txTOut, m_settings.rxTOut);
    m_alert.setSoundFile(m_settings.alertSoundFile());
    m_ui.Info->setMaxLines(m_settings.maxInfoBox);
}

void TFTPfrm::beeps()
{
    m_alert.beeps();
}

void TFTPfrm::ListMouseMove()
{
    emit statusTextChanged(m_ui.List->statusText(FCurrentFolder));
}

void TFTPfrm::layoutGauges()
{
    const int left = m_ui.Tree->width();
    const int height = m_ui.PanelGauge->height();
    m_ui.TotalGauge->setGeometry(0, 0, left, height);
    const int fileLeft = left + m_ui.Splitter1->handleWidth() + 1;
    m_ui.FileGauge->setGeometry(fileLeft, 0, qMax(0, m_ui.PanelGauge->width() - fileLeft - 2), height);
}

bool TFTPfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui.ControlBar1 && event->type() == QEvent::MouseMove) {
        HabilitarBotons(); // ControlBar1MouseMove
    } else if (event->type() == QEvent::MouseButtonPress && watched == m_ui.Tree->viewport()) {
        // TreeMouseDown; a persistent index forgets the node when its branch goes.
        FNodeUnderMouse = m_ui.Tree->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
    } else if (event->type() == QEvent::KeyPress && watched == m_ui.Tree && TreeKeyDown(*static_cast<QKeyEvent *>(event))) {
        return true;
    }
    return ToolWindow::eventFilter(watched, event);
}

void TFTPfrm::showEvent(QShowEvent *event)
{
    ToolWindow::showEvent(event);
    if (!m_maximised) {
        m_maximised = true;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            QTimer::singleShot(0, sub, &QMdiSubWindow::showMaximized);
    }
    layoutGauges();
}

void TFTPfrm::resizeEvent(QResizeEvent *event)
{
    ToolWindow::resizeEvent(event); // FormResize; BotonsPanel keeps its 400 pixels
    layoutGauges();
}

// --- closing -------------------------------------------------------------------------------------

bool TFTPfrm::askToClose()
{
    if (m_folders->connections().isEmpty())
        return true;
    return Desktop::instance().question(this, QUESTION_TITLE,
                                        "There are still open connections. Do you want to close them?");
}

void TFTPfrm::commitClose()
{
    // The window's own waits have returned by now (the close cancelled them): QUIT goes out on each
    // connection, and the window closes when that is over.
    quitConnections();
}

QCoro::Task<> TFTPfrm::quitConnections()
{
    m_engine->clearCancel();
    Command command(this);
    for (int socket : m_folders->connections())
        co_await m_engine->fesQUIT(socket); // closes the socket whatever the reply
    m_engine->abort(); // FCancelled: nothing of this window waits any more
    m_pane->mousetimer()->stop();
    TempFolder::empty(ProgramFolder::path());
}
