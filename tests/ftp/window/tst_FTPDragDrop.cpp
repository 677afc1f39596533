// Drag and drop in the FTP window, between a local folder and a real server (pyftpdlib): drags are
// started with the mouse on the views, and the drag's data is delivered over the target view as
// the drag system does (enter, move, drop), by the window's drag runner.
#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <optional>

#include <QTemporaryDir>

#include "FtpBrowsing.h"
#include "FtpDrop.h"
#include "FtpFolderTree.h"
#include "FtpLogBox.h"
#include "FtpPeers.h"
#include "FtpWindowRun.h"
#include "QTestMain.h"
#include "ScriptedDesktop.h"

namespace {

// A press on the item, then a move within the drag distance and one past it, the left button
// held: the view starts its drag. The drag system takes the rest of the mouse's moves and its
// release.
void dragFrom(QAbstractItemView *view, const QModelIndex &index)
{
    QWidget *port = view->viewport();
    const QPoint start = view->visualRect(index).center();
    QMouseEvent press(QEvent::MouseButtonPress, start, port->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(port, &press);
    for (const int dx : {2, QApplication::startDragDistance() + 2}) {
        const QPoint at = start + QPoint(dx, 0);
        QMouseEvent move(QEvent::MouseMove, at, port->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &move);
    }
}

// Over a view at a point: true when the view takes the drag there.
bool dragOver(QAbstractItemView *view, const QMimeData *data, QPoint at)
{
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    return move.isAccepted();
}

// Enter, move and, when the move was taken, the drop; true when it was dropped.
bool dropOn(QAbstractItemView *view, const QMimeData *data, QPoint at)
{
    if (!dragOver(view, data, at)) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(view->viewport(), &leave);
        return false;
    }
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    return true;
}

QPoint centreOf(QAbstractItemView *view, const QModelIndex &index)
{
    return view->visualRect(index).center();
}

QPoint emptyPartOf(QAbstractItemView *view)
{
    return QPoint(10, view->viewport()->height() - 5);
}

} // namespace

class FTPDragDropTest : public FtpBrowsing {
    Q_OBJECT

private:
    HookedDesktop *desktop = nullptr;
    std::optional<QTemporaryDir> localDir, servedDir;
    QDir served;
    QString local; // localDir's canonical path
    PeerProcess server;
    QPersistentModelIndex localNode, root;

    // The window on the local folder, connected to the server, the local folder shown again.
    void openBoth()
    {
        quint16 port = 0;
        const QString failure = FtpPeers::startPyftpdlib(server, servedDir->path(), &port);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        open();
        openLocally(local);
        localNode = tree->currentIndex();
        QVERIFY(connectTo(port));
        root = tree->model()->index(tree->model()->rowCount() - 1, 0);
        tree->expand(root);
        showLocal();
    }

    void showLocal()
    {
        tree->setCurrentIndex(localNode);
        settle();
        QCOMPARE(window->currentFolder(), local + '/');
    }

    QModelIndex rowIndex(const QString &name) const { return list->model()->index(rowNamed(list, name), 0); }

private slots:
    void init()
    {
        desktop = new HookedDesktop;
        QVERIFY(saveQuickSettings());
        localDir.emplace();
        servedDir.emplace();
        local = QDir(localDir->path()).canonicalPath();
        served = QDir(servedDir->path());
    }

    void cleanup()
    {
        if (QTest::currentTestFailed() && window)
            qWarning().noquote() << window->logBox()->lines().join('\n');
        QVERIFY(closeWindow(window));
        server.stop();
        localDir.reset();
        servedDir.reset();
        delete desktop;
        desktop = nullptr;
    }

    // Three local files onto a server's node: one upload each into the node's folder, the total
    // gauge counting three; the node opens on its folders.
    void localRowsOnAServerNode()
    {
        for (const char *name : {"1.txt", "2.txt", "3.txt"})
            QVERIFY(writeFile(local + '/' + name, name));
        QVERIFY(QDir(served.path()).mkpath("up/old"));
        openBoth();
        selectAll({"1.txt", "2.txt", "3.txt"});
        const QModelIndex up = childNamed(root, "up");
        QVERIFY(up.isValid());
        tree->scrollTo(up);
        bool dropped = false;
        window->setDragRunner([&](QDrag &drag) { dropped = dropOn(tree, drag.mimeData(), centreOf(tree, up)); });
        dragFrom(report, rowIndex("2.txt"));
        QVERIFY(dropped);
        settle();
        for (const char *name : {"1.txt", "2.txt", "3.txt"})
            QCOMPARE(contents(served.filePath(QString("up/") + name)), QByteArray(name));
        QCOMPARE(window->logBox()->lines().filter(">STOR /up/").size(), 3);
        QCOMPARE(window->findChild<QProgressBar *>("TotalGauge")->maximum(), 3);
        QVERIFY(tree->isExpanded(up));
        QVERIFY(childNamed(up, "old").isValid());
        QCOMPARE(window->currentFolder(), local + '/'); // the list stays where it was
    }

