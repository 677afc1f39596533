/*
 * Drives the FTP window: a tree of local and server folders, a file list, a log box and the
 * commands on them. Each tree node carries a TNodeInfo whose Socket tells a server (0 or more)
 * from the local disk (-1), and FCurrentFolder, FSocket and FServerIP hold the folder now shown. A
 * handler that may wait first refuses while another command runs, clears the engine's cancel flag
 * and then holds a Command. State changes end in HabilitarBotons(), which enables the shared
 * actions from a fresh snapshot. A connection can vanish during any such wait, so handlers look
 * nodes up again afterwards.
 */
#include "FTP.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStorageInfo>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "ActivityBand.h"
#include "CommandLine.h"
#include "Desktop.h"
#include "FileListView.h"
#include "FtpCommandTable.h"
#include "FtpEngine.h"
#include "FtpGlyphs.h"
#include "FtpLog.h"
#include "FtpLogBox.h"
#include "FtpLogin.h"
#include "ProgramFolder.h"
#include "RecentHosts.h"
#include "RecentHostsMenu.h"
#include "SoundBackend.h"
#include "TempFolder.h"
#include "main.h"
#include "options.h"
#include "siteman.h"

namespace {

// Model role under which addNode() stores a node's TNodeInfo and nodeInfo() reads it back.
constexpr int NODE_ROLE = Qt::UserRole + 1;
constexpr int INFO_BOX_HEIGHT = 50;
constexpr int BOTONS_PANEL_WIDTH = 400;
constexpr const char *QUESTION_TITLE = "Corvane FTP Suite";
// Marks a pop-up item that stands for a command under another name or caption; createPopup() sets
// it and mirrorPopup() looks for it.
constexpr const char *COMMAND_PROPERTY = "ftpCommand";

// Commands whose work is not in this window yet; they stay disabled until it is.
bool awaited(FtpCommand command)
{
    switch (command) {
    case FtpCommand::Cut:
    case FtpCommand::Copy:
    case FtpCommand::Paste:
    case FtpCommand::Search:
    case FtpCommand::Execute:
    case FtpCommand::FileProperties:
    case FtpCommand::UploadToMultipleHosts:
    case FtpCommand::Rename:
    case FtpCommand::NewCustomCommand:
    case FtpCommand::QuickCommand:
        return true;
    default:
        return false;
    }
}

// The menu buttons show their captions without a mnemonic: the main window's menu bar owns Alt+S
// and Alt+H, and two FTP windows would each claim the same Alt keys.
QString withoutMnemonic(const char *caption)
{
    // A doubled "&&" means a real ampersand, so it is parked as U+0001 while the single ones are
    // removed. "Cut && &Paste" becomes "Cut & Paste"; removing first would lose the real one too.
    QString text = QString::fromUtf8(caption);
    text.replace("&&", QString(QChar(0x1)));
    text.remove('&');
    text.replace(QChar(0x1), "&");
    return text;
}

// Accepts a single path component, so that QDir::mkdir() creates the folder directly inside the
// current one and not elsewhere: "a/b" and ".." are refused.
bool isValidLocalName(const QString &name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains(QChar(0));
}

} // namespace

// A command that may wait on a server: the window is busy for its whole life and is not destroyed
// under it; when it ends, the commands are enabled again.
class TFTPfrm::Command {
public:
    // m_wait is declared before m_busy and so is destroyed after it: the window stays alive until
    // the busy state has ended and the commands have been refreshed. Commands may nest, as when
    // RefreshSBClick() holds one and showNode() makes another.
    explicit Command(TFTPfrm *window) : m_window(window), m_wait(window), m_busy(std::in_place, &window->m_busy) {}
    ~Command()
    {
        // Ended by hand, because members are destroyed after this body: without the reset,
        // HabilitarBotons() would still see this command's busy scope and leave the actions
        // disabled.
        m_busy.reset();
        m_window->HabilitarBotons();
    }
    Command(const Command &) = delete;
    Command &operator=(const Command &) = delete;

private:
    TFTPfrm *m_window;
    ToolWindow::WaitScope m_wait;
    std::optional<BusyState::Scope> m_busy;
};

TFTPfrm::TFTPfrm(QWidget *parent)
    : ToolWindow(parent, "FTPHelp.hlp"), m_engine(std::make_unique<FtpEngine>())
{
    setObjectName("FTPfrm");
    setWindowTitle("FTP");
    m_saveFileChooser = [](QWidget *owner, const QString &proposed) {
        // The file dialog itself does not ask before an existing file is picked; what happens to
        // that file is up to FtpLogBox::saveTo().
        return QFileDialog::getSaveFileName(owner, "Save Log to file", proposed, QString(), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    // The order matters: buttons, menus and pop-ups all take their actions from m_actions, and
    // connectHandlers() needs the widgets, their models and the pop-ups to exist.
    createActions();
    buildForm();
    buildPopups();
    connectHandlers();

    // FormCreate
    m_busy.addCursorWidget(m_tree);
    m_busy.addCursorWidget(m_list);
    m_totalGauge->setValue(0);
    m_fileGauge->setValue(0);
    // Sets the current folder and socket, which the snapshot behind HabilitarBotons() reads. The
    // tree's signals are already connected at this point, so the first node is selected quietly.
    MostrarUnitatsLocals();
    FormatejarColors();
    HabilitarBotons();
}

TFTPfrm::~TFTPfrm()
{
    // The widgets go after the members: nothing they report on the way may reach this window.
    disconnect(qApp, nullptr, this, nullptr);
    m_tree->selectionModel()->disconnect(this);
    m_list->selectionModel()->disconnect(this);
    m_mouseTimer->stop();
}

// --- building ------------------------------------------------------------------------------------

void TFTPfrm::createActions()
{
    // Actions are stored at their command's enum value. buildForm() and applyStates() walk all
    // FTP_COMMAND_COUNT slots without a null check, so a new FtpCommand needs a row in the table.
    for (const FtpCommandTable::Command &row : FtpCommandTable::commands()) {
        auto *item = new QAction(QString::fromUtf8(row.caption), this);
        item->setObjectName(row.actionName);
        // An empty string means no shortcut. The first character is read directly, so the table
        // must hold "" and not a null pointer; the same goes for the hint.
        if (*row.shortcut)
            item->setShortcut(QKeySequence::fromString(row.shortcut, QKeySequence::PortableText));
        // Such a shortcut fires while the focus is in a widget that holds the action, or in one of
        // its children. Where buildForm() adds the action therefore decides where the key works.
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        if (*row.hint) {
            item->setToolTip(QString::fromUtf8(row.hint));
            item->setStatusTip(QString::fromUtf8(row.hint));
        }
        item->setCheckable(row.checkable);
        item->setIcon(FtpGlyphs::icon(row.command, style()));
        item->setIconVisibleInMenu(false);
        m_actions[std::size_t(row.command)] = item;
    }
    // An action group is exclusive by default: checking one mode unchecks the other two, so no
    // handler has to do it.
    m_typeGroup = new QActionGroup(this);
    for (FtpCommand type : {FtpCommand::AsciiMode, FtpCommand::BinaryMode, FtpCommand::AutoMode})
        m_typeGroup->addAction(action(type));
    // setChecked() emits toggled but not triggered, so the initial checks run no handler.
    action(FtpCommand::AutoMode)->setChecked(true);
    m_viewGroup = new QActionGroup(this);
    for (FtpCommand view : {FtpCommand::LargeIcons, FtpCommand::SmallIcons, FtpCommand::ListView, FtpCommand::ReportView})
        m_viewGroup->addAction(action(view));
    action(FtpCommand::ReportView)->setChecked(true);
    action(FtpCommand::InformationBox)->setChecked(true);
}

void TFTPfrm::buildForm()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildControlBar());
    layout->addWidget(buildBrowser(), 1);
    layout->addWidget(buildGauges());
    setCentralWidget(central);

    // Shortcuts: the window's, except Delete (tree and list) and Clear (log box), which share Ctrl+Del.
    for (std::size_t i = 0; i < FTP_COMMAND_COUNT; ++i) {
        const auto command = FtpCommand(i);
        if (command == FtpCommand::Delete) {
            // If Delete and Clear were both added to the window, their common key would be
            // ambiguous and Qt would trigger neither of them.
            m_tree->addAction(m_actions[i]);
            m_list->addAction(m_actions[i]);
        } else if (command == FtpCommand::Clear) {
            m_info->addAction(m_actions[i]);
        } else if (command != FtpCommand::Logout) {
            // Logout is the one command added to no widget here: it works on the node last pressed
            // with the mouse, whatever has the focus.
            addAction(m_actions[i]);
        }
    }
}

