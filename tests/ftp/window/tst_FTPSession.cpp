// One session of the FTP window with a real server (pyftpdlib) on loopback: connect, the single
// commands from their buttons, their replies in the log, and a close in the middle of a command.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "FTP.h"
#include "FileListModel.h"
#include "FtpWindowRun.h"
#include "FileListView.h"
#include "FtpFolderTree.h"
#include "FtpEngine.h"
#include "FtpLogBox.h"
#include "FtpPeers.h"
#include "FtpSettings.h"
#include "QTestMain.h"
#include "ScriptedDesktop.h"
#include "SocketTable.h"
#include "SocketWaiter.h"

namespace {

using C = FtpCommand;

// The parent has to be valid, since the model is taken from it and an invalid index has none.
// Gives the first child whose caption matches exactly, blanks included, or an invalid index.
QModelIndex childNamed(const QModelIndex &parent, const QString &caption)
{
    const QAbstractItemModel *model = parent.model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        if (model->index(row, 0, parent).data().toString() == caption)
            return model->index(row, 0, parent);
    }
    return {};
}

// pyftpdlib serving `folder`, and settings with short time-outs and no welcome box.
bool startServer(PeerProcess &server, const QString &folder, quint16 *port)
{
    const QString failure = FtpPeers::startPyftpdlib(server, folder, port);
    if (!failure.isEmpty()) {
        // The bool cannot carry the reason, so it goes to the test's output before the caller's
        // QVERIFY fails.
        qWarning("%s", qPrintable(failure));
        return false;
    }
    FtpSettings settings;
    // Applies to connecting, sending and receiving alike, so a server that stops answering ends a
    // command after 10 s instead of holding up the run.
    settings.cxTOut = settings.txTOut = settings.rxTOut = 10;
    settings.showWelcome = false;
    return settings.save();
}

} // namespace

