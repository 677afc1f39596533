#include "TrivialFTP.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "Desktop.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "FolderTree.h"
#include "LocalFilePane.h"
#include "TftpControlBar.h"

namespace {

constexpr int FORM_WIDTH = 594;
constexpr int FORM_MIN_HEIGHT = 290;
constexpr int REMOTE_WIDTH = 161;
constexpr int TREE_WIDTH = 161;
constexpr int STATUS_WIDTH = 370;

using Key = TftpClientSettings::Key;

QToolButton *speedButton(const char *name, const QString &caption, const QString &hint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setEnabled(false);
    return button;
}

QLabel *label(const char *name, const QString &caption, QWidget *buddy, QWidget *parent)
{
    auto *text = new QLabel(caption, parent);
    text->setObjectName(name);
    text->setBuddy(buddy);
    return text;
}

TIdTFTPMode modeOf(int fileType)
{
    return fileType == 0 ? TIdTFTPMode::tfOctet : TIdTFTPMode::tfNetAscii;
}

} // namespace

TTrivialFTPfrm::TTrivialFTPfrm(QWidget *parent)
    : ToolWindow(parent, "TFTPHelp.hlp")
{
    setObjectName("TrivialFTPfrm");
    setWindowTitle("Corvane FTP Suite - TFTP");
    TFTPClient = new Tftp::BackgroundClient(this);
    TFTPClient->setObjectName("TFTPClient");
    // The component's own values before the settings are read.
    TFTPClient->setReceiveTimeout(3000);
    TFTPClient->setRequestedBlockSize(1024);
    connect(TFTPClient, &Tftp::BackgroundClient::work, this, &TTrivialFTPfrm::TFTPClientWork);
    connect(TFTPClient, &Tftp::BackgroundClient::workEnd, this, &TTrivialFTPfrm::TFTPClientWorkEnd);
    buildUi();
    FormCreate();
}

QSize TTrivialFTPfrm::sizeHint() const
{
    return QSize(FORM_WIDTH, FORM_MIN_HEIGHT);
}

QString TTrivialFTPfrm::localFolder() const
{
    return m_pane->currentFolder();
}

void TTrivialFTPfrm::buildUi()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(buildControlBar());

    auto *Splitter1 = new QSplitter(Qt::Horizontal, central);
    Splitter1->setObjectName("Splitter1");
    PageControl1 = new QTabWidget(Splitter1);
    PageControl1->setObjectName("PageControl1");
    PageControl1->addTab(buildLocalPage(), "Local Client");
    // No mnemonic: Alt+O opens the main window's "Windows" menu.
    PageControl1->addTab(buildOptionsPage(), "Options");
    PageControl1->setCurrentIndex(0);
    auto *PageControl2 = new QTabWidget(Splitter1);
    PageControl2->setObjectName("PageControl2");
    PageControl2->addTab(buildRemotePage(), "Remote Server");
    Splitter1->addWidget(PageControl1);
    Splitter1->addWidget(PageControl2);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setSizes({FORM_WIDTH - REMOTE_WIDTH, REMOTE_WIDTH});
    layout->addWidget(Splitter1, 1);
    setCentralWidget(central);

    auto *StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    m_statusPanel = new QLabel(StatusBar1);
    m_statusPanel->setObjectName("StatusPanel0");
    m_statusPanel->setFixedWidth(STATUS_WIDTH);
    StatusBar1->addWidget(m_statusPanel);
    setStatusBar(StatusBar1);
    setMinimumHeight(FORM_MIN_HEIGHT); // FormResize: never lower
    resize(FORM_WIDTH, FORM_MIN_HEIGHT);
}

