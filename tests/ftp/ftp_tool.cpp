// A command-line front end to the FTP engine and transfer classes the FTP window uses, for
// benchmarks and by-hand checks:
//
//   corvane_ftp [-t SECONDS] [-a] URL COMMAND [ARG...]
//     URL       ftp://USER:PASSWORD@ADDRESS:PORT/  (dotted IPv4 address)
//     -t        CxTOut, TxTOut and RxTOut for this run (default: the settings' values)
//     -a        ASCII type (default: binary)
//     ls FOLDER                  print the folder's entries, one "kind size name" a line
//     get REMOTE LOCAL           download
//     put LOCAL REMOTE           upload
//     reget REMOTE LOCAL         resume a download from the resume record or the local file
//     reput LOCAL REMOTE         resume an upload (after SIZE)
//     mkdir F | rmdir F | rm F   single commands
//
//   corvane_ftp [-t SECONDS] find FOLDER/ NAME
//     FOLDER    a local path or ftp://USER:PASSWORD@ADDRESS:PORT/folder/
//     prints every file named NAME (without regard to case) in FOLDER and below, a full path a line,
//     over the walk of the FTP window's search; exit status 1 when the walk failed at its start or
//     the connection was lost on the way.
//   corvane_ftp [-t SECONDS] [-a] [-y] cp SOURCE... DESTINATION/
//   corvane_ftp [-t SECONDS] [-a] [-y] mv SOURCE... DESTINATION/
//   corvane_ftp [-t SECONDS] rmtree FOLDER/
//   corvane_ftp [-t SECONDS] rename PATH NEWNAME
//     each a local path or a whole URL ftp://USER:PASSWORD@ADDRESS:PORT/path; "/" at the end: a
//     folder. cp is Copy then Paste, mv Cut then Paste (a source goes only when its copy completed),
//     rmtree the recursive delete, rename within the entry's folder. -y answers Yes to the replace
//     and continue questions (else No).
//   corvane_ftp [-t SECONDS] multiput FILE... -- URL/...
//     the same files to every URL's folder at once, one upload worker per URL (ftp_multiput.h)
//
// The window's log lines go to standard error; the exit status is 0 on success, 1 on failure.
// Ctrl+C is the window's Abort: a transfer under way ends and keeps its resume record.
#include <csignal>
#include <cstdio>

#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <QCoro/QCoroTask>

#include "FtpEngine.h"
#include "FtpListing.h"
#include "FtpLogin.h"
#include "FtpSettings.h"
#include "FtpTransfer.h"
#include "LocalSearch.h"
#include "RemoteSearch.h"
#include "SocketAddress.h"
#include "ftp_tool_places.h"
#include "ftp_multiput.h"
#include "ip_misc.h"

