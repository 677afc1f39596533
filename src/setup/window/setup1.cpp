/*
 * Shows the setup window and starts the install from it. A folder reaches FInstallFolder from the
 * folder tree, the volume list or the text field, and edit1 shows the same text. OK hands it to an
 * Installer, which runs to its end inside the click; if it stopped before copying, the window
 * stays open for another try. Closing the window reports the outcome held in FSetupFailed, which
 * starts as true, so leaving without an install counts as a failure.
 */
#include "setup1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>

#include "Desktop.h"
#include "InstallFolder.h"
#include "Installer.h"

namespace {

// Mounted volumes a user can install onto; kernel and pseudo file systems are left out.
QStringList volumes()
{
    static const QSet<QByteArray> pseudo{"proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2",
                                         "securityfs", "pstore", "bpf", "tracefs", "debugfs", "mqueue",
                                         "hugetlbfs", "fusectl", "configfs", "autofs", "binfmt_misc",
                                         "efivarfs", "nsfs", "rpc_pipefs", "squashfs"};
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && !pseudo.contains(volume.fileSystemType()))
            roots << volume.rootPath();
    }
    if (!roots.contains("/"))
        roots.prepend("/");
    // "/" is a prefix of every other root, so sorting puts it first, as the entry FormCreate()
    // falls back to.
    roots.sort();
    return roots;
}

QPixmap picture(const QSize &size)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(0, 0, 128));
    gradient.setColorAt(1, QColor(0, 128, 160));
    painter.fillRect(pixmap.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 2));
    // Ten rings, with radii 40, 76 and so on up to 364, around a point below the bottom edge; only
    // the parts inside the pixmap show.
    for (int r = 40; r < 400; r += 36)
        painter.drawEllipse(QPoint(size.width() - 30, size.height() + 20), r, r);
    painter.setPen(Qt::white);
    QFont font("Times New Roman");
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 40, size.width(), 40), Qt::AlignCenter, "CORVANE");
    font.setPixelSize(22);
    painter.setFont(font);
    painter.drawText(QRect(0, 80, size.width(), 30), Qt::AlignCenter, "FTP Suite");
    return pixmap;
}

} // namespace

TForm1::TForm1(QStringList arguments, Setup::XdgPaths paths, QWidget *parent)
    : QDialog(parent), m_arguments(std::move(arguments)), m_paths(std::move(paths))
{
    setObjectName("Form1");
    // FormCreate() uses the volume list, the tree and the text field, so the controls must exist
    // first.
    buildControls();
    FormCreate();
}