QWidget *TTrivialFTPfrm::buildControlBar()
{
    auto *TFTPMenu = new QMenu(this);
    TFTPMenu->setObjectName("TFTPMenu");
    auto command = [this, TFTPMenu](const char *name, const QString &caption, QKeyCombination key, void (TTrivialFTPfrm::*handler)()) {
        auto *action = new QAction(caption, this);
        action->setObjectName(name);
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setEnabled(false);
        addAction(action); // the shortcut works with the menu closed
        TFTPMenu->addAction(action);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    PutFile1 = command("PutFile1", "&Put File", Qt::CTRL | Qt::Key_P, &TTrivialFTPfrm::PutFileSBClick);
    PutFileas1 = command("PutFileas1", "Put File &as...", Qt::CTRL | Qt::Key_A, &TTrivialFTPfrm::PutAsSBClick);
    GetFile1 = command("GetFile1", "&Get File", Qt::CTRL | Qt::Key_G, &TTrivialFTPfrm::GetFileSBClick);
    TFTPMenu->addSeparator();
    TFTPMenu->addAction(makeCloseAction());
    connect(TFTPMenu, &QMenu::aboutToShow, this, &TTrivialFTPfrm::TFTPMenuPopup);

    QHBoxLayout *row = nullptr;
    QFrame *bar = TftpControlBar::build(*this, TFTPMenu, TftpControlBar::helpMenu(*this), &row);
    auto *PanelBotons = new QWidget(bar);
    PanelBotons->setObjectName("PanelBotons");
    auto *buttons = new QHBoxLayout(PanelBotons);
    buttons->setContentsMargins(8, 0, 0, 0);
    buttons->setSpacing(0);
    PutSB = speedButton("PutSB", QString(), "Put Local File", PanelBotons);
    PutSB->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    GetSB = speedButton("GetSB", QString(), "Get Remote File", PanelBotons);
    GetSB->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    connect(PutSB, &QToolButton::clicked, this, &TTrivialFTPfrm::PutFileSBClick);
    connect(GetSB, &QToolButton::clicked, this, &TTrivialFTPfrm::GetFileSBClick);
    buttons->addWidget(PutSB);
    buttons->addWidget(GetSB);
    row->addWidget(PanelBotons);
    row->addStretch();
    return bar;
}

QWidget *TTrivialFTPfrm::buildLocalPage()
{
    auto *Local = new QWidget;
    Local->setObjectName("Local");
    auto *layout = new QVBoxLayout(Local);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto *Splitter2 = new QSplitter(Qt::Horizontal, Local);
    Splitter2->setObjectName("Splitter2");
    m_folders = new FolderTree(this);
    LocalFilePane::setStandardIcons(m_folders, style());
    Tree = new QTreeView(Splitter2);
    Tree->setObjectName("Tree");
    Tree->setModel(m_folders->model());
    Tree->setHeaderHidden(true);
    Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List = new FileListView(Splitter2);
    List->setTextColor(Qt::darkBlue);
    Splitter2->addWidget(Tree);
    Splitter2->addWidget(List);
    Splitter2->setStretchFactor(1, 1);
    Splitter2->setSizes({TREE_WIDTH, FORM_WIDTH - REMOTE_WIDTH - TREE_WIDTH});
    m_pane = new LocalFilePane(Tree, List, m_folders, this);
    connect(List, &FileListView::countsChanged, this, &TTrivialFTPfrm::ListClick);
    connect(List, &FileListView::sortRefused, this, [] { Desktop::instance().beep(); });
    for (QAbstractItemView *view : List->findChildren<QAbstractItemView *>())
        connect(view, &QAbstractItemView::doubleClicked, this, &TTrivialFTPfrm::ListDblClick);
    layout->addWidget(Splitter2, 1);

    auto *Panel2 = new QWidget(Local);
    Panel2->setObjectName("Panel2");
    auto *row = new QHBoxLayout(Panel2);
    row->setContentsMargins(0, 0, 0, 0);
    RefreshSB = speedButton("RefreshSB", QString(), "Refresh the info of the current folder", Panel2);
    RefreshSB->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    RefreshSB->setEnabled(true);
    PutAsSB = speedButton("PutAsSB", "Put File as ...", "Put Local File", Panel2);
    PutFileSB = speedButton("PutFileSB", "Put File", "Put Local File", Panel2);
    connect(RefreshSB, &QToolButton::clicked, this, &TTrivialFTPfrm::RefreshSBClick);
    connect(PutAsSB, &QToolButton::clicked, this, &TTrivialFTPfrm::PutAsSBClick);
    connect(PutFileSB, &QToolButton::clicked, this, &TTrivialFTPfrm::PutFileSBClick);
    row->addWidget(RefreshSB);
    row->addStretch(); // FormResize: the two put buttons stay at the right edge
    row->addWidget(PutAsSB);
    row->addWidget(PutFileSB);
    layout->addWidget(Panel2);
    return Local;
}

QSpinBox *TTrivialFTPfrm::addSetting(QGridLayout *grid, int row, const char *name, const char *labelName,
                                     const QString &caption, Key key)
{
    auto *box = new QSpinBox(grid->parentWidget());
    box->setObjectName(name);
    const TftpClientSettings::Range range = TftpClientSettings::range(key);
    box->setRange(range.minimum, range.maximum);
    // A value counts once typed in full (or stepped), not at every digit on the way.
    box->setKeyboardTracking(false);
    grid->addWidget(label(labelName, caption, box, grid->parentWidget()), row, 0);
    grid->addWidget(box, row, 1);
    return box;
}

QWidget *TTrivialFTPfrm::buildOptionsPage()
{
    auto *optionspage = new QWidget;
    optionspage->setObjectName("optionspage");
    auto *layout = new QVBoxLayout(optionspage);
    auto *GroupBox1 = new QGroupBox(optionspage);
    GroupBox1->setObjectName("GroupBox1");
    auto *grid = new QGridLayout(GroupBox1);
    SpinEdit2 = addSetting(grid, 0, "SpinEdit2", "Label1", "&UDP TFTP Port :", Key::Port);
    SpinEdit1 = addSetting(grid, 1, "SpinEdit1", "Label2", "&Buffer Size : ", Key::BufferSize);
    SpinEdit3 = addSetting(grid, 2, "SpinEdit3", "Label3", "&Receive Timeout :", Key::TimeOut);
    SpinEdit3->setSuffix(" ms");
    SpinEdit4 = addSetting(grid, 3, "SpinEdit4", "Label4", "Requested B&lock :", Key::RequestedBlock);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->addItems({"Octet", "ASCII"});
    grid->addWidget(label("Label5", "File Type :", ComboBox1, GroupBox1), 4, 0);
    grid->addWidget(ComboBox1, 4, 1);
    grid->setColumnStretch(2, 1);
    layout->addWidget(GroupBox1);
    layout->addStretch();
    return optionspage;
}

QWidget *TTrivialFTPfrm::buildRemotePage()
{
    auto *TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    auto *layout = new QVBoxLayout(TabSheet1);
    layout->setContentsMargins(4, 4, 4, 2);
    layout->setSpacing(2);
    HostEdit = new QLineEdit(TabSheet1);
    HostEdit->setObjectName("HostEdit");
    QFont bold = HostEdit->font();
    bold.setBold(true);
    HostEdit->setFont(bold);
    QPalette blue = HostEdit->palette();
    blue.setColor(QPalette::Text, Qt::blue);
    HostEdit->setPalette(blue);
    FileEdit = new QLineEdit(TabSheet1);
    FileEdit->setObjectName("FileEdit");
    newnameedit = new QLineEdit(TabSheet1);
    newnameedit->setObjectName("newnameedit");
    connect(HostEdit, &QLineEdit::textChanged, this, &TTrivialFTPfrm::HostEditChange);
    connect(FileEdit, &QLineEdit::textChanged, this, &TTrivialFTPfrm::FileEditChange);

    // No mnemonic on the host: Alt+H opens the main window's "Help" menu.
    layout->addWidget(label("Label6", "Host :", HostEdit, TabSheet1));
    layout->addWidget(HostEdit);
    layout->addWidget(label("Label7", "&Remote File Name :", FileEdit, TabSheet1));
    layout->addWidget(FileEdit);
    auto *newNameRow = new QHBoxLayout;
    newNameRow->addWidget(label("Label8", "Ne&w Local Name :", newnameedit, TabSheet1));
    auto *Image1 = new QLabel(TabSheet1);
    Image1->setObjectName("Image1");
    Image1->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(20, 20));
    newNameRow->addWidget(Image1);
    newNameRow->addStretch();
    layout->addLayout(newNameRow);
    layout->addWidget(newnameedit);
    layout->addStretch();

    auto *Panel4 = new QWidget(TabSheet1);
    Panel4->setObjectName("Panel4");
    auto *row = new QHBoxLayout(Panel4);
    row->setContentsMargins(0, 0, 0, 0);
    GetFileSB = speedButton("GetFileSB", "Get File", "Get Remote File", Panel4);
    connect(GetFileSB, &QToolButton::clicked, this, &TTrivialFTPfrm::GetFileSBClick);
    row->addStretch();
    row->addWidget(GetFileSB);
    layout->addWidget(Panel4);
    return TabSheet1;
}

