/*
 * Drives a FileListView through its model, selection model and header clicks, and checks what it
 * reports back: current page, selected rows, counts, status text and sort order. Every test gets a
 * new view, which init() shows and cleanup() deletes. The rows come from files(), whose names rise
 * while the sizes fall, so name order and size order are opposites. A test fills the model before
 * it selects, because select() builds its range from the indexes of existing rows.
 */
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "BusyState.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "QTestMain.h"
#include "ScriptedDesktop.h"

namespace {

// The number is padded to five digits so that text order equals row order. files(3) gives f00000
// with size 3, f00001 with size 2 and f00002 with size 1.
FileEntries files(int count, bool remote = false)
{
    FileEntries entries;
    for (int i = 0; i < count; ++i) {
        FileEntry entry;
        entry.name = QString("f%1").arg(i, 5, 10, QChar('0'));
        entry.size = count - i;
        entry.remote = remote;
        entries.push_back(entry);
    }
    return entries;
}

} // namespace

class FileListViewTest : public QObject {
    Q_OBJECT

private:
    ScriptedDesktop *desktop = nullptr;
    FileListView *list = nullptr;
    BusyState *busy = nullptr;

    // Both ends are included. The Select flag comes without Clear, so a second call adds to the
    // first: select(0, 9) and select(100, 100) leave 11 rows selected.
    void select(int first, int last)
    {
        const QItemSelection rows(list->model()->index(first, 0), list->model()->index(last, FileListColumn::COUNT - 1));
        list->selectionModel()->select(rows, QItemSelectionModel::Select);
    }

    // Sends a real mouse click to the header's viewport, in that viewport's coordinates, so the
    // header's own click handling is tested along with the sort.
    void clickColumn(int column)
    {
        auto *header = list->findChild<QTableView *>("ListReport")->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }

private slots:
    void init()
    {
        desktop = new ScriptedDesktop;
        list = new FileListView;
        busy = new BusyState(list);
        list->setBusyState(busy);
        list->resize(600, 400);
        list->show();
    }

    void cleanup()
    {
        delete list;
        delete desktop;
    }

    void everyViewStyleSharesTheRowsAndTheSelection()
    {
        list->model()->fill("/x/", false, files(30));
        select(2, 4);
        using S = FileListView::ViewStyle;
        for (const auto &[style, widget] : {std::pair(S::LargeIcons, "ListIcons"), std::pair(S::SmallIcons, "ListIcons"),
                                            std::pair(S::List, "ListIcons"), std::pair(S::Report, "ListReport")}) {
            list->setViewStyle(style);
            QCOMPARE(list->currentWidget()->objectName(), QString(widget));
            QCOMPARE(list->selectedRows(), QList<int>({2, 3, 4}));
        }
    }

    void selectAllAndInvertOnALargeList()
    {
        // One chunk plus 100 rows cannot be filled in a single chunk, so the test waits for the
        // end of filling before it counts.
        list->model()->fill("/x/", false, files(FileListModel::CHUNK_ROWS + 100));
        QTRY_VERIFY(!list->model()->isFilling());
        list->selectAll();
        QCOMPARE(list->selectedCount(), FileListModel::CHUNK_ROWS + 100);
        list->selectionModel()->clearSelection();
        select(0, 9);
        select(100, 100);
        list->invertSelection();
        // Rows 0 to 9 and row 100 were selected, 11 in total. Inverting leaves two runs, 10 to 99
        // and 101 to the last row.
        QCOMPARE(list->selectedCount(), FileListModel::CHUNK_ROWS + 100 - 11);
        QVERIFY(list->selectionModel()->selection().size() <= 3); // runs of rows, not one range a row
        QVERIFY(!list->selectedRows().contains(100));
        QVERIFY(list->selectedRows().contains(101));
    }

    void theStatusTextCountsRowsAndSelectedRows()
    {
        QSignalSpy counts(list, &FileListView::countsChanged);
        list->model()->fill("/home/ana/", false, files(12));
        select(0, 2);
        // The spy exists before fill(), so it sees the signals of both the fill and the selection.
        // The bound is a minimum: more signals do no harm.
        QVERIFY(counts.count() >= 2);
        QCOMPARE(list->statusText("/home/ana/"), QString("/home/ana/ - [Total Files : 12] - [Selected Files : 3]"));
    }

    void aColumnClickSortsOrRefuses()
    {
        QSignalSpy refused(list, &FileListView::sortRefused);
        list->model()->fill("/x/", false, files(3));
        clickColumn(FileListColumn::Size);
        QCOMPARE(list->model()->order(), FileListSort::Order::Size);
        QCOMPARE(list->model()->entry(0).name, QString("f00000")); // the largest
        // A refused column emits sortRefused once and keeps the order that was there, here Size.
        clickColumn(FileListColumn::Attributes);
        QCOMPARE(refused.count(), 1);
        QCOMPARE(list->model()->order(), FileListSort::Order::Size);
        clickColumn(FileListColumn::Modified);
        QCOMPARE(list->model()->order(), FileListSort::Order::Modified);

        list->model()->fill("/pub/", true, files(3, true));
        list->ListColumnClick(FileListColumn::Name);
        list->ListColumnClick(FileListColumn::Modified); // a server's times are not compared
        QCOMPARE(refused.count(), 2);
        QCOMPARE(list->model()->order(), FileListSort::Order::Name);

        // While busy, a click is turned away earlier: it beeps, and neither sorts nor emits
        // sortRefused, so the count stays at 2.
        busy->setBusy(true);
        list->ListColumnClick(FileListColumn::Size);
        QCOMPARE(desktop->beeps, 1); // the plain beep, not the window's alert
        QCOMPARE(refused.count(), 2);
        QCOMPARE(list->model()->order(), FileListSort::Order::Name);
    }
};

CORVANE_QTEST_MAIN(FileListViewTest)
#include "tst_FileListView.moc"
