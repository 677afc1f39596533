/*
 * Runs FTP control connections as coroutines over one waiter: connecting, sending commands,
 * reading replies and opening the listening socket for a data connection. The command methods go
 * through exchange, which sends with EnviarComanda and then reads with LlegirResposta, LlegirLinia
 * and receiveMore. What a server still owes is kept per socket in FtpConnection, so it outlives an
 * interrupted call. Cancel is one state for all sockets of the engine: abort and closePath set it,
 * sends and line reads then fail at once, and clearCancel has to come before new work. Sockets
 * passed to adopt belong to the engine until closeSocket or the destructor closes them.
 */
#include "FtpEngine.h"

#include <QDeadlineTimer>

#include "FtpConnection.h"
#include "FtpLog.h"
#include "SocketTable.h"
#include "SocketWaiter.h"
#include "TcpSocket.h"
#include "WsaError.h"

namespace {

QString notConnected(int error)
{
    return QString(">ERROR %1 : socket not connected.").arg(error);
}

// In the engine's time-outs 0 stands for no limit. A deadline that has already passed therefore
// gives 1 ms and not 0, which would turn an expired wait into an endless one.
int remaining(const QDeadlineTimer &deadline)
{
    return deadline.isForever() ? 0 : int(qMax<qint64>(1, deadline.remainingTime()));
}

QDeadlineTimer deadlineAfter(int ms)
{
    return ms > 0 ? QDeadlineTimer(ms) : QDeadlineTimer(QDeadlineTimer::Forever);
}

} // namespace

FtpEngine::FtpEngine(QObject *parent) : QObject(parent), m_waiter(std::make_unique<SocketWaiter>()) {}

FtpEngine::~FtpEngine()
{
    // Closes directly and not through closeSocket, which erases from m_sockets and would
    // invalidate this loop's iterator.
    for (int socket : m_sockets) {
        TcpSocket::close(socket);
        FtpConnection::forget(socket);
    }
}

void FtpEngine::setTimeouts(int connectSeconds, int sendSeconds, int receiveSeconds)
{
    // 30 seconds become 30000 ms; zero or a negative setting becomes 0, no limit.
    auto toMs = [](int seconds) { return seconds > 0 ? seconds * 1000 : 0; };
    m_connectMs = toMs(connectSeconds);
    m_sendMs = toMs(sendSeconds);
    m_receiveMs = toMs(receiveSeconds);
}

// The order decides for mixed events: Read with Write takes the receive time-out, and Close alone
// falls through to it as well.
int FtpEngine::timeoutMs(SocketEvents events) const
{
    if (events & (SocketEvent::Accept | SocketEvent::Connect))
        return m_connectMs;
    if (events & SocketEvent::Read)
        return m_receiveMs;
    if (events & SocketEvent::Write)
        return m_sendMs;
    return m_receiveMs;
}

void FtpEngine::abort()
{
    m_waiter->cancel();
}

void FtpEngine::clearCancel()
{
    // The cancel state lasts until this call. While it is set, EnviarComanda and LlegirLinia
    // return false without touching the connection.
    m_waiter->clearCancel();
    m_timedOut = false;
}

void FtpEngine::timeOutCame()
{
    m_timedOut = true;
    log(">ERROR: Timeout");
}

bool FtpEngine::isCancelled() const
{
    return m_waiter->isCancelled();
}

int FtpEngine::adopt(int socket)
{
    // A negative socket passes through unrecorded, so a caller can wrap a creating call in adopt
    // and test the result once.
    if (socket >= 0)
        m_sockets.insert(socket);
    return socket;
}

void FtpEngine::closeSocket(int socket)
{
    TcpSocket::close(socket);
    FtpConnection::forget(socket);
    m_sockets.erase(socket);
}

// --- waits ---------------------------------------------------------------------------------------

QCoro::Task<WaitResult> FtpEngine::waitEvent(int socket, SocketEvents events, int timeoutMs)
{
    // Time-outs are logged and flagged here, so callers of waitEvent must not report them again;
    // those that use m_waiter directly do it themselves.
    const WaitResult result = co_await m_waiter->waitFor(socket, events, timeoutMs);
    if (result.outcome == WaitOutcome::TimedOut)
        timeOutCame();
    co_return result;
}

