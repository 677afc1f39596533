#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "UdpEndpoint.h"

namespace Tftp {

class Packet;

// What one transfer has to send: a datagram and where it goes.
struct Outgoing {
    QByteArray datagram;
    UdpEndpoint to;
};

// How a transfer ended.
struct Outcome {
    bool success = false;
    std::uint16_t errorCode = 0; // TFTP code of the failure
    QString message;
    bool fromPeer = false;  // the peer ended it with an ERROR packet
    bool cancelled = false; // ended on request, not by a fault
};

// The part of a TFTP transfer that sending and receiving share, as a state machine with no socket
// and no clock: a driver feeds it datagrams and time-outs and sends what it puts in outgoing().
// It keeps the peer (a client locks onto the first answer from the server's address; a datagram from
// any other address or port gets ERROR 5 and changes nothing, not even the time-out), resends the
// last packet on a time-out up to `tries` sends in all, and never answers an ERROR packet.
// Sender and Receiver add the two directions; client and server both run them.
class Session {
public:
    enum class State { Running, Dallying, Succeeded, Failed };

    struct Settings {
        int timeoutMs = 1500;            // one wait for the peer
        int tries = 3;                   // sends of one packet, the first included
        int dallyMs = 0;                 // receiver: stay this long after the last ACK
        bool tellPeerOnTimeout = false;  // the server sends ERROR 4 "Timeout"; the client just stops
        bool ignoreUnexpected = false;   // a client sender lets odd packets pass; everyone else fails
        QByteArray request;              // client: the RRQ or WRQ sent to the server first
        QByteArray optionAck;            // server: the OACK to send first (empty: no option taken)
        int blockSize = 512;             // server: the block size agreed; client: 512 until an OACK
        int requestedBlockSize = 512;    // client: the largest block size an OACK may name
    };

    virtual ~Session() = default;

    // The driver's side.
    void start();
    void datagramReceived(const QByteArray &datagram, const UdpEndpoint &from);
    void timedOut();
    void cancel(const QString &reason); // ends with ERROR 0 to the peer
    // Once what outgoing() held has gone: work that need not hold up the answer (a receiver writes
    // the block it has just acknowledged while the peer sends the next). It may queue an ERROR.
    void afterSending()
    {
        if (!finished())
            workAfterSending();
    }
    void abort(const QString &reason);  // ends telling no one (our own socket failed)

    std::vector<Outgoing> &outgoing() { return m_outgoing; }
    bool takeTimerRestart(); // true once after each change that starts a new wait
    int waitMs() const { return m_state == State::Dallying ? m_settings.dallyMs : m_settings.timeoutMs; }

    State state() const { return m_state; }
    bool finished() const { return m_state == State::Succeeded || m_state == State::Failed; }
    const Outcome &outcome() const { return m_outcome; }
    int blockSize() const { return m_blockSize; }
    UdpEndpoint peer() const { return m_peer; }
    bool peerLocked() const { return m_peerLocked; }

    // After the exchange only a dally may remain, which needs no data: the source or sink may go.
    virtual void releaseData() {}

    // Called with the payload size of every DATA block sent for the first time or accepted.
    std::function<void(qint64 payloadBytes)> onBlock;

protected:
    // `peer` is the client itself (server side) or the server the request goes to (client side).
    Session(const Settings &settings, const UdpEndpoint &peer);

    virtual void begin() = 0;
    virtual void handle(const Packet &packet) = 0;       // a packet from the peer, not an ERROR
    virtual void handleWhileDallying(const Packet &) {}  // the same after the last ACK
    virtual void workAfterSending() {}

    bool isClient() const { return !m_settings.request.isEmpty(); }
    const Settings &settings() const { return m_settings; }

    void transmit(const QByteArray &packet); // a new packet: send it, keep it for resends
    // The packet kept for resends, given up once its answer has come (its storage may be reused).
    QByteArray takeLastPacket() { return std::exchange(m_last, QByteArray()); }
    void sendOnce(const QByteArray &packet); // an answer to a duplicate: not kept, no new wait
    void restartTimer() { m_restartTimer = true; }
    void fail(std::uint16_t code, const QString &text, bool tellPeer);
    void unexpected(const Packet &packet); // ERROR 4 and stop, or let it pass (ignoreUnexpected)
    void succeed();
    void dally();
    // A client's reading of the server's OACK [rfc2348]: a block size of 8 up to the size asked is
    // taken; any other answer ends the transfer with ERROR 8. False when it ended.
    bool ParseOptionAck(const Packet &packet);

    int m_blockSize = 512;

private:
    void answerStranger(const QByteArray &datagram, const UdpEndpoint &from);

    Settings m_settings;
    UdpEndpoint m_peer;
    bool m_peerLocked = false;
    State m_state = State::Running;
    Outcome m_outcome;
    QByteArray m_last; // the packet a time-out sends again
    int m_sends = 0;   // sends of m_last so far
    bool m_restartTimer = false;
    std::vector<Outgoing> m_outgoing;
};

} // namespace Tftp
