#include "Sender.h"

#include "DataSource.h"
#include "IdTrivialFTPBase.h"
#include "Packet.h"

namespace Tftp {

Sender::Sender(const Settings &settings, const UdpEndpoint &peer, DataSource &source)
    : Session(settings, peer)
    , m_source(source)
{
}

void Sender::begin()
{
    if (isClient())
        transmit(settings().request); // answered by ACK 0, or by an OACK
    else if (!settings().optionAck.isEmpty())
        transmit(settings().optionAck); // answered by ACK 0 [rfc2347]
    else
        sendNextBlock();
}

void Sender::handle(const Packet &packet)
{
    if (packet.opcode == ACK && packet.wellFormed)
        return acknowledged(packet.block);
    if (packet.opcode == OACK && isClient()) {
        // A repeated OACK, sent again because our block 1 was late, changes nothing.
        if (!m_started && ParseOptionAck(packet))
            sendNextBlock();
        return;
    }
    unexpected(packet);
}

void Sender::acknowledged(std::uint16_t block)
{
    if (!m_started) {
        // ACK 0 answers the WRQ (no option taken: 512-byte blocks) or the server's OACK.
        if (block == 0)
            sendNextBlock();
        return;
    }
    if (block != m_block)
        return; // a duplicate or stale ACK: the time-out resends, not this
    if (m_last)
        return succeed();
    sendNextBlock();
}

void Sender::sendNextBlock()
{
    // Read straight into the packet behind its header, in the room of the packet just acknowledged:
    // a 64 KiB block is not copied once more, and one warm buffer serves every block.
    const auto block = std::uint16_t(m_block + 1);
    QByteArray packet = takeLastPacket();
    Packet::startData(packet, block, m_blockSize);
    const qint64 size = m_source.read(packet.data() + HEADER_SIZE, m_blockSize);
    if (size < 0)
        return fail(NotDefined, m_source.errorString(), true);
    packet.resize(HEADER_SIZE + int(size));
    m_started = true;
    m_block = block;
    m_last = size < m_blockSize;
    transmit(packet);
    if (onBlock)
        onBlock(size);
}

} // namespace Tftp
