#include "QueryWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

#include "ActivityBand.h"
#include "Desktop.h"
#include "PortSetting.h"
#include "QuickQueryDialog.h"
#include "RecentHosts.h"
#include "RecentHostsMenu.h"
#include "ReplyPane.h"
#include "SoundBackend.h"
#include "TextFile.h"
#include "siteman.h"

namespace {

QToolButton *speedButton(QWidget *parent, const QString &name, const QString &hint, const QString &theme,
                         QStyle::StandardPixmap icon, const QString &text = QString())
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setAutoRaise(true);
    if (text.isEmpty()) {
        button->setIcon(QIcon::fromTheme(theme, parent->style()->standardIcon(icon)));
    } else {
        button->setText(text);
    }
    return button;
}

QToolButton *menuButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setStyleSheet("QToolButton::menu-indicator { image: none; }");
    return button;
}

} // namespace

QueryWindow::QueryWindow(QueryConfig config, QWidget *parent)
    : ToolWindow(parent, config.helpFile), m_config(std::move(config)), m_engine(std::make_unique<QueryEngine>())
{
    setObjectName(m_config.objectName);
    setWindowTitle(m_config.caption);
    m_runDialog = [](QDialog &dialog) { dialog.exec(); };
    m_saveFileChooser = [this](QWidget *owner, const QString &proposed) {
        return QFileDialog::getSaveFileName(owner, m_config.saveTitle, proposed, "Text Files (*.txt)");
    };
    buildForm();

    connect(m_engine.get(), &QueryEngine::status, this, &QueryWindow::setStatus);
    connect(m_engine.get(), &QueryEngine::replyData, this, &QueryWindow::appendReply);
    connect(m_engine.get(), &QueryEngine::alert, this, [this] { m_alert.beeps(); });
    connect(m_engine.get(), &QueryEngine::errorBox, this,
            [this](const QString &text) { Desktop::instance().message(this, Desktop::applicationTitle(), text); });
    connect(m_engine.get(), &QueryEngine::connected, this, [this](const QString &host) {
        RecentHosts recent(m_config.recentTool);
        if (!recent.AfegirComAVisitat(host))
            setStatus("Connected... (the recent-hosts list could not be saved)");
    });

    // FormCreate
    m_alert.setSoundFile(QString()); // FSoundFile: always the system beep
    setStatus("Not Connected.");
    FPort = m_config.portSetting().read();
    SpinEdit1->setValue(FPort);
    HabilitarBotons();
}

QueryWindow::~QueryWindow() = default;

