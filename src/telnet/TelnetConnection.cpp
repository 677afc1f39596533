/*
 * Runs one TCP session: coroutines connect and send, socket events drive the reading. open() hands
 * the connected descriptor to m_socket and starts a watcher, whose events reach notified() and
 * from there readBlock() or an ending signal. send() gathers bytes in m_outgoing and lets one loop
 * drain them; closeAfterSending() moves the descriptor to m_closeAfterSend, so that loop can
 * finish and close it. An ending reported by signal closes the socket first, so a handler finds
 * isOpen() false.
 */
#include "TelnetConnection.h"

#include <utility>

#include "SocketAddress.h"
#include "SocketWaiter.h"
#include "SocketWatcher.h"
#include "TcpSocket.h"
#include "WsaError.h"

namespace {

// The text for failures before the connect starts; later ones show CLOSED_MESSAGE.
QString notConnected(int error)
{
    return ">ERROR " + QString::number(error) + " : socket not connected.";
}

} // namespace

const QString CLOSED_MESSAGE = "The connection with the Host has been closed.";

TelnetConnection::TelnetConnection(QObject *parent) : QObject(parent), m_waiter(std::make_unique<SocketWaiter>())
{
    m_waiter->setTimeoutCancels(false);
}

TelnetConnection::~TelnetConnection()
{
    close();
}

// An empty message is what marks the attempt Cancelled, so a real failure must bring one. The
// socket is closed here because m_socket does not hold it until open() succeeds. The error comes
// in as an argument, so it was read before this close could change it.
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

// The host is taken by value: the coroutine goes on after the caller's own string may be gone.
QCoro::Task<TelnetConnection::Attempt> TelnetConnection::open(QString host, int port)
{
    close();
    m_waiter->clearCancel();
    // The port is checked rather than cut to 16 bits, which would reach another service.
    if (port < 1 || port > 65535)
        co_return fail(-1, WsaError::WSAEADDRNOTAVAIL, notConnected(WsaError::WSAEADDRNOTAVAIL));
    const int socket = TcpSocket::create();
    if (socket < 0)
        co_return fail(-1, WsaError::last(), notConnected(WsaError::last()));

    // Only a dotted address skips the look-up; a name that does not resolve fails here instead of
    // connecting to 0.0.0.0 (which on Linux is this machine).
    HostLookup answer;
    const WaitResult looked = co_await m_waiter->lookUp(host, 0, &answer);
    if (!looked.ok())
        co_return fail(socket, 0, QString());
    if (!answer.ok() || !answer.address) {
        // A look-up that succeeds without an address has no error of its own, so WSANO_DATA is
        // reported.
        const int error = answer.ok() ? int(WsaError::WSANO_DATA) : answer.error;
        co_return fail(socket, error, notConnected(error));
    }
    SocketAddress server = *answer.address;
    server.setPort(quint16(port));

    emit connecting();
    if (!TcpSocket::startConnect(socket, server))
        co_return fail(socket, WsaError::last(), CLOSED_MESSAGE, true);
    const WaitResult connected = co_await m_waiter->waitFor(socket, SocketEvent::Connect, 0);
    if (!connected.ok())
        co_return fail(socket, 0, connected.outcome == WaitOutcome::Cancelled ? QString() : CLOSED_MESSAGE, true);
    if (connected.error != 0 || !TcpSocket::finishConnect(socket))
        co_return fail(socket, connected.error ? connected.error : WsaError::last(), CLOSED_MESSAGE, true);

    // Until this line isOpen() is false and send() drops its bytes.
    m_socket = socket;
    m_watcher = new SocketWatcher(socket, this);
    connect(m_watcher, &SocketWatcher::notified, this,
            [this](SocketEvent event, int error) { notified(int(event), error); });
    Attempt attempt;
    attempt.outcome = Outcome::Connected;
    attempt.connecting = true;
    co_return attempt;
}

QCoro::Task<> TelnetConnection::send(QByteArray bytes)
{
    if (m_socket < 0 || bytes.isEmpty())
        co_return;
    m_outgoing += bytes;
    if (m_sending)
        co_return; // the send under way takes these after its own
    m_sending = true;
    // A copy, because closeAfterSending() can move the descriptor out of m_socket during the wait.
    // The loop goes on while either member still holds it; close() clears both.
    const int socket = m_socket;
    while (!m_outgoing.isEmpty()) {
        // Taking the whole queue leaves an empty one for sends made during the wait: "a" and "b"
        // queued meanwhile go out together as "ab" in the next round.
        const QByteArray next = std::exchange(m_outgoing, QByteArray());
        const WaitResult sent = co_await m_waiter->sendAll(socket, next, SEND_TIMEOUT_MS);
        if (!sent.ok() || (m_socket != socket && m_closeAfterSend != socket))
            break; // failed, cancelled, or the session is over
    }
    // After a failure the unsent rest is dropped, so it does not lead the next send.
    m_outgoing.clear();
    m_sending = false;
    if (m_closeAfterSend == socket) {
        m_closeAfterSend = -1;
        TcpSocket::close(socket);
    }
}

void TelnetConnection::stopWatching()
{
    if (m_watcher) {
        m_watcher->stop();
        // Deleted later because notified() can reach this from inside the watcher's own signal.
        m_watcher->deleteLater();
        m_watcher = nullptr;
    }
}

void TelnetConnection::close()
{
    stopWatching();
    if (m_socket >= 0)
        TcpSocket::close(m_socket);
    if (m_closeAfterSend >= 0)
        TcpSocket::close(m_closeAfterSend);
    m_socket = -1;
    m_closeAfterSend = -1;
}

void TelnetConnection::closeAfterSending()
{
    // Bytes are queued only while a send is under way, so without one there is nothing to wait
    // for.
    if (!m_sending || m_socket < 0) {
        close();
        return;
    }
    stopWatching();
    m_closeAfterSend = m_socket;
    m_socket = -1;
}

void TelnetConnection::cancel()
{
    m_waiter->cancel();
}

void TelnetConnection::clearCancel()
{
    m_waiter->clearCancel();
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
    m_block.resize(READ_LIMIT);
    qint64 size = 0;
    qint64 count = 0;
    while (size < READ_LIMIT) {
        const qint64 wanted = READ_LIMIT - size;
        count = TcpSocket::receive(m_socket, m_block.data() + size, wanted);
        if (count <= 0)
            break;
        size += count;
        if (count < wanted)
            break; // the socket is empty: no further call just to hear so
    }
    // The error is read before received() is emitted, since a handler's own socket calls could
    // replace it.
    const int error = count < 0 ? WsaError::last() : 0;
    const int socket = m_socket;
    if (size > 0) {
        // The whole block counts: zero bytes inside it are dropped later, not taken as its end.
        m_block.resize(size);
        emit received(m_block);
        if (m_socket != socket)
            return; // the handler ended the session
    }
    // Data read before the end was delivered above, so it comes ahead of the ending signal. A
    // block filled to READ_LIMIT leaves count positive and ends nothing.
    if (count == 0) {
        close();
        emit peerClosed();
    } else if (count < 0 && error != WsaError::WSAEWOULDBLOCK) {
        close();
        emit broken(error);
    }
}
