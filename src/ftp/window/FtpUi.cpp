/*
 * Builds the widgets, menus and actions of the FTP window and drives its two progress bars.
 * setupUi is the entry: it makes one action per command, then the control bar, browser, local
 * folder row and gauges, and last the pop-up menus and transfer actions, which need the earlier
 * parts. Speed buttons and drop-down menus share the actions, so a state set on an action shows in
 * both. ActivartotalGauge starts a batch, ActivarFileGauge starts a file, setFileGaugeProgress and
 * IncrementarTotalGauge advance them, and DesactivarGauges hides both bars.
 */
#include "FtpUi.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <climits>

#include "ActivityBand.h"
#include "FileListView.h"
#include "FtpCommandTable.h"
#include "FtpGlyphs.h"
#include "FtpLogBox.h"
#include "RecentHostsMenu.h"
#include "ToolWindow.h"

namespace {

// The menu buttons show their captions without a mnemonic, which a button would grab for the whole
// main window (two FTP windows would claim the same Alt keys): the key is a window-local action.
QString withoutMnemonic(const char *caption)
{
    // A doubled "&&" is parked as U+0001 while the single marks are removed, then comes back as
    // one "&": "FTP &Session" gives "FTP Session" and "A && &B" gives "A & B". Removing "&" first
    // would lose the literal one.
    QString text = QString::fromUtf8(caption);
    text.replace("&&", QString(QChar(0x1)));
    text.remove('&');
    text.replace(QChar(0x1), "&");
    return text;
}

// A 64-bit count on a gauge whose range is an int: both sides shifted alike.
int scaled(qint64 value, qint64 maximum)
{
    // The shift depends on the maximum alone, so value and maximum keep their ratio: for a maximum
    // of 4294967296 it is 2, the gauge range becomes 1073741824, and a value of 2147483648 becomes
    // 536870912, still half. Up to INT_MAX nothing is shifted.
    int shift = 0;
    while ((maximum >> shift) > INT_MAX)
        ++shift;
    return int(value >> shift);
}

void setHint(QProgressBar *gauge, qint64 progress, qint64 maximum)
{
    gauge->setToolTip(QString("%1 of %2").arg(progress).arg(maximum));
}

} // namespace

// Has to run before the builders, which fetch these actions by command. The window owns the
// actions, but a shortcut works only once setupUi has added its action to a widget.
void FtpUi::createActions(QWidget *window)
{
    for (const FtpCommandTable::Command &row : FtpCommandTable::commands()) {
        auto *item = new QAction(QString::fromUtf8(row.caption), window);
        item->setObjectName(row.actionName);
        if (*row.shortcut)
            item->setShortcut(QKeySequence::fromString(row.shortcut, QKeySequence::PortableText));
        // The key counts only while the focus is in a widget holding the action or in one of its
        // children, so two FTP windows inside one main window can use the same keys.
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        if (*row.hint) {
            item->setToolTip(QString::fromUtf8(row.hint));
            item->setStatusTip(QString::fromUtf8(row.hint));
        }
        item->setCheckable(row.checkable);
        item->setIcon(FtpGlyphs::icon(row.command, window->style()));
        item->setIconVisibleInMenu(false);
        actions[std::size_t(row.command)] = item;
    }
    // A QActionGroup is exclusive by default, so checking one mode unchecks the others. Auto mode
    // and the report view start checked; the information box belongs to no group and has its own
    // check mark.
    typeGroup = new QActionGroup(window);
    for (FtpCommand type : {FtpCommand::AsciiMode, FtpCommand::BinaryMode, FtpCommand::AutoMode})
        typeGroup->addAction(action(type));
    action(FtpCommand::AutoMode)->setChecked(true);
    viewGroup = new QActionGroup(window);
    for (FtpCommand view : {FtpCommand::LargeIcons, FtpCommand::SmallIcons, FtpCommand::ListView, FtpCommand::ReportView})
        viewGroup->addAction(action(view));
    action(FtpCommand::ReportView)->setChecked(true);
    action(FtpCommand::InformationBox)->setChecked(true);
}