// There is no init or cleanup: each test owns its server, desktop and window as locals, and closes
// the window and waits for it to be gone before those locals are destroyed.
class FTPSessionTest : public QObject {
    Q_OBJECT

private slots:
    void aSessionWithARealServer()
    {
        // Declared before the server, so it is destroyed after it and the folder outlives the
        // process that serves it.
        QTemporaryDir served;
        PeerProcess server;
        quint16 port = 0;
        QVERIFY(startServer(server, served.path(), &port));

        ScriptedDesktop desktop;
        // Taken before the window exists; the count after the close is compared with this and not
        // with zero, so sockets that were open already do not matter.
        const int socketsBefore = SocketTable::instance().openCount();
        QPointer<TFTPfrm> window = new TFTPfrm;
        window->resize(900, 600);
        window->show();
        auto *tree = window->findChild<QTreeView *>("Tree");

        // The command line's address reaches the quick connection; anonymous login.
        QString offered;
        // Captures the locals by reference, so it may run only while this test does. The host
        // field is read before it is overwritten, or the address offered would be lost.
        window->setDialogRunner([&](QDialog &dialog) {
            offered = dialog.findChild<QLineEdit *>("HostEdit")->text();
            dialog.findChild<QLineEdit *>("HostEdit")->setText("127.0.0.1");
            dialog.findChild<QLineEdit *>("PortEdit")->setText(QString::number(port));
            dialog.findChild<QLineEdit *>("LoginEdit")->setText("anonymous");
            dialog.findChild<QLineEdit *>("PasswordEdit")->setText("guest@example.com");
            dialog.findChild<QPushButton *>("Button1")->click();
        });
        QCoro::waitFor(window->mostrarQuick(QString("ftp://127.0.0.1:%1").arg(port)));
        // Only the scheme has been taken off: the port still stands beside the host in the one
        // field, and the runner then puts the two into fields of their own.
        QCOMPARE(offered, QString("127.0.0.1:%1").arg(port));
        QCOMPARE(window->currentSocket() >= 0, true);
        QCOMPARE(window->currentFolder(), QString("/"));
        QStringList log = window->logBox()->lines();
        // In the log "--->" marks a reply of the server and a single ">" a command sent to it; the
        // checks below rely on that difference.
        QVERIFY(log.contains("--->230 Login successful."));
        QVERIFY(log.contains("--->257 \"/\" is the current directory."));
        // The node of the new connection is the last one at the top level, after those that were
        // there before.
        const QModelIndex root = tree->model()->index(tree->model()->rowCount() - 1, 0);
        QCOMPARE(root.data().toString(), QString("127.0.0.1[FTP]"));

        // With a server as the current place this shows its answer to the system query in a
        // message, not the dialog with the disk figures that a local folder gets.
        runToEnd(window, C::SystemProperties);
        QCOMPARE(desktop.messages().last(), QString("215 UNIX Type: L8"));

        // Refresh lists the folder: its entries as rows, its folders under its node, then CWD.
        QVERIFY(QDir(served.path()).mkdir("pub"));
        // Made directly on the disk like the folder above, so the window cannot know of either
        // until Refresh asks the server.
        QFile readme(served.filePath("read me.txt"));
        QVERIFY(readme.open(QIODevice::WriteOnly) && readme.write("hello") == 5);
        // Closing flushes the five bytes; without it the server could still list a size of 0.
        readme.close();
        tree->setFocus();
        runToEnd(window, C::Refresh);
        log = window->logBox()->lines();
        QVERIFY(log.contains(">LIST /"));
        QCOMPARE(log.last(), QString("--->250 \"/\" is the current directory."));
        auto *list = window->findChild<FileListView *>("List");
        QCOMPARE(list->itemCount(), 2);
        const FileListModel *rows = list->model();
        // The folder comes before the file, and its size cell stays empty.
        QCOMPARE(rows->index(0, FileListColumn::Name).data().toString(), QString("pub"));
        QCOMPARE(rows->index(0, FileListColumn::Type).data().toString(), QString("Folder"));
        QCOMPARE(rows->index(0, FileListColumn::Size).data().toString(), QString());
        QCOMPARE(rows->entry(0).image(), 4);
        QCOMPARE(rows->index(1, FileListColumn::Name).data().toString(), QString("read me.txt"));
        // The bytes of the name are kept beside its text; they are what goes back to the server
        // when the two could differ.
        QCOMPARE(rows->entry(1).bytes(), QByteArray("read me.txt"));
        QCOMPARE(rows->index(1, FileListColumn::Size).data().toString(), QString("5"));
        QCOMPARE(rows->index(1, FileListColumn::Type).data().toString(), QString(".txt"));
        QVERIFY(rows->index(1, FileListColumn::Attributes).data().toString().startsWith("-rw"));
        QCOMPARE(rows->index(1, FileListColumn::Path).data().toString(), QString("/"));
        const QModelIndex pub = childNamed(root, "pub");
        QVERIFY(pub.isValid());
        QCOMPARE(FtpFolderTree::info(pub)->folderText(), QString("/pub/"));
        QCOMPARE(tree->model()->rowCount(pub), 1); // offers to open it
        // A picture for people to look at; whether it could be saved is not checked.
        window->grab().save(QDir::temp().filePath("corvane-ftp-listing.png"));

        QVERIFY(nameNewFolder(window, "docs")); // the unnamed row, named in place
        QVERIFY(QDir(served.filePath("docs")).exists());
        QVERIFY(window->logBox()->lines().contains(">MKD /docs"));
        // Persistent because rows come and go while it is in use: it follows its node through the
        // refreshes and turns invalid when the node is removed, which is checked after the delete.
        const QPersistentModelIndex docs = childNamed(root, "docs");
        QVERIFY(docs.isValid());
        QCOMPARE(list->itemCount(), 3);
        // The new folder is added at the end, behind the file, and not sorted in beside "pub".
        QCOMPARE(rows->index(2, FileListColumn::Name).data().toString(), QString("docs"));
        QCOMPARE(rows->index(2, FileListColumn::Attributes).data().toString(), QString("drwxr-xr-x"));

        tree->setFocus();
        tree->setCurrentIndex(docs); // shown once the selection rests: CWD
        QTRY_COMPARE(window->currentFolder(), QString("/docs/"));
        QTRY_VERIFY(!window->isBusy()); // the rows are in before the CWD that follows them
        QCOMPARE(window->logBox()->lines().last(), QString("--->250 \"/docs\" is the current directory."));

        runToEnd(window, C::MoveUp); // CDUP, PWD names the folder, then its listing
        QCOMPARE(window->currentFolder(), QString("/"));
        log = window->logBox()->lines();
        QVERIFY(log.contains(">CDUP"));
        QVERIFY(log.contains("--->257 \"/\" is the current directory."));
        QCOMPARE(log.last(), QString("--->250 \"/\" is the current directory."));
        QCOMPARE(window->findChild<FileListView *>("List")->itemCount(), 3); // pub, read me.txt, docs

        tree->setFocus();
        tree->setCurrentIndex(docs);
        QTRY_COMPARE(window->currentFolder(), QString("/docs/"));
        QTRY_VERIFY(!window->isBusy()); // its CWD has been answered
        // The answer has to be queued before the command runs, because the question comes up
        // inside runToEnd.
        desktop.answers.push_back(true);
        runToEnd(window, C::Delete);
        QCOMPARE(desktop.boxes.last().text, QString("Do you confirm that you want to delete 'docs'?"));
        QVERIFY(!QDir(served.filePath("docs")).exists());
        QVERIFY(!docs.isValid());
        // The folder being shown is the one deleted, so the window has to fall back to its parent.
        QCOMPARE(window->currentFolder(), QString("/"));

        // The user closes the window while a command waits for its reply: the close cancels the
        // wait and completes once the command has unwound, with QUIT and nothing left open.
        bool closedWhileBusy = false;
        // Declared apart from the connect below because the lambda needs it to disconnect itself;
        // the close is thus tried at the first wait and not again at later ones.
        QMetaObject::Connection once;
        once = connect(&window->engine().waiter(), &SocketWaiter::waitStarted, window, [&] {
            disconnect(once);
            // True only if the command was running and close() was refused at that moment; a
            // window that closed at once would leave it false.
            closedWhileBusy = window->isBusy() && !window->close();
        });
        // A list of its own, because the window's log box goes away with the window before the
        // last lines can be read.
        QStringList closingLog;
        connect(&window->engine(), &FtpEngine::logLine, this, [&](const QString &line) { closingLog << line; });
        desktop.answers.push_back(true); // "There are still open connections ..."
        runToEnd(window, C::Refresh);
        QVERIFY(closedWhileBusy);
        // runToEnd has returned and the window still exists: it is deleted later from the event
        // loop, not under the command that was unwinding.
        QVERIFY(window);
        QTRY_VERIFY(!window);
        QCOMPARE(SocketTable::instance().openCount(), socketsBefore);
        QVERIFY(closingLog.contains("--CANCELED--"));
        QVERIFY(closingLog.contains(">QUIT"));
        QVERIFY(closingLog.last().startsWith("--->221"));
    }

