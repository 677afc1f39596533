/*
 * Runs a TFTP server for the lifetime of a small fixed-size window. Construction builds the
 * controls, creates the engine, hooks up its events, loads the stored settings and starts
 * listening, in that order. A folder typed, dropped or browsed to goes straight to the running
 * engine, while a changed port is only stored. Engine events become lines in the log, and those
 * raised on the listener thread reach it through a queued call.
 */
#include "TFTPServer.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStyle>
#include <QTextOption>
#include <QVBoxLayout>

#include "Desktop.h"
#include "IdTrivialFTPServer.h"
#include "TftpControlBar.h"
#include "TftpServerSettings.h"
#include "TftpServerText.h"

namespace {

constexpr int FORM_WIDTH = 258;
constexpr int FORM_HEIGHT = 265;

// A folder a drag carries, when it carries exactly one local folder.
QString droppedFolder(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().first().isLocalFile())
        return QString();
    const QString path = mime->urls().first().toLocalFile();
    // A single dragged file also gives an empty string, which the event filter reads as nothing to
    // take.
    return QFileInfo(path).isDir() ? path : QString();
}

} // namespace

// The order matters: FormCreate() reads the controls buildUi() makes, and it starts the server, so
// the engine's handlers must be in place before it runs.
TTFTPServerfrm::TTFTPServerfrm(QWidget *parent) : ToolWindow(parent, "TFTPHelp.hlp")
{
    setObjectName("TFTPServerfrm");
    setWindowTitle("Corvane FTP Suite - TFTP Server");
    buildUi();
    tftpserver = new TIdTrivialFTPServer(this);
    tftpserver->setObjectName("tftpserver");
    connectServer();
    FormCreate();
}

TTFTPServerfrm::~TTFTPServerfrm()
{
    // The listener thread posts to this window: it must be gone before the window is.
    tftpserver->setActive(false);
}

// The destructor stops the server as well, which covers a window deleted without passing through
// here.
void TTFTPServerfrm::commitClose()
{
    tftpserver->setActive(false); // the port is free again as soon as the window closes
}

QSize TTFTPServerfrm::sizeHint() const
{
    return QSize(FORM_WIDTH, FORM_HEIGHT);
}

void TTFTPServerfrm::showEvent(QShowEvent *event)
{
    ToolWindow::showEvent(event);
    // FormResize: in the main window's work area the frame around us must not grow either.
    QWidget *frame = parentWidget();
    // A window shown outside an MDI area has no such frame, and its own fixed size is enough.
    if (frame && frame->inherits("QMdiSubWindow"))
        frame->setFixedSize(frame->sizeHint());
}