void QueryWindow::buildForm()
{
    auto *menuBar = new QToolBar("Menu", this);
    menuBar->setObjectName("Menu");
    menuBar->setMovable(false);
    auto *first = menuButton(menuBar, m_config.menuButton, m_config.menuButtonCaption);
    auto *edit = menuButton(menuBar, "EditTB", "&Edit");
    auto *misc = menuButton(menuBar, "MiscellaneousTB", "&Miscellaneous");
    auto *help = menuButton(menuBar, "HelpTB", "&Help");
    for (QToolButton *button : {first, edit, misc, help})
        menuBar->addWidget(button);
    addToolBar(menuBar);
    addToolBarBreak();

    auto *tools = new QToolBar("Tools", this);
    tools->setObjectName("ToolBar1");
    tools->setMovable(false);
    ConnectarAServidorSB = speedButton(tools, "ConnectarAServidorSB", m_config.connectHint, "network-server", QStyle::SP_DriveNetIcon);
    QuickSB = speedButton(tools, "QuickSB", m_config.quickHint, "media-playback-start", QStyle::SP_MediaPlay);
    QuitSB = speedButton(tools, "QuitSB", m_config.quitHint, "process-stop", QStyle::SP_BrowserStop);
    CopySB = speedButton(tools, "CopySB", "Copy", "edit-copy", QStyle::SP_FileDialogContentsView);
    SelectAllSB = speedButton(tools, "SelectAllSB", "Select All", "edit-select-all", QStyle::SP_FileDialogListView);
    PrintScreenSB = speedButton(tools, "PrintScreenSB", "Print Screen", "document-print", QStyle::SP_DialogSaveButton);
    for (QToolButton *button : {ConnectarAServidorSB, QuickSB, QuitSB, CopySB, SelectAllSB, PrintScreenSB})
        tools->addWidget(button);
    tools->addSeparator();
    SpinEdit1 = new QSpinBox(tools);
    SpinEdit1->setObjectName("SpinEdit1");
    SpinEdit1->setRange(0, 65535); // 0 becomes the default port when the field is left
    auto *label = new QLabel(m_config.portLabel, tools);
    label->setObjectName("Label1");
    label->setBuddy(SpinEdit1);
    tools->addWidget(label);
    tools->addWidget(SpinEdit1);
    tools->addSeparator();
    Progressbar = new ActivityBand(tools);
    Progressbar->setObjectName("Progressbar");
    Progressbar->setBusyState(&m_busy);
    tools->addWidget(Progressbar);
    addToolBar(tools);

    terminal = new ReplyPane(this);
    terminal->setObjectName("terminal");
    terminal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    terminal->setLineWrapMode(QPlainTextEdit::NoWrap);
    terminal->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setCentralWidget(terminal);
    m_busy.addCursorWidget(terminal);

    m_statusPanel = new QLabel(this);
    m_statusPanel->setObjectName("StatusBar1Panel0");
    m_statusPanel->setMinimumWidth(200);
    statusBar()->setObjectName("StatusBar1");
    statusBar()->addWidget(m_statusPanel);

    buildMenus(first, edit, misc, help);

    connect(ConnectarAServidorSB, &QToolButton::clicked, this, [this] { ConnectarAServidorSBClick(); });
    connect(QuickSB, &QToolButton::clicked, this, [this] { QuickSBClick(); });
    connect(QuitSB, &QToolButton::clicked, this, &QueryWindow::QuitSBClick);
    connect(CopySB, &QToolButton::clicked, this, &QueryWindow::Copy1Click);
    connect(SelectAllSB, &QToolButton::clicked, this, &QueryWindow::SelectAllSBClick);
    connect(PrintScreenSB, &QToolButton::clicked, this, &QueryWindow::PrintScreenSBClick);
    connect(SpinEdit1, &QSpinBox::editingFinished, this, &QueryWindow::SpinEdit1Exit);
    connect(terminal, &QPlainTextEdit::textChanged, this, &QueryWindow::HabilitarBotons); // terminalChange
    connect(terminal, &QPlainTextEdit::selectionChanged, this, &QueryWindow::HabilitarBotons);
    connect(&m_busy, &BusyState::busyChanged, this, &QueryWindow::HabilitarBotons);
    resize(620, 420);
}

template <class Handler>
QAction *QueryWindow::addAction(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &key,
                                Handler handler)
{
    auto *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QMainWindow::addAction(action); // the key works while the menu is closed
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void QueryWindow::buildMenus(QToolButton *menuButton, QToolButton *editButton, QToolButton *miscButton,
                             QToolButton *helpButton)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(m_config.menuName);
    m_siteManagerItem = addAction(menu, m_config.siteManagerItem, m_config.siteManagerCaption,
                                  QKeySequence("Ctrl+S"), [this] { ConnectarAServidorSBClick(); });
    m_quickItem = addAction(menu, m_config.quickItem, m_config.quickCaption, QKeySequence("Ctrl+F"),
                            [this] { QuickSBClick(); });
    addAction(menu, m_config.cancelItem, m_config.cancelCaption, QKeySequence("Ctrl+X"), &QueryWindow::QuitSBClick);
    menu->addSeparator();
    lhv = RecentHostsMenu::create(m_config.recentTool, this);
    menu->addMenu(lhv);
    menu->addSeparator();
    menu->addAction(makeCloseAction());
    connect(menu, &QMenu::aboutToShow, this, &QueryWindow::menuPopup);
    menuButton->setMenu(menu);

    auto *editMenu = new QMenu(this);
    editMenu->setObjectName("EditMenu");
    Copy1 = addAction(editMenu, "Copy1", "&Copy", QKeySequence("Ctrl+C"), &QueryWindow::Copy1Click);
    addAction(editMenu, "SelectAll1", "Select &All", QKeySequence("Ctrl+A"), &QueryWindow::SelectAllSBClick);
    editMenu->addSeparator();
    addAction(editMenu, "Clear1", "C&lear", QKeySequence("Ctrl+L"), &QueryWindow::Clear1Click);
    connect(editMenu, &QMenu::aboutToShow, this, &QueryWindow::editMenuPopup);
    editButton->setMenu(editMenu);

    auto *miscMenu = new QMenu(this);
    miscMenu->setObjectName("MiscMenu");
    Print1 = addAction(miscMenu, "Print1", "&Print", QKeySequence("Ctrl+P"), &QueryWindow::PrintScreenSBClick);
    SavetoFile1 = addAction(miscMenu, "SavetoFile1", "Save to &File", QKeySequence(), &QueryWindow::SavetoFile1Click);
    addAction(miscMenu, m_config.portItem, m_config.portCaption, QKeySequence(), &QueryWindow::setPortClick);
    connect(miscMenu, &QMenu::aboutToShow, this, &QueryWindow::miscMenuPopup);
    miscButton->setMenu(miscMenu);

    auto *helpMenu = new QMenu(this);
    helpMenu->setObjectName("HelpMenu");
    helpMenu->addAction(makeContentsAction());
    helpMenu->addAction(makeAboutAction());
    helpMenu->addSeparator();
    QAction *web = makeWebPageAction("&Visit Corvane FTP Suite Web Site");
    web->setShortcut(QKeySequence("Ctrl+W"));
    helpMenu->addAction(web);
    helpButton->setMenu(helpMenu);
}

