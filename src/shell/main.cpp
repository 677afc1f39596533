/*
 * Runs the frame in which the tools live: a work area of child windows with menus, a tool bar, a
 * status panel and a tray menu around it. A click on a tool's item or button goes through
 * openTool, which gets a widget from ToolRegistry, to showToolWindow, which wraps it in a child
 * window. Items are enabled from the registry while the window is built, so tools have to be
 * registered before that. Leaving takes two passes through closeEvent: the first asks the children
 * and the user, the second, started by exitWhenChildrenHaveGone, ends the event loop. Focus
 * changes re-run resolveShortcutClashes.
 */
#include "main.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "BuildInfo.h"
#include "CommandLine.h"
#include "Desktop.h"
#include "ProgramFolder.h"
#include "StatusHintFilter.h"
#include "about.h"
#include "ExitParticipant.h"
#include "SocketWaiter.h"
#include "ToolWindow.h"
#include "ip_misc.h"


namespace {

// One row per tool: its button, its Sessions item and its tray item (when it has one).
struct ToolEntry {
    Tool tool;
    const char *button;
    const char *buttonCaption; // no mnemonic: "&FTP" would clash with the menu's Alt+F
    const char *buttonHint;
    // A minimum in pixels: makeSpeedButton widens the button when the caption needs more room.
    int buttonWidth;
    const char *menuItem;
    const char *menuCaption;
    QKeySequence shortcut;
    const char *menuHint;
    // Null, like trayCaption, for a tool without a tray item; createTrayMenu must not list such a
    // tool.
    const char *trayItem;
    const char *trayCaption;
    QStyle::StandardPixmap glyph;
};

const QString QUESTION_TITLE = "Corvane FTP Suite";

const QList<ToolEntry> &tools()
{
    // Built once, on the first call. The order of the rows is the order of both the tool buttons
    // and the Sessions items; the tray menu keeps its own.
    static const QList<ToolEntry> table = {
        {Tool::FTP, "FTPSB", "FTP", "New FTP Session", 50, "NewFTPSession1", "&FTP Session",
         QKeySequence(Qt::ALT | Qt::Key_F), "Create a new FTP session", "OpenwithFTPsession1",
         "Open with &FTP session", QStyle::SP_DriveNetIcon},
        {Tool::MultipleUpload, "MFTPSB", "MFTP", "Upload files to multiple hosts", 50,
         "OpenUploadtoMultipleHostsSession1", "&Upload to Multiple Hosts Session", QKeySequence(Qt::ALT | Qt::Key_M),
         "", nullptr, nullptr, QStyle::SP_ArrowUp},
        {Tool::TFTPClient, "tftpclientsb", "TFTP", "New Trivial FTP Client Session", 50, "OpenTFTPSession1",
         "TFTP &Client Session", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), "", nullptr, nullptr,
         QStyle::SP_ComputerIcon},
        {Tool::TFTPServer, "TFTPserversb", "TFTP", "New Trivial FTP Server Session", 50, "OpenTFTPServerSession1",
         "TFTP &Server Session", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), "", nullptr, nullptr,
         QStyle::SP_DriveHDIcon},
        {Tool::Telnet, "TelnetSB", "Telnet", "New Telnet Session", 50, "NewTelnetSession1", "&Telnet Session",
         QKeySequence(Qt::ALT | Qt::Key_T), "Create a new Telnet session", "OpenwithTelnetsession1",
         "Open with &Telnet session", QStyle::SP_DesktopIcon},
        {Tool::Ping, "PingSB", "Ping", "New Ping Session", 50, "NewPingSession1", "&Ping Session",
         QKeySequence(Qt::ALT | Qt::Key_P), "Create a new Ping session", "OpenwithPing1", "Open with &Ping",
         QStyle::SP_MediaPlay},
        {Tool::Traceroute, "Traceroutesb", "Traceroute", "New Traceroute Session", 58, "TracerouteSession1",
         "Traceroute Session", QKeySequence(Qt::ALT | Qt::Key_U), "", nullptr, nullptr, QStyle::SP_ArrowRight},
        {Tool::Finger, "FingerSB", "Finger", "New Finger Session", 50, "NewFingersession1", "F&inger Session",
         QKeySequence(Qt::ALT | Qt::Key_I), "", "OpenwithFingersession1", "Open with F&inger session",
         QStyle::SP_FileDialogContentsView},
        {Tool::Whois, "whoissb", "Whois", "New WhoIs/Nickname session", 50, "NewWhoIsSession1", "&Whois Session",
         QKeySequence(Qt::CTRL | Qt::Key_W), "", "OpenwithWhoIssession1", "Open with &Whois session",
         QStyle::SP_MessageBoxQuestion},
        {Tool::DNS, "GetIPSB", "DNS", "New DNS Session", 50, "NewGetIPSession1", "&DNS facility",
         QKeySequence(Qt::ALT | Qt::Key_D), "Creates a new WhatIP window", "OpenwithGetIP1", "Open with &DNS session",
         QStyle::SP_DirLinkIcon},
    };
    return table;
}

