// The search dialog as its user drives it, on a local folder and on a server (pyftpdlib) over the
// FTP window's connection, and the window opening a hit's folder with the hit selected.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "FTP.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "FtpBrowsing.h"
#include "FtpEngine.h"
#include "FtpLogBox.h"
#include "FtpPeers.h"
#include "FtpWindowRun.h"
#include "ListWidgetTexts.h"
#include "QTestMain.h"
#include "ScriptedDesktop.h"
#include "TSearchfrm.h"

namespace {

using C = FtpCommand;

// Types the text, presses Enter and waits for the search to end.
void search(TSearchfrm &dialog, const QString &text)
{
    // The dialog's widgets are reached by object name, so renaming one in the dialog makes
    // findChild return null here.
    auto *edit = dialog.findChild<QLineEdit *>("Edit1");
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
    // The macro runs the event loop while it polls, which lets the search advance. A failure
    // returns from this helper only, so the calling test goes on.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isSearching(), 20000);
}

// Stands for a double click on one hit. The text must match in full and in case, so "Readme.TXT"
// and "readme.txt" stay two different hits, and a missing or repeated hit fails with the whole
// list printed.
void chooseHit(TSearchfrm &dialog, const QString &hit)
{
    auto *list = dialog.findChild<QListWidget *>("ListBox1");
    const QList<QListWidgetItem *> found = list->findItems(hit, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(listWidgetTexts(list).join('|')));
    list->setCurrentItem(found.first());
    // The signal is emitted directly, so the row needs no position on screen; the current item is
    // set first, as a real double click would leave it.
    emit list->itemDoubleClicked(found.first());
}

// Gives an empty string when no row or more than one is selected, so comparing with a name also
// proves that the selection is single.
QString selectedName(TFTPfrm *window)
{
    auto *list = window->findChild<FileListView *>("List");
    const QList<int> rows = list->selectedRows();
    return rows.size() == 1 ? list->model()->entry(rows.first()).name : QString();
}

} // namespace

class TSearchfrmTest : public FtpBrowsing {
    Q_OBJECT

private:
    ScriptedDesktop *desktop = nullptr;

private slots:
    void init()
    {
        desktop = new ScriptedDesktop;
        QVERIFY(saveQuickSettings());
    }

    void cleanup()
    {
        // The window is closed while the scripted desktop still exists, so a message box raised by
        // the closing still finds it.
        QVERIFY(closeWindow(window));
        delete desktop;
        desktop = nullptr;
    }

    void localSearchListsHitsAndClosesWithTheChosenOne()
    {
        QTemporaryDir dir;
        // The temporary path may go through a symbolic link. The canonical form gives one spelling
        // to build the expected hits from, and it comes without a trailing slash, so one is added.
        const QString root = QDir(dir.path()).canonicalPath() + "/";
        QVERIFY(writeFile(root + "Readme.TXT"));
        QVERIFY(writeFile(root + "sub/readme.txt"));
        FtpEngine engine;
        TSearchfrm dialog(engine, root, -1);
        dialog.show();
        auto *panel = dialog.findChild<QLabel *>("Panel1");
        QCOMPARE(panel->text(), "Current Folder= " + root);
        QVERIFY(!dialog.findChild<QPushButton *>("CancelSB")->isEnabled());

        dialog.findChild<QPushButton *>("SearchSB")->click();
        // With Edit1 still empty the click only brings the message. Comparing the whole list also
        // proves that no second box followed.
        QCOMPARE(desktop->messages(), QStringList {"Please write something to search..."});

        // The typed spelling equals neither file name, so two hits show that case is ignored and
        // that the subfolder is walked too.
        search(dialog, "README.txt");
        auto *hits = dialog.findChild<QListWidget *>("ListBox1");
        QCOMPARE(hits->count(), 2);
        QVERIFY(listWidgetTexts(hits).contains(root + "Readme.TXT"));
        QCOMPARE(panel->text(), "Current Folder= " + root);
        QVERIFY(dialog.findChild<QStatusBar *>("StatusBar1")->currentMessage().isEmpty());
        QVERIFY(dialog.findChild<QPushButton *>("ExitSB")->isEnabled());

        chooseHit(dialog, root + "sub/readme.txt");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The hit is split after its last slash: the folder keeps the slash and the name is the
        // rest.
        QCOMPARE(dialog.resultFolder(), root + "sub/");
        QCOMPARE(dialog.resultName(), QString("readme.txt"));
    }