// Makes the widgets only. The engine is created after this returns, so nothing here may use
// tftpserver.
void TTFTPServerfrm::buildUi()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(4);
    layout->addWidget(buildControlBar());

    auto *body = new QGridLayout;
    body->setContentsMargins(6, 0, 6, 0);
    body->setHorizontalSpacing(6);
    body->setVerticalSpacing(4);
    auto *Label3 = new QLabel("Base &Folder :", central);
    Label3->setObjectName("Label3");
    DirectoryEdit1 = new QLineEdit(central);
    DirectoryEdit1->setObjectName("DirectoryEdit1");
    DirectoryEdit1->setText(TftpServerSettings::defaultBaseFolder());
    DirectoryEdit1->setAcceptDrops(true);
    // A line edit inserts dropped content as text by itself; the filter sees the drag and the drop
    // first and can treat a folder as a new base folder instead.
    DirectoryEdit1->installEventFilter(this);
    QAction *browse =
        DirectoryEdit1->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    browse->setObjectName("DirectoryEdit1Browse");
    browse->setToolTip("Choose the folder to serve");
    connect(browse, &QAction::triggered, this, &TTFTPServerfrm::browseFolder);
    // This signal comes on Return or loss of focus, not from setText(), so code that sets the text
    // must pass the folder to the server itself.
    connect(DirectoryEdit1, &QLineEdit::editingFinished, this, &TTFTPServerfrm::DirectoryEdit1Exit);
    Label3->setBuddy(DirectoryEdit1);
    body->addWidget(Label3, 0, 0, 1, 2);
    body->addWidget(DirectoryEdit1, 1, 0, 1, 2);

    GroupBox1 = new QGroupBox("Options", central);
    GroupBox1->setObjectName("GroupBox1");
    auto *options = new QGridLayout(GroupBox1);
    options->setContentsMargins(6, 4, 6, 6);
    options->setVerticalSpacing(4);
    // Adds one caption and spin box pair as a grid row; the buddy link makes the caption's Alt key
    // move the focus to the box.
    auto spin = [this](const char *name, const char *labelName, const QString &caption, QGridLayout *grid, int row) {
        auto *label = new QLabel(caption, GroupBox1);
        label->setObjectName(labelName);
        auto *box = new QSpinBox(GroupBox1);
        box->setObjectName(name);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        return box;
    };
    SpinEdit1 = spin("SpinEdit1", "Label1", "&UDP TFTP Port :", options, 0);
    // The range must be set before FormCreate() fills in the stored port: a new spin box covers 0
    // to 99 and would cut 6969 down to 99.
    SpinEdit1->setRange(1, 65535);
    SpinEdit2 = spin("SpinEdit2", "Label2", "&Buffer Size :", options, 1);
    SpinEdit2->setRange(TftpServerSettings::MIN_BUFFER_SIZE, TftpServerSettings::MAX_BUFFER_SIZE);
    // Taken from TFTP.ini when the window opens; the window never stores it.
    SpinEdit2->setToolTip("Largest request datagram taken in (set in TFTP.ini)");
    body->addWidget(GroupBox1, 2, 0, 1, 2);
    layout->addLayout(body);

    Memo1 = new QPlainTextEdit(central);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    // Paths are long and the window is narrow: wrap, breaking a path anywhere when it must.
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    auto *memoRow = new QHBoxLayout;
    memoRow->setContentsMargins(6, 0, 6, 0);
    memoRow->addWidget(Memo1);
    // The stretch factor gives the log all the height the other rows leave.
    layout->addLayout(memoRow, 1);
    setCentralWidget(central);
}

QWidget *TTFTPServerfrm::buildControlBar()
{
    auto *TFTPMenu = new QMenu(this);
    TFTPMenu->setObjectName("TFTPMenu");
    TFTPMenu->addAction(makeCloseAction());
    return TftpControlBar::build(*this, TFTPMenu, TftpControlBar::helpMenu(*this));
}

void TTFTPServerfrm::connectServer()
{
    // Read, write and status events come on the listener thread: they only hand their line over.
    tftpserver->setOnReadFile([this](TIdTrivialFTPServer &, QString &fileName, const TPeerInfo &peer, bool &,
                                     QIODevice *&, bool &) { postLog(TftpServerText::sendingLine(fileName, peer)); });
    tftpserver->setOnWriteFile([this](TIdTrivialFTPServer &, QString &fileName, const TPeerInfo &peer, bool &,
                                      QIODevice *&, bool &) { postLog(TftpServerText::gettingLine(fileName, peer)); });
    tftpserver->setOnStatus(
        [this](TIdTrivialFTPServer &, const QString &text) { postLog(TftpServerText::statusLine(text)); });
    // This handler writes to Memo1 directly instead of posting, so it has to be called on the
    // window's own thread.
    tftpserver->setOnTransferComplete([this](TIdTrivialFTPServer &, bool success, const TPeerInfo &, QIODevice *, bool) {
        appendLog(TftpServerText::transferCompleteLine(success));
    });
}

void TTFTPServerfrm::FormCreate()
{
    const TftpServerSettings settings;
    SpinEdit1->setValue(settings.port());
    tftpserver->setDefaultPort(SpinEdit1->value());
    SpinEdit2->setValue(settings.bufferSize());
    tftpserver->setBufferSize(SpinEdit2->value());
    // Connected only after the stored port is in the box, so that loading it does not write it
    // back to the file.
    connect(SpinEdit1, qOverload<int>(&QSpinBox::valueChanged), this, &TTFTPServerfrm::SpinEdit1Change);

    tftpserver->setBaseFolder(DirectoryEdit1->text());
    // Port, buffer size and folder are all set before this point, so the first request already
    // meets them. When the start fails the window stays, and the message names the configured port
    // because there is no bound one.
    if (tftpserver->setActive(true))
        appendLog(TftpServerText::startedLine(tftpserver->boundPort()));
    else
        Desktop::instance().message(parentWidget(), Desktop::applicationTitle(),
                                    TftpServerText::startFailedMessage(tftpserver->DefaultPort(), tftpserver->errorString()));
    setFixedSize(FORM_WIDTH, FORM_HEIGHT); // FormResize: the window keeps its size
}

