#include "ftp_tool_places.h"

#include <cstdio>
#include <map>
#include <tuple>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "FtpClipboard.h"
#include "FtpCopier.h"
#include "FtpEngine.h"
#include "FtpLogin.h"
#include "FtpRemover.h"
#include "FtpSettings.h"
#include "ProgramFolder.h"
#include "SocketAddress.h"
#include "TempFolder.h"

namespace {

void printLine(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

bool isUrl(const QString &argument)
{
    return argument.startsWith("ftp://");
}

// One logged-in connection per user, address and port.
class Connections {
public:
    explicit Connections(FtpEngine &engine) : m_engine(engine) {}

    // The place an argument names, or nothing when its server could not be reached.
    QCoro::Task<std::optional<FtpPlace>> place(QString argument)
    {
        if (!isUrl(argument))
            co_return localPlace(argument);
        const QUrl url(argument);
        if (!url.isValid() || !SocketAddress::isDotted(url.host())) {
            printLine("--" + argument + " is no ftp:// URL with a dotted address");
            co_return std::nullopt;
        }
        const QString user = url.userName().isEmpty() ? QString("anonymous") : url.userName();
        const auto key = std::make_tuple(user, url.host(), url.port(21));
        auto found = m_sessions.find(key);
        if (found == m_sessions.end()) {
            FtpLogin login(m_engine, &printLine);
            FtpLogin::Outcome outcome = co_await login.logIn(url.host(), url.port(21), user, url.password());
            if (!outcome.ok() || !co_await login.openLoginFolder(outcome))
                co_return std::nullopt;
            co_await FtpLogin::ComprobarREST(m_engine, outcome.socket, &printLine);
            FtpRemover::protectFolder(outcome.socket, outcome.folder);
            found = m_sessions.emplace(key, outcome).first;
        }
        QString path = url.path(QUrl::FullyDecoded);
        if (path.isEmpty())
            path = "/";
        co_return FtpPlace {found->second.socket, found->second.serverAddress, path};
    }

    QCoro::Task<> quit()
    {
        if (m_engine.isCancelled())
            co_return;
        for (const auto &[key, session] : m_sessions)
            co_await m_engine.fesQUIT(session.socket);
    }

private:
    static FtpPlace localPlace(const QString &argument)
    {
        QString path = QDir::cleanPath(QDir::current().absoluteFilePath(argument));
        if ((argument.endsWith('/') || QFileInfo(path).isDir()) && !path.endsWith('/'))
            path += '/';
        return FtpPlace {-1, QString(), path};
    }

    FtpEngine &m_engine;
    std::map<std::tuple<QString, QString, int>, FtpLogin::Outcome> m_sessions;
};

QCoro::Task<bool> answer(bool yes, QString question)
{
    printLine(question.replace('\r', ' ') + (yes ? " Yes" : " No"));
    co_return yes;
}

FtpCopier::Options copyOptions(bool ascii)
{
    const FtpSettings settings = FtpSettings::load();
    FtpCopier::Options options;
    options.uploadRetries = settings.rxRT;
    options.downloadRetries = settings.txRT;
    options.mode = ascii ? FtpTransfer::Mode::Ascii : FtpTransfer::Mode::Binary;
    options.packetLength = settings.packetLength;
    options.tempFolder = TempFolder::path(ProgramFolder::path());
    return options;
}

QCoro::Task<bool> copyOrMove(FtpEngine &engine, FtpRemover &remover, Connections &connections,
                             FtpToolPlaces::Command command)
{
    FtpCopier copier(engine, remover);
    copier.setOptions(copyOptions(command.ascii));
    const bool yes = command.yes;
    copier.setReplaceRequest([yes](QString text) { return answer(yes, text); });
    copier.setContinueRequest([yes](QString text) { return answer(yes, text); });
    QObject::connect(&copier, &FtpCopier::refused, &printLine);
    const std::optional<FtpPlace> destination = co_await connections.place(command.arguments.last());
    if (!destination)
        co_return false;
    FtpClipboard clipboard; // Copy (or Cut) then Paste, as in the window
    clipboard.cut = command.verb == "mv";
    for (const QString &argument : command.arguments.mid(0, command.arguments.size() - 1)) {
        const std::optional<FtpPlace> source = co_await connections.place(argument);
        if (!source)
            co_return false;
        clipboard.entries << *source;
    }
    const QList<FtpCopier::Outcome> outcomes = co_await copier.paste(clipboard, *destination);
    co_return !outcomes.isEmpty() && outcomes.count(FtpCopier::Outcome::Completed) == outcomes.size();
}

} // namespace

bool FtpToolPlaces::isPlaceVerb(const QString &verb)
{
    return verb == "cp" || verb == "mv" || verb == "rmtree" || verb == "rename";
}

bool FtpToolPlaces::argumentsFit(const Command &command)
{
    if (command.verb == "cp" || command.verb == "mv")
        return command.arguments.size() >= 2 && command.arguments.last().endsWith('/');
    if (command.verb == "rmtree")
        return command.arguments.size() == 1;
    return command.verb == "rename" && command.arguments.size() == 2;
}

QCoro::Task<bool> FtpToolPlaces::run(FtpEngine &engine, Command command)
{
    FtpRemover remover(engine);
    Connections connections(engine);
    bool ok = false;
    if (command.verb == "cp" || command.verb == "mv") {
        ok = co_await copyOrMove(engine, remover, connections, command);
    } else {
        std::optional<FtpPlace> place = co_await connections.place(command.arguments.first());
        if (place && command.verb == "rmtree") {
            if (!place->isFolder())
                place->path += '/';
            ok = co_await remover.remove(*place);
        } else if (place) {
            ok = co_await remover.rename(*place, command.arguments.last());
            if (!ok && !FtpRemover::isValidName(command.arguments.last()))
                printLine("Error renaming file!");
        }
    }
    co_await connections.quit();
    co_return ok;
}
