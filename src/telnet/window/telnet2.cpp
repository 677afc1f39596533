/*
 * Runs a Telnet session in a window, joining keyboard, terminal model, connection and settings.
 * Received blocks enter at LlegirTot(), which feeds m_terminal, sends its replies and asks pbox to
 * repaint; keys go through terminalKey() to send(). Quick connection, site manager and recent
 * hosts all lead to ConnectaAServidor(), and sessions end in sessionEnded(). The session methods
 * are coroutines that can outlast a user's wish to close, so they test wait.closing() and the
 * connection after waiting. FPort, FLocalEcho and FClearScreen come from the settings until a
 * connection overrides the first two.
 */
#include "telnet2.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Desktop.h"
#include "FtpSettings.h"
#include "ProgramFolder.h"
#include "RecentHosts.h"
#include "RecentHostsMenu.h"
#include "TOptionsTelnetfrm.h"
#include "TQuickTelnetfrm.h"
#include "TelnetConnection.h"
#include "TelnetKeys.h"
#include "TelnetSettings.h"
#include "TerminalView.h"
#include "telnetsiteman.h"

namespace {

const QString CAPTION = "Corvane FTP Suite - Telnet";
const QString NOT_CONNECTED = "Not Connected.";
const QString NOT_CONNECTED_ENDED = "Not Connected...";
const QString CLOSED = "The connection with the Host has been closed.";
const QString NO_LOGIN_PROMPT = "No login prompt from the host: log in by hand.";
const QString NO_PASSWORD_PROMPT = "No password prompt: the password was not sent.";

QFont terminalFont(const TelnetSettings &settings)
{
    QFont font(settings.terminalFontName, settings.terminalFontSize);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    // "Fixedsys" is a Windows font: where the name gives no fixed-pitch face, the system's own
    // fixed font takes its place, so the cells stay in columns.
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The system font comes with a size of its own, so the configured one is applied again.
        font.setPointSize(settings.terminalFontSize);
    }
    return font;
}

} // namespace

// The order matters: LlegirConfiguracio() uses pbox and Panel1, and HabilitarBotons() uses the
// actions and the recent hosts menu, so the widgets, buildActions() and buildMenus() come before
// both.
TTelnet2frm::TTelnet2frm(QWidget *parent)
    : ToolWindow(parent, "TelnetHelp.hlp"), m_connection(std::make_unique<TelnetConnection>()),
      m_loginPrompt(m_terminal.screen())
{
    setObjectName("Telnet2frm");
    // Qt deletes the window when it closes, so it has to be created with new, as the tool's
    // factory does.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(CAPTION);

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setAutoFillBackground(true);
    pbox = new TerminalView(m_terminal.screen(), Panel1);
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    panelLayout->addWidget(pbox);
    setCentralWidget(Panel1);
    pbox->setKeyHandler([this](QKeyEvent *event) {
        return terminalKey(event->key(), event->modifiers(), event->text());
    });

    StatusPanel0 = new QLabel(NOT_CONNECTED, this);
    StatusPanel0->setObjectName("StatusPanel0");
    StatusPanel0->setMinimumWidth(200);
    statusBar()->setObjectName("StatusBar1");
    statusBar()->addWidget(StatusPanel0);
    StatusPanel1 = new QLabel(this);
    StatusPanel1->setObjectName("StatusPanel1");
    statusBar()->addWidget(StatusPanel1, 1);

    buildActions();
    buildMenus();

    // The writer stays installed for good; writeLog() drops the lines while no log is open.
    m_terminal.screen().setLogWriter([this](const QByteArray &line) { writeLog(line); });
    // ConnectaAServidor() sets m_host before it calls open(), so the caption names the host of
    // this attempt.
    connect(m_connection.get(), &TelnetConnection::connecting, this, [this] {
        StatusPanel0->setText("Connected...");
        setWindowTitle(CAPTION + " : " + m_host);
    });
    connect(m_connection.get(), &TelnetConnection::received, this, &TTelnet2frm::LlegirTot);
    // Here the session is ended first, so status and caption are already reset when the message is
    // asked for.
    connect(m_connection.get(), &TelnetConnection::peerClosed, this, [this] {
        sessionEnded(NOT_CONNECTED);
        beeps();
        Desktop::instance().message(this, Desktop::applicationTitle(), CLOSED);
    });
    // The signal's number is not used: the user reads the same text as when the peer closes, but
    // without a beep.
    connect(m_connection.get(), &TelnetConnection::broken, this, [this](int) {
        Desktop::instance().message(this, Desktop::applicationTitle(), CLOSED);
        sessionEnded(NOT_CONNECTED_ENDED);
    });

    LlegirConfiguracio(); // FormCreate
    HabilitarBotons();
    // The layout now holds the window at its size hint, so the fixed size that FormResize() gives
    // pbox decides the size of the whole window.
    layout()->setSizeConstraint(QLayout::SetFixedSize); // the window keeps its screen's size
    FormResize();
    pbox->setFocus();
}