QString webPage()
{
    return QString::fromUtf8(BuildInfo::WEB_PAGE);
}

} // namespace

TMainfrm::TMainfrm(QStringList commandLine, QWidget *parent) : QMainWindow(parent), m_commandLine(std::move(commandLine))
{
    setObjectName("Mainfrm");
    m_waiter = new SocketWaiter(this);
    m_waiter->setTimeoutCancels(false);
    setWindowTitle("Corvane FTP Suite");
    // The status panel does not exist yet, although resizeEvent uses it. Qt holds back the resize
    // event of a hidden widget until it is shown, and by then createStatusBar has run.
    resize(800, 600);
    // Centres the size just set, so it has to follow resize(). On an available area of 1920x1080
    // at the origin, (959,539) minus (399,299) puts the window at (560,240). Without a primary
    // screen the position is left to the platform.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName("MdiArea");
    setCentralWidget(m_mdiArea);
    // From the event loop: the focus also moves while a dialog is being destroyed, and its actions
    // must not be looked at half gone.
    m_shortcutCheck = new QTimer(this);
    // Single shot and restarted by each signal, so a burst of focus and activation changes ends in
    // one pass of resolveShortcutClashes.
    m_shortcutCheck->setSingleShot(true);
    connect(m_shortcutCheck, &QTimer::timeout, this, &TMainfrm::resolveShortcutClashes);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, m_shortcutCheck, [this] { m_shortcutCheck->start(0); });
    connect(qApp, &QApplication::focusChanged, m_shortcutCheck, [this] { m_shortcutCheck->start(0); });

    // First of the four because it makes m_panel0, which setStatusText, statusText and FormResize
    // use without a null check.
    createStatusBar();
    createMenus();
    createToolBar();
    createTrayMenu();
}

TMainfrm::~TMainfrm()
{
    // The work area still reports activations while the base class destroys it.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    disconnect(qApp, nullptr, this, nullptr);
}

void TMainfrm::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(false);
    m_panel0 = new QLabel(bar);
    m_panel0->setObjectName("Panel0");
    // Tool windows supply this text; as plain text, angle brackets in it are shown as they are
    // instead of being taken for markup.
    m_panel0->setTextFormat(Qt::PlainText);
    m_panel0->setFixedWidth(400);
    m_panel0->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(m_panel0);
    // Installed on the application object, so it also sees events of menus and controls made
    // later, with no registration of their own. This window owns the filter, and Qt forgets an
    // event filter once it is destroyed.
    qApp->installEventFilter(new StatusHintFilter(m_panel0, this));
}

// Makes a menu item owned by the main window and records its shortcut in m_ownShortcuts. That
// record is what resolveShortcutClashes restores from, since the action's own shortcut may be
// blank at the time. A main window item whose key is set by other means would take no part in the
// clash handling.
QAction *TMainfrm::addAction(QMenu *menu, const QString &objectName, const QString &caption,
                             const QKeySequence &shortcut, const QString &hint)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(objectName);
    action->setShortcut(shortcut);
    action->setStatusTip(hint);
    if (!shortcut.isEmpty())
        m_ownShortcuts.insert(action, shortcut);
    menu->addAction(action);
    return action;
}