    // A server folder from the tree onto the local list is copied as a folder, with its tree; the
    // server's root onto a local folder row merges into that folder. Pressing a node to drag it
    // does not open it.
    void serverFoldersOnTheLocalList()
    {
        QVERIFY(QDir(served.path()).mkpath("sub/inner"));
        QVERIFY(writeFile(served.filePath("sub/inner/f.txt"), "f"));
        QVERIFY(writeFile(served.filePath("top.txt"), "t"));
        QVERIFY(QDir(local).mkdir("into"));
        openBoth();
        const QModelIndex sub = childNamed(root, "sub");
        bool dropped = false;
        window->setDragRunner([&](QDrag &drag) { dropped = dropOn(report, drag.mimeData(), emptyPartOf(report)); });
        dragFrom(tree, sub);
        QVERIFY(dropped);
        QCOMPARE(tree->currentIndex(), QModelIndex(localNode));
        settle();
        QCOMPARE(contents(local + "/sub/inner/f.txt"), QByteArray("f"));
        QVERIFY(window->logBox()->lines().filter(">RETR").size() == 1);
        QCOMPARE(names(list), QStringList({"into", "sub"})); // the folder shown is listed again

        desktop->answers = {true}; // into the folder that exists
        window->setDragRunner([&](QDrag &drag) {
            dropped = dropOn(report, drag.mimeData(), centreOf(report, rowIndex("into")));
        });
        dragFrom(tree, root);
        QVERIFY(dropped);
        settle();
        QCOMPARE(contents(local + "/into/top.txt"), QByteArray("t"));
        QCOMPARE(contents(local + "/into/sub/inner/f.txt"), QByteArray("f"));
        QCOMPARE(desktop->boxes.last().text.left(11 + local.size() + 6), "The folder " + local + "/into/");
    }

    // Rows onto a folder row of their own server list go through TEMP into that folder. A file row
    // and another window's drag are not taken, the empty part of the list only sounds the alert,
    // and while a drop is under way nothing more is taken.
    void rowsOnTheirOwnList()
    {
        QVERIFY(QDir(served.path()).mkdir("backup"));
        QVERIFY(writeFile(served.filePath("a.txt"), "a"));
        QVERIFY(writeFile(served.filePath("b.txt"), "b"));
        openBoth();
        tree->setCurrentIndex(root);
        settle();
        QCOMPARE(names(list), QStringList({"backup", "a.txt", "b.txt"}));
        selectAll({"a.txt", "b.txt"});
        bool dropped = false, fileRowTaken = true, emptyTakenWhileBusy = true;
        window->setDragRunner([&](QDrag &drag) {
            fileRowTaken = dragOver(report, drag.mimeData(), centreOf(report, rowIndex("b.txt")));
            dropped = dropOn(report, drag.mimeData(), centreOf(report, rowIndex("backup")));
            emptyTakenWhileBusy = dragOver(report, drag.mimeData(), emptyPartOf(report));
        });
        dragFrom(report, rowIndex("a.txt"));
        QVERIFY(!fileRowTaken);
        QVERIFY(dropped);
        QVERIFY(window->isBusy());
        QVERIFY(!emptyTakenWhileBusy);
        settle();
        QCOMPARE(contents(served.filePath("backup/a.txt")), QByteArray("a"));
        QCOMPARE(contents(served.filePath("backup/b.txt")), QByteArray("b"));
        QCOMPARE(QDir(served.path()).entryList(QDir::Files), QStringList({"a.txt", "b.txt"}));

        const int beeps = desktop->beeps;
        window->setDragRunner([&](QDrag &drag) { dropped = dropOn(report, drag.mimeData(), emptyPartOf(report)); });
        dragFrom(report, rowIndex("a.txt"));
        QVERIFY(dropped);
        settle();
        QCOMPARE(desktop->beeps, beeps + 1);
        QCOMPARE(window->logBox()->lines().filter(">STOR").size(), 2);

        QMimeData foreign;
        foreign.setData(FtpDrop::MIME_TYPE, FtpDrop::encode({7, FtpDrop::Source::List, {}}));
        QVERIFY(!dragOver(report, &foreign, emptyPartOf(report)));
        QVERIFY(!dragOver(tree, &foreign, centreOf(tree, root)));
    }

