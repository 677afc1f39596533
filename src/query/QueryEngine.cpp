/*
 * Carries out one query over TCP: it resolves the host, connects, sends one line and passes the
 * reply on piece by piece through signals. run() chains ConnectaAServidor(), which leaves the
 * connected socket in m_socket, and fesfinger(), which uses and closes it. The waits go through
 * m_waiter, so cancel() can end the one under way, and isCancelled() then tells a cancel from a
 * real error. The steps share m_socket and m_replySize, so an engine handles one query at a time.
 */
#include "QueryEngine.h"

#include "PortSetting.h"
#include "SocketAddress.h"
#include "TcpSocket.h"
#include "WsaError.h"

namespace {

QString notConnected(int error)
{
    return QString(">ERROR %1 : socket not connected.").arg(error);
}

} // namespace

QueryEngine::QueryEngine(QObject *parent) : QObject(parent) {}

QueryEngine::~QueryEngine()
{
    if (m_socket >= 0)
        TcpSocket::close(m_socket);
}

bool QueryEngine::isSafeRequest(const QByteArray &text)
{
    // "bob" passes, "bob\r\nann" does not, as it would arrive as two lines. An empty text passes
    // and goes out as a bare CR LF.
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

QCoro::Task<QueryEngine::Outcome> QueryEngine::run(QString host, int port, QByteArray text)
{
    m_waiter.clearCancel();
    // Reset here and not in fesfinger(), which adds to the count it finds.
    m_replySize = 0;
    // Refused before any connection: the server never sees half a request.
    if (!isSafeRequest(text)) {
        emit errorBox("The request holds a line break or NUL character, so it was not sent. "
                      "Enter one line of text.");
        co_return Outcome::Refused;
    }
    const bool connected = co_await ConnectaAServidor(host, port);
    if (!connected)
        co_return isCancelled() ? Outcome::Cancelled : Outcome::Failed;
    co_return co_await fesfinger(text);
}

// Common exit for failed connection attempts. Pass -1 when there is no socket yet, and an empty
// box to show no message; the constant false lets callers co_return the call directly.
bool QueryEngine::failConnect(int socket, const QString &box)
{
    if (socket >= 0)
        TcpSocket::close(socket);
    if (!box.isEmpty())
        emit errorBox(box);
    emit status("Not Connected.");
    emit alert();
    return false;
}

QCoro::Task<bool> QueryEngine::ConnectaAServidor(QString host, int port)
{
    emit status("Creating socket...");
    // A port above 65535 would wrap round to another one; port 0 is no port.
    if (!PortSetting::isValid(port))
        co_return failConnect(-1, notConnected(WsaError::WSAEADDRNOTAVAIL));
    // Held in a local until connected. cancel() closes only m_socket, so up to then each failing
    // path must close this one through failConnect().
    const int socket = TcpSocket::create();
    if (socket < 0)
        co_return failConnect(-1, notConnected(WsaError::last()));

    if (!SocketAddress::isDotted(host))
        emit status("Looking for the host...");
    HostLookup answer;
    const WaitResult looked = co_await m_waiter.lookUp(host, 0, &answer);
    if (!looked.ok())
        co_return failConnect(socket, QString());
    // A name that does not resolve fails here; it never becomes 0.0.0.0 (this machine, on Linux).
    if (!answer.ok() || !answer.address)
        co_return failConnect(socket, notConnected(answer.ok() ? int(WsaError::WSANO_DATA) : answer.error));
    SocketAddress server = *answer.address;
    server.setPort(quint16(port));

    if (!TcpSocket::startConnect(socket, server)) {
        const int error = WsaError::last();
        co_return failConnect(socket, QString("ERROR %1 while connecting [CONNECT].").arg(error));
    }
    emit status("Connecting...");
    const WaitResult made = co_await m_waiter.waitFor(socket, SocketEvent::Connect | SocketEvent::Close, 0);
    if (!made.ok())
        co_return failConnect(socket, QString());
    // The error brought by the event comes first; if only finishConnect() fails, 10057 is
    // reported.
    if (made.error != 0 || !TcpSocket::finishConnect(socket)) {
        const int error = made.error != 0 ? made.error : int(WsaError::WSAENOTCONN);
        co_return failConnect(socket, QString("ERROR %1 while connecting [CONNECT].").arg(error));
    }
    // From here cancel() and the destructor can close the socket.
    m_socket = socket;
    emit status("Connected...");
    emit connected(host);
    co_return true;
}

void QueryEngine::reportError(int error, const QString &what)
{
    emit errorBox(QString("ERROR %1 while %2").arg(error).arg(what));
}

QCoro::Task<QueryEngine::Outcome> QueryEngine::fesfinger(QByteArray text)
{
    Outcome outcome = Outcome::Done;
    // Checked again because fesfinger() is public and can be called without run().
    if (!isSafeRequest(text)) {
        closeSocket();
        co_return Outcome::Refused;
    }
    const WaitResult sent = co_await m_waiter.sendAll(m_socket, text + "\r\n", 0);
    if (!sent.ok()) {
        if (!isCancelled())
            reportError(sent.error, "writing.");
        outcome = isCancelled() ? Outcome::Cancelled : Outcome::Failed;
    }
    char buffer[RECEIVE_SIZE];
    while (outcome == Outcome::Done) {
        const WaitResult ready = co_await m_waiter.waitFor(m_socket, SocketEvent::Read | SocketEvent::Close, 0);
        if (!ready.ok()) {
            outcome = isCancelled() ? Outcome::Cancelled : Outcome::Failed;
            if (outcome == Outcome::Failed)
                reportError(ready.error, "reading.");
            break;
        }
        if (ready.event == SocketEvent::Close) {
            if (ready.error != 0) {
                reportError(ready.error, "closing.");
                outcome = Outcome::Failed;
            }
            break;
        }
        // Tested only when more is ready to read, so a reply of exactly MAX_REPLY bytes followed
        // by a Close event still ends as Done.
        if (m_replySize >= MAX_REPLY) {
            outcome = Outcome::CutShort;
            break;
        }
        // With 4194000 bytes read, room is 304, so the total cannot pass 4194304. Room is at least
        // 1 here, so a result of 0 means the server has closed.
        const qint64 room = qMin<qint64>(RECEIVE_SIZE, MAX_REPLY - m_replySize);
        const qint64 got = TcpSocket::receive(m_socket, buffer, room);
        if (got == 0)
            break;
        if (got < 0) {
            // A wake-up with nothing to read is no error; wait again.
            if (WsaError::last() == WsaError::WSAEWOULDBLOCK)
                continue;
            reportError(WsaError::last(), "reading.");
            outcome = Outcome::Failed;
            break;
        }
        m_replySize += got;
        // QByteArray copies the bytes, as the next round overwrites buffer.
        emit replyData(QByteArray(buffer, int(got)));
    }
    closeSocket();
    emit status("Not Connected.");
    co_return outcome;
}

void QueryEngine::cancel()
{
    // The wait is ended before its socket is closed, so it is not left on a closed descriptor.
    m_waiter.cancel();
    closeSocket();
    emit status("Not Connected.");
}

bool QueryEngine::isCancelled() const
{
    return m_waiter.isCancelled();
}

void QueryEngine::closeSocket()
{
    if (m_socket >= 0)
        TcpSocket::close(m_socket);
    // Makes a second call harmless: after cancel(), fesfinger() still comes through here, and the
    // old number might by then belong to another socket.
    m_socket = -1;
}