void TMainfrm::createMenus()
{
    // Keeps the title with its "&". resolveShortcutClashes may strip the mnemonic from the visible
    // title and needs the original to put it back.
    const auto remember = [this](QMenu *menu) { m_menuTitles.insert(menu, menu->title()); };
    QMenu *sessions = menuBar()->addMenu("&Sessions");
    sessions->setObjectName("Sessions1");
    remember(sessions);
    for (const ToolEntry &entry : tools()) {
        QAction *item = addAction(sessions, entry.menuItem, entry.menuCaption, entry.shortcut, entry.menuHint);
        // Asked once, here: a tool registered after the window is built would leave this item
        // grey.
        item->setEnabled(ToolRegistry::isRegistered(entry.tool));
        const Tool tool = entry.tool;
        connect(item, &QAction::triggered, this, [this, tool] { openTool(tool); });
    }
    sessions->addSeparator();
    connect(addAction(sessions, "Closeactivesession1", "&Close Active Window", QKeySequence(Qt::Key_F10)),
            &QAction::triggered, this, &TMainfrm::Closeactivesession1Click);
    connect(addAction(sessions, "CloseAll1", "Close All the Windows", QKeySequence(Qt::CTRL | Qt::Key_X)),
            &QAction::triggered, this, &TMainfrm::CloseAll1Click);
    sessions->addSeparator();
    connect(addAction(sessions, "Exit1", "E&xit", {}, "Exit Corvane FTP Suite"), &QAction::triggered, this,
            &TMainfrm::Exit1Click);

    m_windowsMenu = menuBar()->addMenu("Wind&ows");
    m_windowsMenu->setObjectName("Windows1");
    remember(m_windowsMenu);
    connect(addAction(m_windowsMenu, "TileWindows1", "&Tile Windows", {}, "Tile windows"), &QAction::triggered,
            this, &TMainfrm::TileWindows1Click);
    connect(addAction(m_windowsMenu, "Cascade1", "&Strip Windows", {}, "Strip windows"), &QAction::triggered,
            this, &TMainfrm::Cascade1Click);
    connect(addAction(m_windowsMenu, "Cascade2", "&Cascade", {}, "Cascade"), &QAction::triggered, this,
            &TMainfrm::Cascade2Click);
    connect(addAction(m_windowsMenu, "Arrangeicons1", "&Arrange Icons", {}, "Arrange icons"), &QAction::triggered,
            this, &TMainfrm::Arrangeicons1Click);
    // Marks where the list of open windows starts. Windows1Click removes whatever follows it, so
    // fixed items of this menu belong before it.
    m_windowsSeparator = m_windowsMenu->addSeparator();
    m_windowsSeparator->setObjectName("N5");
    m_windowsSeparator->setVisible(false);
    // The window list is rebuilt each time the menu opens, so titles and closed windows need no
    // tracking in between.
    connect(m_windowsMenu, &QMenu::aboutToShow, this, &TMainfrm::Windows1Click);

    QMenu *info = menuBar()->addMenu("I&nfo");
    info->setObjectName("Info1");
    remember(info);
    connect(addAction(info, "MyIPAddress1", "My IP Address"), &QAction::triggered, this, &TMainfrm::MyIPAddress1Click);
    connect(addAction(info, "MyHostName1", "My Host Name"), &QAction::triggered, this, &TMainfrm::MyHostName1Click);
    connect(addAction(info, "WindowsIPConfiguration1", "Windows IP Configuration"), &QAction::triggered, this,
            &TMainfrm::WindowsIPConfiguration1Click);

    QMenu *help = menuBar()->addMenu("&Help");
    help->setObjectName("Help1");
    remember(help);
    connect(addAction(help, "Contents1", "&Contents", QKeySequence(Qt::Key_F1), "Show the contents of the help file"),
            &QAction::triggered, this, &TMainfrm::Contents1Click);
    connect(addAction(help, "About1", "&About..."), &QAction::triggered, this, &TMainfrm::About1Click);
    help->addSeparator()->setObjectName("N2");
    connect(addAction(help, "CorvaneFTPWebsite1", "Visit Corvane FTP Suite &Website", {},
                      "Visit Corvane FTP Suite Website and download the last version"),
            &QAction::triggered, this, &TMainfrm::CorvaneFTPWebsite1Click);
    connect(addAction(help, "SendEmailtoauthor1", "Send &E-mail to Author", {}, "Send me an e-mail"),
            &QAction::triggered, this, &TMainfrm::SendEmailtoauthor1Click);
}

