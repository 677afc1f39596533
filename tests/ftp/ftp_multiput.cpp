#include "ftp_multiput.h"

#include <cstdio>

#include <QCoreApplication>
#include <QTimer>
#include <QUrl>

#include "SocketAddress.h"
#include "UploadFiles.h"
#include "UploadWorkers.h"
#include "nputthread.h"

namespace MultiPut {

namespace {

void printLine(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

std::optional<hoststruct> hostOf(const QString &text)
{
    const QUrl url(text);
    if (!url.isValid() || url.scheme() != "ftp" || !SocketAddress::isDotted(url.host()))
        return std::nullopt;
    hoststruct host;
    host.Address = url.host();
    host.Port = url.port(21);
    host.Name = host.Address + ":" + QString::number(host.Port);
    host.Login = url.userName().isEmpty() ? QString("anonymous") : url.userName();
    host.Password = url.password();
    host.Folder = hoststruct::folderFrom(url.path(QUrl::FullyDecoded)); // no path: the login folder
    return host;
}

} // namespace

int run(int timeoutSeconds, const QStringList &arguments, const volatile std::sig_atomic_t &abortFlag)
{
    const int separator = arguments.indexOf("--");
    if (separator < 1 || separator == arguments.size() - 1)
        return -1;
    const QStringList files = arguments.mid(0, separator);
    QList<hoststruct> hosts;
    for (const QString &url : arguments.mid(separator + 1)) {
        const std::optional<hoststruct> host = hostOf(url);
        if (!host)
            return -1;
        hosts << *host;
    }
    const QString clash = UploadFiles::nameClash(files);
    const Result<qint64> total = UploadFiles::totalBytes(files);
    if (!clash.isEmpty() || !total) {
        printLine(clash.isEmpty() ? total.error : clash);
        return 1;
    }

    const int timeout = qMax(0, timeoutSeconds);
    UploadWorkers workers([timeout](const hoststruct &host, const QStringList &list, qint64 bytes) {
        return std::make_unique<nputthread>(host, list, bytes, timeout);
    });
    bool everyHost = true;
    QObject::connect(&workers, &UploadWorkers::logLine, [](int, const QString &line) { printLine(line); });
    // No one to ask: a folder that cannot be entered ends that host.
    QObject::connect(&workers, &UploadWorkers::questionAsked, &workers, [&workers](int serial, const QString &text) {
        printLine(text + " No");
        workers.answer(serial, false);
    });
    QObject::connect(&workers, &UploadWorkers::ended, [&](int, bool stored) {
        everyHost = everyHost && stored;
        if (workers.runningCount() == 0)
            QCoreApplication::exit(everyHost ? 0 : 1);
    });
    QTimer abortPoll;
    QObject::connect(&abortPoll, &QTimer::timeout, [&] {
        if (!abortFlag)
            return;
        workers.cancelAll();
        QCoreApplication::exit(1);
    });
    abortPoll.start(50);
    for (const hoststruct &host : hosts)
        workers.start(host, files, *total.value);
    return QCoreApplication::exec();
}

} // namespace MultiPut