void TTrivialFTPfrm::FormCreate()
{
    const TftpClientSettings settings;
    const std::pair<QSpinBox *, Key> spins[] = {
        {SpinEdit2, Key::Port}, {SpinEdit1, Key::BufferSize}, {SpinEdit3, Key::TimeOut}, {SpinEdit4, Key::RequestedBlock}};
    for (const auto &[box, key] : spins) {
        box->setValue(settings.value(key));
        applySetting(key, box->value());
    }
    ComboBox1->setCurrentIndex(settings.value(Key::FileType));
    applySetting(Key::FileType, ComboBox1->currentIndex());
    // Connected only now: reading the settings stores nothing.
    connect(SpinEdit2, qOverload<int>(&QSpinBox::valueChanged), this, &TTrivialFTPfrm::SpinEdit2Change);
    connect(SpinEdit1, qOverload<int>(&QSpinBox::valueChanged), this, &TTrivialFTPfrm::SpinEdit1Change);
    connect(SpinEdit3, qOverload<int>(&QSpinBox::valueChanged), this, &TTrivialFTPfrm::SpinEdit3Change);
    connect(SpinEdit4, qOverload<int>(&QSpinBox::valueChanged), this, &TTrivialFTPfrm::SpinEdit4Change);
    connect(ComboBox1, qOverload<int>(&QComboBox::currentIndexChanged), this, &TTrivialFTPfrm::ComboBox1Change);

    m_pane->MostrarUnitatsLocals(); // the first fixed volume is listed
    HabilitarBotons();
}