// The server closed or reset the connection: as Windows Sockets' FD_CLOSE, this ends the window's
// work (cancel), sounds the alert and lets the window drop the connection.
void FtpEngine::closePath(int socket, int error)
{
    if (error != 0)
        log(QString::number(error));
    // Cancel comes before the signals, so directly connected slots already find the engine
    // cancelled. Error 0 is an orderly close and logs no number.
    m_waiter->cancel();
    emit alert();
    emit connectionClosed(socket);
}

// Gives -1 when the wait failed, 0 when it timed out or was cancelled, and 1 when an event came. 1
// also covers a Close event, for which closePath has then already run, so it does not prove that
// the connection is still up.
QCoro::Task<int> FtpEngine::EsperaWSA(int socket, SocketEvents events)
{
    const WaitResult result = co_await waitEvent(socket, events, timeoutMs(events));
    if (result.outcome == WaitOutcome::Failed)
        co_return -1;
    if (!result.ok())
        co_return 0;
    if (result.event == SocketEvent::Close)
        closePath(socket, result.error);
    else if (result.error != 0)
        log(QString::number(result.error));
    co_return 1;
}

// Always watches for Close too, but leaves its handling to the caller: a close gives 1 like any
// other event, with no log line and no closePath.
QCoro::Task<int> FtpEngine::EsperaWSAList(int socket, SocketEvents events)
{
    const WaitResult result = co_await waitEvent(socket, events | SocketEvent::Close, timeoutMs(events));
    if (result.outcome == WaitOutcome::Failed)
        co_return -1;
    co_return result.ok() ? 1 : 0;
}

// Waits for just the events given and, unlike EsperaWSA, neither logs the event's error nor runs
// closePath.
QCoro::Task<int> FtpEngine::EsperaWSAData(int socket, SocketEvents events)
{
    const WaitResult result = co_await waitEvent(socket, events, timeoutMs(events));
    if (result.outcome == WaitOutcome::Failed)
        co_return -1;
    co_return result.ok() ? 1 : 0;
}

// --- connect -------------------------------------------------------------------------------------

QCoro::Task<FtpEngine::Connection> FtpEngine::ConnectarAServidor(QString host, int port)
{
    log(">Connecting socket to " + FtpLog::printable(host.toUtf8()));
    // A port above 65535 would wrap to another one; Windows Sockets calls port 0 unavailable too.
    if (port < 1 || port > 65535)
        co_return connectFailed(-1, notConnected(WsaError::WSAEADDRNOTAVAIL));
    // Adopted at once, so that each later failure can hand the socket to connectFailed, which
    // closes it.
    const int socket = adopt(TcpSocket::create());
    if (socket < 0)
        co_return connectFailed(-1, notConnected(WsaError::last()));

    // One time-out covers the look-up and the connect.
    const QDeadlineTimer deadline = deadlineAfter(m_connectMs);
    HostLookup answer;
    // With a connect time-out of 30 s, a look-up that takes 12 s leaves 18 s for the connect.
    const WaitResult looked = co_await m_waiter->lookUp(host, remaining(deadline), &answer);
    // The look-up does not pass through waitEvent, so its time-out has to be reported here.
    if (!looked.ok()) {
        if (looked.outcome == WaitOutcome::TimedOut)
            timeOutCame();
        co_return connectFailed(socket, "--CANCELED--");
    }
    // A name that does not resolve fails here; it never becomes 0.0.0.0 (this machine, on Linux).
    if (!answer.ok() || !answer.address)
        co_return connectFailed(socket, notConnected(answer.ok() ? WsaError::WSANO_DATA : answer.error));
    SocketAddress server = *answer.address;
    server.setPort(quint16(port));

    if (!TcpSocket::startConnect(socket, server))
        co_return connectFailed(socket, notConnected(WsaError::last()));
    const WaitResult connected = co_await waitEvent(socket, SocketEvent::Connect, remaining(deadline));
    if (!connected.ok())
        co_return connectFailed(socket, "--CANCELED--");
    // A refused connect logs its number alone, then the failed peer check (10057), as Windows did.
    if (connected.error != 0)
        log(QString::number(connected.error));
    if (!TcpSocket::finishConnect(socket))
        co_return connectFailed(socket, notConnected(connected.error ? WsaError::WSAENOTCONN : WsaError::last()));
    log(">Socket connected.");
    // The server speaks first, so a reply is already owed before any command goes out.
    FtpConnection::of(socket)->expectReply(); // the greeting
    co_return Connection{socket, server.toString()};
}