QToolButton *TFTPfrm::speedButton(FtpCommand command, QWidget *panel)
{
    auto *button = new QToolButton(panel);
    button->setObjectName(FtpCommandTable::command(command).buttonName);
    // The button takes its icon, tool tip, check mark and enabled state from the action, so
    // applyStates() updates buttons and menus in one go.
    button->setDefaultAction(action(command));
    button->setAutoRaise(true);
    // A click must not take the focus from the tree or list: DeleteSBClick() and System1Click()
    // ask whether the tree has it, and the enabling rules read it as well.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(22, 22);
    // The panel must already have its layout when this is called.
    panel->layout()->addWidget(button);
    return button;
}

QWidget *TFTPfrm::buildControlBar()
{
    m_controlBar = new QFrame(this);
    m_controlBar->setObjectName("ControlBar1");
    m_controlBar->setFrameShape(QFrame::StyledPanel);
    // Mouse tracking delivers moves with no button held, which eventFilter() uses to refresh the
    // commands when the pointer crosses the bar.
    m_controlBar->setMouseTracking(true);
    m_controlBar->installEventFilter(this);
    auto *grid = new QGridLayout(m_controlBar);
    grid->setContentsMargins(2, 1, 2, 1);
    grid->setSpacing(2);

    auto panel = [this](const char *name) {
        auto *widget = new QWidget(m_controlBar);
        widget->setObjectName(name);
        auto *row = new QHBoxLayout(widget);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        return widget;
    };
    // The cast holds because panel() above gives each of its widgets a QHBoxLayout.
    auto gap = [](QWidget *widget) { static_cast<QHBoxLayout *>(widget->layout())->addSpacing(4); };

    QWidget *menuPanel = panel("MenuPanel");
    createMenus(menuPanel);
    static_cast<QHBoxLayout *>(menuPanel->layout())->addStretch();

    QWidget *ftpPanel = panel("FTPPanel");
    using C = FtpCommand;
    for (C command : {C::SiteManager, C::QuickConnection, C::BreakConnection, C::Abort})
        speedButton(command, ftpPanel);
    gap(ftpPanel);
    for (C command : {C::AsciiMode, C::BinaryMode, C::AutoMode})
        speedButton(command, ftpPanel);
    gap(ftpPanel);
    speedButton(C::SystemProperties, ftpPanel);

    QWidget *progressPanel = panel("ProgressPanel");
    m_progressBar = new ActivityBand(progressPanel);
    m_progressBar->setBusyState(&m_busy);
    progressPanel->layout()->addWidget(m_progressBar);

    QWidget *botonsPanel = panel("BotonsPanel");
    const QList<QList<C>> groups = {{C::MoveUp, C::NewFolder, C::Refresh},
                                    {C::Cut, C::Copy, C::Paste},
                                    {C::SelectAll, C::InvertSelection},
                                    {C::Delete, C::Rename, C::Search},
                                    {C::LargeIcons, C::SmallIcons, C::ListView, C::ReportView, C::Grid},
                                    {C::UploadToMultipleHosts}};
    for (const QList<C> &group : groups) {
        // Compared by address so that no gap precedes the first group. The list is const, so
        // first() refers to the very element the loop is on.
        if (&group != &groups.first())
            gap(botonsPanel);
        for (C command : group)
            speedButton(command, botonsPanel);
    }
    static_cast<QHBoxLayout *>(botonsPanel->layout())->addStretch();
    botonsPanel->setFixedWidth(BOTONS_PANEL_WIDTH);

    grid->addWidget(menuPanel, 0, 0, 1, 3);
    grid->addWidget(ftpPanel, 1, 0);
    grid->addWidget(progressPanel, 1, 1);
    grid->addWidget(botonsPanel, 1, 2);
    grid->setColumnStretch(1, 1);
    return m_controlBar;
}

void TFTPfrm::createMenus(QWidget *menuPanel)
{
    using K = FtpCommandTable::MenuEntry::Kind;
    for (const FtpCommandTable::Menu &row : FtpCommandTable::menus()) {
        auto *button = new QToolButton(menuPanel);
        button->setObjectName(row.buttonName);
        button->setText(withoutMnemonic(row.caption));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setStyleSheet("QToolButton::menu-indicator { image: none; }");
        auto *menu = new QMenu(button);
        menu->setObjectName(row.menuName);
        button->setMenu(menu);
        menuPanel->layout()->addWidget(button);
        for (const FtpCommandTable::MenuEntry &entry : row.entries) {
            switch (entry.kind) {
            case K::Command: menu->addAction(action(entry.command)); break;
            case K::Separator: menu->addSeparator(); break;
            case K::LastHosts:
                // Made empty of decisions here and kept in m_lhv: FTPMenuPopup() rebuilds its
                // entries each time the menu opens.
                m_lhv = RecentHostsMenu::create(RecentHosts::Tool::FTP, this);
                menu->addMenu(m_lhv);
                break;
            case K::CustomCommands: {
                auto *ncc = new QMenu("&Custom Commands", this);
                ncc->setObjectName("ncc");
                ncc->menuAction()->setObjectName("ncc");
                ncc->setEnabled(false);
                menu->addMenu(ncc);
                break;
            }
            case K::Close: {
                QAction *close = makeCloseAction();
                close->setStatusTip("Close this window");
                menu->addAction(close);
                break;
            }
            case K::Contents: menu->addAction(makeContentsAction()); break;
            case K::About: menu->addAction(makeAboutAction()); break;
            case K::WebPage: {
                QAction *web = makeWebPageAction("&Visit Corvane FTP Web Site");
                web->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
                menu->addAction(web);
                break;
            }
            }
        }
        // Each menu refreshes the commands just before it shows. The FTP menu goes through its own
        // handler, which does this too and also rebuilds the recent hosts.
        if (row.menuName == QLatin1String("FTPMenu")) {
            m_ftpMenu = menu;
            connect(menu, &QMenu::aboutToShow, this, &TFTPfrm::FTPMenuPopup);
        } else {
            connect(menu, &QMenu::aboutToShow, this, &TFTPfrm::HabilitarBotons);
        }
    }
}