    // Closing while a walk runs cancels it; the dialog closes once it has stopped, with no choice.
    void closeDuringASearchCancelsIt()
    {
        QTemporaryDir dir;
        // Five hundred folders with a file each give the walk enough work to be still running when
        // the checks after the click are made.
        for (int i = 0; i < 500; ++i)
            QVERIFY(writeFile(dir.path() + QString("/f%1/x").arg(i)));
        FtpEngine engine;
        TSearchfrm dialog(engine, dir.path() + "/", -1);
        dialog.show();
        dialog.findChild<QLineEdit *>("Edit1")->setText("x");
        dialog.findChild<QPushButton *>("SearchSB")->click();
        QVERIFY(dialog.isSearching());
        QCOMPARE(dialog.findChild<QStatusBar *>("StatusBar1")->currentMessage(),
                 QString("This could take a while...  please wait."));
        QVERIFY(!dialog.findChild<QPushButton *>("ExitSB")->isEnabled());
        dialog.reject();
        // reject() only asks the walk to stop here. The dialog is still visible because no event
        // has been handled since; the next line runs the loop until it hides.
        QVERIFY(dialog.isVisible());
        QTRY_VERIFY(!dialog.isVisible());
        QVERIFY(!dialog.isSearching());
        QVERIFY(dialog.resultFolder().isEmpty());
    }

    void windowOpensTheFolderOfALocalHit()
    {
        QTemporaryDir dir;
        const QString root = QDir(dir.path()).canonicalPath();
        QVERIFY(writeFile(root + "/deep/er/Target.txt"));
        QVERIFY(writeFile(root + "/deep/er/other.txt"));
        open();
        openLocally(root);
        // The runner takes the place of the user in the modal dialog. The cast relies on the
        // Search command opening a TSearchfrm and nothing else.
        window->setDialogRunner([&](QDialog &dialog) {
            auto &searchDialog = static_cast<TSearchfrm &>(dialog);
            search(searchDialog, "target.TXT");
            chooseHit(searchDialog, root + "/deep/er/Target.txt");
        });
        QVERIFY(runToEnd(window, C::Search));
        settle();
        QCOMPARE(window->currentFolder(), root + "/deep/er/");
        // The value -1 stands for the local disk, as in the dialogs built above with -1 for their
        // socket.
        QCOMPARE(window->currentSocket(), -1);
        QCOMPARE(selectedName(window), QString("Target.txt"));
    }

    void windowSearchesTheServerAndOpensTheHitsFolder()
    {
        QTemporaryDir served;
        QVERIFY(writeFile(served.filePath("top.txt")));
        QVERIFY(writeFile(served.filePath("sub/deep/Target.txt")));
        // A second file beside the target makes the final selection meaningful: the right row has
        // to be picked out of two.
        QVERIFY(writeFile(served.filePath("sub/deep/zzz.txt")));
        QVERIFY(writeFile(served.filePath("other/target.TXT")));
        PeerProcess server;
        quint16 port = 0;
        const QString failure = FtpPeers::startPyftpdlib(server, served.path(), &port);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        open();
        TFTPfrm::ConnectRequest request {"127.0.0.1", "anonymous", "guest@example.com", QString::number(port)};
        QVERIFY(QCoro::waitFor(window->connectar(request)));
        settle();
        QStringList hits;
        // Starts at -1 so that a runner that was never called cannot pass the later comparison
        // with 1.
        int beeps = -1;
        window->setDialogRunner([&](QDialog &dialog) {
            auto &searchDialog = static_cast<TSearchfrm &>(dialog);
            QVERIFY(window->isBusy()); // the connection is the search's while the dialog is up
            // Connecting may already have beeped, so only the difference made by the search is
            // counted.
            const int before = desktop->beeps;
            search(searchDialog, "TARGET.txt");
            beeps = desktop->beeps - before;
            hits = listWidgetTexts(searchDialog.findChild<QListWidget *>("ListBox1"));
            chooseHit(searchDialog, "/sub/deep/Target.txt");
        });
        QVERIFY(runToEnd(window, C::Search));
        settle();
        // The order in which the server's folders are walked is not part of the test, so the hits
        // are sorted before the comparison.
        hits.sort();
        QCOMPARE(hits, QStringList({"/other/target.TXT", "/sub/deep/Target.txt"}));
        QCOMPARE(beeps, 1); // the search's end
        QVERIFY(desktop->messages().isEmpty());
        QCOMPARE(window->currentFolder(), QString("/sub/deep/"));
        QCOMPARE(selectedName(window), QString("Target.txt"));
        QVERIFY(window->logBox()->lines().contains(">LIST /sub/deep/"));
    }
};

CORVANE_QTEST_MAIN(TSearchfrmTest)
#include "tst_TSearchfrm.moc"
