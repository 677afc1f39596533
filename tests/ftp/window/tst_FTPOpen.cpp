// Opening rows of the FTP window as its user does it: a server file double-clicked (or Execute) is
// downloaded into TEMP/ and opened, the file properties of a row, and the system information of a
// local folder, against pyftpdlib with a scripted desktop.
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "FTP.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "FtpLogBox.h"
#include "FtpPeers.h"
#include "FtpSettings.h"
#include "FtpWindowRun.h"
#include "ProgramFolder.h"
#include "QTestMain.h"
#include "ScriptedDesktop.h"
#include "TestFiles.h"

namespace {

using C = FtpCommand;

// An empty name gives the folder itself with no trailing slash, so tempPath() can go to QDir,
// while tempPath("notes.txt") builds the exact text that the tests compare with openedUrls.
QString tempPath(const QString &name = QString())
{
    return ProgramFolder::filePath("TEMP") + (name.isEmpty() ? QString() : '/' + name);
}

// Hidden and system entries are listed too, so a partial download kept under a dot name would show
// up here. A TEMP folder that does not exist gives an empty list, which is its state right after
// init.
QStringList tempEntries()
{
    return QDir(tempPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// What a dialog run by the window showed: its labels and which of its pictures was meant to be seen.
struct Shown {
    // Keyed by object name. value() gives a null string for a label that was not there, and
    // QString compares null and empty as equal, so a test cannot tell a missing label from an
    // empty one.
    QMap<QString, QString> labels;
    QStringList pictures;
};

// The runner keeps the bare pointer, so the Shown has to outlive the last dialog run through it.
// Pictures are appended and never cleared here: without `shown = {}` between two dialogs the
// second would read {"Image4", "Image2"} instead of {"Image2"}.
TFTPfrm::DialogRunner recordInto(Shown *shown)
{
    return [shown](QDialog &dialog) {
        dialog.show(); // FormShow fills the system information
        for (const QLabel *label : dialog.findChildren<QLabel *>()) {
            if (label->objectName().startsWith("Label"))
                shown->labels.insert(label->objectName(), label->text());
            else if (label->objectName().startsWith("Image") && !label->isHidden())
                shown->pictures << label->objectName();
        }
        // The labels are read before this click, while the dialog is still open. The runner enters
        // no event loop of its own, so the click stands for the user's OK.
        dialog.findChild<QPushButton *>("Button1")->click();
    };
}

} // namespace

// init builds a new server, desktop and window for each test and cleanup takes them down, so a
// test can change the served folder freely. The TEMP folder is the exception: it belongs to the
// program folder and init has to empty it.
class FTPOpenTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScriptedDesktop> desktop;
    std::unique_ptr<QTemporaryDir> served;
    std::unique_ptr<PeerProcess> server;
    // Turns null once the window has deleted itself after a close, which is what cleanup waits
    // for.
    QPointer<TFTPfrm> window;
    // This and the table below are found inside the window and not owned here; they are valid from
    // init until cleanup closes the window.
    FileListView *list = nullptr;
    QTableView *report = nullptr;
    quint16 port = 0;

    // Compares the whole name, case included, and gives the first matching row or -1. An index
    // made from -1 is invalid, so callers check the result first.
    int rowNamed(const QString &name) const
    {
        for (int row = 0; row < list->itemCount(); ++row) {
            if (list->model()->entry(row).name == name)
                return row;
        }
        return -1;
    }

    // Three things have to come to rest: the running command, the filling of the list, and the
    // timer that delays the reaction to a selection. The 20 s limit lies above the 10 s time-outs
    // set in init, so one command that times out can still end within it.
    void settle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!window->isBusy() && !list->model()->isFilling()
                                     && !window->findChild<QTimer *>("mousetimer")->isActive(),
                                 20000);
    }

    // A failed QVERIFY2 leaves this helper but not the test that called it, so the failure is
    // recorded and the test goes on with the old selection.
    void select(const QString &name)
    {
        const int row = rowNamed(name);
        QVERIFY2(row >= 0, qPrintable(name + " is not listed"));
        const QModelIndex index = list->model()->index(row, 0);
        // Replaces any earlier selection with the whole row, so a command run next finds exactly
        // one row selected, as after a plain click.
        list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        report->setFocus();
    }

    void doubleClick(const QString &name)
    {
        // Selecting first gives the row the state that the first click of a real double-click
        // would have given it.
        select(name);
        // The view's own double-click (QTest's synthetic one does not reach it offscreen).
        emit report->doubleClicked(list->model()->index(rowNamed(name), 0));
        settle();
    }

    // Has to come before a test installs a runner of its own, because the one set here replaces
    // it. It stays installed afterwards and would try to fill the connection fields of any later
    // dialog.
    void connectToServer()
    {
        window->setDialogRunner([this](QDialog &dialog) {
            dialog.findChild<QLineEdit *>("HostEdit")->setText("127.0.0.1");
            dialog.findChild<QLineEdit *>("PortEdit")->setText(QString::number(port));
            dialog.findChild<QLineEdit *>("LoginEdit")->setText("tester");
            dialog.findChild<QLineEdit *>("PasswordEdit")->setText("s3cret!");
            dialog.findChild<QPushButton *>("Button1")->click();
        });
        // waitFor spins the event loop until the coroutine is done, so the dialog has been
        // answered and the login tried when it returns.
        QCoro::waitFor(window->mostrarQuick("ftp://127.0.0.1"));
        QVERIFY(window->currentSocket() >= 0);
        settle();
        QVERIFY(rowNamed("notes.txt") >= 0);
    }

    // The question of a double-clicked server file.
    static QString question(const QString &name)
    {
        return "The file '" + name + "' is remote.\nDo you really want to download it to a temporal folder and execute it?";
    }