namespace {

// Makes one flat button with its caption under the icon. The size is set last because the size
// hint depends on the caption, icon, button style and style sheet given before it. With a width of
// 50, a hint of 63 gives 63 pixels and a hint of 41 gives 50; the height stays 48.
QToolButton *makeSpeedButton(QWidget *parent, const QString &objectName, const QString &caption,
                             const QString &hint, int width, const QIcon &glyph)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setIcon(glyph);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Navy captions, grey while the tool is not available.
    button->setStyleSheet("QToolButton { color: navy; font-size: 8pt; } QToolButton:disabled { color: gray; }");
    // At least the designed width; wider where this desktop's font needs it for the caption.
    button->setFixedSize(std::max(width, button->sizeHint().width()), 48);
    return button;
}

} // namespace

void TMainfrm::createToolBar()
{
    QToolBar *controlBar = addToolBar("ControlBar1");
    controlBar->setObjectName("ControlBar1");
    controlBar->setMovable(false);
    controlBar->setFloatable(false);
    // QMainWindow offers this action in its context menu to hide a tool bar; disabled, it leaves
    // the user no way to lose the buttons there.
    controlBar->toggleViewAction()->setEnabled(false);

    auto *speedPanel = new QWidget(controlBar);
    speedPanel->setObjectName("SpeedPanel");
    auto *speedLayout = new QHBoxLayout(speedPanel);
    speedLayout->setContentsMargins(0, 0, 0, 0);
    speedLayout->setSpacing(0);
    for (const ToolEntry &entry : tools()) {
        QToolButton *button = makeSpeedButton(speedPanel, entry.button, entry.buttonCaption, entry.buttonHint,
                                              entry.buttonWidth, style()->standardIcon(entry.glyph));
        button->setEnabled(ToolRegistry::isRegistered(entry.tool));
        const Tool tool = entry.tool;
        connect(button, &QToolButton::clicked, this, [this, tool] { openTool(tool); });
        speedLayout->addWidget(button);
    }
    controlBar->addWidget(speedPanel);

    // The help panel sits 13 pixels right of the tool buttons.
    auto *gap = new QWidget(controlBar);
    gap->setFixedWidth(13);
    controlBar->addWidget(gap);

    auto *helpPanel = new QWidget(controlBar);
    helpPanel->setObjectName("HelpPanel");
    auto *helpLayout = new QHBoxLayout(helpPanel);
    helpLayout->setContentsMargins(0, 0, 0, 0);
    helpLayout->setSpacing(0);
    QToolButton *helpButton = makeSpeedButton(helpPanel, "HelpSB", "Help", "Do you need help?", 50,
                                              style()->standardIcon(QStyle::SP_DialogHelpButton));
    connect(helpButton, &QToolButton::clicked, this, &TMainfrm::Contents1Click);
    QToolButton *upgradeButton =
        makeSpeedButton(helpPanel, "UpgradeSB", "Upgrade",
                        "Click here do download the last version of Corvane FTP Suite from Internet", 50,
                        style()->standardIcon(QStyle::SP_BrowserReload));
    connect(upgradeButton, &QToolButton::clicked, this, &TMainfrm::CorvaneFTPWebsite1Click);
    helpLayout->addWidget(helpButton);
    helpLayout->addWidget(upgradeButton);
    controlBar->addWidget(helpPanel);
}

// Builds the menu in every case but the icon only where the desktop has a system tray. Without one
// the menu simply has no icon to open it from.
void TMainfrm::createTrayMenu()
{
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName("menutrayicon");
    QAction *openItem = m_trayMenu->addAction("&Open Corvane FTP Suite");
    openItem->setObjectName("OpenCorvaneFTP1");
    connect(openItem, &QAction::triggered, this, &TMainfrm::OpenCorvaneFTP1Click);
    // The tray menu has its own order, not the tool bar's.
    for (Tool tool : {Tool::FTP, Tool::Telnet, Tool::Finger, Tool::Ping, Tool::DNS, Tool::Whois}) {
        // The iterator is used without a check against cend(), so each tool in the list above
        // needs a row in tools(), and one whose tray name and caption are not null.
        const auto entry = std::find_if(tools().cbegin(), tools().cend(),
                                        [tool](const ToolEntry &e) { return e.tool == tool; });
        QAction *item = m_trayMenu->addAction(entry->trayCaption);
        item->setObjectName(entry->trayItem);
        item->setEnabled(ToolRegistry::isRegistered(tool));
        connect(item, &QAction::triggered, this, [this, tool] {
            // The main window may be minimised or behind others when the tray is used, so it comes
            // forward before the tool opens inside it.
            OpenCorvaneFTP1Click();
            openTool(tool);
        });
    }
    m_trayMenu->addSeparator();
    QAction *exitItem = m_trayMenu->addAction("E&xit Corvane FTP Suite");
    exitItem->setObjectName("ExitCorvaneFTP1");
    connect(exitItem, &QAction::triggered, this, &TMainfrm::Exit1Click);

    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // Without an icon the tray entry would stay invisible.
    const QIcon icon = windowIcon().isNull() ? style()->standardIcon(QStyle::SP_DriveNetIcon) : windowIcon();
    m_trayIcon = new QSystemTrayIcon(icon, this);
    m_trayIcon->setObjectName("RxTrayIcon1");
    m_trayIcon->setContextMenu(m_trayMenu);
    m_trayIcon->show();
}