void FtpUi::setupUi(ToolWindow *window, QAbstractItemModel *treeModel, const BusyState *busy)
{
    createActions(window);
    auto *central = new QWidget(window);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildControlBar(window, busy));
    layout->addWidget(buildBrowser(window, treeModel), 1);
    layout->addWidget(buildLocalFolder(window));
    layout->addWidget(buildGauges(window));
    window->setCentralWidget(central);

    // Delete and Clear both use Ctrl+Del. Adding both to the window would make the key ambiguous,
    // and Qt would then run neither; so Delete goes to the tree and the list, Clear to the log.
    for (std::size_t i = 0; i < FTP_COMMAND_COUNT; ++i) {
        const auto command = FtpCommand(i);
        if (command == FtpCommand::Delete) {
            Tree->addAction(actions[i]);
            List->addAction(actions[i]);
        } else if (command == FtpCommand::Clear) {
            Info->addAction(actions[i]);
        } else if (command != FtpCommand::Logout) { // Logout: only in the tree's pop-up
            window->addAction(actions[i]);
        }
    }
    // The pop-ups come before createTransferActions, which inserts into ListPopupmenu as well as
    // into the File menu made by buildControlBar.
    ListPopupmenu = createPopup(window, "ListPopupmenu", FtpCommandTable::listPopup());
    InfoPopUp = createPopup(window, "InfoPopUp", FtpCommandTable::infoPopup());
    createTransferActions(window);
}

// The panel must already have a layout, and the command a buttonName in the table. As default
// action, the command gives the button its icon, tooltip, checked and enabled state, so nothing
// has to be synchronised by hand.
QToolButton *FtpUi::speedButton(FtpCommand command, QWidget *panel)
{
    auto *button = new QToolButton(panel);
    button->setObjectName(FtpCommandTable::command(command).buttonName);
    button->setDefaultAction(action(command));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(22, 22);
    panel->layout()->addWidget(button);
    return button;
}

QWidget *FtpUi::buildControlBar(ToolWindow *window, const BusyState *busy)
{
    ControlBar1 = new QFrame(window);
    ControlBar1->setObjectName("ControlBar1");
    ControlBar1->setFrameShape(QFrame::StyledPanel);
    ControlBar1->setMouseTracking(true);
    auto *grid = new QGridLayout(ControlBar1);
    grid->setContentsMargins(2, 1, 2, 1);
    grid->setSpacing(2);

    auto panel = [this](const char *name) {
        auto *widget = new QWidget(ControlBar1);
        widget->setObjectName(name);
        auto *row = new QHBoxLayout(widget);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        return widget;
    };
    auto gap = [](QWidget *widget) { static_cast<QHBoxLayout *>(widget->layout())->addSpacing(4); };

    QWidget *menuPanel = panel("MenuPanel");
    createMenus(window, menuPanel);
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
    ProgressBar = new ActivityBand(progressPanel);
    ProgressBar->setBusyState(busy);
    progressPanel->layout()->addWidget(ProgressBar);

    QWidget *botonsPanel = panel("BotonsPanel");
    const QList<QList<C>> groups = {{C::MoveUp, C::NewFolder, C::Refresh},
                                    {C::Cut, C::Copy, C::Paste},
                                    {C::SelectAll, C::InvertSelection},
                                    {C::Delete, C::Rename, C::Search},
                                    {C::LargeIcons, C::SmallIcons, C::ListView, C::ReportView, C::Grid},
                                    {C::UploadToMultipleHosts}};
    for (const QList<C> &group : groups) {
        // Compares addresses, which works because groups is const: the loop and first() see the
        // same elements. The result is a gap before each group but the first.
        if (&group != &groups.first())
            gap(botonsPanel);
        for (C command : group)
            speedButton(command, botonsPanel);
    }
    static_cast<QHBoxLayout *>(botonsPanel->layout())->addStretch();
    // The 17 buttons of 22 pixels and five gaps of 4 take 374 + 20 = 394 pixels, so a further
    // button or group needs BOTONS_PANEL_WIDTH to leave room for it.
    botonsPanel->setFixedWidth(BOTONS_PANEL_WIDTH); // also after every resize (FormResize)

    grid->addWidget(menuPanel, 0, 0, 1, 3);
    grid->addWidget(ftpPanel, 1, 0);
    grid->addWidget(progressPanel, 1, 1);
    grid->addWidget(botonsPanel, 1, 2);
    grid->setColumnStretch(1, 1);
    return ControlBar1;
}