// Defined here because destroying the unique_ptr needs the complete TelnetConnection type, which
// this file includes.
TTelnet2frm::~TTelnet2frm() = default;

// --- building ----------------------------------------------------------------------------------------

void TTelnet2frm::buildActions()
{
    // A handler may be a coroutine: it runs on by itself once started.
    auto make = [this](const char *name, const QString &text, const QString &hint, QKeySequence key,
                       QStyle::StandardPixmap icon, auto handler) {
        auto *action = new QAction(style()->standardIcon(icon), text, this);
        action->setObjectName(name);
        // Without a hint the caption serves as tool tip, less its mnemonic mark: "Copy Current
        // &Line" gives "Copy Current Line".
        action->setToolTip(hint.isEmpty() ? QString(text).remove('&') : hint);
        action->setStatusTip(action->toolTip());
        if (!key.isEmpty())
            action->setShortcut(key);
        // The key works only while the focus is in this window or its children, and needs the
        // addAction() below to be tied to the window. An enabled action takes its key before the
        // terminal sees it; when it is disabled, as Ctrl+S is during a session, the key reaches
        // pbox and can go to the host.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };
    ConnectarAServidorSB = make("ConnectarAServidorSB", "Telnet &Site Manager", "Connect to a Telnet Server (Site Manager)",
                                QKeySequence("Ctrl+S"), QStyle::SP_DirHomeIcon, &TTelnet2frm::ConnectarAServidorSBClick);
    QuickSB = make("QuickSB", "&Quick connection", "Quick Connection", QKeySequence("Ctrl+Q"),
                   QStyle::SP_MediaPlay, &TTelnet2frm::QuickSBClick);
    // Ctrl+L belongs to Logout; Copy Current Line has no key of its own.
    QuitSB = make("QuitSB", "&Logout", "Logout (QUIT)", QKeySequence("Ctrl+L"), QStyle::SP_MediaStop,
                  &TTelnet2frm::QuitSBClick);
    PropietatsSB = make("PropietatsSB", "&Options", "Telnet Options", QKeySequence("Ctrl+O"),
                        QStyle::SP_FileDialogDetailedView, &TTelnet2frm::PropietatsSBClick);
    CopySB = make("CopySB", "&Copy", "Copy", QKeySequence("Ctrl+K"), QStyle::SP_FileDialogContentsView,
                  &TTelnet2frm::CopySBClick);
    CopyCurrentLine1 = make("CopyCurrentLine1", "Copy Current &Line", QString(), QKeySequence(),
                            QStyle::SP_FileIcon, &TTelnet2frm::CopyCurrentLine1Click);
    PAsteSB = make("PAsteSB", "&Paste", "Paste", QKeySequence("Ctrl+P"), QStyle::SP_DialogApplyButton,
                   &TTelnet2frm::PAsteSBClick);
    EraseLineEL1 = make("EraseLineEL1", "Erase Line [E&L]", QString(), QKeySequence("Ctrl+Y"),
                        QStyle::SP_LineEditClearButton, &TTelnet2frm::EraseLineEL1Click);
    PrintScreenSB = make("PrintScreenSB", "P&rint Screen", "Print Screen", QKeySequence("Ctrl+R"),
                         QStyle::SP_ComputerIcon, &TTelnet2frm::PrintScreenSBClick);
    SaveScreentoFile2 = make("SaveScreentoFile2", "Save Screen to &File", QString(), QKeySequence("Ctrl+F"),
                             QStyle::SP_DialogSaveButton, &TTelnet2frm::SaveScreentoFile2Click);
    OpenLogFile1 = make("OpenLogFile1", "Open &Log File", QString(), QKeySequence(), QStyle::SP_FileIcon,
                        &TTelnet2frm::OpenLogFile1Click);
    CloseLogFile1 = make("CloseLogFile1", "&Close Log File", QString(), QKeySequence(), QStyle::SP_FileIcon,
                         &TTelnet2frm::CloseLogFile1Click);

    PanelBotons = new QToolBar("PanelBotons", this);
    PanelBotons->setObjectName("PanelBotons");
    PanelBotons->setMovable(false);
    PanelBotons->setFloatable(false);
    for (QAction *action : {ConnectarAServidorSB, QuickSB, QuitSB, PropietatsSB, CopySB, PAsteSB, PrintScreenSB}) {
        PanelBotons->addAction(action);
        // The toolbar makes the button in addAction(), so widgetForAction() has a widget to name
        // only after that call.
        PanelBotons->widgetForAction(action)->setObjectName(action->objectName());
        PanelBotons->widgetForAction(action)->setToolTip(action->toolTip());
    }
    addToolBar(PanelBotons);
}

void TTelnet2frm::buildMenus()
{
    menuBar()->setObjectName("Menu");
    TelnetMenu = menuBar()->addMenu("Telnet Session");
    TelnetMenu->setObjectName("TelnetMenu");
    TelnetMenu->addAction(ConnectarAServidorSB);
    TelnetMenu->addAction(QuickSB);
    TelnetMenu->addAction(QuitSB);
    TelnetMenu->addSeparator();
    lhv = RecentHostsMenu::create(RecentHosts::Tool::Telnet, this);
    TelnetMenu->addMenu(lhv);
    TelnetMenu->addSeparator();
    TelnetMenu->addAction(makeCloseAction());
    // State and recent hosts are refreshed each time the menu opens, so a host visited since the
    // last opening is listed. A chosen host goes to FesConnectar().
    connect(TelnetMenu, &QMenu::aboutToShow, this, [this] { // TelnetMenuPopup
        HabilitarBotons();
        RecentHostsMenu::rebuild(lhv, RecentHosts::Tool::Telnet, ConnectarAServidorSB->isEnabled(), this,
                                 [this](const QString &host) { FesConnectar(host); });
    });

    EditMenu = menuBar()->addMenu("Edit");
    EditMenu->setObjectName("EditMenu");
    EditMenu->addActions({CopySB, CopyCurrentLine1, PAsteSB});
    EditMenu->addSeparator();
    EditMenu->addAction(EraseLineEL1);

    MiscMenu = menuBar()->addMenu("Miscellaneous");
    MiscMenu->setObjectName("MiscMenu");
    MiscMenu->addAction(PropietatsSB);
    MiscMenu->addSeparator();
    MiscMenu->addActions({PrintScreenSB, SaveScreentoFile2});
    MiscMenu->addSeparator();
    MiscMenu->addActions({OpenLogFile1, CloseLogFile1});

    HelpMenu = menuBar()->addMenu("Help");
    HelpMenu->setObjectName("HelpMenu");
    HelpMenu->addAction(makeContentsAction());
    HelpMenu->addAction(makeAboutAction());
    HelpMenu->addSeparator();
    QAction *web = makeWebPageAction("&Visit Corvane FTP Suite Web Site");
    // A key already set by makeWebPageAction() is kept; Ctrl+W only fills the gap.
    if (web->shortcut().isEmpty())
        web->setShortcut(QKeySequence("Ctrl+W"));
    HelpMenu->addAction(web);

    TerminalMenu = new QMenu(this);
    TerminalMenu->setObjectName("TerminalMenu");
    // The context menu words some items apart from the window menus; its items act through (and
    // follow the enabled state of) the window's own actions, whose keys stay the only shortcuts.
    auto item = [this](QAction *source, const QString &caption) {
        // Qt shows the text after the tab in the shortcut column without registering a key, so the
        // same key is not claimed twice and does not become ambiguous.
        QAction *action = TerminalMenu->addAction(source->icon(), caption + '\t' + source->shortcut().toString());
        // enabledChanged reports later changes only, so the present state is copied once by hand.
        action->setEnabled(source->isEnabled());
        connect(source, &QAction::enabledChanged, action, &QAction::setEnabled);
        connect(action, &QAction::triggered, source, &QAction::trigger);
    };
    item(ConnectarAServidorSB, "Telnet &Site Manager");
    item(QuickSB, "&Quick Connection");
    item(QuitSB, "Log&out");
    TerminalMenu->addSeparator();
    item(CopySB, "&Copy");
    item(PAsteSB, "&Paste");
    TerminalMenu->addSeparator();
    item(SaveScreentoFile2, "Save Screen To &File");
    item(PrintScreenSB, "P&rint Screen");
    TerminalMenu->addSeparator();
    item(PropietatsSB, "&Options");
    pbox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pbox, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        HabilitarBotons();
        TerminalMenu->popup(pbox->mapToGlobal(pos));
    });
}