// Connected to statusTextChanged of each tool window, active or not: the text set last stays,
// whichever window it came from.
void TMainfrm::setStatusText(const QString &text)
{
    m_panel0->setText(text);
}

QString TMainfrm::statusText() const
{
    return m_panel0->text();
}

namespace {

// A tool window that keeps one size (Telnet, DNS, TFTP server) says so the Qt way: its minimum and
// maximum sizes are equal.
bool hasFixedSize(const QMdiSubWindow *sub)
{
    // An ordinary widget has a minimum of 0x0 and a very large maximum, so the two differ; a
    // window with both at 400x300 counts as fixed. Both dimensions have to match, and a child
    // window without a widget counts as not fixed.
    const QWidget *window = sub->widget();
    return window && window->minimumSize() == window->maximumSize();
}

} // namespace

// Wraps a tool's widget in a child window, connects its signals, shows it and gives it the focus.
// The returned child window is destroyed when it closes, so a caller that keeps it for longer
// needs a QPointer.
QMdiSubWindow *TMainfrm::showToolWindow(QWidget *window)
{
    auto *sub = new QMdiSubWindow;
    // Closing destroys the child instead of hiding it. childWindows() therefore lists no closed
    // leftovers, and exitWhenChildrenHaveGone can wait for the destroyed signal.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // Connected before the work area's own handler, which maximises the window being activated when
    // another one was maximised, and restores that one. A fixed-size window cannot fill the area (it
    // would float in grey without its title bar), so it opens at its size over the maximised ones.
    connect(sub, &QMdiSubWindow::aboutToActivate, this, [this, sub] {
        // Set anew at each activation, true for a fixed-size child and false for the others, so
        // the option never lingers from the child activated before.
        m_mdiArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, hasFixedSize(sub));
    });
    sub->setWidget(window);
    m_mdiArea->addSubWindow(sub);
    // A widget that is not a ToolWindow still opens; it just has no link to the status panel or
    // the about box.
    if (auto *tool = qobject_cast<ToolWindow *>(window)) {
        connect(tool, &ToolWindow::statusTextChanged, this, &TMainfrm::setStatusText);
        connect(tool, &ToolWindow::aboutRequested, this, [](QWidget *owner) {
            TAboutfrm about(owner);
            about.exec();
        });
    }
    window->show();
    if (hasFixedSize(sub)) {
        // The maximise button is left out, as the content could not grow with the frame. Changing
        // window flags hides a widget in Qt, so sub->show() has to come after this.
        sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        sub->layout()->setSizeConstraint(QLayout::SetFixedSize); // and follows the window's own size
    }
    sub->show();
    // Keys go to the new window, so its own shortcuts work before the user clicks into it.
    window->setFocus(Qt::ActiveWindowFocusReason);
    return sub;
}

// Opens nothing when the registry returns null for the tool.
void TMainfrm::openTool(Tool tool)
{
    if (QWidget *window = ToolRegistry::create(tool, this))
        showToolWindow(window);
}

bool TMainfrm::event(QEvent *event)
{
    // Both this path and the deferred one below may run for the same start; m_firstActivation lets
    // only the first through. The returned task is dropped on purpose of neither call needing its
    // end: a QCoro task starts at once and carries on from the event loop.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    // A desktop without a window manager never activates the window: showing it counts then.
    if (event->type() == QEvent::Show)
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    return QMainWindow::event(event);
}

