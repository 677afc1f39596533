/*
 * Keeps the state of one transfer and turns events into queued datagrams, without sending or
 * waiting itself. start() lets the subclass queue its first packet; after that each datagram or
 * time-out either moves the state, queues an answer or is dropped. Once the state is Succeeded or
 * Failed, further events change nothing. A wait is started by raising a flag, which the driver
 * collects with takeTimerRestart().
 */
#include "Session.h"

#include "IdTrivialFTPBase.h"
#include "Packet.h"

namespace Tftp {

// An empty request marks the server side, where the peer is known from the start and so locked at
// once.
Session::Session(const Settings &settings, const UdpEndpoint &peer)
    : m_blockSize(settings.blockSize)
    , m_settings(settings)
    , m_peer(peer)
    , m_peerLocked(settings.request.isEmpty())
{
    m_outgoing.reserve(4);
}

void Session::start()
{
    // A server that ignores options sends default-sized blocks, so only an OACK may change this.
    if (isClient())
        m_blockSize = DEFAULT_BLOCK_SIZE;
    begin();
}

void Session::datagramReceived(const QByteArray &datagram, const UdpEndpoint &from)
{
    if (finished())
        return;
    if (!m_peerLocked) {
        // [rfc1350] 4: the server answers from a port of its own, which names the transfer.
        if (from.address != m_peer.address)
            return answerStranger(datagram, from);
        m_peer = from;
        m_peerLocked = true;
    } else if (from != m_peer) {
        return answerStranger(datagram, from);
    }
    const Packet packet = Packet::parse(datagram);
    // Comes before the ERROR check, so a late ERROR cannot turn a completed exchange into a
    // failure.
    if (m_state == State::Dallying)
        return handleWhileDallying(packet);
    if (packet.opcode == ERROR) {
        m_state = State::Failed;
        m_outcome = Outcome {false, packet.errorCode, packet.errorText, true, false};
        return;
    }
    handle(packet);
}

void Session::answerStranger(const QByteArray &datagram, const UdpEndpoint &from)
{
    // Never answer an ERROR, or two confused peers would trade errors for ever.
    if (Packet::parse(datagram).opcode != ERROR)
        m_outgoing.push_back(Outgoing {Packet::error(UnknownTransferId, unknownTransferIdText()), from});
}

void Session::timedOut()
{
    if (finished())
        return;
    if (m_state == State::Dallying)
        return succeed();
    // With tries = 3, transmit() counts send 1, two time-outs send again, and the third ends the
    // transfer.
    if (m_sends >= m_settings.tries) {
        if (m_settings.tellPeerOnTimeout)
            return fail(IllegalOperation, timeoutText(), true);
        return fail(NotDefined, timeoutText(), false);
    }
    // [rfc1123] 4.2.3.1: only a time-out sends a packet again, never a duplicate answer.
    m_outgoing.push_back(Outgoing {m_last, m_peer});
    ++m_sends;
    m_restartTimer = true;
}

void Session::cancel(const QString &reason)
{
    if (finished())
        return;
    // Before the lock the peer's transfer port is unknown, and in a dally the data is already
    // through; in both cases no ERROR is sent.
    fail(NotDefined, reason, m_peerLocked && m_state == State::Running);
    // Must follow fail(), which replaces the whole outcome.
    m_outcome.cancelled = true;
}

void Session::abort(const QString &reason)
{
    if (!finished())
        fail(NotDefined, reason, false);
}

bool Session::takeTimerRestart()
{
    const bool restart = m_restartTimer;
    m_restartTimer = false;
    return restart;
}

void Session::transmit(const QByteArray &packet)
{
    m_last = packet;
    m_sends = 1;
    m_outgoing.push_back(Outgoing {m_last, m_peer});
    m_restartTimer = true;
}

void Session::sendOnce(const QByteArray &packet)
{
    m_outgoing.push_back(Outgoing {packet, m_peer});
}

void Session::fail(std::uint16_t code, const QString &text, bool tellPeer)
{
    // Queued once and not kept for resending; the transfer is over as soon as the state changes
    // below.
    if (tellPeer)
        m_outgoing.push_back(Outgoing {Packet::error(code, text), m_peer});
    m_state = State::Failed;
    m_outcome = Outcome {false, code, text, false, false};
}

void Session::unexpected(const Packet &)
{
    if (!m_settings.ignoreUnexpected)
        fail(IllegalOperation, unexpectedOperationText(m_peer.addressText(), m_peer.port), true);
}

void Session::succeed()
{
    m_state = State::Succeeded;
    m_outcome = Outcome {true, 0, QString(), false, false};
}

void Session::dally()
{
    // Without a dally time the transfer succeeds at once and starts no new wait.
    if (m_settings.dallyMs <= 0)
        return succeed();
    m_state = State::Dallying;
    m_restartTimer = true;
}

bool Session::ParseOptionAck(const Packet &packet)
{
    const auto value = packet.option("blksize");
    if (!value)
        return true; // another option only: the block size stays at 512
    const auto size = Packet::decimal(*value);
    // With 1024 asked for, 8 to 1024 is taken; 4, 1025 or text that is no number fails.
    if (!size || *size < MIN_BLOCK_SIZE || *size > m_settings.requestedBlockSize) {
        fail(OptionNegotiationFailed,
             QString("The server answered with a block size of %1, but only 8 to %2 bytes were asked for")
                 .arg(QString::fromLatin1(*value)).arg(m_settings.requestedBlockSize),
             true);
        return false;
    }
    m_blockSize = *size;
    return true;
}

} // namespace Tftp
