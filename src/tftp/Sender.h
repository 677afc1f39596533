#pragma once

#include "Session.h"

namespace Tftp {

class DataSource;

// The sending core: DATA blocks out, ACKs in, lock-step [rfc1350]. A block goes on only on the ACK
// of the block in flight; a duplicate or stale ACK is let pass (no Sorcerer's Apprentice resend), and
// only the ACK of the last block ends the transfer with success. Block numbers run 1 .. 65535, 0, 1 ...
// The client's upload and the server's read transfer both run it.
class Sender : public Session {
public:
    Sender(const Settings &settings, const UdpEndpoint &peer, DataSource &source);

    std::uint16_t block() const { return m_block; }

private:
    void begin() override;
    void handle(const Packet &packet) override;
    void acknowledged(std::uint16_t block);
    void sendNextBlock();

    DataSource &m_source;
    bool m_started = false; // the first DATA block has gone out
    bool m_last = false;    // the block in flight is the last one
    std::uint16_t m_block = 0;
};

} // namespace Tftp