QWidget *TFTPfrm::buildBrowser()
{
    m_splitter1 = new QSplitter(Qt::Horizontal, this);
    m_splitter1->setObjectName("Splitter1");

    m_treeModel = new QStandardItemModel(this);
    m_tree = new QTreeView(m_splitter1);
    m_tree->setObjectName("Tree");
    m_tree->setModel(m_treeModel);
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse events of an item view arrive at its viewport, so a filter on the tree itself would
    // miss the presses that set FNodeUnderMouse.
    m_tree->viewport()->installEventFilter(this);

    auto *panellDreta = new QWidget(m_splitter1);
    panellDreta->setObjectName("PanellDreta");
    auto *right = new QVBoxLayout(panellDreta);
    right->setContentsMargins(0, 0, 0, 0);
    m_splitter2 = new QSplitter(Qt::Vertical, panellDreta);
    m_splitter2->setObjectName("Splitter2");
    m_list = new FileListView(m_splitter2);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_info = new FtpLogBox(m_splitter2);
    m_info->setContextMenuPolicy(Qt::CustomContextMenu);
    m_info->setMinimumHeight(1); // 50 pixels high, less than its scroll bars would ask for
    QFont bold = m_info->font();
    bold.setBold(true);
    m_info->setFont(bold);
    m_splitter2->setStretchFactor(0, 1);
    m_splitter2->setStretchFactor(1, 0);
    // Hiding the log box sets its size to 0; without being collapsible it would stop at its
    // minimum height instead.
    m_splitter2->setCollapsible(1, true);
    m_splitter2->setSizes({400, INFO_BOX_HEIGHT});
    right->addWidget(m_splitter2);

    m_splitter1->setStretchFactor(0, 0);
    m_splitter1->setStretchFactor(1, 1);
    m_splitter1->setSizes({226, 600});

    // The timer stays repeating on purpose: mousetimerTimer() returns while a command runs and
    // relies on the next tick to try again.
    m_mouseTimer = new QTimer(this);
    m_mouseTimer->setObjectName("mousetimer");
    return m_splitter1;
}

QWidget *TFTPfrm::buildGauges()
{
    // The two gauges are in no layout, because they have to line up with the splitter above;
    // layoutGauges() places them.
    m_panelGauge = new QWidget(this);
    m_panelGauge->setObjectName("PanelGauge");
    m_panelGauge->setFixedHeight(16);
    m_totalGauge = new QProgressBar(m_panelGauge);
    m_totalGauge->setObjectName("TotalGauge");
    m_totalGauge->setToolTip("Current stat of all the transmission");
    m_fileGauge = new QProgressBar(m_panelGauge);
    m_fileGauge->setObjectName("FileGauge");
    m_fileGauge->setToolTip("Stat of the current file transmission");
    m_panelGauge->hide();
    return m_panelGauge;
}

// Builds a pop-up from table rows. A row named like the command's own action shows that action
// itself; any other row gets a separate item with its own caption that triggers the command. A row
// without a caption is a separator.
QMenu *TFTPfrm::createPopup(const char *name, const QList<FtpCommandTable::PopupItem> &items)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(name);
    for (const FtpCommandTable::PopupItem &item : items) {
        if (!item.caption) {
            QAction *separator = menu->addSeparator();
            if (item.objectName)
                separator->setObjectName(item.objectName);
            continue;
        }
        QAction *command = action(item.command);
        if (command->objectName() == QLatin1String(item.objectName)) {
            menu->addAction(command);
            continue;
        }
        QString caption = QString::fromUtf8(item.caption);
        // Qt shows the text after a tab in the shortcut column without registering a key, so the
        // copy does not compete with the real action's shortcut.
        if (*item.keyText)
            caption += '\t' + QString::fromLatin1(item.keyText);
        auto *copy = new QAction(caption, menu);
        copy->setObjectName(item.objectName);
        copy->setCheckable(command->isCheckable());
        // Lets mirrorPopup() find the command and copy its state; the copy does not follow the
        // action by itself.
        copy->setProperty(COMMAND_PROPERTY, int(item.command));
        if (*item.hint)
            copy->setStatusTip(QString::fromUtf8(item.hint));
        // The command action is also the connection's context object, so the lambda cannot run
        // after that action is gone.
        connect(copy, &QAction::triggered, command, [command] { command->trigger(); });
        menu->addAction(copy);
    }
    return menu;
}

void TFTPfrm::buildPopups()
{
    m_listPopup = createPopup("ListPopupmenu", FtpCommandTable::listPopup());
    m_infoPopup = createPopup("InfoPopUp", FtpCommandTable::infoPopup());
}

void TFTPfrm::connectHandlers()
{
    using C = FtpCommand;
    // Commands absent from this list and from the views below have no handler here, so triggering
    // them runs no method of this window.
    const QList<std::pair<C, void (TFTPfrm::*)()>> handlers = {
        {C::SiteManager, &TFTPfrm::ConnectarAServidorSBClick},
        {C::QuickConnection, &TFTPfrm::QuickSBClick},
        {C::BreakConnection, &TFTPfrm::QuitSBClick},
        {C::Abort, &TFTPfrm::AbortSBClick},
        {C::SystemProperties, &TFTPfrm::System1Click},
        {C::MoveUp, &TFTPfrm::UpSBClick},
        {C::NewFolder, &TFTPfrm::NovaCarpetaSBClick},
        {C::Refresh, &TFTPfrm::RefreshSBClick},
        {C::Delete, &TFTPfrm::DeleteSBClick},
        {C::SelectAll, &TFTPfrm::SelectAllSBClick},
        {C::InvertSelection, &TFTPfrm::InvertSelectionSBClick},
        {C::Grid, &TFTPfrm::ShowGridSBClick},
        {C::InformationBox, &TFTPfrm::ViewInformationBox1Click},
        {C::Options, &TFTPfrm::Options2Click},
        {C::Logout, &TFTPfrm::Logout1Click},
        {C::Clear, &TFTPfrm::Clear1Click},
        {C::SaveLog, &TFTPfrm::SaveLogtofile1Click},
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
        // The init-capture copies the structured binding into a variable of its own, since
        // capturing a binding directly is not allowed before C++20.
        connect(action(command), &QAction::triggered, this, [this, style = style] { m_list->setViewStyle(style); });
    }

    connect(m_engine.get(), &FtpEngine::logLine, this, &TFTPfrm::log);
    connect(m_engine.get(), &FtpEngine::alert, this, &TFTPfrm::beeps);
    // The engine reports a lost connection through the same method that the user's Quit and Logout
    // end in, so the tree is tidied in one place.
    connect(m_engine.get(), &FtpEngine::connectionClosed, this, &TFTPfrm::DesConnecta);
    connect(&m_busy, &BusyState::busyChanged, this, &TFTPfrm::HabilitarBotons);

    // Must come after buildBrowser() has called setModel(), which gives the view a new selection
    // model; connections made to the earlier one would not report anything from this tree.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { TreeChange(current); });
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFTPfrm::HabilitarBotons);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFTPfrm::HabilitarBotons);
    connect(m_list->model(), &QAbstractItemModel::rowsInserted, this, &TFTPfrm::HabilitarBotons);
    connect(m_list->model(), &QAbstractItemModel::rowsRemoved, this, &TFTPfrm::HabilitarBotons);
    // Which of tree and list has the focus is part of the snapshot, so the commands are refreshed
    // whenever the focus moves anywhere in the application.
    connect(qApp, &QApplication::focusChanged, this, [this] { HabilitarBotons(); });
    connect(m_mouseTimer, &QTimer::timeout, this, &TFTPfrm::mousetimerTimer);
    connect(m_list, &FileListView::mouseMoved, this, &TFTPfrm::ListMouseMove);
    connect(m_splitter1, &QSplitter::splitterMoved, this, &TFTPfrm::layoutGauges); // Splitter1Moved

    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { ListPopupmenuPopup(true, m_tree->viewport()->mapToGlobal(pos)); });
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { ListPopupmenuPopup(false, m_list->mapToGlobal(pos)); });
    connect(m_info, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        mirrorPopup(m_infoPopup);
        m_infoPopup->popup(m_info->mapToGlobal(pos));
    });
}