    // What the server listed is what goes back to it: names with leading or trailing blanks, a
    // semicolon, UTF-8, beside a twin without the blanks; a size above 4 GiB.
    void namesGoBackToTheServerByteForByte()
    {
        QTemporaryDir served;
        const QStringList folders = {"  twin", "twin", "trail ", "semi;colon", QString::fromUtf8("\xc3\xa9t\xc3\xa9")};
        for (const QString &folder : folders)
            QVERIFY(QDir(served.path()).mkdir(folder));
        QFile big(served.filePath("  big.iso"));
        // 5 x 1073741824 = 5368709120 bytes, above the 4294967295 that 32 bits hold; cut to 32
        // bits it would read 1073741824. The cast comes before the shift because 5 << 30 does not
        // fit an int.
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(qint64(5) << 30)); // sparse
        big.close();
        PeerProcess server;
        quint16 port = 0;
        QVERIFY(startServer(server, served.path(), &port));
        ScriptedDesktop desktop;
        QPointer<TFTPfrm> window = new TFTPfrm;
        window->show();
        // Connects without the dialog, so no runner is needed here.
        TFTPfrm::ConnectRequest request {"127.0.0.1", "anonymous", "guest@example.com", QString::number(port)};
        QVERIFY(QCoro::waitFor(window->connectar(request)));

        const FileListModel *rows = window->findChild<FileListView *>("List")->model();
        QStringList names;
        for (int row = 0; row < rows->rowCount(); ++row) {
            names << rows->index(row, FileListColumn::Name).data().toString();
            if (names.last() == "  big.iso")
                QCOMPARE(rows->index(row, FileListColumn::Size).data().toString(), QString("5368709120"));
        }
        // Also covers the size check above, which is skipped without a word if "  big.iso" is not
        // listed.
        for (const QString &name : folders + QStringList({"  big.iso"}))
            QVERIFY2(names.contains(name), qPrintable(name + " not in " + names.join('|')));

