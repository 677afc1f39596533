// A command-line front end to this suite's TFTP engines, for benchmarks and by-hand checks:
//   corvane_tftp get PORT REMOTE LOCAL [BLKSIZE]    fetch from 127.0.0.1:PORT
//   corvane_tftp put PORT LOCAL REMOTE [BLKSIZE]    send to 127.0.0.1:PORT
//   corvane_tftp serve PORT FOLDER                  serve FOLDER on 127.0.0.1:PORT until SIGTERM
#include <csignal>
#include <cstdio>

#include <QCoreApplication>
#include <QTimer>

#include "IdTrivialFTP.h"
#include "IdTrivialFTPServer.h"
#include "ip_misc.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

int usage()
{
    std::fprintf(stderr, "usage: corvane_tftp get PORT REMOTE LOCAL [BLKSIZE] | put PORT LOCAL REMOTE [BLKSIZE] | serve PORT FOLDER\n");
    return 2;
}

int transfer(const QStringList &args)
{
    TIdTrivialFTP client;
    client.setHost("127.0.0.1");
    client.setPort(args[1].toInt());
    client.setRequestedBlockSize(args.size() > 4 ? args[4].toInt() : 512);
    try {
        if (args[0] == "get")
            client.Download(args[2], args[3]);
        else
            client.Upload(args[2], args[3]);
    } catch (const EIdException &e) {
        std::fprintf(stderr, "corvane_tftp: %s\n", e.what());
        return 1;
    }
    return 0;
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
        return transfer(args);
    if (args.value(0) == "serve" && args.size() == 3)
        return serve(app, args);
    return usage();
}