void TTelnet2frm::HabilitarBotons()
{
    // An attempt under way counts as busy although the connection is not open yet. QuitSB is left
    // out on purpose of this switching: Logout is also the way to stop such an attempt.
    const bool idle = !isConnected() && !m_connecting;
    ConnectarAServidorSB->setEnabled(idle);
    QuickSB->setEnabled(idle);
    lhv->setEnabled(idle);
}

// Besides the look, this resets FPort and FLocalEcho to the stored values, which discards what a
// quick connection had set. The site manager and the recent hosts rely on that and call it before
// they connect.
void TTelnet2frm::LlegirConfiguracio()
{
    const TelnetSettings settings = TelnetSettings::load();
    FPort = settings.telnetPort;
    FClearScreen = settings.clearScreen;
    FLocalEcho = settings.localEcho;
    const QColor background = FtpSettings::toColor(settings.terminalColor);
    pbox->setTerminalFont(terminalFont(settings));
    pbox->setColors(background, FtpSettings::toColor(settings.terminalFontColor));
    QPalette palette = Panel1->palette();
    // The panel's margin of 4 pixels around pbox takes the terminal's background, so no frame in
    // another colour shows.
    palette.setColor(QPalette::Window, background);
    Panel1->setPalette(palette);
}

void TTelnet2frm::FormResize()
{
    // The hint follows the font: 80 columns by 24 rows of 8 x 16 pixel cells give 640 x 384. It
    // has to be applied again after each font change.
    pbox->setFixedSize(pbox->sizeHint());
    adjustSize();
}