// MostrarUnitatsLocals: the local volumes. For now the root file system; the first one is shown.
void TFTPfrm::MostrarUnitatsLocals()
{
    m_treeModel->clear();
    const QString label = QStorageInfo::root().name();
    // A volume named "data" is shown as "data (/)", an unnamed one as "(/)". The node's Name stays
    // empty, which keeps deleteTreeNode() from removing it.
    QStandardItem *root = addNode(m_treeModel->invisibleRootItem(), label.isEmpty() ? "(/)" : label + " (/)",
                                  TNodeInfo{"/", QString(), QString(), -1});
    // Quiet, because the folder fields are set directly below; a normal selection would also start
    // the timer and show the node a second time.
    selectQuietly(root->index());
    FCurrentFolder = "/";
    FSocket = -1;
    FServerIP.clear();
}

// --- enabling ------------------------------------------------------------------------------------

FtpEnabling::Snapshot TFTPfrm::snapshot() const
{
    // Collects what the enabling rules depend on, so the rules themselves need no widget.
    // HabilitarBotons() runs on focus and selection changes and on mouse moves over the control
    // bar, so this must stay quick.
    FtpEnabling::Snapshot state;
    state.busy = m_busy.isBusy();
    state.folder = !FCurrentFolder.isEmpty();
    state.remote = FSocket >= 0;
    state.treeFocus = m_tree->hasFocus();
    // Being current and being selected are separate states in Qt: a node can keep the keyboard
    // position after its selection was cleared, and then it does not count here.
    state.treeSelected = m_tree->currentIndex().isValid()
                         && m_tree->selectionModel()->isSelected(m_tree->currentIndex());
    state.listFocus = m_list->hasFocusWithin();
    state.listSelected = m_list->selectedCount();
    state.listCount = m_list->itemCount();
    // A file check on disk at each refresh, so a copy.dat that appeared or went since the last one
    // is noticed.
    state.clipboardFile = QFile::exists(ProgramFolder::filePath("copy.dat"));
    return state;
}

void TFTPfrm::applyStates(const FtpEnabling::States &states)
{
    // states is indexed like m_actions, by FtpCommand. awaited() has the last word: a command it
    // names stays disabled even if the rules would allow it.
    for (std::size_t i = 0; i < FTP_COMMAND_COUNT; ++i)
        m_actions[i]->setEnabled(states[i] && !awaited(FtpCommand(i)));
}

void TFTPfrm::HabilitarBotons()
{
    applyStates(FtpEnabling::HabilitarBotons(snapshot()));
}

bool TFTPfrm::refuseWhileBusy()
{
    // Waiting commands let further clicks in, so a handler asks this before it clears the cancel
    // flag. Clearing it under a running command would wipe the abort that command has yet to
    // notice.
    if (!m_busy.isBusy())
        return false;
    beeps();
    return true;
}

// A pop-up item shows its command as it stands now.
void TFTPfrm::mirrorPopup(QMenu *popup)
{
    // Refreshed first, as the copies below take over the state of the real actions. Items without
    // the property are separators or the shared actions themselves and need nothing.
    HabilitarBotons();
    for (QAction *item : popup->actions()) {
        const QVariant command = item->property(COMMAND_PROPERTY);
        if (!command.isValid())
            continue;
        const QAction *source = action(FtpCommand(command.toInt()));
        item->setEnabled(source->isEnabled());
        item->setChecked(source->isChecked());
    }
}

void TFTPfrm::ListPopupmenuPopup(bool openedOnTree, const QPoint &globalPos)
{
    // Must come before the changes of visibility and the popup, so that the copies show the
    // current state.
    mirrorPopup(m_listPopup);
    // The node was remembered by eventFilter() at the mouse press; if its branch has gone since,
    // the index is invalid and node is empty.
    const std::optional<TNodeInfo> node = nodeInfo(FNodeUnderMouse);
    const bool logout = FtpEnabling::popupShowsLogout(openedOnTree, node && node->isRemote());
    action(FtpCommand::Logout)->setVisible(logout);
    // These two give way when Logout is shown, and come back otherwise. They are found as children
    // of the menu, so they must be items createPopup() made itself; a shared action belongs to the
    // window.
    for (const char *name : {"UploadtoMultipleHosts2", "N1"}) {
        if (auto *item = m_listPopup->findChild<QAction *>(name))
            item->setVisible(!logout);
    }
    m_listPopup->popup(globalPos);
}

void TFTPfrm::FTPMenuPopup()
{
    // Must come first: the rebuild below passes on whether SiteManager is enabled.
    HabilitarBotons();
    RecentHostsMenu::rebuild(m_lhv, RecentHosts::Tool::FTP, action(FtpCommand::SiteManager)->isEnabled(), this,
                             [this](const QString &host) { FesConnectar(host); });
}

// --- tree ----------------------------------------------------------------------------------------

std::optional<TNodeInfo> TFTPfrm::nodeInfo(const QModelIndex &index) const
{
    // An invalid index, such as the parent of a top-level node, gives nullopt rather than a
    // default node. Callers use that to recognise the top of the tree. The result is a copy, so it
    // outlives the node.
    if (!index.isValid())
        return std::nullopt;
    const QVariant data = index.data(NODE_ROLE);
    if (!data.canConvert<TNodeInfo>())
        return std::nullopt;
    return data.value<TNodeInfo>();
}

QStandardItem *TFTPfrm::addNode(QStandardItem *parent, const QString &caption, const TNodeInfo &info)
{
    auto *item = new QStandardItem(caption);
    item->setData(QVariant::fromValue(info), NODE_ROLE);
    // Top-level nodes are volumes and servers and get a drive icon by their kind; anything below
    // is a folder.
    const bool top = parent == m_treeModel->invisibleRootItem();
    QStyle::StandardPixmap icon = QStyle::SP_DirIcon;
    if (top)
        icon = info.isRemote() ? QStyle::SP_DriveNetIcon : QStyle::SP_DriveHDIcon;
    item->setIcon(style()->standardIcon(icon));
    parent->appendRow(item);
    return item;
}

// Finds a connection's top-level node, or nullptr once DesConnecta() has removed it, so callers
// use it to test whether a connection outlived a wait.
QStandardItem *TFTPfrm::serverRoot(int socket) const
{
    for (int row = 0; row < m_treeModel->rowCount(); ++row) {
        QStandardItem *item = m_treeModel->item(row);
        const std::optional<TNodeInfo> info = nodeInfo(item->index());
        // Local volumes carry the socket -1, so without the lower bound a search for -1 would
        // return the local disk as a server.
        if (info && info->Socket == socket && socket >= 0)
            return item;
    }
    return nullptr;
}

