// A command-line front end to this suite's TFTP engines, for benchmarks and by-hand checks; the
// client runs as the TFTP client window runs it (Tftp::BackgroundClient):
//   corvane_tftp get PORT REMOTE LOCAL [BLKSIZE]    fetch from 127.0.0.1:PORT
//   corvane_tftp put PORT LOCAL REMOTE [BLKSIZE]    send to 127.0.0.1:PORT
//   corvane_tftp serve PORT FOLDER                  serve FOLDER on 127.0.0.1:PORT until SIGTERM
#include <csignal>
#include <cstdio>

#include <QCoreApplication>
#include <QTimer>

#include "BackgroundClient.h"
#include "IdTrivialFTPServer.h"
#include "ip_misc.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

int usage()
{
    std::fprintf(stderr, "usage: corvane_tftp get PORT REMOTE LOCAL [BLKSIZE] | put PORT LOCAL REMOTE [BLKSIZE] | serve PORT FOLDER\n");
    return 2;
}

// As the TFTP client window runs it: on the engine's worker thread, reporting to this thread's loop.
int transfer(QCoreApplication &app, const QStringList &args)
{
    Tftp::BackgroundClient client;
    client.setHost("127.0.0.1");
    client.setPort(args[1].toInt());
    client.setRequestedBlockSize(args.size() > 4 ? args[4].toInt() : 512);
    qint64 shown = 0; // what the window's status panel would show
    QObject::connect(&client, &Tftp::BackgroundClient::work, [&](qint64 bytes) { shown = bytes; });
    int result = 1;
    QObject::connect(&client, &Tftp::BackgroundClient::workEnd, [&](const Tftp::BackgroundClient::Outcome &outcome) {
        if (!outcome.success)
            std::fprintf(stderr, "corvane_tftp: %s\n", qPrintable(outcome.error));
        result = outcome.success ? 0 : 1;
        app.quit();
    });
    const bool started = args[0] == "get" ? client.Download(args[2], args[3]) : client.Upload(args[2], args[3]);
    if (!started || app.exec() != 0)
        return 1;
    return result;
}

int serve(QCoreApplication &app, const QStringList &args)
{
    TIdTrivialFTPServer server;
    server.setBindAddress("127.0.0.1");
    server.setDefaultPort(args[1].toInt());
    server.setBaseFolder(args[2]);
    if (!server.setActive(true)) {
        std::fprintf(stderr, "corvane_tftp: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    std::signal(SIGINT, [](int) { g_stop = 1; });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (g_stop)
            app.quit();
    });
    poll.start(50);
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    IpMisc::StartWinsock();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if ((args.value(0) == "get" || args.value(0) == "put") && args.size() >= 4)
        return transfer(app, args);
    if (args.value(0) == "serve" && args.size() == 3)
        return serve(app, args);
    return usage();
}
