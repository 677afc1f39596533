#include "Receiver.h"

#include <utility>

#include "DataSink.h"
#include "IdTrivialFTPBase.h"
#include "Packet.h"

namespace Tftp {

Receiver::Receiver(const Settings &settings, const UdpEndpoint &peer, DataSink &sink)
    : Session(settings, peer)
    , m_sink(&sink)
{
}

void Receiver::begin()
{
    if (isClient()) {
        transmit(settings().request); // answered by DATA 1, or by an OACK
        return;
    }
    m_started = true;
    transmit(settings().optionAck.isEmpty() ? Packet::ack(0) : settings().optionAck);
}

void Receiver::handle(const Packet &packet)
{
    if (packet.opcode == DATA && packet.wellFormed) {
        m_started = true; // DATA 1 straight away: the server took no option, blocks are 512
        return received(packet);
    }
    if (packet.opcode == OACK && isClient()) {
        if (!m_started) {
            if (ParseOptionAck(packet)) {
                m_started = true;
                transmit(Packet::ack(0));
            }
        } else if (!m_anyData) {
            sendOnce(Packet::ack(0)); // our ACK 0 was lost and the server asks again
        }
        return;
    }
    unexpected(packet);
}

void Receiver::received(const Packet &packet)
{
    const std::uint16_t expected = std::uint16_t(m_lastBlock + 1);
    if (packet.block != expected) {
        if (m_anyData && packet.block == m_lastBlock)
            sendOnce(Packet::ack(m_lastBlock));
        return;
    }
    const int size = packet.payload.size();
    if (size > m_blockSize) {
        return fail(IllegalOperation,
                    QString("Block %1 carries %2 bytes, more than the block size of %3").arg(packet.block).arg(size).arg(m_blockSize),
                    true);
    }
    if (!writePending()) // a driver that never called afterSending()
        return;
    const bool last = size < m_blockSize;
    if (last) {
        // Written and kept before its ACK: the sender's success must be real.
        if (!m_sink->write(packet.payload.constData(), size) || !m_sink->finish())
            return fail(m_sink->errorCode(), m_sink->errorString(), true);
    } else {
        // Kept by sharing the datagram, not copied. Written and let go before the driver's next
        // receive, so its buffer is not shared then and takes the next datagram in place.
        m_pending = packet.datagram;
    }
    m_anyData = true;
    m_lastBlock = packet.block;
    if (onBlock)
        onBlock(size);
    transmit(Packet::ack(m_lastBlock));
    if (last)
        dally();
}

bool Receiver::writePending()
{
    if (m_pending.isNull() || !m_sink)
        return true;
    const QByteArray pending = std::exchange(m_pending, QByteArray());
    if (m_sink->write(pending.constData() + HEADER_SIZE, pending.size() - HEADER_SIZE))
        return true;
    fail(m_sink->errorCode(), m_sink->errorString(), true);
    return false;
}

void Receiver::handleWhileDallying(const Packet &packet)
{
    // Our last ACK was lost: the sender repeats its last block. Acknowledge it again and stay on.
    if (packet.opcode == DATA && packet.wellFormed && packet.block == m_lastBlock) {
        sendOnce(Packet::ack(m_lastBlock));
        restartTimer();
    }
}

} // namespace Tftp
