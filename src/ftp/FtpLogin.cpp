#include "FtpLogin.h"

#include "FtpEngine.h"
#include "FtpLog.h"
#include "FtpReply.h"
#include "ServerText.h"

namespace {

// An empty reply is refused like '5'; so is a line without a reply code (a banner's second line read
// where USER's answer was due), which is never a success.
bool refused(const FtpReply &reply)
{
    const char kind = reply.kind();
    return !reply.hasCode() || kind == '1' || kind == '4' || kind == '5';
}

QStringList printableLines(const FtpReply &reply)
{
    QStringList lines;
    for (const QByteArray &line : reply.lines())
        lines << FtpLog::printable(line);
    return lines;
}

} // namespace

FtpLogin::FtpLogin(FtpEngine &engine, LogFn log) : m_engine(engine), m_log(std::move(log))
{
    m_watch = QObject::connect(&m_engine, &FtpEngine::connectionClosed, &m_engine, [this](int closed) {
        m_closedByServer = m_closedByServer || (closed == m_socket && m_socket >= 0);
    });
}

FtpLogin::~FtpLogin()
{
    QObject::disconnect(m_watch);
}

bool FtpLogin::interrupted() const
{
    return m_engine.isCancelled() || m_closedByServer;
}

FtpLogin::Outcome FtpLogin::fail(Outcome outcome, Status status, const QString &line)
{
    if (outcome.socket >= 0)
        m_engine.closeSocket(outcome.socket);
    if (!line.isEmpty())
        m_log(line);
    outcome.socket = -1;
    outcome.status = status;
    return outcome;
}

// An exchange that ended early. The engine has already said "--CANCELED--" for an Abort and
// ">ERROR: Timeout" for a time-out; a server that closed is named as such, not as a user's cancel.
FtpLogin::Outcome FtpLogin::abandon(Outcome outcome)
{
    QString line;
    if (m_engine.closedItself(m_socket))
        line.clear(); // the engine has said why it closed
    else if (m_closedByServer)
        line = "--The server closed the connection--";
    else if (m_engine.timedOut())
        line = "--CANCELED--";
    return fail(std::move(outcome), Status::Cancelled, line);
}

QCoro::Task<FtpLogin::Outcome> FtpLogin::logIn(QString host, int port, QString user, QString password)
{
    Outcome outcome;
    const FtpEngine::Connection connection = co_await m_engine.ConnectarAServidor(host, port);
    if (!connection.ok())
        co_return outcome;
    outcome.socket = connection.socket;
    m_socket = connection.socket;
    m_closedByServer = false;
    outcome.serverAddress = connection.serverAddress;

    FtpReply greeting;
    const bool replied = co_await m_engine.LlegirResposta(outcome.socket, greeting, false);
    if (!replied)
        co_return abandon(outcome);
    const QStringList greetingLines = printableLines(greeting);
    if (greeting.firstLine().size() < 4) {
        for (const QString &line : greetingLines)
            m_log("--->" + line);
        co_return fail(outcome, Status::Cancelled, "--CANCELED--"); // no greeting: too short for one
    }
    if (!greeting.is('2'))
        co_return fail(outcome, Status::Refused, "--->" + greetingLines.join(' ') + " Service Unavailable");
    for (const QString &line : greetingLines)
        m_log("--->" + line);
    outcome.welcome = greetingLines;

    FtpReply reply;
    const bool userAnswered = co_await m_engine.exchange(outcome.socket, "USER " + user.toUtf8(), reply);
    if (!userAnswered)
        co_return interrupted() ? abandon(outcome) : fail(outcome, Status::NotSent);
    bool loggedIn = !refused(reply);
    if (!loggedIn) {
        m_log(">ERROR with USER");
    } else if (reply.is('3')) {
        const bool passAnswered = co_await m_engine.exchange(outcome.socket, "PASS " + password.toUtf8(), reply);
        if (!passAnswered)
            co_return interrupted() ? abandon(outcome) : fail(outcome, Status::NotSent);
        outcome.welcome << printableLines(reply);
        loggedIn = !refused(reply) && !reply.is('3'); // 3xx: an account would be needed
        if (refused(reply))
            m_log(">ERROR with password");
    }
    if (!loggedIn)
        co_return fail(outcome, Status::Refused, "--NOT CONNECTED-- ");
    outcome.status = Status::LoggedIn;
    co_return outcome;
}

QCoro::Task<bool> FtpLogin::openLoginFolder(Outcome &outcome)
{
    QByteArray folder;
    FtpReply pwd;
    co_await m_engine.fesPWD(outcome.socket, &folder, &pwd);
    if (pwd.code() == 421) { // RFC 959: the server is closing the connection; nothing more is sent
        outcome = fail(outcome, Status::Cancelled, "--The server closed the connection--");
        co_return false;
    }
    if (!interrupted()) {
        outcome.folder = ServerText::decode(folder);
        co_await m_engine.fesTYPE(outcome.socket, 'A'); // its refusal does not stop the session
    }
    if (interrupted()) {
        outcome = abandon(outcome);
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> FtpLogin::ComprobarREST(FtpEngine &engine, int socket, LogFn log, char sessionType)
{
    // Some servers (pyftpdlib) refuse REST in ASCII mode, where no transfer is resumed anyway: the
    // probe asks in TYPE I and puts the session's type back afterwards.
    const bool binary = sessionType == 'I';
    if (!binary) {
        co_await engine.fesTYPE(socket, 'I');
        if (engine.isCancelled())
            co_return false;
    }
    engine.drain(socket);
    FtpReply reply;
    const bool answered = co_await engine.exchange(socket, "REST 0", reply);
    if (!answered)
        co_return false; // not sent, or cancelled: nothing said about the server
    const bool resumes = reply.is('3');
    log(resumes ? "-This Server can resume broken downloads." : "-This Server can not resume broken downloads.");
    if (!binary)
        co_await engine.fesTYPE(socket, sessionType);
    co_return resumes;
}