QString TTelnet2frm::statusText() const
{
    return StatusPanel0->text();
}

QString TTelnet2frm::loginStatusText() const
{
    return StatusPanel1->text();
}

bool TTelnet2frm::isConnected() const
{
    return m_connection->isOpen();
}

void TTelnet2frm::beeps()
{
    Desktop::instance().beep(); // the Telnet window has no sound file of its own
}

// --- session -----------------------------------------------------------------------------------------

void TTelnet2frm::resetCaption()
{
    setWindowTitle(CAPTION);
}

// Opens a connection to host on FPort, which the caller sets beforehand, and yields true only if
// it is open and was not cancelled meanwhile. The terminal and the login status are reset first,
// even when the host turns out to be blank. The host is taken by value because the coroutine may
// resume after the caller's string is gone.
QCoro::Task<bool> TTelnet2frm::ConnectaAServidor(QString host)
{
    FCancelled = false;
    m_terminal.resetForConnect();
    StatusPanel1->clear();
    pbox->screenChanged();
    if (host.trimmed().isEmpty()) {
        beeps();
        co_return false;
    }
    WaitScope wait(this);
    // Set before the wait, so that HabilitarBotons() disables the connect actions while the
    // attempt runs, and cleared straight after it, so that every later path sees the true state.
    m_connecting = true;
    HabilitarBotons();
    m_host = host;
    const TelnetConnection::Attempt attempt = co_await m_connection->open(host.trimmed(), FPort);
    m_connecting = false;
    // A window about to close gets no messages or status changes; the connection is just dropped.
    if (wait.closing()) {
        m_connection->close();
        co_return false;
    }
    // FCancelled is tested as well because sessionEnded() or cancelWaits() may have run during the
    // wait. A connection that opened all the same is then closed below and reported as not
    // connected.
    if (attempt.outcome == TelnetConnection::Outcome::Connected && !FCancelled) {
        HabilitarBotons();
        co_return true;
    }
    m_connection->close();
    // A failure with attempt.connecting set ends like a broken session, through sessionEnded().
    // Other failures and cancellations go on below, where the caption is reset, a beep sounds and
    // a message appears only if the attempt brought one.
    if (attempt.outcome == TelnetConnection::Outcome::Failed && attempt.connecting) {
        // As an error event of the session: no beep.
        Desktop::instance().message(this, Desktop::applicationTitle(), attempt.message);
        sessionEnded(NOT_CONNECTED_ENDED);
        co_return false;
    }
    resetCaption();
    if (attempt.connecting && attempt.outcome == TelnetConnection::Outcome::Cancelled)
        StatusPanel0->setText(NOT_CONNECTED_ENDED);
    HabilitarBotons();
    beeps();
    if (!attempt.message.isEmpty())
        Desktop::instance().message(this, Desktop::applicationTitle(), attempt.message);
    co_return false;
}