// The common end of a failed connect. Callers build the line, and with it read the last socket
// error, before the close here can change that error. A socket of -1 means none was created.
FtpEngine::Connection FtpEngine::connectFailed(int socket, const QString &line)
{
    if (socket >= 0)
        closeSocket(socket);
    if (!line.isEmpty())
        log(line);
    emit alert();
    return Connection();
}

// --- command exchange ----------------------------------------------------------------------------

QCoro::Task<bool> FtpEngine::EnviarComanda(int socket, QByteArray command, QString logText)
{
    // Sends one command line after checking, in this order, its text, the cancel state and the
    // state of the connection. True means that the line was sent, not that the server accepted it;
    // the reply is still to be read.
    if (!isSafe(command))
        co_return false;
    if (m_waiter->isCancelled())
        co_return false;
    const std::shared_ptr<FtpConnection> connection = FtpConnection::of(socket);
    if (connection->cutShort()) {
        log("--The connection lost a command half sent; log in again to go on--");
        co_return false;
    }
    // Without this, a late reply would be taken for the answer to the new command: a 226 left over
    // from an interrupted transfer would make a following DELE look successful.
    if (connection->outOfStep()) {
        const bool caughtUp = co_await readOwedReplies(socket);
        if (!caughtUp)
            co_return false;
    }

    log(logText.isEmpty() ? ">" + FtpLog::command(command) : logText);
    const QByteArray line = command + "\r\n";
    qint64 sent = 0;
    const WaitResult result = co_await m_waiter->sendAll(socket, line, m_sendMs, &sent);
    // "DELE a.txt" is 12 bytes with its line end. All 12 sent means a reply is owed, even if the
    // wait then ended badly. With 5 sent, the server holds half a line that the next command would
    // be glued to, so the connection is marked as cut short. With none sent, the connection is as
    // it was before.
    if (sent == line.size())
        connection->commandSent();
    else if (sent > 0)
        connection->setCutShort();
    if (result.outcome == WaitOutcome::TimedOut)
        timeOutCame();
    // WSAENOTSOCK means that there is no open socket behind the number, so there is no connection
    // to report as closed.
    if (result.outcome == WaitOutcome::Failed && result.error != WsaError::WSAENOTSOCK)
        closePath(socket, result.error);
    co_return result.ok();
}

// A name from a server or a dialog must not smuggle a second command onto the connection.
bool FtpEngine::isSafe(const QByteArray &command)
{
    if (!command.contains('\r') && !command.contains('\n') && !command.contains('\0'))
        return true;
    log(QString("--REFUSED: \"%1\" holds a line break or NUL character; it was not sent--")
            .arg(FtpLog::command(command)));
    return false;
}

// The connection is out of step after an Abort: read the replies still owed before a new command.
QCoro::Task<bool> FtpEngine::readOwedReplies(int socket)
{
    // Held as a shared pointer because the socket may be closed and its state forgotten while this
    // coroutine is suspended.
    const std::shared_ptr<FtpConnection> connection = FtpConnection::of(socket);
    log(">Reading the late reply of the interrupted command");
    while (connection->outOfStep()) {
        QByteArray line;
        const bool lineRead = co_await LlegirLinia(socket, line);
        if (!lineRead)
            co_return false;
        log(FtpLog::reply(line));
    }
    co_return true;
}

// Waits for more reply bytes and takes them; false (after the close path where it applies) when
// none can come.
QCoro::Task<bool> FtpEngine::receiveMore(int socket)
{
    const WaitResult ready = co_await waitEvent(socket, SocketEvent::Read | SocketEvent::Close, m_receiveMs);
    // A time-out was already logged by waitEvent; only the cancel still needs its line.
    if (!ready.ok()) {
        if (ready.outcome == WaitOutcome::Cancelled)
            log("--CANCELED--");
        co_return false;
    }
    if (ready.event == SocketEvent::Close) {
        closePath(socket, ready.error);
        co_return false;
    }
    char buffer[4096];
    const qint64 count = TcpSocket::receive(socket, buffer, sizeof buffer);
    if (count > 0) {
        FtpConnection::of(socket)->received(buffer, count);
        co_return true;
    }
    // The socket was reported ready but had nothing to give. True here means "look again":
    // LlegirLinia finds no full line and waits once more.
    if (count < 0 && WsaError::last() == WsaError::WSAEWOULDBLOCK)
        co_return true;
    // A zero-byte receive is the end of the connection: the close path at once.
    closePath(socket, count < 0 ? WsaError::last() : 0);
    co_return false;
}