void FtpUi::createMenus(ToolWindow *window, QWidget *menuPanel)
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
        // Comes after setMenu, because addMenuKey connects to button->menu(). It gets the raw
        // caption, since the "&" removed from the button text names the key.
        addMenuKey(window, button, QString::fromUtf8(row.caption));
        for (const FtpCommandTable::MenuEntry &entry : row.entries) {
            switch (entry.kind) {
            case K::Command: menu->addAction(action(entry.command)); break;
            case K::Separator: menu->addSeparator(); break;
            case K::LastHosts:
                lhv = RecentHostsMenu::create(RecentHosts::Tool::FTP, window);
                menu->addMenu(lhv);
                break;
            case K::CustomCommands: {
                ncc = new QMenu("&Custom Commands", window);
                ncc->setObjectName("ncc");
                ncc->menuAction()->setObjectName("ncc");
                ncc->setEnabled(false);
                menu->addMenu(ncc);
                break;
            }
            case K::Close: {
                QAction *close = window->makeCloseAction();
                close->setStatusTip("Close this window");
                menu->addAction(close);
                break;
            }
            case K::Contents: menu->addAction(window->makeContentsAction()); break;
            case K::About: menu->addAction(window->makeAboutAction()); break;
            case K::WebPage: {
                QAction *web = window->makeWebPageAction("&Visit Corvane FTP Web Site");
                web->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
                menu->addAction(web);
                break;
            }
            }
        }
        menus << menu;
    }
}

// Turns the caption's "&" letter into a window-local key: "FTP &Session" gives Alt+S. A caption
// without "&" gives an empty sequence and so no key.
void FtpUi::addMenuKey(ToolWindow *window, QToolButton *button, const QString &caption)
{
    // Alt+F opens this window's File menu while the focus is in the window; the main window gives
    // up its own keys (Alt+F for a new FTP window, its menu bar's Alt+S and Alt+H) meanwhile.
    auto *key = new QAction(window);
    key->setObjectName(button->objectName() + "Key");
    key->setShortcut(QKeySequence::mnemonic(caption));
    key->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    window->addAction(key);
    QObject::connect(key, &QAction::triggered, button, &QToolButton::showMenu);
    // The button is pressed while its menu is open; nothing else tells it the menu has gone.
    QObject::connect(button->menu(), &QMenu::aboutToHide, button, [button] {
        button->setDown(false);
        // WA_UnderMouse drives the raised look; recomputing it from the cursor position keeps the
        // button from staying highlighted when the menu closes with the mouse elsewhere.
        button->setAttribute(Qt::WA_UnderMouse, button->rect().contains(button->mapFromGlobal(QCursor::pos())));
        button->update();
    });
}

QWidget *FtpUi::buildBrowser(QWidget *window, QAbstractItemModel *treeModel)
{
    // A widget created with a splitter as parent is added to it at once, so the creation order
    // sets the pane indexes used below: Tree 0 and PanellDreta 1, then List 0 and Info 1. Extra
    // space goes to the right side and, within it, to the list.
    Splitter1 = new QSplitter(Qt::Horizontal, window);
    Splitter1->setObjectName("Splitter1");

    Tree = new OwnerDragView<QTreeView>(Splitter1);
    Tree->setObjectName("Tree");
    Tree->setModel(treeModel);
    Tree->setHeaderHidden(true);
    Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tree->setContextMenuPolicy(Qt::CustomContextMenu);

    auto *panellDreta = new QWidget(Splitter1);
    panellDreta->setObjectName("PanellDreta");
    auto *right = new QVBoxLayout(panellDreta);
    right->setContentsMargins(0, 0, 0, 0);
    Splitter2 = new QSplitter(Qt::Vertical, panellDreta);
    Splitter2->setObjectName("Splitter2");
    List = new FileListView(Splitter2);
    List->setContextMenuPolicy(Qt::CustomContextMenu);
    Info = new FtpLogBox(Splitter2);
    Info->setContextMenuPolicy(Qt::CustomContextMenu);
    Info->setMinimumHeight(1); // 50 pixels high, less than its scroll bars would ask for
    QFont bold = Info->font();
    bold.setBold(true);
    Info->setFont(bold);
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);
    Splitter2->setCollapsible(1, true);
    Splitter2->setSizes({400, INFO_BOX_HEIGHT});
    right->addWidget(Splitter2);

    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({226, 600});
    return Splitter1;
}