void TForm1::buildControls()
{
    setWindowTitle("Corvane FTP Suite Setup");
    setFixedSize(484, 361);

    Label4 = new QLabel("Corvane FTP Suite SETUP:", this);
    Label4->setObjectName("Label4");
    QFont title("Times New Roman");
    title.setPixelSize(16);
    title.setBold(true);
    title.setUnderline(true);
    Label4->setFont(title);
    Label4->setStyleSheet("color: navy");
    Label4->setGeometry(8, 8, 285, 24);

    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setGeometry(8, 36, 285, 250);
    Image2->setPixmap(picture(Image2->size()));

    Label3 = new QLabel("Please select a director&y:", this);
    Label3->setObjectName("Label3");
    Label3->setGeometry(304, 8, 172, 20);

    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders->setRootPath("/");
    DirectoryListBox1 = new QTreeView(this);
    DirectoryListBox1->setObjectName("DirectoryListBox1");
    DirectoryListBox1->setModel(m_folders);
    for (int column = 1; column < m_folders->columnCount(); ++column)
        DirectoryListBox1->hideColumn(column);
    DirectoryListBox1->header()->hide();
    DirectoryListBox1->setGeometry(304, 30, 172, 170);
    Label3->setBuddy(DirectoryListBox1);
    // The model lists folders in the background and sorts them later: until the chosen folder's row
    // has settled (a second at most, or until the user picks another), keep it in view.
    const auto keepInView = [this] {
        if (!m_scrollPending.isEmpty())
            DirectoryListBox1->scrollTo(m_folders->index(m_scrollPending), QAbstractItemView::PositionAtCenter);
    };
    connect(m_folders, &QFileSystemModel::layoutChanged, this, keepInView);
    connect(m_folders, &QFileSystemModel::rowsInserted, this, keepInView);
    // The tree has this selection model only after setModel(); another setModel() would replace it
    // and leave this connection on the old one.
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (m_showing)
                    return;
                m_scrollPending.clear();
                if (current.isValid())
                    DirectoryListBox1Change(m_folders->filePath(current));
            });

    Label2 = new QLabel("Select a &Unit:", this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(304, 206, 172, 20);
    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName("DriveComboBox1");
    DriveComboBox1->addItems(volumes());
    DriveComboBox1->setGeometry(304, 228, 172, 26);
    Label2->setBuddy(DriveComboBox1);
    // activated comes only from the user's choice, also when the same volume is picked again;
    // setting the index in code, as FormCreate() does, does not trigger it.
    connect(DriveComboBox1, qOverload<int>(&QComboBox::activated), this, &TForm1::DriveComboBox1Change);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setGeometry(304, 262, 172, 20);

    edit1 = new QLineEdit(this);
    edit1->setObjectName("edit1");
    edit1->setGeometry(8, 296, 289, 26);
    edit1->installEventFilter(this);
    connect(edit1, &QLineEdit::editingFinished, this, &TForm1::edit1Exit);

    CheckBox1 = new QCheckBox("Set Corvane FTP Suite as Default FTP Explorer.", this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setChecked(true);
    CheckBox1->setGeometry(8, 330, 300, 24);

    Button2 = new QPushButton("&Cancel", this);
    Button2->setObjectName("Button2");
    // Otherwise Cancel would take Enter over from OK while it has the focus.
    Button2->setAutoDefault(false);
    Button2->setGeometry(316, 322, 76, 30);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);

    Button1 = new QPushButton("&OK", this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button1->setGeometry(400, 322, 76, 30);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
}

void TForm1::FormCreate()
{
    // Read once, so a later change of the current folder does not move the place the files are
    // copied from.
    FSourceFolder = QDir::currentPath();
    // A user install goes under the home folder, the one place on every machine the user may write.
    const QString home = QDir::homePath();
    const QStorageInfo volume(home);
    // With "/home" on its own volume, a home folder below it selects "/home"; a volume missing
    // from the list gives -1 and so entry 0.
    const int drive = DriveComboBox1->findText(volume.isValid() ? volume.rootPath() : QString("/"));
    DriveComboBox1->setCurrentIndex(drive >= 0 ? drive : 0);
    showFolder(home);
    DirectoryListBox1Change(home);
    FSetupFailed = true;
}

void TForm1::showFolder(const QString &folder)
{
    const QModelIndex index = m_folders->index(folder);
    // setCurrentIndex() runs the currentChanged handler before it returns, so the flag need only
    // hold around that one line. The callers cannot leave the proposal to that handler: showing
    // the folder that is already current emits no signal.
    m_showing = true; // the caller proposes the folder itself
    DirectoryListBox1->setCurrentIndex(index);
    m_showing = false;
    DirectoryListBox1->expand(index);
    DirectoryListBox1->scrollTo(index, QAbstractItemView::PositionAtCenter);
    m_scrollPending = folder;
    QTimer::singleShot(1000, this, [this] { m_scrollPending.clear(); });
}

// Replaces any text typed before: picking "/opt" puts "/opt/corvaneftp/" in the field.
void TForm1::DirectoryListBox1Change(const QString &folder)
{
    FInstallFolder = Setup::InstallFolder::propose(folder);
    edit1->setText(FInstallFolder);
}

void TForm1::DriveComboBox1Change(int index)
{
    const QString root = DriveComboBox1->itemText(index);
    showFolder(root);
    DirectoryListBox1Change(root);
}

void TForm1::edit1Exit()
{
    // An emptied field becomes "/", which InstallFolder::check() refuses with a message once OK is
    // pressed.
    edit1->setText(Setup::InstallFolder::normalise(edit1->text()));
    FInstallFolder = edit1->text();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) { // swallowed: Enter here does not press OK
            edit1Exit();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm1::progresar(int position, int maximum)
{
    ProgressBar1->setMaximum(maximum);
    // The last step empties the bar: with a maximum of 12, position 11 shows 11 and position 12
    // shows 0.
    ProgressBar1->setValue(position >= maximum ? 0 : position);
    ProgressBar1->repaint(); // the copies run without returning to the event loop
}

void TForm1::Button1Click()
{
    // Takes over the field's text even if it never lost the focus, so FInstallFolder matches what
    // is shown.
    edit1Exit();
    Setup::Installer installer(m_paths, this);
    installer.progress = [this](int position, int maximum) { progresar(position, maximum); };
    // Synchronous: the only events while it runs are its own modal boxes, which block this window.
    const bool ended = installer.run({FSourceFolder, FInstallFolder, CheckBox1->isChecked()});
    // FSetupFailed is still true here, so closing the window after a refused folder reports a
    // failure.
    if (!ended)
        return;
    FSetupFailed = installer.failed();
    close();
}

void TForm1::Button2Click()
{
    FSetupFailed = true;
    close();
}

void TForm1::reject()
{
    // Escape ends up here. QDialog's own reject() would hide the window without a close event, and
    // so without the final message.
    Button2Click();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (!m_closing) {
        // Set before the box opens, so a second close event while it is up is accepted without
        // another box.
        m_closing = true;
        if (const auto text = Setup::Installer::finalMessage(m_arguments, FSetupFailed))
            Desktop::instance().message(this, windowTitle(), *text);
    }
    // The base handler is not called: QDialog's would go through reject(), which here marks the
    // setup as failed and closes again.
    event->accept();
}