// --- enabling ------------------------------------------------------------------------------------

bool QueryWindow::paneHasLines() const
{
    return !terminal->document()->isEmpty();
}

void QueryWindow::HabilitarBotons()
{
    const bool idle = !m_busy.isBusy();
    ConnectarAServidorSB->setEnabled(idle);
    QuickSB->setEnabled(idle);
    CopySB->setEnabled(terminal->textCursor().hasSelection());
    PrintScreenSB->setEnabled(paneHasLines());
    // The menu keys follow the buttons, so a shortcut cannot start a second query.
    m_siteManagerItem->setEnabled(idle);
    m_quickItem->setEnabled(idle);
    Copy1->setEnabled(CopySB->isEnabled());
    Print1->setEnabled(paneHasLines());
    SavetoFile1->setEnabled(paneHasLines());
}

void QueryWindow::menuPopup()
{
    HabilitarBotons();
    RecentHostsMenu::rebuild(lhv, m_config.recentTool, ConnectarAServidorSB->isEnabled(), this,
                             [this](const QString &host) { FesConnectar(host); });
}

void QueryWindow::editMenuPopup()
{
    HabilitarBotons();
}

void QueryWindow::miscMenuPopup()
{
    HabilitarBotons();
}

void QueryWindow::setStatus(const QString &text)
{
    m_statusPanel->setText(text);
}

// --- starting a query ----------------------------------------------------------------------------

QCoro::Task<> QueryWindow::QuickSBClick()
{
    if (m_busy.isBusy())
        co_return;
    co_await runQuickDialog(QString(), QString());
}

QCoro::Task<> QueryWindow::ConnectarAServidorSBClick()
{
    if (m_busy.isBusy())
        co_return;
    TSitefrm *sites = makeSiteManager();
    if (!showDialog(sites))
        co_return;
    const bool connect = sites->connectRequested();
    const QString host = sites->address();
    const QString text = sites->login();
    delete sites;
    if (connect)
        co_await runQuickDialog(host, text);
}

QCoro::Task<> QueryWindow::FesConnectar(QString host)
{
    if (m_busy.isBusy())
        co_return;
    co_await runQuickDialog(host, QString());
}

bool QueryWindow::showDialog(QDialog *dialog)
{
    QPointer<QueryWindow> self(this);
    const DialogRunner run = m_runDialog; // a copy: the member may be gone when the dialog returns
    run(*dialog);
    return !self.isNull();
}

QCoro::Task<> QueryWindow::runQuickDialog(QString host, QString text)
{
    QuickQueryDialog *dialog = makeQuickDialog();
    dialog->setHost(host);
    dialog->setText(text);
    if (!showDialog(dialog))
        co_return;
    const bool accepted = dialog->result() == QDialog::Accepted;
    const QString chosenHost = dialog->host().trimmed();
    const QString chosenText = dialog->text();
    delete dialog;
    if (accepted)
        co_await startQuery(chosenHost, chosenText);
}