namespace {

volatile std::sig_atomic_t g_abort = 0;

struct Options {
    int timeout = -1; // -1: the settings' values
    bool ascii = false;
    bool yes = false;
    QUrl url;
    QString command;
    QStringList arguments;
};

int usage()
{
    std::fprintf(stderr, "usage: corvane_ftp [-t SECONDS] [-a] ftp://USER:PASSWORD@ADDRESS:PORT/ "
                         "ls F | get R L | put L R | reget R L | reput L R | mkdir F | rmdir F | rm F\n"
                         "       corvane_ftp [-t SECONDS] find FOLDER/ NAME\n"
                         "       corvane_ftp [-t SECONDS] [-a] [-y] cp|mv SOURCE... DESTINATION/ | rmtree FOLDER/ | "
                         "rename PATH NEWNAME\n"
                         "       corvane_ftp [-t SECONDS] multiput FILE... -- ftp://USER:PASSWORD@ADDRESS:PORT/folder/...\n");
    return 2;
}

int argumentCount(const QString &command)
{
    static const QStringList two {"get", "put", "reget", "reput"};
    static const QStringList one {"ls", "mkdir", "rmdir", "rm"};
    return two.contains(command) ? 2 : one.contains(command) ? 1 : -1;
}

std::optional<Options> parse(QStringList args)
{
    Options options;
    while (!args.isEmpty() && args.first().startsWith('-')) {
        const QString flag = args.takeFirst();
        if (flag == "-a") {
            options.ascii = true;
        } else if (flag == "-y") {
            options.yes = true;
        } else if (flag == "-t" && !args.isEmpty()) {
            bool ok = false;
            options.timeout = args.takeFirst().toInt(&ok);
            if (!ok)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (args.value(0) == "multiput") {
        options.command = args.takeFirst();
        options.arguments = args;
        return options;
    }
    if (args.size() == 3 && args.first() == "find") {
        options.command = args.takeFirst();
        options.arguments = args;
        options.url = QUrl(options.arguments[0]);
        if (options.url.scheme() == "ftp" && !SocketAddress::isDotted(options.url.host()))
            return std::nullopt;
        return options;
    }
    if (args.size() < 2)
        return std::nullopt;
    if (FtpToolPlaces::isPlaceVerb(args.first())) {
        options.command = args.takeFirst();
        options.arguments = args;
        const FtpToolPlaces::Command command {options.command, options.arguments};
        return FtpToolPlaces::argumentsFit(command) ? std::optional(options) : std::nullopt;
    }
    options.url = QUrl(args.takeFirst());
    options.command = args.takeFirst();
    options.arguments = args;
    if (options.url.scheme() != "ftp" || !SocketAddress::isDotted(options.url.host())
        || argumentCount(options.command) != options.arguments.size())
        return std::nullopt;
    return options;
}

void printLine(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

// The live line: rewritten in place on a terminal; elsewhere written once, where the window keeps it.
void showLiveLines(FtpTransfer &transfer)
{
    auto *last = new QString;
    QObject::connect(&transfer, &QObject::destroyed, [last] { delete last; });
    const bool terminal = ::isatty(STDERR_FILENO);
    QObject::connect(&transfer, &FtpTransfer::liveLine, [last, terminal](const QString &line) {
        *last = line;
        if (terminal)
            std::fprintf(stderr, "\r%s\033[K", line.toLocal8Bit().constData());
    });
    QObject::connect(&transfer, &FtpTransfer::liveLineDone, [last, terminal](bool keep) {
        if (terminal)
            std::fprintf(stderr, keep ? "\n" : "\r\033[K");
        else if (keep)
            printLine(*last);
    });
}

// The questions a window would ask, answered by the command: get and put transfer the whole file,
// reget and reput resume.
void answerQuestions(FtpTransfer &transfer, bool resume)
{
    const FtpTransfer::ResumeChoice choice = resume ? FtpTransfer::ResumeChoice::Resume : FtpTransfer::ResumeChoice::TransferAll;
    transfer.setSmartResumeRequest([choice](QString) -> QCoro::Task<FtpTransfer::ResumeChoice> { co_return choice; });
    transfer.setReplaceRequest([](QString) -> QCoro::Task<bool> { co_return true; });
    transfer.setResumeFromPartial(resume);
}

QCoro::Task<bool> list(FtpEngine &engine, int socket, QByteArray folder)
{
    const FtpListing::Result result = co_await FtpListing(engine).list(socket, folder);
    static const char *const KINDS[] = {"d", "f", "l"};
    for (const ListingEntry &entry : result.entries)
        std::printf("%s %lld %s\n", KINDS[int(entry.kind)], static_cast<long long>(entry.size), entry.name.constData());
    co_return result.status == FtpListing::Status::Listed;
}

QCoro::Task<bool> transferFile(FtpEngine &engine, int socket, QString server, Options options)
{
    FtpTransfer transfer(engine);
    transfer.setPacketLength(FtpSettings::load().packetLength);
    showLiveLines(transfer);
    const QString command = options.command;
    const bool upload = command.endsWith("put");
    answerQuestions(transfer, command.startsWith("re"));
    const QString local = upload ? options.arguments[0] : options.arguments[1];
    const QByteArray remote = (upload ? options.arguments[1] : options.arguments[0]).toUtf8();
    const FtpTransfer::Mode mode = options.ascii ? FtpTransfer::Mode::Ascii : FtpTransfer::Mode::Binary;
    co_await transfer.SeleccionaTYPE(socket, mode, local);
    FtpTransfer::Outcome outcome = FtpTransfer::Outcome::Failed;
    if (upload)
        outcome = co_await transfer.fesPUT(socket, local, remote, server);
    else
        outcome = co_await transfer.fesGET(socket, remote, local, server);
    co_return outcome == FtpTransfer::Outcome::Transferred;
}

void printHit(const QByteArray &path)
{
    std::fwrite(path.constData(), 1, size_t(path.size()), stdout);
    std::fputc('\n', stdout);
}

QByteArray withSlash(QByteArray folder)
{
    if (!folder.endsWith('/'))
        folder += '/';
    return folder;
}

// The server folder of a find URL, by its bytes ("%FF" is the byte 0xFF).
QByteArray urlFolder(const QUrl &url)
{
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return withSlash(path.isEmpty() ? QByteArray("/") : path);
}

QCoro::Task<bool> findRemote(FtpEngine &engine, int socket, QByteArray folder, QString name)
{
    RemoteSearch search(engine);
    QObject::connect(&search, &RemoteSearch::found, &printHit);
    const RemoteSearch::Result result = co_await search.run(socket, folder, name);
    for (const QByteArray &skipped : result.skipped)
        printLine("-Not searched: " + QString::fromUtf8(skipped));
    if (!result.error.isEmpty())
        printLine(result.error);
    co_return result.outcome == RemoteSearch::Outcome::Completed;
}

QCoro::Task<> findLocal(QString folder, QString name)
{
    LocalSearch search;
    QObject::connect(&search, &LocalSearch::found, &printHit);
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    const LocalSearch::Result result = co_await search.run(withSlash(absolute.toUtf8()), name);
    if (!result.error.isEmpty())
        printLine(result.error);
    std::fflush(stdout);
    QCoreApplication::exit(result.outcome == LocalSearch::Outcome::Completed ? 0 : 1);
}

QCoro::Task<bool> runCommand(FtpEngine &engine, int socket, QString server, Options options)
{
    const QByteArray argument = options.arguments.value(0).toUtf8();
    bool ok = false;
    if (options.command == "ls")
        ok = co_await list(engine, socket, argument);
    else if (options.command == "find")
        ok = co_await findRemote(engine, socket, urlFolder(options.url), options.arguments[1]);
    else if (options.command == "mkdir")
        ok = co_await engine.fesMKD(socket, argument);
    else if (options.command == "rmdir")
        ok = co_await engine.fesRMD(socket, argument);
    else if (options.command == "rm")
        ok = co_await engine.fesDELETEFILE(socket, argument);
    else
        ok = co_await transferFile(engine, socket, server, options);
    co_return ok;
}

void startAbortPoll(QTimer &poll, FtpEngine &engine)
{
    QObject::connect(&poll, &QTimer::timeout, &engine, [&engine] {
        if (g_abort)
            engine.abort();
    });
    poll.start(50);
}

void setTimeouts(FtpEngine &engine, int timeout)
{
    const FtpSettings settings = FtpSettings::load();
    if (timeout >= 0)
        engine.setTimeouts(timeout, timeout, timeout);
    else
        engine.setTimeouts(settings.cxTOut, settings.txTOut, settings.rxTOut);
}

QCoro::Task<> placeSession(Options options)
{
    FtpEngine engine;
    QObject::connect(&engine, &FtpEngine::logLine, &printLine);
    setTimeouts(engine, options.timeout);
    QTimer abortPoll;
    startAbortPoll(abortPoll, engine);
    const bool ok = co_await FtpToolPlaces::run(engine, {options.command, options.arguments, options.yes, options.ascii});
    QCoreApplication::exit(ok ? 0 : 1);
}

QCoro::Task<> session(Options options)
{
    FtpEngine engine;
    QObject::connect(&engine, &FtpEngine::logLine, &printLine);
    setTimeouts(engine, options.timeout);
    QTimer abortPoll;
    startAbortPoll(abortPoll, engine);

    FtpLogin login(engine, &printLine);
    const QUrl url = options.url;
    const QString user = url.userName().isEmpty() ? QString("anonymous") : url.userName();
    FtpLogin::Outcome outcome = co_await login.logIn(url.host(), url.port(21), user, url.password());
    bool ok = outcome.ok();
    if (ok)
        ok = co_await login.openLoginFolder(outcome);
    if (ok) {
        co_await FtpLogin::ComprobarREST(engine, outcome.socket, &printLine);
        ok = co_await runCommand(engine, outcome.socket, outcome.serverAddress, options);
        if (!engine.isCancelled())
            co_await engine.fesQUIT(outcome.socket);
    }
    QCoreApplication::exit(ok ? 0 : 1);
}

} // namespace

int main(int argc, char **argv)
{
    IpMisc::StartWinsock();
    QCoreApplication app(argc, argv);
    const std::optional<Options> options = parse(app.arguments().mid(1));
    if (!options)
        return usage();
    std::signal(SIGINT, [](int) { g_abort = 1; });
    std::signal(SIGTERM, [](int) { g_abort = 1; });
    if (options->command == "multiput") {
        const int result = MultiPut::run(options->timeout, options->arguments, g_abort);
        return result < 0 ? usage() : result;
    }
    QTimer::singleShot(0, [&options] {
        const bool local = options->command == "find" && options->url.scheme() != "ftp";
        if (local)
            findLocal(options->arguments[0], options->arguments[1]);
        else if (FtpToolPlaces::isPlaceVerb(options->command))
            placeSession(*options);
        else
            session(*options);
    });
    return app.exec();
}
