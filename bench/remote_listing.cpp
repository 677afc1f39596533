// Logs an FTP window in to a server, offscreen, and prints how long the login took with the listing
// of the login folder, the rows it showed, the peak memory of the process (VmHWM) and the longest
// time the event loop was held up meanwhile.
//
//   bench_remote_listing ADDRESS PORT

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <QCoro/QCoroTask>

#include "BenchProbe.h"
#include "FTP.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "FtpSettings.h"

int main(int argc, char **argv)
{
    if (argc < 3) {
        QTextStream(stderr) << "usage: bench_remote_listing ADDRESS PORT\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FtpSettings settings = FtpSettings::load();
    settings.showWelcome = false;
    settings.save();

    TFTPfrm window;
    window.resize(1000, 700);
    window.show();
    TFTPfrm::ConnectRequest request;
    request.host = QString::fromLocal8Bit(argv[1]);
    request.port = QString::fromLocal8Bit(argv[2]);
    request.login = "anonymous";
    request.password = "bench@example.com";

    BenchProbe::BlockWatch watch;
    QElapsedTimer clock;
    clock.start();
    const bool connected = QCoro::waitFor(window.connectar(request));
    const FileListView *list = window.findChild<FileListView *>("List");
    while (list->model()->isFilling()) // the last rows are shown a chunk per turn of the loop
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const qint64 elapsed = clock.elapsed();
    const int rows = list->itemCount();
    QTextStream(stdout) << "window  " << elapsed << " ms  " << rows << " rows  peak "
                        << BenchProbe::statusKiB("VmHWM:") / 1024 << " MB  longest block " << watch.takeLongest()
                        << " ms" << (connected ? "" : "  (login failed)") << "\n";
    return connected ? 0 : 1;
}