QCoro::Task<> TMainfrm::FormActivate()
{
    if (!m_firstActivation)
        co_return;
    // Cleared before the first co_await. The window can be activated again while a quick connect
    // is under way, for instance when a dialog closes, and a flag still set would open the same
    // addresses a second time.
    m_firstActivation = false;
    // Without the FTP tool the command line addresses are ignored, as no other tool takes them.
    if (!ToolRegistry::isRegistered(Tool::FTP))
        co_return;
    // One window per argument, in order; each quick connect returns when its dialog and its
    // connection attempt are over, so the next window opens only then.
    for (const QString &argument : m_commandLine) {
        if (m_exiting)
            break; // the user left the program while an earlier address was being connected
        QWidget *window = ToolRegistry::create(Tool::FTP, this);
        if (!window)
            continue;
        showToolWindow(window);
        co_await ToolRegistry::quickConnect(window, argument);
    }
}

void TMainfrm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainfrm::FormResize()
{
    // Two thirds of the outer width, frame included. Multiplying first keeps the rounding small:
    // 800 gives 1600 / 3 = 533, while 800 / 3 * 2 would give 532.
    m_panel0->setFixedWidth(frameGeometry().width() * 2 / 3);
}

// Lists the children front to back, minimised ones included. Qt's stacking order starts at the
// bottom, hence the reverse walk: with C above B above A, Qt gives A, B, C and this returns C, B,
// A.
QList<QMdiSubWindow *> TMainfrm::childWindows() const
{
    QList<QMdiSubWindow *> front;
    const QList<QMdiSubWindow *> stacking = m_mdiArea->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stacking.crbegin(); it != stacking.crend(); ++it)
        front << *it;
    return front;
}

// Lays out the visible children that are not minimised. Creation order keeps each window's cell
// the same from one call to the next, whichever window is in front.
void TMainfrm::tile(MdiArranger::TileMode mode)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized() && sub->isVisible())
            windows << sub;
    }
    // Child windows are placed in the viewport's coordinates, so its rectangle is the area to
    // divide.
    const QRect area = m_mdiArea->viewport()->rect();
    // One rectangle per window kept above, matched by index. Minimised windows were filtered out
    // beforehand, so they leave no empty cells.
    const QList<QRect> rects = MdiArranger::tile(area, windows.size(), mode);
    QList<QMdiSubWindow *> fixed;
    for (int i = 0; i < windows.size(); ++i) {
        // Takes a maximised window out of that state first, so that the geometry below applies to
        // its normal state.
        windows[i]->showNormal();
        // A fixed-size window keeps its size (and its frame) in its cell.
        if (hasFixedSize(windows[i]))
            fixed << windows[i];
        windows[i]->setGeometry(hasFixedSize(windows[i]) ? MdiArranger::keepSize(rects[i], windows[i]->size(), area)
                                                         : rects[i]);
    }
    // One taller than its cell reaches into the cell above: on top, its title bar and close button show.
    for (QMdiSubWindow *window : fixed)
        window->raise();
}

void TMainfrm::TileWindows1Click()
{
    tile(MdiArranger::TileMode::Horizontal);
}

// Despite its name this serves "Strip Windows", tiling side by side; the real cascade is
// Cascade2Click.
void TMainfrm::Cascade1Click()
{
    tile(MdiArranger::TileMode::Vertical);
}

void TMainfrm::Cascade2Click()
{
    m_mdiArea->cascadeSubWindows();
}

void TMainfrm::Arrangeicons1Click()
{
    QList<QMdiSubWindow *> icons;
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->isMinimized())
            icons << sub;
    }
    // Also guards icons.first() below, which needs a list that is not empty.
    if (icons.isEmpty())
        return;
    // The size of the first minimised window stands for all of them, so the row spacing relies on
    // their being alike.
    const QList<QRect> rects = MdiArranger::arrangeIcons(m_mdiArea->viewport()->rect(), icons.size(),
                                                         icons.first()->size());
    for (int i = 0; i < icons.size(); ++i)
        icons[i]->move(rects[i].topLeft());
}

