// Logs an FTP window in to a server, offscreen, and prints how long the login took with the listing
// of the login folder, the rows it showed, the peak memory of the process (VmHWM) before the login
// and at the end, and the longest time the event loop was held up meanwhile. With BENCH_LAUNCHED_NS
// (the wall clock in nanoseconds when the caller started this program, as `date +%s%N` gives it),
// the time counts from there, process start included, as the caller counts another program's.
//
//   bench_remote_listing ADDRESS PORT

#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <QCoro/QCoroTask>

#include "BenchProbe.h"
#include "FTP.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "FtpSettings.h"
#include "ProcessMemory.h"

namespace {

qint64 wallClockNs()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        QTextStream(stderr) << "usage: bench_remote_listing ADDRESS PORT\n";
        return 2;
    }
    ProcessMemory::returnBigBlocks(); // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FtpSettings settings = FtpSettings::load();
    if (settings.showWelcome) { // once: the program itself writes no settings as it starts
        settings.showWelcome = false;
        settings.save();
    }

    TFTPfrm window;
    window.resize(1000, 700);
    window.show();
    TFTPfrm::ConnectRequest request;
    request.host = QString::fromLocal8Bit(argv[1]);
    request.port = QString::fromLocal8Bit(argv[2]);
    request.login = "anonymous";
    request.password = "bench@example.com";

    const qint64 idlePeak = BenchProbe::statusKiB("VmHWM:");
    BenchProbe::BlockWatch watch;
    QElapsedTimer clock;
    clock.start();
    const bool connected = QCoro::waitFor(window.connectar(request));
    const FileListView *list = window.findChild<FileListView *>("List");
    while (list->model()->isFilling()) // the last rows are shown a chunk per turn of the loop
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const qint64 elapsed = clock.elapsed();
    const qint64 launched = qgetenv("BENCH_LAUNCHED_NS").toLongLong();
    const qint64 sinceLaunch = launched > 0 ? (wallClockNs() - launched) / 1000000 : elapsed;
    const int rows = list->itemCount();
    const qint64 peak = BenchProbe::statusKiB("VmHWM:");
    QTextStream(stdout) << "window  " << sinceLaunch << " ms  (" << elapsed << " ms after start-up)  " << rows
                        << " rows  peak " << peak / 1024 << " MB (" << idlePeak / 1024 << " MB idle, "
                        << (rows > 0 ? (peak - idlePeak) * 1024 / rows : 0) << " bytes a row above it)  longest block "
                        << watch.takeLongest() << " ms" << (connected ? "" : "  (login failed)") << "\n";
    return connected ? 0 : 1;
}