void TTrivialFTPfrm::applySetting(Key key, int value)
{
    switch (key) {
    case Key::Port: TFTPClient->setPort(value); break;
    case Key::BufferSize: TFTPClient->setBufferSize(value); break;
    case Key::TimeOut: TFTPClient->setReceiveTimeout(value); break;
    case Key::RequestedBlock: TFTPClient->setRequestedBlockSize(value); break;
    case Key::FileType: TFTPClient->setTransferMode(modeOf(value)); break;
    }
}

void TTrivialFTPfrm::storeSetting(Key key, int value)
{
    // A value of 0 or less is neither stored nor applied: the one in effect stays.
    if (key != Key::FileType && value <= 0)
        return;
    applySetting(key, value);
    TftpClientSettings settings;
    if (settings.store(key, value) || m_settingsWarned)
        return;
    m_settingsWarned = true; // once per window, not at every step of a spin box
    Desktop::instance().message(this, Desktop::applicationTitle(),
                                "The setting could not be stored in " + TftpClientSettings::path() + ": " +
                                    settings.errorString() + "\n\nIt applies to this window until it closes.");
}

void TTrivialFTPfrm::SpinEdit2Change(int value)
{
    storeSetting(Key::Port, value);
}

void TTrivialFTPfrm::SpinEdit1Change(int value)
{
    storeSetting(Key::BufferSize, value);
}

void TTrivialFTPfrm::SpinEdit3Change(int value)
{
    storeSetting(Key::TimeOut, value);
}

void TTrivialFTPfrm::SpinEdit4Change(int value)
{
    const int raised = TftpClientSettings::raisedBlockSize(value);
    if (raised != value)
        SpinEdit4->setValue(raised); // changes again, with the value that counts
    else
        storeSetting(Key::RequestedBlock, value);
}

void TTrivialFTPfrm::ComboBox1Change(int index)
{
    storeSetting(Key::FileType, index);
}

void TTrivialFTPfrm::HabilitarBotons()
{
    const bool idle = !TFTPClient->busy();
    const bool host = !HostEdit->text().isEmpty();
    const bool put = idle && host && !selectedFileName().isEmpty();
    const bool get = idle && host && !FileEdit->text().isEmpty();
    for (QToolButton *button : {PutFileSB, PutSB, PutAsSB})
        button->setEnabled(put);
    GetFileSB->setEnabled(get);
    GetSB->setEnabled(get);
    TFTPMenuPopup();
}

