#include "TelnetConnection.h"

#include "EventLoopWaiter.h"
#include "SocketAddress.h"
#include "SocketWatcher.h"
#include "TcpSocket.h"
#include "WsaError.h"

namespace {

QString notConnected(int error)
{
    return ">ERROR " + QString::number(error) + " : socket not connected.";
}

} // namespace

const QString CLOSED_MESSAGE = "The connection with the Host has been closed.";

TelnetConnection::TelnetConnection(QObject *parent) : QObject(parent), m_waiter(std::make_unique<EventLoopWaiter>())
{
    m_waiter->setTimeoutCancels(false);
}

TelnetConnection::~TelnetConnection()
{
    close();
}

TelnetConnection::Attempt TelnetConnection::fail(int socket, int error, const QString &message, bool connecting)
{
    if (socket >= 0)
        TcpSocket::close(socket);
    m_socket = -1;
    Attempt attempt;
    attempt.outcome = message.isEmpty() ? Outcome::Cancelled : Outcome::Failed;
    attempt.error = error;
    attempt.message = message;
    attempt.connecting = connecting;
    return attempt;
}

TelnetConnection::Attempt TelnetConnection::open(const QString &host, int port)
{
    close();
    m_waiter->clearCancel();
    // The port is checked rather than cut to 16 bits, which would reach another service.
    if (port < 1 || port > 65535)
        return fail(-1, WsaError::WSAEADDRNOTAVAIL, notConnected(WsaError::WSAEADDRNOTAVAIL));
    const int socket = TcpSocket::create();
    if (socket < 0)
        return fail(-1, WsaError::last(), notConnected(WsaError::last()));

    // Only a dotted address skips the look-up; a name that does not resolve fails here instead of
    // connecting to 0.0.0.0 (which on Linux is this machine).
    HostLookup answer;
    const WaitResult looked = m_waiter->lookUp(host, 0, &answer);
    if (!looked.ok())
        return fail(socket, 0, QString());
    if (!answer.ok() || !answer.address) {
        const int error = answer.ok() ? int(WsaError::WSANO_DATA) : answer.error;
        return fail(socket, error, notConnected(error));
    }
    SocketAddress server = *answer.address;
    server.setPort(quint16(port));

    emit connecting();
    if (!TcpSocket::startConnect(socket, server))
        return fail(socket, WsaError::last(), CLOSED_MESSAGE, true);
    const WaitResult connected = m_waiter->waitFor(socket, SocketEvent::Connect, 0);
    if (!connected.ok())
        return fail(socket, 0, connected.outcome == WaitOutcome::Cancelled ? QString() : CLOSED_MESSAGE, true);
    if (connected.error != 0 || !TcpSocket::finishConnect(socket))
        return fail(socket, connected.error ? connected.error : WsaError::last(), CLOSED_MESSAGE, true);

    m_socket = socket;
    m_watcher = new SocketWatcher(socket, this);
    connect(m_watcher, &SocketWatcher::notified, this,
            [this](SocketEvent event, int error) { notified(int(event), error); });
    Attempt attempt;
    attempt.outcome = Outcome::Connected;
    attempt.connecting = true;
    return attempt;
}

void TelnetConnection::send(const QByteArray &bytes)
{
    if (m_socket < 0 || bytes.isEmpty())
        return;
    m_waiter->sendAll(m_socket, bytes, 10000);
}

void TelnetConnection::close()
{
    if (m_watcher) {
        m_watcher->stop();
        m_watcher->deleteLater();
        m_watcher = nullptr;
    }
    if (m_socket >= 0)
        TcpSocket::close(m_socket);
    m_socket = -1;
}

void TelnetConnection::cancel()
{
    m_waiter->cancel();
}

void TelnetConnection::notified(int event, int error)
{
    if (error != 0) {
        close();
        emit broken(error);
        return;
    }
    if (event == int(SocketEvent::Close)) {
        close();
        emit peerClosed();
        return;
    }
    readBlock();
}

void TelnetConnection::readBlock()
{
    char buffer[BLOCK_SIZE];
    const qint64 count = TcpSocket::receive(m_socket, buffer, sizeof buffer);
    if (count > 0) {
        // The whole block counts: zero bytes inside it are dropped later, not taken as its end.
        emit received(QByteArray(buffer, int(count)));
        return;
    }
    if (count == 0) {
        close();
        emit peerClosed();
        return;
    }
    const int error = WsaError::last();
    if (error != WsaError::WSAEWOULDBLOCK) {
        close();
        emit broken(error);
    }
}