QList<int> TFTPfrm::connections() const
{
    // Looks at top-level rows alone: the folders below repeat their server's socket and would list
    // a connection several times.
    QList<int> sockets;
    for (int row = 0; row < m_treeModel->rowCount(); ++row) {
        const std::optional<TNodeInfo> info = nodeInfo(m_treeModel->index(row, 0));
        if (info && info->isRemote())
            sockets << info->Socket;
    }
    return sockets;
}

// The node of a server folder under its root, made with the login-path nodes leading to it when
// they are not in the tree yet.
QStandardItem *TFTPfrm::remoteFolderNode(QStandardItem *root, const QString &folder)
{
    // The caller passes a root from the tree, whose node info exists, so the optional is read
    // without a test.
    const TNodeInfo rootInfo = *nodeInfo(root->index());
    // For "/pub/docs/" the prefix grows from "/" to "/pub/" to "/pub/docs/", and one node is found
    // or made at each step. For "/" there is no component, and the root itself is returned.
    QString prefix = folder.startsWith('/') ? "/" : "";
    QStandardItem *node = root;
    for (const QString &component : folder.split('/', Qt::SkipEmptyParts)) {
        prefix += component + '/';
        QStandardItem *next = nullptr;
        for (int row = 0; row < node->rowCount() && !next; ++row) {
            const std::optional<TNodeInfo> info = nodeInfo(node->child(row)->index());
            // Compared by full path, not caption, so folders made by the user are found as well as
            // the login-path ones.
            if (info && info->folderText() == prefix)
                next = node->child(row);
        }
        // The whole prefix goes into Path and Name stays empty, which marks a login-path node that
        // deleteTreeNode() refuses.
        if (!next)
            next = addNode(node, component, TNodeInfo{prefix, QString(), rootInfo.IP, rootInfo.Socket});
        node = next;
    }
    return node;
}

QStandardItem *TFTPfrm::findNode(int socket, const QString &folderText) const
{
    // Searches level by level, starting from the invisible root, whose children are the volumes
    // and servers. The socket is compared too, since two servers may hold the same path.
    QList<QStandardItem *> pending {m_treeModel->invisibleRootItem()};
    while (!pending.isEmpty()) {
        QStandardItem *item = pending.takeFirst();
        for (int row = 0; row < item->rowCount(); ++row) {
            QStandardItem *child = item->child(row);
            const std::optional<TNodeInfo> info = nodeInfo(child->index());
            if (info && info->Socket == socket && info->folderText() == folderText)
                return child;
            pending << child;
        }
    }
    return nullptr;
}

QModelIndex TFTPfrm::rootOf(const QModelIndex &index) const
{
    // An invalid index comes back invalid; a top-level one comes back unchanged.
    QModelIndex root = index;
    while (root.isValid() && root.parent().isValid())
        root = root.parent();
    return root;
}

void TFTPfrm::selectQuietly(const QModelIndex &index)
{
    // setCurrentIndex() emits currentChanged before it returns, so TreeChange() sees the flag set.
    // The earlier value is put back rather than false, so a call made while selection is already
    // quiet does not end that state.
    const bool previous = m_quietSelection;
    m_quietSelection = true;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    m_quietSelection = previous;
}

// TreeChange: a folder chosen in the tree is shown once the selection has rested for 50 ms.
void TFTPfrm::TreeChange(const QModelIndex &current)
{
    if (m_quietSelection || m_busy.isBusy() || FConnecting || !nodeInfo(current))
        return;
    // start() restarts a running timer, so walking quickly through the tree with the arrow keys
    // shows just the node where the walk ends.
    m_mouseTimer->start(50);
    HabilitarBotons();
}

void TFTPfrm::mousetimerTimer()
{
    if (m_busy.isBusy())
        return; // fires again until the command under way has ended
    // Stopped before showNode(), not after: the CWD may wait, and if the connection drops
    // meanwhile, DesConnecta() starts this timer again. Stopping it afterwards would lose that
    // restart.
    m_mouseTimer->stop();
    m_engine->clearCancel();
    if (const std::optional<TNodeInfo> info = nodeInfo(m_tree->currentIndex()))
        showNode(*info);
    HabilitarBotons();
}

// Makes a node's folder the current one. A server folder is entered with CWD; the listing of its
// entries takes its place later.
void TFTPfrm::showNode(const TNodeInfo &info)
{
    // Taken before the wait. The caller passes its own copy of the node info, since the node may
    // leave the tree while CWD waits.
    const QString folder = info.folderText();
    if (info.isRemote()) {
        Command command(this);
        // A refused or cancelled CWD leaves the folder fields and the list as they were, so they
        // keep describing the folder shown before.
        if (!m_engine->fesCWD(info.Socket, folder.toUtf8()))
            return;
    }
    // By now the inner Command has ended and refreshed the actions with the old folder; callers
    // refresh again, either directly or when their own Command ends.
    FCurrentFolder = folder;
    FSocket = info.Socket;
    FServerIP = info.IP;
    m_list->clear();
}

// Makes a folder the server is already in the current one. No CWD is sent, and the selection is
// quiet so that TreeChange() does not send one either.
void TFTPfrm::adoptRemoteFolder(int socket, const QString &folder)
{
    QStandardItem *root = serverRoot(socket);
    if (!root)
        return; // the connection went away meanwhile
    const QString text = TNodeInfo::withSlash(TNodeInfo::ExtreuDirNet(folder));
    QStandardItem *node = remoteFolderNode(root, text);
    selectQuietly(node->index());
    FCurrentFolder = text;
    FSocket = socket;
    FServerIP = nodeInfo(root->index())->IP;
    m_list->clear();
}

// The server's current folder (PWD) becomes the window's.
void TFTPfrm::followServerFolder(int socket)
{
    // The server's own name for the folder is used, because after CDUP or a CWD to a relative path
    // the window cannot tell where it ended up.
    QByteArray folder;
    m_engine->fesPWD(socket, &folder);
    if (!m_engine->isCancelled())
        adoptRemoteFolder(socket, QString::fromUtf8(folder));
}

void TFTPfrm::ObrirSubdirectoris(int socket, const QString &folder)
{
    // A local folder that does not exist is ignored without a message. A server folder is tried
    // with CWD and, if accepted, shown under the path the server reports.
    if (socket < 0) {
        if (QDir(folder).exists())
            showNode(TNodeInfo{folder, QString(), QString(), -1});
        return;
    }
    if (m_engine->fesCWD(socket, folder.toUtf8()))
        followServerFolder(socket);
}

// --- connections ---------------------------------------------------------------------------------

bool TFTPfrm::connectar(const ConnectRequest &request)
{
    if (refuseWhileBusy())
        return false;
    m_engine->clearCancel();
    Command command(this);
    bool portOk = false;
    // Checked before any connection is tried: " 2121 " is accepted as 2121, while "abc" or an
    // empty port ends here with a notice.
    const int port = request.port.trimmed().toInt(&portOk);
    if (!portOk) {
        Desktop::instance().notice(this, QString("'%1' is not a valid port number.").arg(request.port));
        return false;
    }
    bool connected = false;
    // With cxRT at 3, a host that does not answer is tried three times and "Trying again" is
    // logged twice. With cxRT at 0 there is no limit: the loop runs until a login succeeds or the
    // user aborts.
    for (int attempts = 0;;) {
        if (attempts > 0)
            log(">Trying again...");
        connected = ConnectarAServidor(request.host, request.login, request.password, port, request.siteName);
        ++attempts;
        if (connected || m_engine->isCancelled() || (m_settings.cxRT > 0 && attempts >= m_settings.cxRT))
            break;
    }
    if (!connected)
        return false;
    pressTransferType(request.transferType);
    // FSocket is the new connection here, set by adoptRemoteFolder() during the login.
    if (!request.startFolder.isEmpty())
        ObrirSubdirectoris(FSocket, request.startFolder);
    return true;
}