// Runs for every change of the value, including each arrow step and, with the spin box's default
// tracking, the numbers passed through while typing: entering 6969 can store 6, 69 and 696 on the
// way.
void TTFTPServerfrm::SpinEdit1Change(int value)
{
    TftpServerSettings settings;
    // setPort() stands first in the condition, so storing is still tried after the warning was
    // given; only the message is left out.
    if (settings.setPort(value) || m_settingsWarned)
        return;
    m_settingsWarned = true; // once per window, not at every step of the spin box
    Desktop::instance().message(this, Desktop::applicationTitle(),
                                "The port could not be stored in " + TftpServerSettings::path() + ": " +
                                    settings.errorString() + "\n\nThe next TFTP Server window will use the port stored before.");
}

// Brings the typed or dropped text into the form the server gets: with a final "/", and naming an
// existing folder. Anything else, empty text included, is replaced by the default folder with a
// beep.
void TTFTPServerfrm::DirectoryEdit1Exit()
{
    QString folder = TftpServerSettings::withSeparator(DirectoryEdit1->text());
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = TftpServerSettings::defaultBaseFolder();
        Desktop::instance().beep();
    }
    // setText() moves the cursor and clears the undo history, so text that is already right is
    // left alone.
    if (DirectoryEdit1->text() != folder)
        DirectoryEdit1->setText(folder);
    tftpserver->setBaseFolder(folder);
}

// `name` is changed in place: the caller afterwards shows the same text, with its final "/", that
// the server was given.
void TTFTPServerfrm::DirectoryEdit1AfterDialog(QString &name)
{
    if (name.isEmpty())
        return;
    name = TftpServerSettings::withSeparator(name);
    tftpserver->setBaseFolder(name);
}

void TTFTPServerfrm::browseFolder()
{
    const QString shown = DirectoryEdit1->text();
    const QString start = QFileInfo(shown).isDir() ? shown : TftpServerSettings::defaultBaseFolder();
    WaitScope wait(this); // a close meanwhile ends the dialog (cancelWaits) and happens after it
    QFileDialog dialog(this, "Base Folder", start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // cancelWaits() reaches the dialog through this pointer while exec() runs its nested event
    // loop. It is cleared straight after, before the dialog on the stack goes away.
    m_browseDialog = &dialog;
    // A cancelled dialog gives an empty name, and so does an accepted one with no selection, as
    // value(0) on an empty list returns an empty string.
    QString name = dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    m_browseDialog = nullptr;
    DirectoryEdit1AfterDialog(name);
    if (!name.isEmpty())
        DirectoryEdit1->setText(name);
}

// Rejecting makes exec() in browseFolder() return as if the user had cancelled, so the base folder
// stays as it was.
void TTFTPServerfrm::cancelWaits()
{
    if (m_browseDialog)
        m_browseDialog->reject();
}

bool TTFTPServerfrm::eventFilter(QObject *watched, QEvent *event)
{
    // The drag must be accepted on entering, or Qt does not deliver the drop. Drags that do not
    // carry exactly one local folder go on to the base class.
    if (watched == DirectoryEdit1 && event->type() == QEvent::DragEnter) {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        if (!droppedFolder(drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (watched == DirectoryEdit1 && event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString folder = droppedFolder(drop->mimeData());
        if (!folder.isEmpty()) {
            drop->acceptProposedAction();
            // The dropped path has no final "/" yet; DirectoryEdit1Exit() adds it and passes the
            // folder to the server, which setText() alone would not do.
            DirectoryEdit1->setText(folder);
            DirectoryEdit1Exit();
            return true;
        }
    }
    return ToolWindow::eventFilter(watched, event);
}

void TTFTPServerfrm::appendLog(const QString &line)
{
    Memo1->appendPlainText(line);
}

// The line is copied into the lambda because the caller's string may be gone when the window's
// thread gets to it. Qt drops calls still queued for a window that has been destroyed.
void TTFTPServerfrm::postLog(const QString &line)
{
    QMetaObject::invokeMethod(this, [this, line] { appendLog(line); }, Qt::QueuedConnection);
}