// The common end of a session or an attempt. FCancelled makes a pending ConnectaAServidor() give
// up, and closeAfterSending() lets queued bytes, such as the logout line, go out before the socket
// closes. Stopping m_loginPrompt releases a logIn() that still waits, and the buttons are updated
// last, once the connection has been told to close.
void TTelnet2frm::sessionEnded(const QString &status)
{
    FCancelled = true;
    m_connection->closeAfterSending();
    m_loginPrompt.stop();
    StatusPanel0->setText(status);
    resetCaption();
    if (FClearScreen) {
        m_terminal.screen().ED(TerminalScreen::Erase::All);
        pbox->screenChanged();
    }
    HabilitarBotons();
}

void TTelnet2frm::LlegirTot(const QByteArray &block)
{
    // What the terminal returns for the block is sent back to the host; an empty result is dropped
    // by send().
    send(m_terminal.receive(block));
    // One beep per block at most, so a peer sending many BELs cannot stall the desktop.
    if (m_terminal.screen().takeBells() > 0)
        beeps();
    pbox->screenChanged();
    // The prompt check comes last, when the screen it was built on already holds this block.
    m_loginPrompt.received(block);
}

// Bytes for a closed connection are dropped silently. Callers start this and do not wait for it,
// so the coroutine keeps its own copy of the bytes while the connection sends them.
QCoro::Task<> TTelnet2frm::send(QByteArray bytes)
{
    if (bytes.isEmpty() || !isConnected())
        co_return;
    WaitScope wait(this);
    co_await m_connection->send(std::move(bytes));
}

// The result tells whether the connection was made, not whether the login went through: it is true
// also when a prompt never came. The given port replaces the one from the settings, and the host
// joins the recent list only after a successful connect.
QCoro::Task<bool> TTelnet2frm::connectWithLogin(QString host, int port, bool useLogin, QString login, QString password)
{
    WaitScope wait(this);
    FPort = port;
    const bool connected = co_await ConnectaAServidor(host);
    if (!connected || wait.closing())
        co_return connected;
    RecentHosts(RecentHosts::Tool::Telnet).AfegirComAVisitat(host);
    if (useLogin)
        co_await logIn(login, password);
    co_return true;
}