    // An Abort while a drop is under way (here at a question) ends it: the rows after are not copied.
    void abortEndsADrop()
    {
        QVERIFY(QDir(local).mkdir("dest"));
        QVERIFY(writeFile(local + "/dest/a.txt", "old"));
        QVERIFY(writeFile(local + "/a.txt", "a"));
        QVERIFY(writeFile(local + "/b.txt", "b"));
        open();
        openLocally(local);
        selectAll({"a.txt", "b.txt"});
        desktop->answers = {true};
        desktop->onQuestion = [this](const QString &) { window->action(FtpCommand::Abort)->trigger(); };
        bool dropped = false;
        window->setDragRunner([&](QDrag &drag) {
            dropped = dropOn(report, drag.mimeData(), centreOf(report, rowIndex("dest")));
        });
        dragFrom(report, rowIndex("a.txt"));
        QVERIFY(dropped);
        settle();
        QCOMPARE(desktop->boxes.size(), 1);
        QCOMPARE(contents(local + "/dest/a.txt"), QByteArray("old"));
        QVERIFY(!QFile::exists(local + "/dest/b.txt"));
    }

    // Every view style of the list starts a drag of the selected rows (a QListView's own settings
    // would switch its drags off).
    void everyViewStyleDrags()
    {
        QVERIFY(writeFile(local + "/a.txt", "a"));
        open();
        openLocally(local);
        auto *icons = window->findChild<QAbstractItemView *>("ListIcons");
        for (const FtpCommand style : {FtpCommand::LargeIcons, FtpCommand::SmallIcons, FtpCommand::ListView,
                                       FtpCommand::ReportView}) {
            window->action(style)->trigger();
            QAbstractItemView *view = style == FtpCommand::ReportView ? static_cast<QAbstractItemView *>(report) : icons;
            QVERIFY(select("a.txt"));
            view->setFocus();
            QList<FtpPlace> dragged;
            window->setDragRunner([&](QDrag &drag) {
                dragged = FtpDrop::decode(drag.mimeData()->data(FtpDrop::MIME_TYPE))->places;
            });
            dragFrom(view, rowIndex("a.txt"));
            QCOMPARE(dragged.size(), 1);
            QCOMPARE(dragged.first().path, local + "/a.txt");
        }
    }

    // Near the tree's bottom edge each drag-over event scrolls it by one node, near its top edge
    // back by one.
    void treeScrollsWhileDragging()
    {
        for (int i = 0; i < 60; ++i)
            QVERIFY(QDir(local).mkdir(QString("f%1").arg(i, 2, 10, QChar('0'))));
        QVERIFY(writeFile(local + "/z.txt", "z"));
        open();
        openLocally(local);
        tree->expand(tree->currentIndex());
        QTRY_VERIFY(tree->model()->rowCount(tree->currentIndex()) == 60);
        tree->scrollToTop();
        QList<QModelIndex> tops;
        const QModelIndex first = tree->indexAt(QPoint(0, 0));
        tops << first;
        window->setDragRunner([&](QDrag &drag) {
            const int bottom = tree->viewport()->height() - 5;
            for (int y : {bottom, bottom, bottom, 5, tree->viewport()->height() / 2}) {
                dragOver(tree, drag.mimeData(), QPoint(20, y));
                tops << tree->indexAt(QPoint(0, 0));
            }
        });
        dragFrom(report, rowIndex("z.txt"));
        const QModelIndex second = tree->indexBelow(first);
        const QModelIndex third = tree->indexBelow(second);
        const QModelIndex fourth = tree->indexBelow(third);
        QCOMPARE(tops, QList<QModelIndex>({first, second, third, fourth, third, third}));
    }
};

CORVANE_QTEST_MAIN(FTPDragDropTest)
#include "tst_FTPDragDrop.moc"
