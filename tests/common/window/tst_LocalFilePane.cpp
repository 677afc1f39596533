/*
 * Runs LocalFilePane over real folders in a temporary directory, with a scripted volume list so
 * that the machine's own drives play no part. A selection in the tree goes through mousetimer() to
 * a load, which fills the list and emits folderShown. Other tests call the pane's coroutines
 * directly and finish them with QCoro::waitFor. Results that arrive through the event loop are
 * awaited with the QTRY_ macros. init() leaves the first volume opened and selected, and the tests
 * build on that state.
 */
#include <QDir>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "BusyState.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "LocalFilePane.h"
#include "QTestMain.h"
#include "TestUtil.h"

namespace {

// Takes the direct children in tree order, so comparing with a list checks the sorting as well as
// the content.
QStringList captions(const QStandardItem *parent)
{
    QStringList texts;
    for (int row = 0; row < parent->rowCount(); ++row)
        texts << parent->child(row)->text();
    return texts;
}

QStringList names(const FileListModel *model)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->entry(row).name;
    return texts;
}

} // namespace

// The pane over a temporary folder standing in for a volume:
//   a/x/  b/  c/.h/  d/file  .hidden/y/  top.txt
class LocalFilePaneTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir *dir = nullptr;
    QTreeView *tree = nullptr;
    FileListView *list = nullptr;
    FolderTree *folders = nullptr;
    LocalFilePane *pane = nullptr;
    BusyState *busy = nullptr;

    // A slash always follows the directory's path, so folder() is the root with its trailing
    // slash, the form that currentFolder() returns.
    QString folder(const QString &relative = QString()) const { return dir->path() + '/' + relative; }

    QStandardItem *volume() const { return folders->model()->item(0); }
    // Searches the first volume's direct children by caption at each call, so no item pointer is
    // kept while the tree changes. Returns null when the caption is not there.
    QStandardItem *child(const QString &name) const
    {
        for (int row = 0; row < volume()->rowCount(); ++row) {
            if (volume()->child(row)->text() == name)
                return volume()->child(row);
        }
        return nullptr;
    }