void TMainfrm::Windows1Click()
{
    const QList<QAction *> items = m_windowsMenu->actions();
    // The list is a copy, so removing actions does not shift the indexes. The four fixed items are
    // 0 to 3 and the separator is 4, so removal starts at 5. removeAction only detaches an action,
    // which is why each one is deleted as well.
    for (int i = items.indexOf(m_windowsSeparator) + 1; i < items.size(); ++i) {
        m_windowsMenu->removeAction(items[i]);
        items[i]->deleteLater();
    }
    const QList<QMdiSubWindow *> children = childWindows();
    if (children.isEmpty())
        return;
    m_windowsSeparator->setVisible(true);
    // Runs from the back of the stack to the front. With three windows, i = 2 gives the rearmost
    // the number 0 and i = 0 gives the front one the number 2.
    for (int i = children.size() - 1; i >= 0; --i) {
        QString caption = children[i]->windowTitle();
        // A single "&" in a window title would be taken for a mnemonic and vanish from the item;
        // doubled, it is shown as one.
        caption.replace("&", "&&");
        QAction *item = m_windowsMenu->addAction(QString("&%1 %2").arg(children.size() - 1 - i).arg(caption));
        // Bound to the window itself: an index would point elsewhere once a window closes.
        QPointer<QMdiSubWindow> child = children[i];
        connect(item, &QAction::triggered, this, [this, child] {
            if (child)
                m_mdiArea->setActiveSubWindow(child);
        });
    }
}

void TMainfrm::Closeactivesession1Click()
{
    // Null when no child is active, and F10 then does nothing. The child may also refuse to close.
    if (QMdiSubWindow *active = m_mdiArea->activeSubWindow())
        active->close();
}

void TMainfrm::CloseAll1Click()
{
    // Guarded pointers, because a child may be destroyed before its turn comes; it then reads as
    // null and is skipped.
    QList<QPointer<QMdiSubWindow>> children;
    for (QMdiSubWindow *sub : childWindows())
        children << sub;
    // Starts at the rearmost window, so the front one is closed last. A child that refuses does
    // not stop the others from being asked.
    for (int i = children.size() - 1; i >= 0; --i) {
        if (children[i])
            children[i]->close();
    }
}

void TMainfrm::Exit1Click()
{
    close();
}

void TMainfrm::OpenCorvaneFTP1Click()
{
    showNormal();
    raise();
    activateWindow();
}

QCoro::Task<> TMainfrm::MyIPAddress1Click()
{
    // Suspends here without blocking the window, which stays usable until the lookup ends. The
    // result then has three outcomes: an address is shown, an error with a text is reported, and
    // an error with an empty text passes silently.
    const Result<std::uint32_t> address = co_await IpMisc::LocalAddress(*m_waiter);
    if (address)
        Desktop::instance().notice(this, IpMisc::dottedAddress(*address.value));
    else if (!address.error.isEmpty())
        Desktop::instance().notice(this, "My IP address is not known. " + address.error);
}

QCoro::Task<> TMainfrm::MyHostName1Click()
{
    const QString name = co_await IpMisc::LocalHostName(*m_waiter);
    Desktop::instance().notice(this, name);
}

void TMainfrm::WindowsIPConfiguration1Click()
{
    const QStringList interfaces = IpMisc::InterfaceAddresses();
    Desktop::instance().notice(this, interfaces.isEmpty() ? QString("No network interface has an IPv4 address.")
                                                          : interfaces.join('\n'));
}

void TMainfrm::Contents1Click()
{
    Desktop::instance().help(this, "corvaneftp.hlp");
}

void TMainfrm::About1Click()
{
    TAboutfrm about(this);
    about.exec();
}

void TMainfrm::CorvaneFTPWebsite1Click()
{
    Desktop::instance().openUrl(webPage());
}

void TMainfrm::SendEmailtoauthor1Click()
{
    Desktop::instance().openUrl("mailto:" + QString::fromUtf8(BuildInfo::MAIL_ADDRESS));
}

// The first pass refuses the close, asks the children front to back, then the user, and tells the
// children to finish. The second pass comes from exitWhenChildrenHaveGone with m_exiting set and
// really leaves.
void TMainfrm::closeEvent(QCloseEvent *event)
{
    if (m_exiting) {
        // Every child has gone, or is still finishing its own close: leave now.
        event->accept();
        // The result is not looked at: a file that is absent or cannot be removed does not hold up
        // the exit.
        QFile::remove(ProgramFolder::filePath("copy.dat"));
        // Makes app.exec() in main() return 0, after which the upload form is shut down and the
        // sockets are stopped.
        QCoreApplication::exit(0);
        return;
    }
    // Refused up front, so each early return below leaves the program running.
    event->ignore();
    // First every child only answers; nothing is sent, cancelled or cleaned up before the user said Yes.
    QList<QPointer<QWidget>> participants;
    for (QMdiSubWindow *sub : childWindows()) {
        // A child whose widget is not an ExitParticipant is neither asked nor told to close. A
        // null widget ends up here too, as the cast of a null pointer gives null.
        auto *participant = dynamic_cast<ExitParticipant *>(sub->widget());
        if (!participant)
            continue;
        // One refusal ends the attempt. The children asked before it have only answered, so there
        // is nothing to undo for them.
        if (!participant->askToClose())
            return;
        participants << sub->widget();
    }
    if (!Desktop::instance().question(this, QUESTION_TITLE, "Are you sure that you want to exit?"))
        return;
    // Set before the children are told, so that a close() arriving while they finish takes the
    // short way out instead of asking again. FormActivate reads it too, to stop opening windows
    // for the remaining addresses.
    m_exiting = true;
    for (const QPointer<QWidget> &window : participants) {
        // A window destroyed while the question was open reads as null here and is passed over.
        if (auto *participant = dynamic_cast<ExitParticipant *>(window.data()))
            participant->closeAgreed();
    }
    exitWhenChildrenHaveGone();
}