        auto *tree = window->findChild<QTreeView *>("Tree");
        const QModelIndex root = tree->model()->index(tree->model()->rowCount() - 1, 0);
        const QPersistentModelIndex leading = childNamed(root, "  twin");
        QVERIFY(leading.isValid());
        tree->setFocus();
        tree->setCurrentIndex(leading); // opened: CWD with the blanks
        QTRY_COMPARE(window->currentFolder(), QString("/  twin/"));
        QVERIFY(window->logBox()->lines().contains(">CWD /  twin/"));
        // "twin" is left out on purpose: a blank lost on the way would make the first delete hit
        // it, and the check after the loop would notice.
        for (const QString &folder : {QString("  twin"), QString("trail "), QString("semi;colon"), folders.last()}) {
            // Looked up anew in each pass, since the delete before it has changed the tree.
            const QPersistentModelIndex node = childNamed(root, folder);
            QVERIFY2(node.isValid(), qPrintable(folder));
            tree->setFocus();
            tree->setCurrentIndex(node);
            // Selecting the node opens the folder on the server; Delete has to wait until that
            // command has ended.
            QTRY_VERIFY(!window->isBusy());
            desktop.answers.push_back(true);
            QVERIFY(runToEnd(window, C::Delete));
            QVERIFY2(!QDir(served.filePath(folder)).exists(), qPrintable(folder + " is still there"));
        }
        QVERIFY(QDir(served.filePath("twin")).exists()); // the twin without blanks stays
        desktop.answers.push_back(true);
        window->close();
        QTRY_VERIFY(!window);
    }

    // vsftpd sends its names' bytes as they are: a Latin-1 name and a UTF-8 one that both read "été"
    // are two folders, and deleting the Latin-1 one removes that one and no other.
    void aLatin1NameGoesBackAsItsOwnBytes()
    {
        QTemporaryDir root;
        QTemporaryDir config;
        // QTemporaryDir makes its folder for the owner alone; these flags (0755) let the server's
        // other user enter and read it.
        QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                               | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        QVERIFY(QDir(root.path()).mkdir("pub"));
        const QByteArray pub = QFile::encodeName(root.filePath("pub"));
        // One byte 0xE9 for each "é" makes a name of 3 bytes; the UTF-8 twin below takes two bytes
        // for each and has 5.
        const QByteArray latin1 = pub + "/\xe9t\xe9";
        const QByteArray utf8 = pub + "/\xc3\xa9t\xc3\xa9";
        // The system call takes the bytes as they are. A QString path would be encoded on its way
        // to the disk and could not name the Latin-1 folder.
        QVERIFY(::mkdir(latin1.constData(), 0755) == 0 && ::mkdir(utf8.constData(), 0755) == 0);
        const passwd *ftp = ::getpwnam("ftp");
        // Giving a folder to another user normally takes root's rights, so an ordinary run skips
        // the test here instead of failing.
        if (!ftp || ::chown(pub.constData(), ftp->pw_uid, ftp->pw_gid) != 0)
            QSKIP("no ftp user to own the writable folder");
        PeerProcess server;
        quint16 port = 0;
        QString skip;
        const QString error = FtpPeers::startVsftpd(server, "127.0.0.4", root.path(), config.path(), &port, &skip, true);
        // A reason to skip is told apart from a real failure to start, which the check below
        // reports.
        if (!skip.isEmpty())
            QSKIP(qPrintable(skip));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        FtpSettings settings;
        settings.showWelcome = false;
        QVERIFY(settings.save());
        ScriptedDesktop desktop;
        QPointer<TFTPfrm> window = new TFTPfrm;
        window->show();
        TFTPfrm::ConnectRequest request {"127.0.0.4", "anonymous", "guest@example.com", QString::number(port)};
        request.startFolder = "/pub";
        QVERIFY(QCoro::waitFor(window->connectar(request)));
        QCOMPARE(window->currentFolder(), QString("/pub/"));

        auto *tree = window->findChild<QTreeView *>("Tree");
        // The connection was opened with a start folder, so the current node is the one of "/pub"
        // and not the root.
        const QModelIndex node = tree->currentIndex();
        tree->expand(node); // its folders listed under it
        // Compares bytes and not captions, because both folders may read the same in the tree.
        const auto childNamedBytes = [&](const QByteArray &bytes) {
            for (int row = 0; row < tree->model()->rowCount(node); ++row) {
                const QModelIndex child = tree->model()->index(row, 0, node);
                if (FtpFolderTree::nameBytes(child) == bytes)
                    return child;
            }
            return QModelIndex();
        };
        // Expanding only asks for the listing; the node appears once the server has answered,
        // hence the repeated check.
        QTRY_VERIFY2(childNamedBytes("\xe9t\xe9").isValid(), "no node for the Latin-1 name");
        const QModelIndex latin1Node = childNamedBytes("\xe9t\xe9");
        tree->setFocus();
        tree->setCurrentIndex(latin1Node);
        QTRY_VERIFY(!window->isBusy());
        desktop.answers.push_back(true);
        QVERIFY(runToEnd(window, C::Delete));
        // Checked on the disk by its raw bytes, so the result does not depend on how the window
        // shows the name.
        QTRY_VERIFY(::access(latin1.constData(), F_OK) != 0);
        QVERIFY(::access(utf8.constData(), F_OK) == 0); // the other "été" stays
        desktop.answers.push_back(true);
        window->close();
        QTRY_VERIFY(!window);
    }
};

CORVANE_QTEST_MAIN(FTPSessionTest)
#include "tst_FTPSession.moc"
