// The FTP window's Download and Upload against pyftpdlib: the gauges, the live line, the questions
// about existing files and the Smart Resume dialog, as a user meets them.
#include <QAction>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "FTP.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "FtpLogBox.h"
#include "FtpPeers.h"
#include "FtpSettings.h"
#include "QTestMain.h"
#include "RestFile.h"
#include "ScriptedDesktop.h"
#include "smart.h"
#include "TestFiles.h"

namespace {

// Each byte depends on its index alone, so a lost, repeated or moved block shows when files are
// compared, and pattern(300000).left(100000) equals pattern(100000). The first term repeats every
// 256 bytes; i / 977 shifts that cycle by one every 977 bytes. For i = 977 the sum is 30287 + 1 =
// 30288, stored as 80 instead of 79.
QByteArray pattern(int size)
{
    // The loop below writes every byte, so the buffer needs no filling first.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + i / 977) & 0xFF);
    return bytes;
}

// Triggers a window action and waits until the window is idle again.
bool runAction(TFTPfrm *window, const char *name)
{
    // The action is found by its object name. A missing or disabled one returns false at once,
    // since triggering a disabled QAction does nothing and the wait would then pass for success.
    auto *action = window->findChild<QAction *>(name);
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    // qWait runs the event loop, which lets the transfer go on while this polls for up to 30
    // seconds. The loop counts on the window being busy by the time trigger() returns; a window
    // already idle then is taken as finished.
    const QDeadlineTimer deadline(30000);
    while (window->isBusy() && !deadline.hasExpired())
        QTest::qWait(5);
    return !window->isBusy();
}

// Compares the raw bytes of the name and returns the first match, or -1, which the callers test
// with >= 0.
int rowNamed(FileListView *list, const QByteArray &name)
{
    for (int row = 0; row < list->itemCount(); ++row) {
        if (list->model()->entry(row).bytes() == name)
            return row;
    }
    return -1;
}

// ClearAndSelect drops any earlier selection, so the next command works on exactly this row.
void selectRow(FileListView *list, int row)
{
    list->selectionModel()->select(list->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace

// Every test function gets its own server, folders, scripted desktop and connected window, because
// Qt Test runs init() before and cleanup() after each one.
class FTPTransferTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // A record left by an earlier run could bring up the Smart Resume dialog in a test that
        // expects a plain download.
        QFile::remove(RestFile::defaultPath());
        m_desktop = std::make_unique<ScriptedDesktop>();
        m_served = std::make_unique<QTemporaryDir>();
        m_local = std::make_unique<QTemporaryDir>();
        m_server = std::make_unique<PeerProcess>();
        quint16 port = 0;
        // The account is passed here because the tests upload as well as download. An empty string
        // means the server started, and port then holds the number the dialog below must be given.
        const QString failure = FtpPeers::startPyftpdlib(*m_server, m_served->path(), &port, "tester", "s3cret!");
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        FtpSettings settings;
        settings.cxTOut = settings.txTOut = settings.rxTOut = 10;
        settings.showWelcome = false;
        QVERIFY(settings.save());
        // Written before the window connects, so that the first listing already shows it.
        QVERIFY(writeFile(m_served->filePath("a.bin"), pattern(300000)));

        m_window = new TFTPfrm;
        m_window->resize(900, 600);
        m_window->show();
        // Plays the user in the connection dialog: fills in the fields and presses the button. The
        // port is captured by value because the window keeps this function after init() has
        // returned.
        m_window->setDialogRunner([port](QDialog &dialog) {
            dialog.findChild<QLineEdit *>("HostEdit")->setText("127.0.0.1");
            dialog.findChild<QLineEdit *>("PortEdit")->setText(QString::number(port));
            dialog.findChild<QLineEdit *>("LoginEdit")->setText("tester");
            dialog.findChild<QLineEdit *>("PasswordEdit")->setText("s3cret!");
            dialog.findChild<QPushButton *>("Button1")->click();
        });
        // waitFor runs until the connection attempt ends, and a socket of 0 or more tells that it
        // succeeded. The listing may still be on its way, hence the waits for an idle window and
        // for the row of a.bin.
        QCoro::waitFor(m_window->mostrarQuick("ftp://127.0.0.1"));
        QVERIFY(m_window->currentSocket() >= 0);
        QTRY_VERIFY(!m_window->isBusy());
        m_list = m_window->findChild<FileListView *>("List");
        QTRY_VERIFY(rowNamed(m_list, "a.bin") >= 0);
        m_window->findChild<QLineEdit *>("LocalFolderEdit")->setText(m_local->path());
    }
    void cleanup()
    {
        // The window goes first, while its server and desktop still exist. If init() failed before
        // making one, the QPointer is null and the delete does nothing.
        delete m_window.data();
        m_server.reset();
        m_desktop.reset();
    }

    void downloadShowsProgressAndLeavesTheStatistics()
    {
        auto *info = m_window->findChild<FtpLogBox *>("Info");
        selectRow(m_list, rowNamed(m_list, "a.bin"));
        QVERIFY(runAction(m_window, "Download1"));
        QCOMPARE(contents(m_local->filePath("a.bin")), pattern(300000));
        const QStringList log = info->lines();
        QVERIFY(log.contains(">File '" + m_local->filePath("a.bin") + "' transmitted OK."));
        QVERIFY2(log.filter("Transmitting file...").isEmpty(), qPrintable(log.join("\n"))); // a download's live line goes
        // The middle dot and parenthesis begin a statistics line; one download leaves two of them.
        QCOMPARE(log.filter(QRegularExpression("^\u00B7\\)")).size(), 2);
        // pyftpdlib's 125 reply names no size: the file gauge's maximum is 0, its progress the bytes.
        QCOMPARE(m_window->findChild<QProgressBar *>("FileGauge")->toolTip(), QString("300000 of 0"));
        // The total gauge counts files, not bytes, and one file was selected. Both tool tips can
        // still be read after the gauges are hidden.
        QCOMPARE(m_window->findChild<QProgressBar *>("TotalGauge")->toolTip(), QString("1 of 1"));
        QVERIFY(m_window->findChild<QProgressBar *>("FileGauge")->isHidden()); // DesactivarGauges

        // Again: the file is there, and the user keeps it.
        ScriptedDesktop &desktop = *m_desktop;
        // The answer must be queued before the action runs, as the question comes up during it;
        // false means no.
        desktop.answers.push_back(false);
        // Contents unlike the server's tell a kept file from one fetched again. The row of a.bin
        // is still selected from the first download.
        QVERIFY(writeFile(m_local->filePath("a.bin"), "mine"));
        QVERIFY(runAction(m_window, "Download1"));
        QCOMPARE(desktop.boxes.last().text,
                 "The file " + m_local->filePath("a.bin") + " already exists.\nDo you want to replace it?");
        QCOMPARE(contents(m_local->filePath("a.bin")), QByteArray("mine"));
    }

    void uploadListsTheFolderAgain()
    {
        const QString source = m_local->filePath("new.bin");
        QVERIFY(writeFile(source, pattern(123456)));
        // Takes the place of the file chooser, so that Upload gets this one path without a dialog.
        m_window->setOpenFilesChooser([source](QWidget *, const QString &) { return QStringList {source}; });
        QVERIFY(runAction(m_window, "Upload1"));
        QCOMPARE(contents(m_served->filePath("new.bin")), pattern(123456));
        const QStringList log = m_window->findChild<FtpLogBox *>("Info")->lines();
        // An upload's line names the path on the server, where a download's names the local file.
        QVERIFY(log.contains(">File '/new.bin' transmitted OK."));
        QCOMPARE(log.filter(QRegularExpression("^Transmitting file\\.\\.\\. \\[")).size(), 1); // kept, once
        // The test never asks for a refresh, so this row can only come from a listing the window
        // made itself after the upload. runAction() has already waited for it to end.
        QVERIFY(rowNamed(m_list, "new.bin") >= 0);
    }

    // A broken download's record: the Smart Resume dialog asks, and resuming fetches only the rest.
    void smartResumeContinuesADownload()
    {
        const QString local = m_local->filePath("a.bin");
        // These are the right first 100000 bytes, so the file matches the full pattern at the end
        // only if the other 200000 land directly behind them.
        QVERIFY(writeFile(local, pattern(300000).left(100000)));
        // Address, server path and local path are those of the download started below, and the
        // marker equals the size of the partial file.
        RestFile::Record record;
        record.ip = "127.0.0.1";
        record.source = "/a.bin";
        record.destination = local;
        record.marker = 100000;
        QVERIFY(RestFile().EscriuRESTfile(record));
        QString shown;
        // Replaces the runner that init() set for the connection dialog, which is no longer
        // needed. It notes the file the dialog names and then presses the resume button.
        m_window->setDialogRunner([&shown](QDialog &dialog) {
            shown = dialog.findChild<QLabel *>("Label3")->text();
            dialog.findChild<QToolButton *>("SpeedButton1")->click();
        });
        selectRow(m_list, rowNamed(m_list, "a.bin"));
        QVERIFY(runAction(m_window, "Download1"));
        QCOMPARE(shown, local);
        // Fetching the whole file again would leave the same contents; only this command shows
        // that the transfer began at byte 100000.
        QVERIFY(m_window->findChild<FtpLogBox *>("Info")->lines().contains(">REST 100000"));
        QCOMPARE(contents(local), pattern(300000));
    }

    void smartResumeKeys()
    {
        const struct {
            Qt::Key key;
            int choice;
        } cases[] = {{Qt::Key_R, 1}, {Qt::Key_Return, 1}, {Qt::Key_A, 2}, {Qt::Key_D, 3}};
        // An accepted dialog is finished, so each key gets a new one. R and Return both give
        // choice 1.
        for (const auto &c : cases) {
            TSmartfrm smart;
            smart.show();
            QTest::keyClick(&smart, c.key);
            QCOMPARE(smart.choice(), c.choice);
            QCOMPARE(smart.result(), int(QDialog::Accepted));
        }
        TSmartfrm smart;
        smart.show();
        QTest::keyClick(&smart, Qt::Key_X);
        // A plain QDialog closes on Escape, so this also guards the dialog's own key handling. The
        // choice stays at its starting value, 1.
        QTest::keyClick(&smart, Qt::Key_Escape);
        QVERIFY(smart.isVisible()); // other keys do nothing
        QCOMPARE(smart.choice(), 1);
    }

private:
    std::unique_ptr<ScriptedDesktop> m_desktop;
    std::unique_ptr<QTemporaryDir> m_served;
    std::unique_ptr<QTemporaryDir> m_local;
    std::unique_ptr<PeerProcess> m_server;
    // Becomes null by itself when the window is deleted, which keeps cleanup() correct even if the
    // next init() stops early.
    QPointer<TFTPfrm> m_window;
    // A child of the window, found anew by each init() and valid only until cleanup() deletes the
    // window.
    FileListView *m_list = nullptr;
};

CORVANE_QTEST_MAIN(FTPTransferTest)
#include "tst_FTPTransfer.moc"