bool TFTPfrm::ConnectarAServidor(const QString &host, const QString &user, const QString &password, int port,
                                 const QString &siteName)
{
    // Set for the length of the login: it keeps TreeChange() from showing another node meanwhile
    // and lets AbortSBClick() act.
    FConnecting = true;
    FtpLogin login(*m_engine, [this](const QString &line) { log(line); });
    const FtpLogin::Outcome outcome = login.logIn(host, port, user, password);
    FConnecting = false;
    if (!outcome.ok()) {
        if (outcome.status != FtpLogin::Status::ConnectFailed)
            beeps();
        return false;
    }
    // Recorded after a successful login, so mistyped or dead hosts do not enter the recent list.
    RecentHosts(RecentHosts::Tool::FTP).add(host);
    beeps();
    // The root must be in the tree before adoptRemoteFolder() runs, as that finds it by its
    // socket.
    QStandardItem *root = addNode(m_treeModel->invisibleRootItem(), host + "[" + siteName + "]",
                                  TNodeInfo{"/", QString(), outcome.serverAddress, outcome.socket});
    adoptRemoteFolder(outcome.socket, outcome.folder);
    m_tree->expand(root->index());
    if (m_settings.showWelcome && !outcome.welcome.isEmpty())
        Desktop::instance().message(this, Desktop::applicationTitle(), outcome.welcome.join('\n'));
    // Looked up by socket and not through root, which dangles if the connection closed while the
    // welcome box was up. A false result counts as a failed attempt in connectar().
    return serverRoot(outcome.socket) != nullptr; // the server may have closed meanwhile
}

void TFTPfrm::pressTransferType(int type)
{
    static const FtpCommand TYPES[] = {FtpCommand::AsciiMode, FtpCommand::BinaryMode, FtpCommand::AutoMode};
    // Types are 0 for ASCII, 1 for binary and 2 for automatic. Values outside are pulled to the
    // nearest end: 7 becomes automatic, -1 becomes ASCII.
    action(TYPES[qBound(0, type, 2)])->setChecked(true);
}

// Until the quick-connect dialog is here, the host (with ":port" when it is not 21) is asked in an
// input box and the login is anonymous, with the e-mail address of the settings as password.
void TFTPfrm::quickConnection(const QString &initialHost)
{
    if (refuseWhileBusy())
        return;
    QString entry = initialHost;
    for (;;) {
        std::optional<QString> text;
        {
            ToolWindow::WaitScope wait(this);
            text = Desktop::instance().input(this, "Quick Connection", "Host address (host or host:port):", entry);
        }
        if (!text)
            return;
        // Kept for the next round of the loop and trimmed, so an entry of blanks counts as empty
        // and the question comes back.
        entry = text->trimmed();
        if (!entry.isEmpty())
            break;
        Desktop::instance().notice(this, "Where do I have to connect me to?");
    }
    ConnectRequest request;
    request.host = entry;
    const int colon = entry.lastIndexOf(':');
    // Splits at a single colon that is not the first character: "alpha:2121" gives host alpha and
    // port 2121. A text with several colons, such as an IPv6 address, is taken whole as the host.
    // "alpha:" gives an empty port, which connectar() refuses.
    if (colon > 0 && entry.indexOf(':') == colon) {
        request.host = entry.left(colon);
        request.port = entry.mid(colon + 1);
    }
    request.login = "anonymous";
    request.password = m_settings.email;
    connectar(request);
}

void TFTPfrm::mostrarQuick(const QString &address)
{
    quickConnection(CommandLine::hostFromArgument(address));
}

void TFTPfrm::QuickSBClick()
{
    quickConnection(QString());
}

void TFTPfrm::FesConnectar(const QString &host)
{
    m_engine->clearCancel();
    // A recent host just fills the input box; the user still confirms it before anything connects.
    quickConnection(host);
}

void TFTPfrm::ConnectarAServidorSBClick()
{
    if (refuseWhileBusy())
        return;
    std::optional<ConnectRequest> request;
    {
        ToolWindow::WaitScope wait(this);
        TSitefrm sites(this);
        sites.exec();
        if (sites.connectRequested()) {
            // Copied out while the dialog exists; it is destroyed at the end of this block, before
            // the connection starts.
            request = ConnectRequest {sites.address(), sites.login(), sites.password(), QString::number(sites.port()),
                                      sites.siteName(), sites.transferType(), sites.remoteFolder()};
        }
    }
    if (!request)
        return;
    // Handles pending events, such as repainting where the dialog was, before the login begins.
    // One of these events may start a command, so connectar() checks the busy state again.
    QCoreApplication::processEvents();
    connectar(*request);
}

// --- commands ------------------------------------------------------------------------------------

void TFTPfrm::AbortSBClick()
{
    // Local: the wait under way ends; nothing is sent to the server.
    if (FConnecting || m_busy.isBusy()) {
        // This handler does not call refuseWhileBusy() or make a Command, because it has to work
        // exactly while another command runs.
        m_engine->abort();
        m_panelGauge->hide(); // DesactivarGauges
    }
    HabilitarBotons();
}

void TFTPfrm::cancelWaits()
{
    // The flag stays set until someone calls clearCancel(), which commitClose() does before it
    // sends QUIT.
    m_engine->abort();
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
    // The server selected in the tree comes first. If a local folder is selected there, the
    // connection of the folder now shown is meant instead.
    QModelIndex root = rootOf(m_tree->currentIndex());
    const std::optional<TNodeInfo> info = nodeInfo(root);
    if (!info || !info->isRemote()) {
        QStandardItem *current = serverRoot(FSocket);
        root = current ? current->index() : QModelIndex();
    }
    if (!root.isValid())
        return;
    const QString question = "Do you confirm that you want to Quit '" + root.data().toString() + "'?";
    // Read before the question, since a plain model index may point elsewhere if rows go while the
    // box is open. A socket that closed meanwhile has no root any more, and DesConnecta() then
    // leaves the tree alone.
    const int socket = nodeInfo(root)->Socket;
    if (Desktop::instance().question(this, QUESTION_TITLE, question))
        DesConnecta(socket);
}

void TFTPfrm::Logout1Click()
{
    if (refuseWhileBusy())
        return;
    // A persistent index turns invalid when its row is removed, so the test after the question
    // notices that the connection has already gone.
    const QPersistentModelIndex root = rootOf(FNodeUnderMouse);
    const std::optional<TNodeInfo> info = nodeInfo(root);
    if (!info || !info->isRemote())
        return; // no remembered node, or it has gone with its branch
    Command command(this);
    const QString question = "Do you confirm that you want to Quit '" + root.data().toString() + "'?";
    if (Desktop::instance().question(this, QUESTION_TITLE, question) && root.isValid())
        DesConnecta(info->Socket);
}

