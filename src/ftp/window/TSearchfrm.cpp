/*
 * Runs each search as one coroutine: SearchSBClick empties the list, locks the buttons, waits for
 * the local or the server walk and unlocks them again. FSocket picks the walk, 0 or above meaning
 * the server. Both walks report to addHit, which appends to ListBox1 and m_hits together, so a row
 * number in the one is an index in the other. A close during a walk is only noted in
 * m_closeWhenStopped; SearchSBClick carries it out once the walk has returned.
 */
#include "TSearchfrm.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "Desktop.h"
#include "FtpLog.h"
#include "LocalSearch.h"
#include "RemoteSearch.h"
#include "ServerText.h"

namespace {

constexpr const char *WAIT_TEXT = "This could take a while...  please wait.";
constexpr int MAX_FOLDERS_NAMED = 20; // in the note on folders that could not be searched

// Keeps the message box to a bounded height: with 23 skipped folders it names the first 20 and
// ends with "... and 3 more"; with exactly 20 the last line is left out.
QString skippedNote(const QList<QByteArray> &skipped)
{
    QStringList lines;
    for (qsizetype i = 0; i < skipped.size() && i < MAX_FOLDERS_NAMED; ++i)
        lines << FtpLog::printable(skipped[i]);
    if (skipped.size() > MAX_FOLDERS_NAMED)
        lines << QString("... and %1 more").arg(skipped.size() - MAX_FOLDERS_NAMED);
    return "Error: these folders could not be searched:\n" + lines.join('\n');
}

} // namespace

TSearchfrm::TSearchfrm(FtpEngine &engine, const QString &startFolder, int socket, QWidget *owner)
    : QDialog(owner), m_engine(engine), FStartFolder(startFolder), FSocket(socket)
{
    setObjectName("Searchfrm");
    setWindowTitle("Search");
    // Both walks are created whatever the socket is, so CancelSBClick can call both without a null
    // check.
    m_remote = new RemoteSearch(engine, this);
    m_local = new LocalSearch(this);
    buildForm();
    connect(m_remote, &RemoteSearch::found, this, &TSearchfrm::addHit);
    connect(m_local, &LocalSearch::found, this, &TSearchfrm::addHit);
    connect(m_remote, &RemoteSearch::searching, this,
            [this](const QByteArray &folder) { showPanel("Searching in folder: " + FtpLog::printable(folder)); });
    connect(m_local, &LocalSearch::searching, this,
            [this](const QString &folder) { showPanel("Searching in folder: " + folder); });
}

TSearchfrm::~TSearchfrm() = default;

void TSearchfrm::buildForm()
{
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    // Lets eventFilter see Enter before the line edit and the dialog do.
    Edit1->installEventFilter(this);
    auto *label = new QLabel("&Search Text:", this);
    label->setBuddy(Edit1);
    SearchSB = new QPushButton("Search", this);
    SearchSB->setObjectName("SearchSB");
    CancelSB = new QPushButton("Cancel", this);
    CancelSB->setObjectName("CancelSB");
    CancelSB->setEnabled(false);
    ExitSB = new QPushButton("Exit", this);
    ExitSB->setObjectName("ExitSB");
    for (QPushButton *button : {SearchSB, CancelSB, ExitSB})
        button->setAutoDefault(false); // Enter in Edit1 searches; it must not also press a button
    Panel1 = new QLabel(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    // Folder names come from the disk or the server; plain text keeps a name that looks like
    // markup from being rendered as such.
    Panel1->setTextFormat(Qt::PlainText);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);

    auto *top = new QGridLayout;
    top->addWidget(label, 0, 0);
    top->addWidget(Edit1, 0, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(SearchSB);
    buttons->addWidget(CancelSB);
    buttons->addWidget(ExitSB);
    top->addLayout(buttons, 0, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Panel1);
    layout->addWidget(ListBox1, 1);
    layout->addWidget(StatusBar1);
    resize(520, 360);

    // The lambda drops the task that SearchSBClick returns. A QCoro task starts at once and runs
    // on without its handle, so nothing has to hold it.
    connect(SearchSB, &QPushButton::clicked, this, [this] { SearchSBClick(); });
    connect(CancelSB, &QPushButton::clicked, this, &TSearchfrm::CancelSBClick);
    connect(ExitSB, &QPushButton::clicked, this, &TSearchfrm::ExitSBClick);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TSearchfrm::ListBox1DblClick);
}

void TSearchfrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    showPanel("Current Folder= " + FStartFolder);
    Edit1->setFocus();
}

bool TSearchfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter is swallowed during a walk too, but starts nothing then.
            if (!m_searching)
                SearchSBClick();
            return true; // swallowed
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSearchfrm::showPanel(const QString &text)
{
    Panel1->setText(text);
}

