// Browsing in the FTP window as its user does it: folder rows opened by double-click and Enter,
// rows deleted, renamed, copied, cut and pasted and new folders named in place, local (a temporary
// folder) and on a real server (pyftpdlib), and the server's nodes filled as they are expanded.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "ConnectionsInUse.h"
#include "FTP.h"
#include "FileListModel.h"
#include "FtpClipboard.h"
#include "FileListView.h"
#include "FtpFolderTree.h"
#include "FtpLogBox.h"
#include "FtpPeers.h"
#include "FtpSettings.h"
#include "FtpBrowsing.h"
#include "FtpWindowRun.h"
#include "QTestMain.h"
#include "ScriptedDesktop.h"

namespace {

using C = FtpCommand;

} // namespace

class FTPBrowseTest : public FtpBrowsing {
    Q_OBJECT

private:
    HookedDesktop *desktop = nullptr;

private slots:
    void init()
    {
        desktop = new HookedDesktop;
        FtpSettings settings;
        settings.cxTOut = settings.txTOut = settings.rxTOut = 10;
        settings.showWelcome = false;
        QVERIFY(settings.save());
    }

    void cleanup()
    {
        QVERIFY(closeWindow(window));
        delete desktop;
        desktop = nullptr;
    }

    void localFolderRowsOpenDeleteAndNewFolders()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).canonicalPath();
        QVERIFY(QDir(path).mkpath("sub/inner"));
        QVERIFY(QDir(path).mkdir("empty"));
        QVERIFY(QDir(path).mkdir("full"));
        QVERIFY(writeFile(path + "/full/keep", "1"));
        QVERIFY(writeFile(path + "/a.txt", "12"));
        QVERIFY(writeFile(path + "/ro.txt", "123"));
        QVERIFY(QFile::setPermissions(path + "/ro.txt", QFile::ReadOwner));
        open();

        openLocally(path); // the folders on the way, by double-click
        const QModelIndex node = tree->currentIndex();
        QCOMPARE(FtpFolderTree::info(node)->folderText(), path + '/');
        QCOMPARE(names(list), QStringList({"empty", "full", "sub", "a.txt", "ro.txt"}));

        pressEnter("sub"); // Enter opens the row as a double-click does, and selects its node
        QCOMPARE(window->currentFolder(), path + "/sub/");
        QCOMPARE(names(list), QStringList({"inner"}));
        QCOMPARE(tree->currentIndex().data().toString(), QString("sub"));
        runToEnd(window, C::MoveUp);
        settle();
        QCOMPARE(window->currentFolder(), path + '/');

        // Delete on the selected rows: a file, an empty folder, a folder with a file in it (it goes
        // whole), and a read-only file whose question is answered No.
        QVERIFY(select("a.txt"));
        QItemSelection more;
        for (const char *name : {"empty", "full", "ro.txt"})
            more.select(list->model()->index(rowNamed(list, name), 0), list->model()->index(rowNamed(list, name), 4));
        list->selectionModel()->select(more, QItemSelectionModel::Select);
        QVERIFY(window->action(C::Delete)->isEnabled());
        desktop->answers = {true, false}; // the delete, then "ReadOnly ..." No
        QTest::keyClick(report, Qt::Key_Delete);
        settle();
        QCOMPARE(desktop->boxes.first().text, QString("Do you confirm that you want to delete this/these element/s?"));
        QCOMPARE(desktop->boxes.last().text, QString("The file 'ro.txt' is ReadOnly. Do you really want to delete it?"));
        QVERIFY(!QFile::exists(path + "/a.txt"));
        QVERIFY(!QDir(path + "/empty").exists());
        QVERIFY(!QDir(path + "/full").exists()); // a folder goes with everything in it
        QVERIFY(QFile::exists(path + "/ro.txt"));
        QCOMPARE(names(list), QStringList({"sub", "ro.txt"}));
        QVERIFY(!childNamed(tree->currentIndex(), "empty").isValid());
        QVERIFY(!childNamed(tree->currentIndex(), "full").isValid());

        // New Folder: the unnamed row named in place; an existing name takes the row away again.
        QVERIFY(nameNewFolder(window, "made"));
        QVERIFY(QDir(path + "/made").exists());
        QCOMPARE(names(list), QStringList({"sub", "ro.txt", "made"}));
        QVERIFY(childNamed(tree->currentIndex(), "made").isValid());
        QVERIFY(nameNewFolder(window, "sub"));
        QCOMPARE(desktop->messages().last(), QString("Error Creating Folder!"));
        QCOMPARE(list->itemCount(), 3);

        // An edit cancelled leaves the unnamed row; Escape then takes it away.
        window->action(C::NewFolder)->trigger();
        QTRY_VERIFY(list->isEditing());
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!list->isEditing());
        QTest::keyRelease(report, Qt::Key_Escape); // the release reaches the list: the edit is over
        QCOMPARE(list->itemCount(), 4);
        QTest::keyClick(report, Qt::Key_Escape);
        QCOMPARE(list->itemCount(), 3);
    }

    // Copy and Cut record copy.dat; Paste carries the entries into the folder shown; a Cut's sources
    // go, and its rows were dimmed meanwhile.
    void localCopyCutPasteAndRename()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).canonicalPath();
        QVERIFY(QDir(path).mkpath("tree/sub"));
        QVERIFY(QDir(path).mkdir("dst"));
        QVERIFY(writeFile(path + "/tree/sub/f", "f"));
        QVERIFY(writeFile(path + "/a.txt", "a"));
        QVERIFY(writeFile(path + "/b.txt", "b"));
        open();
        openLocally(path);

        selectAll({"a.txt", "tree"});
        QVERIFY(window->action(C::Copy)->isEnabled());
        window->action(C::Copy)->trigger();
        QCOMPARE(contents(FtpClipboard::defaultPath()),
                 QByteArray("COPY\r\n-1\r\n\r\n" + (path + "/tree/").toUtf8() + "\r\n-1\r\n\r\n"
                            + (path + "/a.txt").toUtf8() + "\r\n"));
        window->action(C::Cut)->trigger();
        QVERIFY(list->model()->isCut(rowNamed(list, "a.txt")));
        QVERIFY(!list->model()->isCut(rowNamed(list, "b.txt")));
        QVERIFY(list->model()->data(list->model()->index(rowNamed(list, "tree"), 0), Qt::ForegroundRole).isValid());

        doubleClick("dst");
        QVERIFY(window->action(C::Paste)->isEnabled());
        QVERIFY(runToEnd(window, C::Paste));
        settle();
        QCOMPARE(names(list), QStringList({"tree", "a.txt"}));
        QCOMPARE(contents(path + "/dst/tree/sub/f"), QByteArray("f"));
        QVERIFY(!QFile::exists(path + "/a.txt") && !QDir(path + "/tree").exists());
        // A second Paste finds the sources gone: the copies stay as they are.
        QVERIFY(runToEnd(window, C::Paste));
        QCOMPARE(contents(path + "/dst/a.txt"), QByteArray("a"));

        // Rename in place; a name that is taken is refused and the row keeps its name.
        QVERIFY(select("a.txt"));
        window->action(C::Rename)->trigger();
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QString("a.txt"));
        editor->setText("c.txt");
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        QTRY_VERIFY(QFile::exists(path + "/dst/c.txt"));
        QCOMPARE(names(list), QStringList({"tree", "c.txt"}));
        QVERIFY(writeFile(path + "/dst/d.txt", "d"));
        QVERIFY(select("c.txt"));
        window->action(C::Rename)->trigger();
        editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->setText("d.txt");
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        QTRY_VERIFY2(!desktop->messages().isEmpty(), qPrintable(window->logBox()->lines().join('\n')));
        QCOMPARE(desktop->messages().last(), QString("Error renaming file!"));
        QCOMPARE(contents(path + "/dst/d.txt"), QByteArray("d"));
        QCOMPARE(names(list), QStringList({"tree", "c.txt"}));
    }

    // A local tree folder renamed in place; its node takes the new name. Then deleted by its key.
    void treeFolderRenamedInPlace()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).canonicalPath();
        QVERIFY(QDir(path).mkpath("old/inner"));
        open();
        openLocally(path + "/old");
        tree->setFocus();
        list->selectionModel()->clearSelection();
        QVERIFY(window->action(C::Rename)->isEnabled());
        window->action(C::Rename)->trigger();
        const QPointer<QLineEdit> editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->setText("new");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!editor); // the edit ends a turn later
        settle();
        QVERIFY(QDir(path + "/new/inner").exists());
        QCOMPARE(FtpFolderTree::info(tree->currentIndex())->folderText(), path + "/new/");
        QTRY_COMPARE(window->currentFolder(), path + "/new/"); // the folder shown, under its new name

        // The Delete key in the tree: the node's folder with everything in it.
        tree->setFocus();
        desktop->answers = {true};
        QTest::keyClick(tree, Qt::Key_Delete);
        settle();
        QCOMPARE(desktop->boxes.last().text, QString("Do you confirm that you want to delete 'new'?"));
        QTRY_VERIFY(!QDir(path + "/new").exists());
        QTRY_COMPARE(window->currentFolder(), path + '/');
    }

    // A delete whose read-only question is up while the list is refilled removes no row of the new
    // list (and deletes nothing more).
    void deleteStopsWhenTheListWasRefilled()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).canonicalPath();
        QVERIFY(writeFile(path + "/a.txt", "a"));
        QVERIFY(writeFile(path + "/ro.txt", "r"));
        QVERIFY(QFile::setPermissions(path + "/ro.txt", QFile::ReadOwner));
        open();
        openLocally(path);
        selectAll({"a.txt", "ro.txt"});
        desktop->answers = {true, true};
        desktop->onQuestion = [this](const QString &text) {
            if (!text.contains("ReadOnly"))
                return;
            FileEntries others(3);
            for (std::size_t i = 0; i < others.size(); ++i)
                others[i].name = QString("other%1").arg(i);
            list->model()->fill(window->currentFolder(), false, others);
        };
        QTest::keyClick(report, Qt::Key_Delete);
        settle();
        QCOMPARE(names(list), QStringList({"other0", "other1", "other2"}));
        QVERIFY(QFile::exists(path + "/a.txt")); // after the refill nothing more is deleted
    }

    // Copy from the local disk, Paste into a server folder; Cut a server folder, Paste on the local
    // disk: the server's copy goes once it is here whole.
    void pasteBetweenLocalAndServer()
    {
        QTemporaryDir dir, served;
        const QString path = QDir(dir.path()).canonicalPath();
        QVERIFY(writeFile(path + "/a.txt", "a"));
        QVERIFY(QDir(served.path()).mkpath("sub/inner"));
        QVERIFY(writeFile(served.filePath("sub/inner/f.txt"), "hello"));
        PeerProcess server;
        quint16 port = 0;
        const QString failure = FtpPeers::startPyftpdlib(server, served.path(), &port);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        open();
        openLocally(path);
        const QPersistentModelIndex localNode = tree->currentIndex();
        QVERIFY(select("a.txt"));
        window->action(C::Copy)->trigger();

        QVERIFY(connectTo(port));
        QVERIFY(runToEnd(window, C::Paste));
        settle();
        QCOMPARE(contents(served.filePath("a.txt")), QByteArray("a"));
        QCOMPARE(names(list), QStringList({"sub", "a.txt"}));

        QVERIFY(select("sub"));
        window->action(C::Cut)->trigger();
        tree->setCurrentIndex(localNode);
        settle();
        QCOMPARE(window->currentFolder(), path + '/');
        QVERIFY(runToEnd(window, C::Paste));
        settle();
        QCOMPARE(contents(path + "/sub/inner/f.txt"), QByteArray("hello"));
        QVERIFY(!QDir(served.filePath("sub")).exists());
        QCOMPARE(names(list), QStringList({"sub", "a.txt"}));
    }

    // Another window's Paste holds this window's connection: its commands beep and send nothing,
    // keep-alive included, until the Paste lets it go.
    void aConnectionInAnotherWindowsUseTakesNoCommand()
    {
        QTemporaryDir served;
        PeerProcess server;
        quint16 port = 0;
        const QString failure = FtpPeers::startPyftpdlib(server, served.path(), &port);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        open();
        QVERIFY(connectTo(port));
        const int beeps = desktop->beeps;
        const int lines = int(window->logBox()->lines().size());
        {
            const int otherWindow = 0;
            const ConnectionsInUse::Claim held({window->currentSocket()}, &otherWindow);
            window->action(C::Refresh)->trigger();
            QCOMPARE(desktop->beeps, beeps + 1);
            QCOMPARE(window->logBox()->lines().size(), lines);
        }
        QVERIFY(runToEnd(window, C::Refresh));
        QVERIFY(window->logBox()->lines().size() > lines);
    }

    void serverFoldersOpenExpandAndDelete()
    {
        QTemporaryDir served;
        QVERIFY(QDir(served.path()).mkpath("sub/inner"));
        QVERIFY(QDir(served.path()).mkdir("  lead"));
        QVERIFY(writeFile(served.filePath("sub/f.txt"), "hello"));
        PeerProcess server;
        quint16 port = 0;
        const QString failure = FtpPeers::startPyftpdlib(server, served.path(), &port);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        open();
        QVERIFY(connectTo(port));
        const QPersistentModelIndex root = tree->model()->index(tree->model()->rowCount() - 1, 0);
        QCOMPARE(names(list), QStringList({"  lead", "sub"}));

        // Expanding lists the node's folder into its children; the list stays as it was.
        const QPersistentModelIndex sub = childNamed(root, "sub");
        QVERIFY(FolderTree::hasOnlyPlaceholder(qobject_cast<QStandardItemModel *>(tree->model())->itemFromIndex(sub)));
        tree->expand(sub);
        settle();
        QVERIFY(childNamed(sub, "inner").isValid());
        QCOMPARE(tree->model()->rowCount(sub), 1);
        QCOMPARE(window->currentFolder(), QString("/"));
        QCOMPARE(names(list), QStringList({"  lead", "sub"}));

        // A double-click opens a folder row with the bytes the server listed.
        doubleClick("  lead");
        QCOMPARE(window->currentFolder(), QString("/  lead/"));
        QVERIFY(window->logBox()->lines().contains(">CWD /  lead/"));
        QCOMPARE(tree->currentIndex(), childNamed(root, "  lead"));
        runToEnd(window, C::MoveUp);
        settle();
        pressEnter("sub");
        QCOMPARE(window->currentFolder(), QString("/sub/"));
        QCOMPARE(tree->currentIndex(), QModelIndex(sub));
        QCOMPARE(names(list), QStringList({"inner", "f.txt"}));
        doubleClick("inner");
        QCOMPARE(window->currentFolder(), QString("/sub/inner/"));

        // Collapsing the shown folder's ancestor shows the ancestor; its next expansion lists it
        // again.
        tree->collapse(sub);
        settle();
        QCOMPARE(window->currentFolder(), QString("/sub/"));
        QCOMPARE(tree->currentIndex(), QModelIndex(sub));
        QVERIFY(FolderTree::hasPlaceholder(qobject_cast<QStandardItemModel *>(tree->model())->itemFromIndex(sub)));

        // Delete: DELE of a file and RMD of an empty folder, by the menu's command.
        QVERIFY(select("inner"));
        list->selectionModel()->select(list->model()->index(rowNamed(list, "f.txt"), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(window->action(C::Delete)->isEnabled());
        desktop->answers = {true};
        QVERIFY(runToEnd(window, C::Delete));
        QVERIFY(!QFile::exists(served.filePath("sub/f.txt")));
        QVERIFY(!QDir(served.filePath("sub/inner")).exists());
        QVERIFY(list->itemCount() == 0);
        QVERIFY(window->logBox()->lines().contains(">DELE /sub/f.txt"));
        QVERIFY(!childNamed(sub, "inner").isValid());
    }
};

CORVANE_QTEST_MAIN(FTPBrowseTest)
#include "tst_FTPBrowse.moc"