QCoro::Task<bool> FtpEngine::LlegirLinia(int socket, QByteArray &line)
{
    // A cancel wins even over a full line already received; that line stays in the connection's
    // buffer.
    if (m_waiter->isCancelled())
        co_return false;
    const std::shared_ptr<FtpConnection> connection = FtpConnection::of(socket);
    for (;;) {
        // The buffer is asked before the socket, since one receive can bring several lines.
        // Waiting first could stall on a reply that has already arrived.
        const FtpConnection::Line taken = connection->takeLine(&line);
        if (taken == FtpConnection::Line::Taken)
            co_return true;
        if (taken == FtpConnection::Line::TooLong) {
            // No reply runs to this length: whatever the server is sending, it is no reply.
            log(QString("--The server sent a reply line longer than %1 bytes, which no reply is: this program "
                        "closed the connection--")
                    .arg(FtpConnection::MAX_LINE));
            // Set before closePath, so it is in place when connectionClosed is emitted.
            m_closedItself = socket;
            closePath(socket, 0);
            co_return false;
        }
        const bool more = co_await receiveMore(socket);
        if (!more)
            co_return false;
    }
}

// Reads one whole reply, of one line or many. On false, the reply may hold the lines read before
// the failure, so it must not be judged by its content alone.
QCoro::Task<bool> FtpEngine::LlegirResposta(int socket, FtpReply &reply, bool log)
{
    static constexpr int MAX_LINES = 1000; // a reply without end still ends by time-out or Abort
    reply = FtpReply();
    QByteArray line;
    const bool lineRead = co_await LlegirLinia(socket, line);
    if (!lineRead)
        co_return false;
    // A copy, because line is overwritten below and the end of a multi-line reply is recognised by
    // comparing with its first line.
    const QByteArray first = line;
    reply.append(line);
    if (log)
        this->log(FtpLog::reply(line));
    if (FtpReply::opensMultiLine(first)) {
        do {
            const bool lineRead = co_await LlegirLinia(socket, line);
            if (!lineRead)
                co_return false;
            // Lines past the limit are dropped but still read: of a reply of 1500 lines, 1000 are
            // kept and the other 500 taken off the connection, where they would otherwise pass for
            // the next command's reply.
            if (reply.lines().size() < MAX_LINES) {
                reply.append(line);
                if (log)
                    this->log(FtpLog::reply(line));
            }
        } while (!FtpReply::endsMultiLine(first, line));
    }
    co_return true;
}

QCoro::Task<bool> FtpEngine::exchange(int socket, QByteArray command, FtpReply &reply, QString logText)
{
    // Emptied before sending, so a failed send cannot leave the previous command's reply for the
    // caller. True means only that a complete reply came; a 550 gives true too, and callers test
    // the first digit.
    reply = FtpReply();
    const bool sent = co_await EnviarComanda(socket, command, logText);
    if (!sent)
        co_return false;
    const bool read = co_await LlegirResposta(socket, reply);
    co_return read;
}

// Takes what the server sent unasked since the last reply, so that it is not read as the answer to
// the next command. If it finds the connection ended, closePath sets the cancel state and the
// command that follows is not sent.
void FtpEngine::drain(int socket)
{
    const std::shared_ptr<FtpConnection> connection = FtpConnection::of(socket);
    if (connection->outOfStep())
        return; // EnviarComanda reads the owed replies whole
    QByteArray unasked = connection->takeReceived();
    char buffer[1024];
    qint64 count = 0;
    // Reads on until the socket has no more to give, but stops storing once MAX_LINE is reached,
    // which bounds the memory used.
    while ((count = TcpSocket::receive(socket, buffer, sizeof buffer)) > 0) {
        if (unasked.size() < FtpConnection::MAX_LINE)
            unasked.append(buffer, int(count));
    }
    // Nobody asked for this text, but it may say why the server is going ("421 Timeout"): shown.
    for (QByteArray line : unasked.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            log(FtpLog::reply(line.left(FtpConnection::MAX_LINE)));
    }
    // A count of 0 is the end of the connection, and WSAEWOULDBLOCK is the normal case of an open
    // one with nothing waiting. The isOpen test keeps a socket that is already closed from being
    // reported again.
    if (count == 0 || WsaError::last() != WsaError::WSAEWOULDBLOCK) {
        if (TcpSocket::isOpen(socket))
            closePath(socket, count < 0 ? WsaError::last() : 0);
    }
}