QWidget *FtpUi::buildGauges(QWidget *window)
{
    PanelGauge = new QWidget(window);
    PanelGauge->setObjectName("PanelGauge");
    PanelGauge->setFixedHeight(16);
    TotalGauge = new QProgressBar(PanelGauge);
    TotalGauge->setObjectName("TotalGauge");
    TotalGauge->setToolTip("Current stat of all the transmission");
    TotalGauge->setValue(0);
    FileGauge = new QProgressBar(PanelGauge);
    FileGauge->setObjectName("FileGauge");
    FileGauge->setToolTip("Stat of the current file transmission");
    FileGauge->setValue(0);
    PanelGauge->hide(); // until a transfer runs
    return PanelGauge;
}

// Upload and Download: in the File menu and the list's pop-up menu, keys of this window.
void FtpUi::createTransferActions(ToolWindow *window)
{
    const struct {
        QAction **target;
        const char *name;
        const char *caption;
        const char *key;
        const char *hint;
    } rows[] = {
        {&Upload1, "Upload1", "U&pload...", "Ctrl+Alt+P", "Upload local files to the current server folder"},
        {&Download1, "Download1", "Do&wnload", "Ctrl+Alt+D", "Download the selected files to the local folder"},
    };
    // The name must match the menuName in FtpCommandTable::menus(), since the steps below work on
    // the menu found.
    QMenu *fileMenu = window->findChild<QMenu *>("FileMenu");
    QAction *before = fileMenu->actions().value(0);
    for (const auto &row : rows) {
        auto *item = new QAction(QString::fromUtf8(row.caption), window);
        item->setObjectName(row.name);
        item->setShortcut(QKeySequence::fromString(row.key, QKeySequence::PortableText));
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        item->setStatusTip(QString::fromUtf8(row.hint));
        window->addAction(item);
        // before stays fixed, so the File menu begins with Upload, Download; the pop-up's first
        // item is looked up anew each time, so Download lands ahead of Upload there.
        fileMenu->insertAction(before, item);
        ListPopupmenu->insertAction(ListPopupmenu->actions().value(0), item);
        *row.target = item;
    }
    fileMenu->insertSeparator(before);
    // Two items now lead the pop-up, so index 2 is its former first item, Move Up, and the
    // separator goes in front of it.
    ListPopupmenu->insertSeparator(ListPopupmenu->actions().value(2));
}

QWidget *FtpUi::buildLocalFolder(QWidget *window)
{
    auto *panel = new QWidget(window);
    panel->setObjectName("LocalFolderPanel");
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 1, 2, 1);
    auto *caption = new QLabel("Local folder:", panel);
    LocalFolderEdit = new QLineEdit(QDir::homePath(), panel);
    LocalFolderEdit->setObjectName("LocalFolderEdit");
    LocalFolderEdit->setToolTip("Downloads go to this folder");
    caption->setBuddy(LocalFolderEdit);
    auto *browse = new QToolButton(panel);
    browse->setObjectName("LocalFolderButton");
    LocalFolderSB = new QAction("...", panel);
    LocalFolderSB->setObjectName("LocalFolderSB");
    LocalFolderSB->setIconText("..."); // set as such: an icon text derived from "..." is stripped to nothing
    LocalFolderSB->setToolTip("Choose the local folder");
    browse->setDefaultAction(LocalFolderSB);
    browse->setToolButtonStyle(Qt::ToolButtonTextOnly);
    row->addWidget(caption);
    row->addWidget(LocalFolderEdit, 1);
    row->addWidget(browse);
    return panel;
}