void TFTPfrm::DesConnecta(int socket)
{
    // Reached from Quit, Logout and the engine's own signal. A second call for the same socket
    // finds no root below and returns, so the tree and the log are touched once.
    m_engine->closeSocket(socket);
    QStandardItem *root = serverRoot(socket);
    if (!root)
        return;
    // The caption has to be read before removeRow() deletes the item.
    log(">CONNECTION with " + root->text() + " has been CLOSED");
    // Removing the row makes Qt pick another current node, and TreeChange() would take that for
    // the user's choice.
    m_quietSelection = true;
    m_treeModel->removeRow(root->row());
    m_quietSelection = false;
    // Qt's new current node is kept if it has one; otherwise the first top-level row, normally the
    // local volume, is shown.
    QModelIndex current = m_tree->currentIndex();
    if (!nodeInfo(current))
        current = m_treeModel->index(0, 0);
    selectQuietly(current);
    // The fields are set without entering the folder, so they stop naming the closed socket at
    // once.
    if (const std::optional<TNodeInfo> info = nodeInfo(current)) {
        FCurrentFolder = info->folderText();
        FSocket = info->Socket;
        FServerIP = info->IP;
    }
    m_list->clear();
    HabilitarBotons();
    // The folder now shown is entered again once the command under way (if any) has ended.
    if (FSocket >= 0)
        m_mouseTimer->start(50);
}

void TFTPfrm::System1Click()
{
    if (refuseWhileBusy())
        return;
    m_engine->clearCancel();
    Command command(this);
    // With the focus in the tree, the selected node decides which system is described; otherwise
    // it is the folder now shown.
    int socket = FSocket;
    if (m_tree->hasFocus()) {
        if (const std::optional<TNodeInfo> info = nodeInfo(m_tree->currentIndex()))
            socket = info->Socket;
    }
    if (socket < 0) {
        // Sizes are divided by 1000: 2048000 bytes show as 2048 Kb. QStorageInfo gives -1 for a
        // volume it cannot read, which is raised to 0.
        const QStorageInfo drive(FCurrentFolder.isEmpty() ? QDir::rootPath() : FCurrentFolder);
        Desktop::instance().notice(this, QString("Current drive: %1\nTotal Disk Space : %2 Kb\nFree Disk Space : %3 Kb")
                                             .arg(drive.rootPath())
                                             .arg(qMax<qint64>(0, drive.bytesTotal()) / 1000)
                                             .arg(qMax<qint64>(0, drive.bytesAvailable()) / 1000));
        return;
    }
    QByteArray text;
    if (m_engine->fesSYST(socket, &text)) {
        QStringList lines; // the server's words, shown as plain text
        for (const QByteArray &line : text.split('\n'))
            lines << FtpLog::printable(line);
        Desktop::instance().notice(this, lines.join('\n'));
    } else if (!m_engine->isCancelled()) {
        beeps();
    }
}

void TFTPfrm::UpSBClick()
{
    if (refuseWhileBusy())
        return;
    m_engine->clearCancel();
    Command command(this);
    const QModelIndex node = m_tree->currentIndex();
    // The way up follows the tree and not the path text: a login-path node has its parent folder
    // as tree parent.
    const std::optional<TNodeInfo> parent = nodeInfo(node.parent());
    if (!parent) {
        beeps(); // a volume or a server root: nothing above
        return;
    }
    if (!parent->isRemote()) {
        // The quiet selection moves the highlight, and showNode() then changes the folder directly
        // instead of after the timer.
        selectQuietly(node.parent());
        showNode(*parent);
        return;
    }
    // The reply is not tested: the PWD that follows tells where the server really is, also when it
    // refused to go up.
    m_engine->fesCDUP(parent->Socket);
    if (!m_engine->isCancelled())
        followServerFolder(parent->Socket);
}

void TFTPfrm::RefreshSBClick()
{
    if (refuseWhileBusy())
        return;
    m_engine->clearCancel();
    Command command(this);
    // Showing the selected node again is the refresh: for a server folder this sends a new CWD,
    // and the list is cleared.
    if (const std::optional<TNodeInfo> info = nodeInfo(m_tree->currentIndex()))
        showNode(*info);
}

void TFTPfrm::NovaCarpetaSBClick()
{
    if (refuseWhileBusy())
        return;
    m_engine->clearCancel();
    Command command(this);
    // Copied before the question, because a connection that closes while the box is open makes
    // DesConnecta() change both fields; the folder must be created where the user asked for it.
    const QString folder = FCurrentFolder;
    const int socket = FSocket;
    const std::optional<QString> name =
        Desktop::instance().input(this, "New Folder", "Name of the new folder:", QString());
    if (!name || name->isEmpty() || folder.isEmpty())
        return;
    if (socket >= 0) {
        if (!m_engine->fesMKD(socket, name->toUtf8())) {
            if (!m_engine->isCancelled())
                Desktop::instance().notice(this, "Error Creating Folder!");
            return;
        }
    } else if (!isValidLocalName(*name) || !QDir(folder).mkdir(*name)) {
        Desktop::instance().notice(this, "Error Creating Folder!");
        return;
    }
    // Looked up after the waits, so a branch that went meanwhile gives nullptr and no node is
    // added. The folder exists by then either way.
    if (QStandardItem *parent = findNode(socket, folder)) {
        const TNodeInfo parentInfo = *nodeInfo(parent->index());
        // The name is stored apart from the path, which marks a folder the user named and lets
        // deleteTreeNode() remove it.
        addNode(parent, *name, TNodeInfo{folder, *name, parentInfo.IP, socket});
        m_tree->expand(parent->index());
    }
}

void TFTPfrm::DeleteSBClick()
{
    if (refuseWhileBusy())
        return;
    m_engine->clearCancel();
    Command command(this);
    // The index is turned into a persistent one for the call, so deleteTreeNode() can tell whether
    // the node outlived its waits.
    if (m_tree->hasFocus() && m_tree->currentIndex().isValid())
        deleteTreeNode(m_tree->currentIndex());
    // Rows of the list are deleted once the list shows a server's entries.
}

// A folder the user named (volumes, server roots and login-path nodes are never deleted). Local
// folders go only when empty; a server folder is removed with RMD.
void TFTPfrm::deleteTreeNode(const QPersistentModelIndex &node)
{
    // A copy, so the path, name and socket stay usable after the node is gone.
    const std::optional<TNodeInfo> info = nodeInfo(node);
    if (!info || info->Name.isEmpty()) {
        beeps();
        return;
    }
    if (!Desktop::instance().question(this, QUESTION_TITLE,
                                      "Do you confirm that you want to delete '" + info->Name + "'?"))
        return;
    const QString path = TNodeInfo::ExtreuDirNet(info->folderText());
    // Both ways remove just this one folder and not its contents: QDir::rmdir() fails on a folder
    // that is not empty.
    const bool removed =
        info->isRemote() ? m_engine->fesRMD(info->Socket, path.toUtf8()) : QDir(info->Path).rmdir(info->Name);
    // Nothing is left to remove from the tree if the node went during the wait. A failure beeps
    // unless the user aborted.
    if (!removed || !node.isValid()) {
        if (!removed && !m_engine->isCancelled())
            beeps();
        return;
    }
    const QModelIndex parent = node.parent();
    // True for the deleted folder and for one below it: with "/pub/old/x/" shown, deleting
    // "/pub/old/" counts. The socket must match, as another server may have the same path.
    const bool shown = FCurrentFolder.startsWith(info->folderText()) && FSocket == info->Socket;
    // Quiet for the same reason as in DesConnecta(); the parent is then shown deliberately, and
    // just if the deleted folder was on display.
    m_quietSelection = true;
    m_treeModel->removeRow(node.row(), parent);
    m_quietSelection = false;
    if (shown) {
        selectQuietly(parent);
        if (const std::optional<TNodeInfo> above = nodeInfo(parent))
            showNode(*above);
    }
}