// --- single commands -----------------------------------------------------------------------------

QCoro::Task<bool> FtpEngine::simpleCommand(int socket, QByteArray command, const char *errorLine)
{
    // False covers both no answer and a refusal. The error line is logged only for a refusal, and
    // not at all when the caller passes nullptr.
    FtpReply reply;
    const bool answered = co_await exchange(socket, command, reply);
    if (!answered)
        co_return false;
    if (reply.is('2'))
        co_return true;
    if (errorLine)
        log(QString::fromLatin1(errorLine));
    co_return false;
}

QCoro::Task<bool> FtpEngine::fesTYPE(int socket, char letter)
{
    drain(socket);
    const auto result = co_await simpleCommand(socket, QByteArray("TYPE ") + letter, nullptr);
    co_return result;
}

QCoro::Task<bool> FtpEngine::fesCWD(int socket, QByteArray folder)
{
    drain(socket);
    const auto result = co_await simpleCommand(socket, "CWD " + folder, ">Error changing Working Directory");
    co_return result;
}

QCoro::Task<bool> FtpEngine::fesCDUP(int socket)
{
    const auto result = co_await simpleCommand(socket, "CDUP", ">Error changing to Parent Directory");
    co_return result;
}

QCoro::Task<bool> FtpEngine::fesMKD(int socket, QByteArray name)
{
    const auto result = co_await simpleCommand(socket, "MKD " + name, ">Error creating Directory");
    co_return result;
}

QCoro::Task<bool> FtpEngine::fesRMD(int socket, QByteArray name)
{
    const auto result = co_await simpleCommand(socket, "RMD " + name, nullptr);
    co_return result;
}

QCoro::Task<bool> FtpEngine::fesDELETEFILE(int socket, QByteArray name)
{
    const auto result = co_await simpleCommand(socket, "DELE " + name, ">Error deleting file");
    co_return result;
}

QCoro::Task<bool> FtpEngine::fesRENAME(int socket, QByteArray from, QByteArray to)
{
    // Both names are checked before RNFR goes out, so a refused new name leaves nothing half done.
    if (!isSafe("RNFR " + from) || !isSafe("RNTO " + to))
        co_return false;
    FtpReply reply;
    const bool answered = co_await exchange(socket, "RNFR " + from, reply);
    // RNFR must be answered by a 3xx, which asks for the second name. After a 550, say, RNTO is
    // not sent.
    if (!answered || !reply.is('3'))
        co_return false;
    const bool renamed = co_await exchange(socket, "RNTO " + to, reply);
    co_return renamed && reply.is('2');
}

QCoro::Task<bool> FtpEngine::fesSYST(int socket, QByteArray *text)
{
    text->clear();
    FtpReply reply;
    const bool answered = co_await exchange(socket, "SYST", reply);
    if (!answered || !reply.is('2'))
        co_return false;
    *text = reply.joined('\n');
    co_return true;
}

QCoro::Task<bool> FtpEngine::fesPWD(int socket, QByteArray *folder, FtpReply *reply)
{
    folder->clear();
    FtpReply answer;
    const bool answered = co_await exchange(socket, "PWD", answer);
    // Handed over before the checks, so the caller sees the server's words even when it refused.
    if (reply)
        *reply = answer;
    if (!answered || !answer.is('2'))
        co_return false;
    *folder = quotedPath(answer.firstLine());
    co_return true;
}

// 257 "<path>" remark; RFC 959 doubles a quote inside the path. Empty without a quote.
QByteArray FtpEngine::quotedPath(const QByteArray &line)
{
    QByteArray folder;
    const int open = line.indexOf('"');
    if (open < 0)
        return folder;
    // For 257 "/a""b" current, the doubled quote adds one quote and the extra step skips its twin;
    // the next single quote ends the path, giving /a"b. If the closing quote is missing, the rest
    // of the line is taken.
    for (int i = open + 1; i < line.size(); ++i) {
        if (line[i] != '"') {
            folder.append(line[i]);
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
            folder.append('"');
            ++i;
        } else {
            break;
        }
    }
    return folder;
}