// Sends login and password, each after its own prompt and each within m_loginPromptBound. After
// each wait the window may be closing, the connection gone or the prompt stopped, and then nothing
// more is sent. A timeout leaves the session open and tells the user in the status bar.
QCoro::Task<> TTelnet2frm::logIn(QString login, QString password)
{
    // Each answer waits for its own prompt: a banner or the host's echo of the login is none.
    WaitScope wait(this);
    LoginPrompt::Outcome prompt = co_await m_loginPrompt.wait(LoginPrompt::Kind::Login, m_loginPromptBound);
    if (wait.closing() || !isConnected() || prompt == LoginPrompt::Outcome::Stopped)
        co_return;
    if (prompt == LoginPrompt::Outcome::TimedOut) {
        StatusPanel1->setText(NO_LOGIN_PROMPT);
        co_return;
    }
    send(TelnetKeys::dataBytes(login) + "\r\n");
    // The prompt watcher is told what was sent, so that it can tell the host's echo of the login
    // from a password prompt.
    m_loginPrompt.loginSent(login.toLatin1());
    prompt = co_await m_loginPrompt.wait(LoginPrompt::Kind::Password, m_loginPromptBound);
    if (wait.closing() || !isConnected() || prompt == LoginPrompt::Outcome::Stopped)
        co_return;
    // Without a prompt the password is held back: sent blindly, it could land where the host shows
    // it as plain text.
    if (prompt == LoginPrompt::Outcome::TimedOut) {
        StatusPanel1->setText(NO_PASSWORD_PROMPT);
        co_return;
    }
    send(TelnetKeys::dataBytes(password) + "\r\n");
}

QCoro::Task<> TTelnet2frm::QuickSBClick()
{
    // A second start while connected or waiting is ignored, since there is one connection per
    // window.
    if (isConnected() || isWaiting())
        co_return;
    WaitScope wait(this);
    QuickAnswer answer;
    bool ok = false;
    // If m_quickScript is set, it supplies the answer in place of the dialog.
    if (m_quickScript) {
        ok = m_quickScript(&answer);
    } else {
        TQuickTelnetfrm quick(this);
        ok = quick.exec() == QDialog::Accepted;
        answer.host = quick.host();
        answer.port = quick.port();
        answer.localEcho = quick.localEcho();
    }
    if (!ok || wait.closing())
        co_return;
    // Taken over only after OK, so a cancelled dialog leaves port and echo as they were. They hold
    // until LlegirConfiguracio() runs again.
    FPort = answer.port;
    FLocalEcho = answer.localEcho;
    const bool connected = co_await ConnectaAServidor(answer.host);
    if (connected && !wait.closing())
        RecentHosts(RecentHosts::Tool::Telnet).AfegirComAVisitat(answer.host.trimmed());
}

QCoro::Task<> TTelnet2frm::ConnectarAServidorSBClick()
{
    if (isConnected() || isWaiting())
        co_return;
    WaitScope wait(this);
    LlegirConfiguracio();
    QString host, login, password;
    int port = FPort;
    bool useLogin = false;
    {
        // The inner block destroys the dialog before the connect starts; what is needed from it is
        // copied out first.
        TTelnetSitefrm sites(this);
        sites.exec();
        if (!sites.connectRequested() || wait.closing())
            co_return;
        host = sites.address();
        port = sites.port();
        // Only login type 0 makes connectWithLogin() answer the prompts; with others the user logs
        // in by hand.
        useLogin = sites.loginType() == 0;
        login = sites.login();
        password = sites.password();
    }
    co_await connectWithLogin(host, port, useLogin, login, password);
}

QCoro::Task<> TTelnet2frm::FesConnectar(QString host)
{
    if (isConnected() || isWaiting())
        co_return;
    WaitScope wait(this);
    // The recent list gives a host name only, so port and echo come from the settings.
    LlegirConfiguracio();
    co_await ConnectaAServidor(host); // already in the list: not added again
}

// With a session open, the logout line is handed over before sessionEnded() asks for the close;
// the other way round, send() could find the connection shut and drop it. During an attempt, the
// cancel makes ConnectaAServidor() return false.
void TTelnet2frm::QuitSBClick()
{
    if (isConnected())
        send("logout\r\n"); // it goes before the socket closes, after what is queued
    else
        m_connection->cancel(); // a connect under way stops
    sessionEnded(NOT_CONNECTED_ENDED);
}

// Releases what the coroutines may be suspended on, the opening connection and the login prompt,
// so they can run to their end.
void TTelnet2frm::cancelWaits()
{
    FCancelled = true;
    m_connection->cancel();
    m_loginPrompt.stop();
}