private slots:
    void init()
    {
        // The scripted desktop comes before the window, so that a box the window raises from its
        // first moment on meets a script and not a real user.
        desktop = std::make_unique<ScriptedDesktop>();
        served = std::make_unique<QTemporaryDir>();
        server = std::make_unique<PeerProcess>();
        const QString failure = FtpPeers::startPyftpdlib(*server, served->path(), &port, "tester", "s3cret!");
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        FtpSettings settings;
        settings.cxTOut = settings.txTOut = settings.rxTOut = 10;
        settings.txRT = 1;
        settings.showWelcome = false;
        QVERIFY(settings.save());
        // What an earlier test left here would change the names: with an old notes.txt in place
        // the first download would become "notes (2).txt".
        QDir(tempPath()).removeRecursively();
        // Written before any connection is made, so the first listing already holds it.
        QVERIFY(writeFile(served->filePath("notes.txt"), "line one\nline two\n"));

        window = new TFTPfrm;
        window->resize(900, 600);
        window->show();
        list = window->findChild<FileListView *>("List");
        report = window->findChild<QTableView *>("ListReport");
        QTRY_VERIFY(list->itemCount() > 0); // the root volume, read in the background
        settle();
    }

    // Also runs after a test or init has failed, hence the check of window. The connections are
    // ended first because a close with open ones asks a question, and no answer is scripted for it
    // here.
    void cleanup()
    {
        if (window) {
            for (int socket : window->connections())
                window->DesConnecta(socket);
            window->close();
            QTRY_VERIFY(!window);
        }
        // Both go after the window, which may still talk to the server and the desktop while it
        // closes.
        server.reset();
        desktop.reset();
    }

    // Each opening downloads anew into a file of its own; an earlier one, maybe still open in an
    // editor, is left as it is.
    void aServerFileIsDownloadedIntoTempAndOpened()
    {
        connectToServer();
        desktop->answers = {true};
        doubleClick("notes.txt");
        QCOMPARE(desktop->boxes.last().kind, QString("question"));
        QCOMPARE(desktop->boxes.last().text, question("notes.txt"));
        QCOMPARE(desktop->openedUrls, QStringList({tempPath("notes.txt")}));
        QCOMPARE(contents(tempPath("notes.txt")), QByteArray("line one\nline two\n"));
        // None of the three execute bits may be set, whoever they apply to.
        QVERIFY(!(QFileInfo(tempPath("notes.txt")).permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)));
        QVERIFY(window->findChild<QWidget *>("FileGauge")->isHidden());

        // New content on the server tells the second download from the first: "notes (2).txt" must
        // hold it while "notes.txt" keeps the two old lines.
        QVERIFY(writeFile(served->filePath("notes.txt"), "changed\n"));
        desktop->answers = {true};
        select("notes.txt");
        // The same action through the command instead of the double-click; it asks the same
        // question, so it needs a new answer.
        QVERIFY(runToEnd(window, C::Execute));
        QCOMPARE(desktop->openedUrls, QStringList({tempPath("notes.txt"), tempPath("notes (2).txt")}));
        QCOMPARE(contents(tempPath("notes (2).txt")), QByteArray("changed\n"));
        QCOMPARE(contents(tempPath("notes.txt")), QByteArray("line one\nline two\n"));
    }

    void answeringNoDownloadsNothing()
    {
        connectToServer();
        desktop->answers = {false};
        doubleClick("notes.txt");
        QCOMPARE(desktop->boxes.last().text, question("notes.txt"));
        QVERIFY(desktop->openedUrls.isEmpty());
        QVERIFY(tempEntries().isEmpty());
        // No RETR in the log shows that the server was not even asked, which an empty TEMP alone
        // would not prove.
        QVERIFY(window->logBox()->lines().filter("RETR").isEmpty());
    }

    // The file went from the server after it was listed: every attempt fails, and neither the file
    // of an earlier download under that name nor what the attempts left is opened.
    void aFailedDownloadOpensNothing()
    {
        connectToServer();
        QVERIFY(QDir().mkpath(tempPath()));
        QVERIFY(writeFile(tempPath("notes.txt"), "stale"));
        // Removed after the connection, so the row is still listed and can be double-clicked
        // although the file is gone.
        QVERIFY(QFile::remove(served->filePath("notes.txt")));
        desktop->answers = {true};
        doubleClick("notes.txt");
        QVERIFY(desktop->openedUrls.isEmpty());
        QCOMPARE(tempEntries(), QStringList({"notes.txt"}));
        QCOMPARE(contents(tempPath("notes.txt")), QByteArray("stale"));
        const QStringList log = window->logBox()->lines();
        QCOMPARE(log.filter(">Trying again...").size(), 1); // TxRT 1: two attempts
        // The anchor counts the commands sent and leaves out replies that may mention RETR: one
        // try and one repeat make 2.
        QCOMPARE(log.filter(QRegularExpression("^>RETR ")).size(), 2);
        QVERIFY(!window->isBusy());
    }

    void aDownloadedScriptIsNotOpened()
    {
        // The name ends in .txt like that of the harmless file, so the "#!" at the start of the
        // content is what makes the difference.
        QVERIFY(writeFile(served->filePath("readme.txt"), "#!/bin/sh\necho gotcha\n"));
        connectToServer();
        desktop->answers = {true};
        doubleClick("readme.txt");
        QVERIFY(desktop->openedUrls.isEmpty());
        QCOMPARE(contents(tempPath("readme.txt")), QByteArray("#!/bin/sh\necho gotcha\n"));
        QCOMPARE(desktop->messages().last(),
                 "The file 'readme.txt' is a script, which would be run rather than opened. It has been downloaded to "
                     + tempPath("readme.txt") + " and is not opened.");
        QVERIFY(!QFileInfo(tempPath("readme.txt")).isExecutable());
    }

    void filePropertiesOfAServerFileAndFolder()
    {
        QVERIFY(QDir(served->path()).mkdir("incoming"));
        connectToServer();
        Shown shown;
        window->setDialogRunner(recordInto(&shown));
        select("notes.txt");
        QVERIFY(runToEnd(window, C::FileProperties));
        QCOMPARE(shown.labels.value("Label1"), QString("notes.txt"));
        QCOMPARE(shown.labels.value("Label2"), QString("Type : .txt"));
        QCOMPARE(shown.labels.value("Label3"), "Folder :" + window->currentFolder());
        // "line one\n" and "line two\n" are 9 bytes each, which makes 18.
        QCOMPARE(shown.labels.value("Label4"), QString("Size : 18 Bytes"));
        QVERIFY(shown.labels.value("Label5").startsWith("Last Modification : "));
        QVERIFY(shown.labels.value("Label6").startsWith("Attributes : -rw"));
        QCOMPARE(shown.pictures, QStringList({"Image4"}));

        // Emptied so that the checks below see what the folder's dialog showed and nothing of the
        // file's.
        shown = {};
        select("incoming");
        QVERIFY(runToEnd(window, C::FileProperties));
        QCOMPARE(shown.labels.value("Label2"), QString("Type : Folder"));
        QCOMPARE(shown.labels.value("Label4"), QString());
        QCOMPARE(shown.pictures, QStringList({"Image2"}));

        // Two rows selected: nothing is shown.
        shown = {};
        list->selectAll();
        QVERIFY(runToEnd(window, C::FileProperties));
        // Still empty, so the runner was never called and no dialog came up.
        QVERIFY(shown.labels.isEmpty());
    }

    void filePropertiesOfALocalFileAndTheSystemInformation()
    {
        QTemporaryDir dir;
        // Symbolic links are resolved first, so the path can be walked folder by folder and
        // compared with currentFolder() as text.
        const QString path = QDir(dir.path()).canonicalPath();
        QVERIFY(writeFile(path + "/a.txt", QByteArray(1234, 'x')));
        QVERIFY(QDir(path).mkdir("sub"));
        // Walks down from the root: "/tmp/x" becomes double-clicks on "tmp" and then "x". Each one
        // settles before the next, because the next name is looked up in the new listing.
        for (const QString &component : path.split('/', Qt::SkipEmptyParts))
            doubleClick(component);
        QCOMPARE(window->currentFolder(), path + '/');

        Shown shown;
        window->setDialogRunner(recordInto(&shown));
        select("a.txt");
        QVERIFY(runToEnd(window, C::FileProperties));
        QCOMPARE(shown.labels.value("Label1"), QString("a.txt"));
        QCOMPARE(shown.labels.value("Label2"), QString("Type : .txt"));
        QCOMPARE(shown.labels.value("Label3"), "Folder :" + path + '/');
        QCOMPARE(shown.labels.value("Label4"), QString("Size : 1234 Bytes"));
        QCOMPARE(shown.pictures, QStringList({"Image3"}));
        shown = {};
        select("sub");
        QVERIFY(runToEnd(window, C::FileProperties));
        QCOMPARE(shown.labels.value("Label4"), QString());
        QCOMPARE(shown.pictures, QStringList({"Image1"}));

        // The OK of the dialog pressed with Enter: its release, which reaches the list, opens nothing.
        QTest::keyRelease(report, Qt::Key_Return);
        settle();
        QCOMPARE(window->currentFolder(), path + '/');
        // A full press and release, unlike the lone release above, so the selected "sub" is
        // opened.
        QTest::keyClick(report, Qt::Key_Return); // pressed in the list, it does
        settle();
        QCOMPARE(window->currentFolder(), path + "/sub/");

        shown = {};
        QVERIFY(runToEnd(window, C::SystemProperties));
        QVERIFY2(shown.labels.value("Label1").startsWith("Current drive: /"), qPrintable(shown.labels.value("Label1")));
        // Which kind applies depends on the machine that runs the test, so any of the five will
        // do; the figures below are checked by their form for the same reason.
        const QStringList kinds = {"REMOVABLE DRIVE", "FIXED DRIVE", "REMOTE DRIVE", "CDROM DRIVE", "RAMDISK DRIVE"};
        QVERIFY2(kinds.contains(shown.labels.value("Label2")), qPrintable(shown.labels.value("Label2")));
        QVERIFY(shown.labels.value("Label3").contains(QRegularExpression("^Total Disk Space : \\d+ Kb$")));
        QVERIFY(shown.labels.value("Label4").contains(QRegularExpression("^Free Disk Space : \\d+ Kb$")));
        QVERIFY(shown.labels.value("Label5").contains(QRegularExpression("^Used Memory : \\d+ %$")));
        QVERIFY(desktop->messages().isEmpty());
    }
};

CORVANE_QTEST_MAIN(FTPOpenTest)
#include "tst_FTPOpen.moc"