// Starts a batch. A negative count becomes 0, and a range of 0 to 0 makes QProgressBar show its
// busy display instead of a percentage. The file gauge is reset too, so it does not keep the state
// of the previous batch's last file.
void FtpUi::ActivartotalGauge(int files)
{
    PanelGauge->show();
    TotalGauge->setRange(0, qMax(0, files));
    TotalGauge->setValue(0);
    setHint(TotalGauge, 0, files);
    TotalGauge->show();
    ActivarFileGauge(0);
}

// Starts a file with its size in bytes; a size of 0 or less gives the 0 to 0 range and so the busy
// display. m_fileMax is set first because showFileGauge scales by it.
void FtpUi::ActivarFileGauge(qint64 size)
{
    m_fileMax = qMax<qint64>(0, size);
    m_fileDone = 0;
    FileGauge->setRange(0, scaled(m_fileMax, m_fileMax));
    showFileGauge();
    FileGauge->show();
    // Draws at once instead of waiting for the event loop, so the reset is seen even if work
    // follows directly.
    FileGauge->repaint();
}

void FtpUi::setFileGaugeProgress(qint64 bytes)
{
    m_fileDone = bytes;
    showFileGauge();
}

void FtpUi::showFileGauge()
{
    // QProgressBar ignores a value outside its range, so without qMin a file longer than announced
    // would leave the bar where it was. With a size of 1000 and 1200 bytes done, the bar stands at
    // 1000 while the hint reads "1200 of 1000".
    FileGauge->setValue(qMin(scaled(m_fileDone, m_fileMax), FileGauge->maximum()));
    setHint(FileGauge, m_fileDone, m_fileMax);
}

void FtpUi::IncrementarTotalGauge()
{
    TotalGauge->setValue(qMin(TotalGauge->value() + 1, TotalGauge->maximum()));
    setHint(TotalGauge, TotalGauge->value(), TotalGauge->maximum());
}

void FtpUi::growTotalGauge(int files)
{
    // Raises the maximum and keeps the value: 3 of 5 grown by 4 becomes 3 of 9. A negative count
    // is taken as 0, so the total does not shrink here.
    TotalGauge->setMaximum(TotalGauge->maximum() + qMax(0, files));
    setHint(TotalGauge, TotalGauge->value(), TotalGauge->maximum());
}

void FtpUi::DesactivarGauges()
{
    // PanelGauge itself stays as it is, and the bars keep their values until ActivartotalGauge
    // resets them.
    TotalGauge->hide();
    FileGauge->hide();
}

QMenu *FtpUi::createPopup(QWidget *window, const char *name, const QList<FtpCommandTable::PopupItem> &items)
{
    auto *menu = new QMenu(window);
    menu->setObjectName(name);
    for (const FtpCommandTable::PopupItem &item : items) {
        // The null caption is tested first, because such rows may have no objectName and their
        // command is a filler.
        if (!item.caption) {
            QAction *separator = menu->addSeparator();
            if (item.objectName)
                separator->setObjectName(item.objectName);
            continue;
        }
        QAction *command = action(item.command);
        // Equal names put the command's own action into the menu, so its state needs no copying;
        // "Clear1" is such a row, "Delete2" is not.
        if (command->objectName() == QLatin1String(item.objectName)) {
            menu->addAction(command);
            continue;
        }
        QString caption = QString::fromUtf8(item.caption);
        // QMenu shows text after a tab in the shortcut column without registering a key, so the
        // copy does not compete with the command's shortcut.
        if (*item.keyText)
            caption += '\t' + QString::fromLatin1(item.keyText);
        auto *copy = new QAction(caption, menu);
        copy->setObjectName(item.objectName);
        copy->setCheckable(command->isCheckable());
        copy->setProperty(COMMAND_PROPERTY, int(item.command));
        if (*item.hint)
            copy->setStatusTip(QString::fromUtf8(item.hint));
        // Runs the command through its own action, so whatever is connected there serves the copy
        // too; a disabled action ignores trigger().
        QObject::connect(copy, &QAction::triggered, command, [command] { command->trigger(); });
        menu->addAction(copy);
    }
    return menu;
}