// True lets the window close; the user is asked only when a session would be lost.
bool TTelnet2frm::askToClose()
{
    if (!isConnected())
        return true;
    return Desktop::instance().question(this, CAPTION, "Do you want to close the current connection?");
}

void TTelnet2frm::commitClose()
{
    FCancelled = true;
    if (isConnected()) {
        // cancelWaits() may have cancelled the connection before, so that state is lifted first.
        m_connection->clearCancel(); // the logout is the close's own send
        QuitSBClick();
    }
    if (FLogFile.isOpen())
        FLogFile.close();
    FLogName.clear();
}

// --- keys and clipboard ------------------------------------------------------------------------------

bool TTelnet2frm::terminalKey(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    TerminalScreen &screen = m_terminal.screen();
    const TelnetKeys::Outcome out =
        TelnetKeys::map(key, modifiers, text, screen.cursorCol(), screen.applicationCursorKeys());
    if (!out.handled)
        return false;
    if (out.beep)
        beeps();
    send(out.send);
    // While the server echoes, what it echoes is drawn; a local echo too would draw every
    // character twice and a typed password once.
    if (FLocalEcho && !(isConnected() && m_terminal.negotiator().serverEchoes())) {
        if (out.echo == TelnetKeys::Echo::Draw) {
            for (char c : text.toLatin1())
                screen.putChar(c);
        } else if (out.echo == TelnetKeys::Echo::Back) {
            screen.setCursorCol(screen.cursorCol() - 1);
        }
    }
    pbox->screenChanged();
    return true;
}

void TTelnet2frm::CopySBClick()
{
    // Rows end in CR alone, as the terminal always copied them.
    QApplication::clipboard()->setText(QString::fromLatin1(m_terminal.screen().shownText("\r")));
}

void TTelnet2frm::CopyCurrentLine1Click()
{
    QApplication::clipboard()->setText(QString::fromLatin1(m_terminal.screen().rowText(m_terminal.screen().cursorRow())));
}

void TTelnet2frm::PAsteSBClick()
{
    const QString text = QApplication::clipboard()->text();
    // An empty clipboard, or one without text, yields an empty string: nothing is sent or drawn.
    if (text.isEmpty())
        return;
    send(TelnetKeys::dataBytes(text));
    TerminalScreen &screen = m_terminal.screen();
    screen.write(text.toLatin1());
    pbox->screenChanged();
}

void TTelnet2frm::EraseLineEL1Click()
{
    // These bytes skip TelnetKeys::dataBytes(), which is used for typed and pasted text, because
    // they form a Telnet command and not data.
    send(QByteArray("\xff\xf8\r\n", 4)); // IAC EL, CR LF
}

// --- print, save, log --------------------------------------------------------------------------------

void TTelnet2frm::printScreen(QPagedPaintDevice &printer)
{
    QPainter painter(&printer);
    // The painter is inactive if the device could not start the job; there is nothing to draw on
    // then.
    if (!painter.isActive())
        return;
    // The layout is given in units of 1/600 inch, a common printer's resolution.
    const double scale = printer.logicalDpiX() / 600.0;
    // The second factor works out to logicalDpiY / 600, so a unit is equally long both ways even
    // if the resolutions differ. At 1200 dpi the scale is 2, and 600 units cover 1200 dots, one
    // inch.
    painter.scale(scale, scale * printer.logicalDpiY() / double(printer.logicalDpiX()));
    QFont heading = painter.font();
    heading.setPointSizeF(16 / scale);
    heading.setBold(true);
    heading.setItalic(true);
    heading.setUnderline(true);
    painter.setFont(heading);
    painter.drawText(100, 60 + QFontMetrics(heading).ascent(), CAPTION + " :   Telnet Screen");
    QFont body = painter.font();
    body.setPointSizeF(12 / scale);
    body.setBold(false);
    body.setItalic(false);
    body.setUnderline(false);
    body.setFamily(pbox->terminalFont().family());
    painter.setFont(body);
    for (int row = 1; row <= TerminalScreen::ROWS; ++row) {
        const int y = (row - 1 + 2) * 60 + 140;
        painter.drawText(100, y + QFontMetrics(body).ascent(), QString::fromLatin1(m_terminal.screen().rowText(row)));
    }
}