QCoro::Task<> TSearchfrm::SearchSBClick()
{
    // A second walk would mix its hits into the first one's list, so a call during a search ends
    // here.
    if (m_searching)
        co_return;
    if (Edit1->text().isEmpty()) {
        Desktop::instance().message(this, Desktop::applicationTitle(), "Please write something to search...");
        Edit1->setFocus();
        co_return;
    }
    // The two lists are emptied together because ListBox1DblClick uses the row number as an index
    // into m_hits.
    ListBox1->clear();
    m_hits.clear();
    setSearching(true);
    if (FSocket >= 0)
        co_await FerCercaRec();
    else
        co_await FerCerca();
    // Reached after a cancelled walk as well. m_searching has to be false before the dialog
    // closes, and QDialog::reject() is called directly, past the override that would defer the
    // close.
    setSearching(false);
    showPanel("Current Folder= " + FStartFolder);
    if (m_closeWhenStopped)
        QDialog::reject();
}

QCoro::Task<> TSearchfrm::FerCerca()
{
    const LocalSearch::Result result = co_await m_local->run(FStartFolder, Edit1->text());
    // Only a walk that could not start is reported; a close already asked for suppresses even
    // that, so no box holds up the closing.
    if (result.outcome == LocalSearch::Outcome::StartFailed && !m_closeWhenStopped)
        Desktop::instance().message(this, Desktop::applicationTitle(), result.error);
}

QCoro::Task<> TSearchfrm::FerCercaRec()
{
    const RemoteSearch::Result result =
        co_await m_remote->run(FSocket, ServerText::encode(FStartFolder), Edit1->text());
    // When the dialog is about to close, neither the beep nor a message comes first. Otherwise an
    // error and the note on skipped folders can both appear, one after the other.
    if (m_closeWhenStopped)
        co_return;
    Desktop::instance().beep();
    if (!result.error.isEmpty())
        Desktop::instance().message(this, Desktop::applicationTitle(), result.error);
    if (!result.skipped.isEmpty())
        Desktop::instance().message(this, Desktop::applicationTitle(), skippedNote(result.skipped));
}

void TSearchfrm::setSearching(bool searching)
{
    m_searching = searching;
    CancelSB->setEnabled(searching);
    SearchSB->setEnabled(!searching);
    ExitSB->setEnabled(!searching);
    if (searching)
        StatusBar1->showMessage(WAIT_TEXT);
    else
        StatusBar1->clearMessage();
    if (searching)
        ListBox1->setCursor(Qt::WaitCursor);
    else
        ListBox1->unsetCursor();
}

// Splits after the last slash, which stays with the folder: "/pub/a/readme.txt" gives "/pub/a/"
// and "readme.txt". Without a slash lastIndexOf returns -1, so the folder is empty and the name is
// the whole path.
void TSearchfrm::addHit(const QByteArray &path)
{
    const bool remote = FSocket >= 0;
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = path.left(slash + 1);
    const QByteArray name = path.mid(slash + 1);
    if (remote)
        m_hits.append({ServerText::decode(folder), ServerText::decode(name)});
    else
        m_hits.append({QFile::decodeName(folder), QFile::decodeName(name)});
    // For a server hit the row shows the printable form, which need not equal the decoded text, so
    // the result is taken from m_hits and not from the row's caption.
    ListBox1->addItem(remote ? FtpLog::printable(path) : QFile::decodeName(path));
}

// Only asks the walk to stop. m_searching stays true until SearchSBClick resumes, so Search and
// Exit remain disabled until then, and Cancel is disabled here against a second press.
void TSearchfrm::CancelSBClick()
{
    if (!m_searching)
        return;
    showPanel("Cancelling...");
    m_remote->cancel();
    m_local->cancel();
    CancelSB->setEnabled(false);
    showPanel("Cancelled...");
}

void TSearchfrm::ExitSBClick()
{
    FResultFolder.clear();
    FResultName.clear();
    // Must name QDialog::reject(): the override calls this method, and a plain reject() would
    // recurse without end.
    QDialog::reject();
}

// Escape and the window's close button arrive here. During a walk the dialog stays open, because
// the coroutine still uses its members; the flag makes SearchSBClick close it later.
void TSearchfrm::reject()
{
    if (m_searching) {
        m_closeWhenStopped = true;
        CancelSBClick();
        return;
    }
    ExitSBClick();
}

void TSearchfrm::ListBox1DblClick()
{
    const int row = ListBox1->currentRow();
    // Hits can be listed while the walk still runs, but a choice counts only after it has ended.
    if (m_searching || row < 0 || row >= m_hits.size())
        return;
    FResultFolder = m_hits[row].folder;
    FResultName = m_hits[row].name;
    accept();
}