QCoro::Task<> QueryWindow::startQuery(QString host, QString text)
{
    if (host.isEmpty())
        co_return;
    WaitScope wait(this);
    {
        BusyState::Scope busy(&m_busy);
        HabilitarBotons();
        m_reply = ReplyText();
        const QueryEngine::Outcome outcome = co_await m_engine->run(host, FPort, text.toUtf8());
        if (wait.closing())
            co_return;
        appendReply(QByteArray()); // a character cut off at the very end
        if (outcome == QueryEngine::Outcome::CutShort)
            Desktop::instance().message(this, Desktop::applicationTitle(),
                                        QString("The reply from %1 passed %2 MB, so the rest of it was not read.")
                                            .arg(host)
                                            .arg(QueryEngine::MAX_REPLY / (1024 * 1024)));
    }
    setStatus("Not Connected.");
    m_alert.beeps();
    HabilitarBotons();
}

void QueryWindow::appendReply(const QByteArray &bytes)
{
    const QString text = bytes.isEmpty() ? m_reply.finish() : m_reply.take(bytes);
    if (text.isEmpty())
        return;
    terminal->appendReply(text);
    terminal->ensureCursorVisible();
}

void QueryWindow::QuitSBClick()
{
    m_engine->cancel();
    setStatus("Not Connected.");
    HabilitarBotons();
}

void QueryWindow::cancelWaits()
{
    m_engine->cancel();
}

void QueryWindow::commitClose()
{
    m_engine->cancel();
}

// --- the pane ------------------------------------------------------------------------------------

void QueryWindow::Copy1Click()
{
    terminal->copy();
}

void QueryWindow::SelectAllSBClick()
{
    terminal->selectAll();
}

void QueryWindow::Clear1Click()
{
    terminal->clear();
}

void QueryWindow::printTo(QPrinter &printer)
{
    printer.setDocName(m_config.printTitle);
    terminal->document()->print(&printer);
}

void QueryWindow::PrintScreenSBClick()
{
    if (!paneHasLines())
        return;
    if (QPrinterInfo::defaultPrinter().isNull()) {
        Desktop::instance().message(this, Desktop::applicationTitle(),
                                    "No printer is set up on this computer, so nothing was printed. "
                                    "Set up a printer or save the reply to a file instead.");
        return;
    }
    QPrinter printer;
    printTo(printer);
}

void QueryWindow::SavetoFile1Click()
{
    if (!paneHasLines())
        return;
    const QString path = m_saveFileChooser(this, m_config.saveFileName);
    if (path.isEmpty())
        return;
    const QString target = QFileInfo(path).suffix().isEmpty() ? path + ".txt" : path;
    const QString error = TextFile::write(target, TextFile::splitLines(terminal->replyText()));
    if (!error.isEmpty())
        Desktop::instance().message(this, Desktop::applicationTitle(),
                                    QString("The reply could not be saved to %1: %2").arg(target, error));
}

// --- the port ------------------------------------------------------------------------------------

void QueryWindow::applyPort(int value)
{
    FPort = PortSetting::normalize(value, m_config.defaultPort);
    const QSignalBlocker quiet(SpinEdit1);
    SpinEdit1->setValue(FPort);
    PortSetting setting = m_config.portSetting();
    if (!setting.write(FPort))
        Desktop::instance().message(this, Desktop::applicationTitle(),
                                    QString("The port could not be saved: %1").arg(setting.errorString()));
}

void QueryWindow::SpinEdit1Exit()
{
    applyPort(SpinEdit1->value());
}

void QueryWindow::setPortClick()
{
    const std::optional<QString> answer =
        Desktop::instance().input(this, m_config.portPromptTitle, "&Please enter the new Port value:", QString());
    if (!answer || answer->isEmpty())
        return;
    int value = 0;
    if (!PortSetting::parse(*answer, &value)) {
        Desktop::instance().message(this, Desktop::applicationTitle(),
                                    QString("'%1' is not a valid integer value").arg(*answer));
        return;
    }
    // A port above 65535 would reach another port once cut to 16 bits.
    if (value > 65535) {
        Desktop::instance().message(this, Desktop::applicationTitle(),
                                    QString("%1 is not a valid port. Enter a number from 1 to 65535.").arg(value));
        return;
    }
    applyPort(value);
}