void TFTPfrm::SelectAllSBClick()
{
    if (refuseWhileBusy())
        return;
    // No Command is needed here, since selecting rows does not wait on a server.
    m_list->selectAll();
}

void TFTPfrm::InvertSelectionSBClick()
{
    if (refuseWhileBusy())
        return;
    m_list->invertSelection();
}

void TFTPfrm::ShowGridSBClick()
{
    // A checkable action changes its state before it emits triggered, so isChecked() is already
    // the new wish.
    m_list->setGridShown(action(FtpCommand::Grid)->isChecked());
}

void TFTPfrm::Options2Click()
{
    if (refuseWhileBusy())
        return;
    m_engine->clearCancel();
    {
        // Holds the window alive while the dialog runs its own event loop, in which this window
        // may be asked to close.
        ToolWindow::WaitScope wait(this);
        TOptionsfrm options(this);
        options.mostrarform();
    }
    // Runs after a cancel too, which just reads the stored settings again.
    FormatejarColors();
}

// --- log box -------------------------------------------------------------------------------------

void TFTPfrm::log(const QString &line)
{
    m_info->addLine(line);
}

void TFTPfrm::ViewInformationBox1Click()
{
    setInformationBoxShown(action(FtpCommand::InformationBox)->isChecked());
}

// Shown again, the log box is 50 pixels high, whatever height the user had given it.
void TFTPfrm::setInformationBoxShown(bool shown)
{
    const QList<int> sizes = m_splitter2->sizes();
    // The two parts share a fixed total. With 400 and 50, hiding gives 450 and 0, and showing
    // gives 400 and 50 back. If there are just 30 pixels in all, the log box takes the 30.
    const int total = sizes.value(0) + sizes.value(1);
    const int info = shown ? qMin(INFO_BOX_HEIGHT, total) : 0;
    m_splitter2->setSizes({total - info, info});
}

void TFTPfrm::Clear1Click()
{
    m_info->clear();
}

void TFTPfrm::SaveLogtofile1Click()
{
    QString path;
    {
        // The scope covers the file dialog alone. Saving itself works on the log box, so it is
        // allowed while a command runs.
        ToolWindow::WaitScope wait(this);
        path = m_saveFileChooser(this, ProgramFolder::filePath(FtpLogBox::DEFAULT_FILE_NAME));
    }
    if (path.isEmpty())
        return;
    // saveTo() returns an empty text when it worked, otherwise the message to show.
    const QString error = m_info->saveTo(path);
    if (!error.isEmpty())
        Desktop::instance().notice(this, error);
}

// --- settings, status and layout -----------------------------------------------------------------

void TFTPfrm::FormatejarColors()
{
    // Reads the stored settings and hands each to the part that uses it. It runs at start and
    // after the options dialog, so a changed option takes effect without a new window.
    m_settings = FtpSettings::load();
    QPalette info = m_info->palette();
    info.setColor(QPalette::Base, FtpSettings::toColor(m_settings.infoBox));
    info.setColor(QPalette::Text, FtpSettings::toColor(m_settings.infoBoxFont));
    m_info->setPalette(info);
    m_list->setTextColor(FtpSettings::toColor(m_settings.listFont));
    for (const auto &[gauge, color] : {std::pair(m_fileGauge, m_settings.fileGauge), std::pair(m_totalGauge, m_settings.totalGauge)}) {
        QPalette palette = gauge->palette();
        // Highlight is the role that Qt styles such as Fusion fill a progress bar with.
        palette.setColor(QPalette::Highlight, FtpSettings::toColor(color));
        gauge->setPalette(palette);
    }
    m_engine->setTimeouts(m_settings.cxTOut, m_settings.txTOut, m_settings.rxTOut);
    m_alert.setSoundFile(m_settings.alertSoundFile());
    m_info->setMaxLines(m_settings.maxInfoBox);
}

void TFTPfrm::beeps()
{
    m_alert.beeps();
}

void TFTPfrm::ListMouseMove()
{
    // Without a main window there is no status bar to write to.
    if (!Mainfrm)
        return;
    Mainfrm->setStatusText(QString("%1 - [Total Files : %2] - [Selected Files : %3]")
                               .arg(FCurrentFolder)
                               .arg(m_list->itemCount())
                               .arg(m_list->selectedCount()));
}

void TFTPfrm::layoutGauges()
{
    // With a tree 226 wide and a handle of 5, the total gauge spans 226 pixels and the file gauge
    // starts at 232. In a panel of 800 it is 800 - 232 - 2 = 566 wide; in a very narrow one the
    // width stops at 0.
    const int left = m_tree->width();
    const int height = m_panelGauge->height();
    m_totalGauge->setGeometry(0, 0, left, height);
    const int fileLeft = left + m_splitter1->handleWidth() + 1;
    m_fileGauge->setGeometry(fileLeft, 0, qMax(0, m_panelGauge->width() - fileLeft - 2), height);
}

bool TFTPfrm::eventFilter(QObject *watched, QEvent *event)
{
    // The event is passed on in both cases, so watching does not change how the bar or the tree
    // reacts. m_tree is tested because the bar's filter is installed before the tree exists. A
    // press on empty space stores an invalid index and so forgets the node.
    if (watched == m_controlBar && event->type() == QEvent::MouseMove) {
        HabilitarBotons(); // ControlBar1MouseMove
    } else if (event->type() == QEvent::MouseButtonPress && m_tree && watched == m_tree->viewport()) {
        // TreeMouseDown; a persistent index forgets the node when its branch goes.
        FNodeUnderMouse = m_tree->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
    }
    return ToolWindow::eventFilter(watched, event);
}

void TFTPfrm::showEvent(QShowEvent *event)
{
    ToolWindow::showEvent(event);
    // Maximised at the first show alone, so a size the user gives the window later is kept.
    if (!m_maximised) {
        m_maximised = true;
        // Put off until the event loop runs again, because the sub-window is still in the middle
        // of being shown. It is also the call's context, so nothing runs if it is destroyed first.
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
    // Without connections the close needs no question. Nothing is closed here; that is left to
    // commitClose().
    if (connections().isEmpty())
        return true;
    return Desktop::instance().question(this, QUESTION_TITLE,
                                        "There are still open connections. Do you want to close them?");
}

void TFTPfrm::commitClose()
{
    // The program's exit may commit while a wait of this window is on the stack: that wait is only
    // cancelled; QUIT would have to wait behind it.
    if (isWaiting()) {
        m_engine->abort();
    } else {
        // cancelWaits() has set the flag on the way here, and QUIT could not wait for its reply
        // while it is set.
        m_engine->clearCancel();
        Command command(this);
        // connections() returns a list of its own, so rows that DesConnecta() removes as sockets
        // close do not disturb the loop.
        for (int socket : connections())
            m_engine->fesQUIT(socket); // closes the socket whatever the reply
    }
    m_engine->abort(); // FCancelled: nothing of this window waits any more
    // Comes after the QUITs, because a closing connection can make DesConnecta() start the timer
    // again.
    m_mouseTimer->stop();
    TempFolder::empty(ProgramFolder::path());
}
