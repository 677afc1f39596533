#pragma once

#include "Session.h"

namespace Tftp {

class DataSink;

// The receiving core: DATA blocks in, ACKs out. Only the expected next block is written; a repeat of
// the block just taken is acknowledged again and not written; anything else is let pass. A block
// shorter than the block size is the last: the sink is finished, the block acknowledged, and the core
// dallies for a repeated last block [rfc1350] 6. The client's download and the server's write transfer
// both run it. A block other than the last is written once its ACK is out (write-behind), so the
// write overlaps the peer's next send; a failed write then ends the transfer with an ERROR.
class Receiver : public Session {
public:
    Receiver(const Settings &settings, const UdpEndpoint &peer, DataSink &sink);

    std::uint16_t lastBlock() const { return m_lastBlock; }
    void releaseData() override { m_sink = nullptr; }

private:
    void begin() override;
    void handle(const Packet &packet) override;
    void handleWhileDallying(const Packet &packet) override;
    void received(const Packet &packet);
    void workAfterSending() override { writePending(); }
    bool writePending(); // false when the write failed and the transfer ended

    DataSink *m_sink;
    bool m_started = false;       // the request has been answered (client side)
    bool m_anyData = false;       // a block has been taken
    std::uint16_t m_lastBlock = 0; // the block last taken and acknowledged (0: none yet)
    QByteArray m_pending;          // the DATA datagram acknowledged and not yet written (null: none)
};

} // namespace Tftp