QCoro::Task<bool> FtpEngine::fesQUIT(int socket)
{
    FtpReply reply;
    bool ok = co_await exchange(socket, "QUIT", reply);
    // A first line shorter than two characters is not counted as a refusal.
    if (ok && reply.firstLine().size() >= 2 && !reply.is('2')) {
        log(">Error Logging Out");
        ok = false;
    }
    // Nothing more goes over a connection that was told to quit, so it is closed on every outcome.
    closeSocket(socket);
    co_return ok;
}

// --- data connection -----------------------------------------------------------------------------

QCoro::Task<int> FtpEngine::getListenSocket(int controlSocket)
{
    const std::optional<SocketAddress> local = TcpSocket::localAddress(controlSocket);
    const std::optional<SocketAddress> server = TcpSocket::recordedPeer(controlSocket);
    int listening = -1;
    if (local && server) {
        // Port 0 lets the system choose a free port, which is why the bound address is read back
        // before it can be announced. The address is the one the control connection uses, so the
        // server can reach it.
        listening = adopt(TcpSocket::listen(SocketAddress(local->address(), 0), 1));
        if (listening >= 0) {
            // The only peer this socket may accept: the server of the control connection.
            SocketTable::instance().setPeer(listening, SocketAddress(server->address(), 0));
            const std::optional<SocketAddress> bound = TcpSocket::localAddress(listening);
            if (bound) {
                // PORT carries the port as two bytes: 50000 is sent as 195,80, since 195 * 256 +
                // 80 = 50000.
                const int announced = co_await fesPORT(controlSocket, local->byte(0), local->byte(1), local->byte(2),
                                                       local->byte(3), bound->port() >> 8, bound->port() & 0xFF);
                if (announced == 1)
                    co_return listening;
            }
        }
    } else if (!server) {
        // No socket call has failed in this case, so the error for the log line below is set by
        // hand.
        WsaError::setLast(WsaError::WSAENOTCONN);
    }
    // Read before closeSocket, which may change the last error.
    const int error = WsaError::last();
    if (listening >= 0)
        closeSocket(listening);
    log(QString(">ERROR %1 : data socket not connected.").arg(error));
    emit alert();
    co_return -1;
}

QCoro::Task<int> FtpEngine::fesPORT(int controlSocket, int a, int b, int c, int d, int p1, int p2)
{
    // Unasked text is cleared first, so that it cannot be taken for the answer to PORT.
    drain(controlSocket);
    const QByteArray command = QString("PORT %1,%2,%3,%4,%5,%6").arg(a).arg(b).arg(c).arg(d).arg(p1).arg(p2).toLatin1();
    FtpReply reply;
    const bool answered = co_await exchange(controlSocket, command, reply);
    if (!answered)
        co_return -1;
    if (reply.is('2'))
        co_return 1;
    WsaError::setLast(0); // the server said no: no socket error to report
    co_return -1;
}

QCoro::Task<int> FtpEngine::AcceptaSocket(int listenSocket)
{
    // Waits for the server's data connection and uses up the listening socket: it is closed on
    // every return, so the caller must not use it afterwards. The socket returned belongs to the
    // engine.
    const std::optional<SocketAddress> server = TcpSocket::recordedPeer(listenSocket);
    // One deadline for all rounds, so refused or vanished connections do not lengthen the wait.
    const QDeadlineTimer deadline = deadlineAfter(m_connectMs);
    for (;;) {
        const WaitResult ready = co_await waitEvent(listenSocket, SocketEvent::Accept, remaining(deadline));
        if (!ready.ok()) {
            closeSocket(listenSocket);
            co_return -1;
        }
        SocketAddress peer;
        const int data = TcpSocket::accept(listenSocket, &peer);
        if (data < 0) {
            // The connection can be gone between the event and the accept; the wait then goes on.
            if (WsaError::last() == WsaError::WSAEWOULDBLOCK)
                continue;
            log(QString(">Error %1 sending").arg(WsaError::last()));
            emit alert();
            closeSocket(listenSocket);
            co_return -1;
        }
        // Only the server may open the data connection; anyone else could feed or steal the data.
        if (server && peer.address() != server->address()) {
            log(QString(">Refused a data connection from %1: only the server %2 may connect")
                    .arg(peer.toString(), server->toString()));
            // Closed directly, as it was never adopted; the listening socket stays open for the
            // server.
            TcpSocket::close(data);
            continue;
        }
        // One announced port serves one data connection, so listening ends here.
        closeSocket(listenSocket);
        co_return adopt(data);
    }
}