void TTelnet2frm::PrintScreenSBClick()
{
    if (QPrinterInfo::defaultPrinter().isNull()) {
        Desktop::instance().message(this, Desktop::applicationTitle(),
                                    "No printer is set up. Add a printer to the system and try again.");
        return;
    }
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    printer.setDocName(CAPTION);
    printScreen(printer);
}

QString TTelnet2frm::chooseFile(const QString &proposed, const QString &filter)
{
    // A chooser set in m_fileChooser replaces the dialog. Either way an empty path means that
    // nothing was chosen, and the callers stop there.
    if (m_fileChooser)
        return m_fileChooser(this, proposed, filter);
    WaitScope wait(this);
    // The dialog's own overwrite question is turned off because SaveScreentoFile2Click() asks it
    // itself.
    return QFileDialog::getSaveFileName(this, QString(), proposed, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

void TTelnet2frm::SaveScreentoFile2Click()
{
    const QString path = chooseFile(ProgramFolder::filePath("telnet.log"), QString());
    if (path.isEmpty())
        return;
    if (QFile::exists(path)
        && !Desktop::instance().question(this, CAPTION, "This File already exists. Do you wish to overwrite it?"))
        return;
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // save leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_terminal.screen().shownText("\r\n")) < 0 || !file.commit()) {
        Desktop::instance().message(this, Desktop::applicationTitle(),
                                    "The screen could not be saved to " + path + ": " + file.errorString());
    }
}

void TTelnet2frm::OpenLogFile1Click()
{
    const QString path = chooseFile(ProgramFolder::filePath("telnet.log"), "Log Files (*.log);;Text Files (*.txt);;All Files (*)");
    if (path.isEmpty())
        return;
    // The running log is closed only once a new path is chosen, so cancelling the dialog lets it
    // go on.
    if (FLogFile.isOpen())
        FLogFile.close();
    FLogFile.setFileName(path);
    // It holds all the screen showed: for its owner alone, also when it overwrites another file.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The permissions given to open() apply only to a file it creates; setPermissions() covers one
    // that already existed.
    if (!FLogFile.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly) || !FLogFile.setPermissions(ownerOnly)) {
        // The text is read before close(), which clears it.
        const QString error = FLogFile.errorString();
        FLogFile.close();
        Desktop::instance().message(this, Desktop::applicationTitle(),
                                    "The log file " + path + " could not be opened: " + error);
        FLogName.clear();
        return;
    }
    FLogName = path;
}

void TTelnet2frm::CloseLogFile1Click()
{
    if (!FLogFile.isOpen()) {
        Desktop::instance().message(this, Desktop::applicationTitle(), "No log file is open.");
        return;
    }
    FLogFile.close();
    FLogName.clear();
}

void TTelnet2frm::writeLog(const QByteArray &line)
{
    // FLogName and FLogFile go together: CloseLogFile1Click(), commitClose() and the error paths
    // close the file and clear the name.
    if (FLogName.isEmpty() || !FLogFile.isOpen())
        return;
    // Flushed on each call, so the file is up to date while the session runs and a full disk is
    // noticed here.
    if (FLogFile.write(line) == line.size() && FLogFile.flush())
        return;
    // A failing log is closed at once, so the message is shown once and not for every character.
    const QString error = FLogFile.errorString();
    FLogFile.close();
    const QString name = FLogName;
    // File and name are given up before the message, so lines that arrive while it is shown are
    // not tried again.
    FLogName.clear();
    Desktop::instance().message(this, Desktop::applicationTitle(), "The log file " + name + " could not be written: " + error);
}

void TTelnet2frm::PropietatsSBClick()
{
    bool ok = false;
    {
        WaitScope wait(this);
        TOptionsTelnetfrm options(this);
        ok = options.exec() == QDialog::Accepted;
    }
    // Settings are read again only after OK. A new font changes the cell size, so the window is
    // fitted to it afterwards; a new port takes effect at the next connect.
    if (ok)
        LlegirConfiguracio();
    FormResize();
}