private slots:
    void init()
    {
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
        const QDir root(dir->path());
        // mkpath() also creates the parents, so "a/x" makes both a and x.
        for (const char *path : {"a/x", "b", "c/.h", "d", ".hidden/y"})
            QVERIFY(root.mkpath(path));
        QVERIFY(writeFile(folder("d/file"), "1"));
        QVERIFY(writeFile(folder("top.txt"), "12"));

        tree = new QTreeView;
        folders = new FolderTree(tree);
        tree->setModel(folders->model());
        list = new FileListView;
        busy = new BusyState(tree);
        pane = new LocalFilePane(tree, list, folders, tree);
        pane->setBusyState(busy);
        // Copied into the lambda by value, because the pane calls the volume source after this
        // local variable may be gone.
        const QString path = dir->path();
        // The second volume is folder d of the first one. Its empty label and its Removable kind
        // give the caption and placeholder cases something to check.
        pane->setVolumeSource([path] {
            return QList<LocalVolume> {{path, "TEMP", LocalVolume::Kind::Fixed},
                                       {path + "/d", "", LocalVolume::Kind::Removable}};
        });
        tree->show();
        // Must come after setVolumeSource(). waitFor() runs the event loop until the coroutine has
        // finished, so a test starts with the volumes already in the tree.
        QCoro::waitFor(pane->MostrarUnitatsLocals());
    }

    void cleanup()
    {
        // folders, busy and pane were constructed with the tree and get no delete of their own
        // here. The temporary directory goes last, since its destructor removes the files from
        // disk.
        delete tree;
        delete list;
        delete dir;
    }

    void theFirstVolumeIsOpenedSelectedAndListed()
    {
        QCOMPARE(volume()->text(), "TEMP (" + dir->path() + ")");
        QCOMPARE(tree->currentIndex(), volume()->index());
        QVERIFY(tree->isExpanded(volume()->index()));
        QCOMPARE(pane->currentFolder(), folder());
        QTRY_VERIFY(!list->model()->isFilling());
        // The list shows the hidden folder and the file, which the tree leaves out.
        QCOMPARE(names(list->model()), QStringList({".hidden", "a", "b", "c", "d", "top.txt"}));
    }

    void placeholdersOnlyWhereAVisibleSubFolderExists()
    {
        QCOMPARE(captions(volume()), QStringList({"a", "b", "c", "d"})); // no hidden folder in the tree
        QVERIFY(FolderTree::hasOnlyPlaceholder(child("a")));
        // b is empty, c holds just a hidden folder and d just a file, so none of them has anything
        // to expand.
        for (const char *name : {"b", "c", "d"})
            QVERIFY2(child(name)->rowCount() == 0, name);
        // A removable volume is never looked into: it offers to open whatever it holds.
        QStandardItem *removable = folders->model()->item(1);
        QCOMPARE(removable->text(), "(" + folder("d") + ")");
        QVERIFY(FolderTree::hasOnlyPlaceholder(removable));
    }

    void expandingReadsTheFolder()
    {
        const QPersistentModelIndex a = child("a")->index();
        tree->expand(a);
        // Expanding starts an asynchronous read; the placeholder gives way to x when it is done. x
        // has no sub-folder, so it gets no placeholder itself.
        QTRY_COMPARE(captions(child("a")), QStringList({"x"}));
        QCOMPARE(FolderTree::info(child("a")->child(0)->index())->folderText(), folder("a/x/"));
        QCOMPARE(child("a")->child(0)->rowCount(), 0);
    }

    void oneLoadAfterAQuickSeriesOfSelectionChanges()
    {
        QSignalSpy shown(pane, &LocalFilePane::folderShown);
        // The four changes are made without returning to the event loop, so the timer cannot fire
        // between them. When it does fire, the current node is d, and that is the one folder
        // loaded.
        for (const char *name : {"a", "b", "c", "d"})
            tree->setCurrentIndex(child(name)->index());
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(shown[0][0].toString(), folder("d/"));
        QVERIFY(!pane->mousetimer()->isActive()); // nothing more to come
        QCOMPARE(names(list->model()), QStringList({"file"}));
    }

    void aSelectionWhileBusyIsLoadedWhenTheBusyStateEnds()
    {
        QSignalSpy shown(pane, &LocalFilePane::folderShown);
        QSignalSpy ticks(pane->mousetimer(), &QTimer::timeout);
        tree->setCurrentIndex(child("b")->index());
        busy->setBusy(true);
        // Two ticks with nothing shown prove that the timer keeps running while busy instead of
        // dropping the selection. A later tick then loads b.
        QTRY_VERIFY(ticks.count() >= 2);
        QCOMPARE(shown.count(), 0);
        busy->setBusy(false);
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(shown[0][0].toString(), folder("b/"));
    }

    void collapsingTheShownFoldersAncestorShowsTheAncestor()
    {
        tree->expand(child("a")->index());
        QTRY_COMPARE(captions(child("a")), QStringList({"x"}));
        tree->setCurrentIndex(child("a")->child(0)->index());
        QTRY_COMPARE(pane->currentFolder(), folder("a/x/"));
        // The current index moves to a during the collapse, so it is compared at once. The listing
        // follows through the event loop and has to be awaited.
        tree->collapse(child("a")->index());
        QCOMPARE(tree->currentIndex(), child("a")->index());
        QTRY_COMPARE(pane->currentFolder(), folder("a/"));
        QCOMPARE(names(list->model()), QStringList({"x"}));
    }

    void ObrirSubdirectorisWalksDownAndListsThePath()
    {
        // At the start a holds just a placeholder. The walk has to read a before x exists as a
        // node that can be selected.
        QCoro::waitFor(pane->ObrirSubdirectoris(folder("a/x/")));
        QCOMPARE(captions(child("a")), QStringList({"x"}));
        QCOMPARE(tree->currentIndex(), child("a")->child(0)->index());
        QCOMPARE(pane->currentFolder(), folder("a/x/"));
        QVERIFY(!pane->mousetimer()->isActive()); // the walk's own selections load nothing more
    }

    void aMissingFolderLeavesTheListAsItWas()
    {
        // The load started by init() may still be filling. Waiting first makes "before" the
        // complete list, so a later difference can come only from the failed load.
        QTRY_VERIFY(!list->model()->isFilling());
        const QStringList before = names(list->model());
        QVERIFY(!QCoro::waitFor(pane->MostrarFitxers(folder("gone/"))));
        QCOMPARE(names(list->model()), before);
        QCOMPARE(pane->currentFolder(), folder());
    }

    void anOvertakenLoadIsDropped()
    {
        // A QCoro task starts running when it is called, so the second load begins while the first
        // is pending. The overtaken one returns false and must not touch the list or the current
        // folder.
        QCoro::Task<bool> first = pane->MostrarFitxers(folder("a/"));
        QCoro::Task<bool> second = pane->MostrarFitxers(folder("d/"));
        QVERIFY(!QCoro::waitFor(std::move(first)));
        QVERIFY(QCoro::waitFor(std::move(second)));
        QCOMPARE(pane->currentFolder(), folder("d/"));

        // The window filled the list with other rows meanwhile: those stay.
        QCoro::Task<bool> local = pane->MostrarFitxers(folder("a/"));
        FileEntry remote;
        remote.name = "on the server";
        remote.remote = true;
        // Fills the model behind the pane's back. The pending local load has to notice this when
        // it resumes, and returns false instead of replacing the row.
        list->model()->fill("/pub/", true, {remote});
        QVERIFY(!QCoro::waitFor(std::move(local)));
        QCOMPARE(names(list->model()), QStringList({"on the server"}));
    }

    void aNodeRemovedWhileItsFolderIsReadIsLeftAlone()
    {
        QCoro::Task<> reading = pane->MostrarDirectoris(child("a")->index());
        // The node goes away between the start of the read and its completion. The read must still
        // finish, without adding anything to the tree or using the removed item.
        folders->EsborrarDesde(child("a"), true);
        QCoro::waitFor(std::move(reading));
        QCOMPARE(captions(volume()), QStringList({"b", "c", "d"}));
    }
};

CORVANE_QTEST_MAIN(LocalFilePaneTest)
#include "tst_LocalFilePane.moc"