void TTrivialFTPfrm::TFTPMenuPopup()
{
    PutFile1->setEnabled(PutSB->isEnabled());
    PutFileas1->setEnabled(PutSB->isEnabled());
    GetFile1->setEnabled(GetSB->isEnabled());
}

void TTrivialFTPfrm::HostEditChange()
{
    HabilitarBotons();
}

void TTrivialFTPfrm::FileEditChange()
{
    HabilitarBotons();
    newnameedit->setText(FileEdit->text()); // the new local name follows the remote name as typed
}

void TTrivialFTPfrm::ListClick()
{
    HabilitarBotons();
    showCounts();
}

void TTrivialFTPfrm::showCounts()
{
    emit statusTextChanged(List->statusText(localFolder()));
}

QString TTrivialFTPfrm::selectedFileName() const
{
    const QList<int> rows = List->selectedRows();
    if (rows.isEmpty() || List->model()->entry(rows.first()).isFolder())
        return QString();
    return List->model()->entry(rows.first()).name;
}

QCoro::Task<bool> TTrivialFTPfrm::MostrarFitxers(QString folder)
{
    return m_pane->MostrarFitxers(std::move(folder));
}

void TTrivialFTPfrm::RefreshSBClick()
{
    MostrarFitxers(localFolder());
}

void TTrivialFTPfrm::ListDblClick(const QModelIndex &index)
{
    if (!index.isValid() || List->model()->isFilling())
        return;
    const FileEntry &entry = List->model()->entry(index.row());
    // A folder opens down the tree as well; a file opens through the desktop.
    if (entry.isFolder())
        m_pane->ObrirSubdirectoris(localFolder() + entry.name + '/');
    else
        Desktop::instance().openUrl(localFolder() + entry.name);
}

void TTrivialFTPfrm::GetFileSBClick()
{
    if (!GetSB->isEnabled())
        return;
    TFTPClient->setHost(HostEdit->text());
    TFTPClient->setPort(SpinEdit2->value());
    const QString localName = newnameedit->text().isEmpty() ? FileEdit->text() : newnameedit->text();
    started(TFTPClient->Download(FileEdit->text(), localFolder() + localName));
}

void TTrivialFTPfrm::PutFileSBClick()
{
    if (PutSB->isEnabled())
        upload(selectedFileName());
}

void TTrivialFTPfrm::PutAsSBClick()
{
    if (!PutSB->isEnabled())
        return;
    const std::optional<QString> name =
        Desktop::instance().input(this, "CorvaneFTP Suite - TFTP Client", "&Enter the new remote file name:", QString());
    // Asked again: the selection or the host may have changed while the box was up.
    if (name && !name->isEmpty() && PutSB->isEnabled())
        upload(*name);
}

void TTrivialFTPfrm::upload(const QString &remoteName)
{
    TFTPClient->setHost(HostEdit->text());
    started(TFTPClient->Upload(localFolder() + selectedFileName(), remoteName));
}

void TTrivialFTPfrm::started(bool ok)
{
    if (!ok)
        return;
    m_transfer.emplace(this);
    setStatus("0");
    HabilitarBotons();
}

void TTrivialFTPfrm::TFTPClientWork(qint64 bytes)
{
    setStatus(QString::number(bytes));
}

void TTrivialFTPfrm::TFTPClientWorkEnd(const Tftp::BackgroundClient::Outcome &outcome)
{
    setStatus(endStatus(outcome));
    HabilitarBotons();
    if (outcome.success && outcome.download)
        MostrarFitxers(localFolder());
    else if (!outcome.success && !outcome.cancelled && !m_transfer->closing())
        Desktop::instance().message(this, Desktop::applicationTitle(), outcome.error);
    m_transfer.reset(); // last: a close that came meanwhile completes now
}

// Only a transfer that went through reads as completed; a failure says which way and why.
QString TTrivialFTPfrm::endStatus(const Tftp::BackgroundClient::Outcome &outcome)
{
    if (outcome.success)
        return "Transaction Completed";
    if (outcome.cancelled)
        return "Transaction Cancelled";
    return QString(outcome.download ? "Get failed: %1" : "Put failed: %1").arg(outcome.error);
}

void TTrivialFTPfrm::cancelWaits()
{
    TFTPClient->Cancel();
}

void TTrivialFTPfrm::setStatus(const QString &text)
{
    m_statusPanel->setText(text);
}
