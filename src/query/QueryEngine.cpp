#include "QueryEngine.h"

#include "EventLoopWaiter.h"
#include "PortSetting.h"
#include "SocketAddress.h"
#include "SocketWaiter.h"
#include "TcpSocket.h"
#include "WsaError.h"

namespace {

QString notConnected(int error)
{
    return QString(">ERROR %1 : socket not connected.").arg(error);
}

} // namespace

QueryEngine::QueryEngine(QObject *parent) : QueryEngine(std::make_unique<EventLoopWaiter>(), parent) {}

QueryEngine::QueryEngine(std::unique_ptr<SocketWaiter> waiter, QObject *parent)
    : QObject(parent), m_waiter(std::move(waiter))
{
}

QueryEngine::~QueryEngine()
{
    if (m_socket >= 0)
        TcpSocket::close(m_socket);
}

bool QueryEngine::isSafeRequest(const QByteArray &text)
{
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

QueryEngine::Outcome QueryEngine::run(const QString &host, int port, const QByteArray &text)
{
    m_waiter->clearCancel();
    m_replySize = 0;
    // Refused before any connection: the server never sees half a request.
    if (!isSafeRequest(text)) {
        emit errorBox("The request holds a line break or NUL character, so it was not sent. "
                      "Enter one line of text.");
        return Outcome::Refused;
    }
    if (!ConnectaAServidor(host, port))
        return isCancelled() ? Outcome::Cancelled : Outcome::Failed;
    return fesfinger(text);
}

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

bool QueryEngine::ConnectaAServidor(const QString &host, int port)
{
    emit status("Creating socket...");
    // A port above 65535 would wrap round to another one; port 0 is no port.
    if (!PortSetting::isValid(port))
        return failConnect(-1, notConnected(WsaError::WSAEADDRNOTAVAIL));
    const int socket = TcpSocket::create();
    if (socket < 0)
        return failConnect(-1, notConnected(WsaError::last()));

    if (!SocketAddress::isDotted(host))
        emit status("Looking for the host...");
    HostLookup answer;
    const WaitResult looked = m_waiter->lookUp(host, 0, &answer);
    if (!looked.ok())
        return failConnect(socket, QString());
    // A name that does not resolve fails here; it never becomes 0.0.0.0 (this machine, on Linux).
    if (!answer.ok() || !answer.address)
        return failConnect(socket, notConnected(answer.ok() ? int(WsaError::WSANO_DATA) : answer.error));
    SocketAddress server = *answer.address;
    server.setPort(quint16(port));

    if (!TcpSocket::startConnect(socket, server)) {
        const int error = WsaError::last();
        return failConnect(socket, QString("ERROR %1 while connecting [CONNECT].").arg(error));
    }
    emit status("Connecting...");
    const WaitResult made = m_waiter->waitFor(socket, SocketEvent::Connect | SocketEvent::Close, 0);
    if (!made.ok())
        return failConnect(socket, QString());
    if (made.error != 0 || !TcpSocket::finishConnect(socket)) {
        const int error = made.error != 0 ? made.error : int(WsaError::WSAENOTCONN);
        return failConnect(socket, QString("ERROR %1 while connecting [CONNECT].").arg(error));
    }
    m_socket = socket;
    emit status("Connected...");
    emit connected(host);
    return true;
}

void QueryEngine::reportError(int error, const QString &what)
{
    emit errorBox(QString("ERROR %1 while %2").arg(error).arg(what));
}

QueryEngine::Outcome QueryEngine::fesfinger(const QByteArray &text)
{
    Outcome outcome = Outcome::Done;
    if (!isSafeRequest(text)) {
        closeSocket();
        return Outcome::Refused;
    }
    const WaitResult sent = m_waiter->sendAll(m_socket, text + "\r\n", 0);
    if (!sent.ok()) {
        if (!isCancelled())
            reportError(sent.error, "writing.");
        outcome = isCancelled() ? Outcome::Cancelled : Outcome::Failed;
    }
    char buffer[RECEIVE_SIZE];
    while (outcome == Outcome::Done) {
        const WaitResult ready = m_waiter->waitFor(m_socket, SocketEvent::Read | SocketEvent::Close, 0);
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
        if (m_replySize >= MAX_REPLY) {
            outcome = Outcome::CutShort;
            break;
        }
        const qint64 room = qMin<qint64>(RECEIVE_SIZE, MAX_REPLY - m_replySize);
        const qint64 got = TcpSocket::receive(m_socket, buffer, room);
        if (got == 0)
            break;
        if (got < 0) {
            if (WsaError::last() == WsaError::WSAEWOULDBLOCK)
                continue;
            reportError(WsaError::last(), "reading.");
            outcome = Outcome::Failed;
            break;
        }
        m_replySize += got;
        emit replyData(QByteArray(buffer, int(got)));
    }
    closeSocket();
    emit status("Not Connected.");
    return outcome;
}

void QueryEngine::cancel()
{
    m_waiter->cancel();
    closeSocket();
    emit status("Not Connected.");
}

bool QueryEngine::isCancelled() const
{
    return m_waiter->isCancelled();
}

void QueryEngine::closeSocket()
{
    if (m_socket >= 0)
        TcpSocket::close(m_socket);
    m_socket = -1;
}