// The children close on their own time (a QUIT may be under way); the program leaves once they have,
// or after a bound, whichever comes first. Always from the event loop: this runs inside closeEvent.
void TMainfrm::exitWhenChildrenHaveGone()
{
    constexpr int EXIT_BOUND_MS = 10000;
    const auto leaveWhenEmpty = [this] {
        if (childWindows().isEmpty())
            close();
    };
    // Covers the case where no child is left already, as no destroyed signal would then come to
    // trigger the check.
    QTimer::singleShot(0, this, leaveWhenEmpty);
    // The signal comes while the child is still being torn down, so the count waits for the next
    // turn of the event loop. With children ending after 1 and 3 seconds, the first check finds
    // one left and the second closes the program.
    for (QMdiSubWindow *sub : childWindows())
        connect(sub, &QObject::destroyed, this, [this, leaveWhenEmpty] { QTimer::singleShot(0, this, leaveWhenEmpty); });
    // Closes without looking at the children: if one is still open after 10 seconds, the program
    // leaves all the same, since m_exiting makes closeEvent accept.
    QTimer::singleShot(EXIT_BOUND_MS, this, &TMainfrm::close);
}

// Works out the active child's keys from scratch and then sets each menu shortcut and title from
// its stored original. Nothing depends on the previous pass, so a key given up comes back once the
// child no longer claims it.
void TMainfrm::resolveShortcutClashes()
{
    // A menu shortcut of the main window that the active child window also binds would make the key
    // ambiguous (Qt then fires neither): the child's own key wins while it can fire, that is while
    // the focus is inside the child for its window-local keys. Elsewhere the menu's key works.
    QList<QKeySequence> childKeys;
    if (QMdiSubWindow *active = m_mdiArea->activeSubWindow()) {
        if (QWidget *child = active->widget()) {
            const QWidget *focus = QApplication::focusWidget();
            const bool focusInside = focus && (focus == child || child->isAncestorOf(focus));
            for (QAction *action : child->findChildren<QAction *>()) {
                const Qt::ShortcutContext context = action->shortcutContext();
                // These two contexts need the focus in or under the action's widget. Actions with
                // a wider context can fire wherever the focus is in the window, so their keys
                // count even when it is outside the child.
                const bool local = context == Qt::WidgetWithChildrenShortcut || context == Qt::WidgetShortcut;
                if (focusInside || !local)
                    childKeys << action->shortcuts();
            }
        }
    }
    // For example, a child with a window-local Alt+F takes that key from "&FTP Session" while the
    // focus is inside it; when the focus moves out, the stored Alt+F is set again.
    for (auto it = m_ownShortcuts.cbegin(); it != m_ownShortcuts.cend(); ++it)
        it.key()->setShortcut(childKeys.contains(it.value()) ? QKeySequence() : it.value());
    // The menu bar's own Alt keys give way the same way: the title loses its mnemonic meanwhile.
    for (auto it = m_menuTitles.cbegin(); it != m_menuTitles.cend(); ++it) {
        QString title = it.value();
        // The mnemonic of "&Help" is Alt+H. If the child binds Alt+H, the title becomes "Help" and
        // the menu bar no longer reacts to the key.
        if (childKeys.contains(QKeySequence::mnemonic(title)))
            title.remove('&');
        // This runs at every focus move, so titles that stay the same are not set again and the
        // menu bar is left alone.
        if (it.key()->title() != title)
            it.key()->setTitle(title);
    }
}
