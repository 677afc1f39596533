// Lists a local folder of many files into the file pane, offscreen, and prints how long it took,
// the peak memory of the process (VmHWM) and the longest time the event loop was held up, during
// the listing and during the later steps a user takes (sorting, other view styles, select all).
//
//   bench_local_listing [FOLDER] [FILES]   (default: a new temporary folder of 100000 files)

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>

#include "BenchProbe.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "FolderTree.h"
#include "LocalFilePane.h"

namespace {

using BenchProbe::BlockWatch;
using BenchProbe::statusKiB;

// Creates empty files with six-digit numbers, so number 42 becomes file-000042.dat. A file that
// already exists keeps its content, and one that can't be created is skipped without a word, so
// the folder may hold fewer than count.
void makeFiles(const QString &folder, int count)
{
    for (int i = 0; i < count; ++i) {
        const QByteArray name = QFile::encodeName(QString("%1/file-%2.dat").arg(folder).arg(i, 6, 10, QChar('0')));
        const int fd = open(name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0)
            close(fd);
    }
}

// Runs the event loop until done() holds, then some more so that what it set off gets painted.
qint64 runUntil(const std::function<bool()> &done, int settleMs = 300)
{
    QElapsedTimer clock;
    clock.start();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Read before the settle time starts, so the result covers only the wait for done(). When
    // done() holds at once the result is about 0 and only the settle time passes.
    const qint64 elapsed = clock.elapsed();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < settleMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform while it is constructed. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);

    // Lives until main returns, and its folder is removed then along with the files made in it.
    QTemporaryDir made;
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : made.path();
    const int files = argc > 2 ? atoi(argv[2]) : 100000;
    if (argc <= 1) {
        out << "making " << files << " files in " << folder << "\n" << Qt::flush;
        makeFiles(folder, files);
    }
    folder = QDir(folder).absolutePath() + '/';

    QWidget window;
    auto *tree = new QTreeView(&window);
    auto *folders = new FolderTree(&window);
    tree->setModel(folders->model());
    auto *list = new FileListView(&window);
    tree->setGeometry(0, 0, 250, 700);
    list->setGeometry(250, 0, 750, 700);
    LocalFilePane pane(tree, list, folders);
    window.resize(1000, 700);
    window.show();
    // Nothing to wait for here: the settle time alone lets the empty window get painted, so that
    // its memory is part of the baseline.
    runUntil([] { return true; });
    // VmHWM is a high-water mark and doesn't fall, so later readings include whatever was reached
    // before them.
    const qint64 before = statusKiB("VmHWM:");

    BlockWatch watch;
    bool listed = false;
    // The inner lambda captures nothing and takes parameters instead: they live in the coroutine's
    // frame, while captures would be gone with the temporary lambda at the first suspension. The
    // folder is copied for the same reason. The flag is cleared first, so a listing under way
    // doesn't pass for a finished one.
    const auto list100k = [&] {
        listed = false;
        [](LocalFilePane &pane, QString folder, bool &listed) -> QCoro::Task<> {
            co_await pane.MostrarFitxers(folder);
            listed = true;
        }(pane, folder, listed);
    };
    // Queued rather than called, so that the clock in runUntil is already running when the listing
    // starts.
    QTimer::singleShot(0, list100k);
    // Both conditions count: the coroutine may end while the model still has rows to hand to the
    // view.
    const qint64 listingMs = runUntil([&] { return listed && !list->model()->isFilling(); });
    // Taking the value also sets it back to 0, so the steps below start with a fresh measurement.
    const qint64 listingBlock = watch.takeLongest();
    const qint64 listedPeak = statusKiB("VmHWM:");

    out << "folder            " << folder << "\n";
    out << "rows              " << list->itemCount() << "\n";
    out << "listing time      " << listingMs << " ms\n";
    out << "longest block     " << listingBlock << " ms (while listing)\n";

    struct Step {
        const char *name;
        std::function<void()> action;
    };
    const Step steps[] = {
        {"sort by size", [&] { list->ListColumnClick(FileListColumn::Size); }},
        {"sort by type", [&] { list->ListColumnClick(FileListColumn::Type); }},
        {"sort by modified", [&] { list->ListColumnClick(FileListColumn::Modified); }},
        {"sort by name", [&] { list->ListColumnClick(FileListColumn::Name); }},
        {"list view", [&] { list->setViewStyle(FileListView::ViewStyle::List); }},
        {"large icons", [&] { list->setViewStyle(FileListView::ViewStyle::LargeIcons); }},
        {"report view", [&] { list->setViewStyle(FileListView::ViewStyle::Report); }},
        {"select all", [&] { list->selectAll(); }},
        {"invert selection", [&] { list->invertSelection(); }},
        {"the folder listed again", list100k},
    };
    // Each action runs from the event loop, where a hold-up delays the watch's next tick and shows
    // as a longer gap.
    for (const Step &step : steps) {
        QTimer::singleShot(0, step.action);
        runUntil([&] { return listed && !list->model()->isFilling(); }, 1000);
        out << "longest block     " << watch.takeLongest() << " ms (" << step.name << ")\n";
    }
    const qint64 peak = statusKiB("VmHWM:");
    // The division is in whole numbers, so a reading of -1 from a failed statusKiB prints as 0 MB.
    out << "peak memory       " << peak / 1024 << " MB (VmHWM; " << before / 1024 << " MB before listing, "
        << listedPeak / 1024 << " MB once listed)\n";
    return 0;
}
