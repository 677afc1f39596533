/*
 * Relays UDP datagrams between clients and one server on a single worker thread that polls the
 * stop event, the front socket and two sockets per client. A client's first datagram arrives at
 * the front socket and creates its session; replies then reach the client from the session's own
 * socket, and its further datagrams come back there. Every datagram passes through forward(),
 * which decides on loss and duplication from what the session has seen so far.
 */
#include "LossyRelay.h"

#include <poll.h>

#include "IdTrivialFTPBase.h"
#include "Packet.h"

LossyRelay::LossyRelay(std::uint16_t serverPort, double lossTowardServer, double lossTowardClient, double duplication,
                       unsigned seed)
    : m_server {UdpEndpoint::LOOPBACK, serverPort}
    , m_lossTowardServer(lossTowardServer)
    , m_lossTowardClient(lossTowardClient)
    , m_duplication(duplication)
    , m_random(seed)
{
    m_front.open(UdpEndpoint::LOOPBACK);
    // Started last, because run() polls the front socket at once.
    m_thread = std::thread([this] { run(); });
}

LossyRelay::~LossyRelay()
{
    // The poll in run() has no timeout, so this must come before the join.
    m_stop.cancel();
    m_thread.join();
}

// The reference lasts only until another client is added, since growing the vector may move the
// sessions.
LossyRelay::Session &LossyRelay::sessionFor(const UdpEndpoint &client)
{
    for (Session &session : m_sessions) {
        if (session.client == client)
            return session;
    }
    Session session;
    session.client = client;
    session.towardServer = std::make_unique<UdpSocket>();
    session.towardServer->open(UdpEndpoint::LOOPBACK);
    session.towardClient = std::make_unique<UdpSocket>();
    session.towardClient->open(UdpEndpoint::LOOPBACK);
    m_sessions.push_back(std::move(session));
    return m_sessions.back();
}

void LossyRelay::forward(Session &session, UdpSocket &from, const QByteArray &datagram, const UdpEndpoint &to)
{
    const Tftp::Packet packet = Tftp::Packet::parse(datagram);
    bool mayLose = false;
    if (packet.opcode == Tftp::OACK) {
        session.blockSize = Tftp::Packet::decimal(packet.option("blksize").value_or("512")).value_or(512);
    } else if (packet.opcode == Tftp::DATA) {
        // A short payload ends the transfer: with 512-byte blocks, 1024 bytes end in an empty
        // block 3, so neither it nor its ACK is dropped.
        if (packet.payload.size() < session.blockSize)
            session.lastBlock = packet.block;
        mayLose = packet.block != session.lastBlock;
    } else if (packet.opcode == Tftp::ACK) {
        mayLose = packet.block != session.lastBlock;
    }
    // Each block is lost at most once each way, so every loss can be mended within three tries.
    const bool towardClient = &from == session.towardClient.get();
    // DATA (opcode 3) block 5 toward the client gives 0x01030005.
    const std::uint32_t key = (towardClient ? 1u << 24 : 0u) | (std::uint32_t(packet.opcode) << 16) | packet.block;
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    const double loss = towardClient ? m_lossTowardClient : m_lossTowardServer;
    if (mayLose && session.lost.count(key) == 0 && chance(m_random) < loss) {
        session.lost.insert(key);
        ++m_dropped;
        return;
    }
    from.sendTo(datagram, to);
    if (packet.opcode != Tftp::RRQ && packet.opcode != Tftp::WRQ && chance(m_random) < m_duplication) {
        ++m_duplicated;
        from.sendTo(datagram, to);
    }
}

void LossyRelay::run()
{
    QByteArray datagram;
    UdpEndpoint from;
    for (;;) {
        std::vector<pollfd> waits {{m_stop.descriptor(), POLLIN, 0}, {m_front.descriptor(), POLLIN, 0}};
        for (const Session &session : m_sessions) {
            waits.push_back({session.towardServer->descriptor(), POLLIN, 0});
            waits.push_back({session.towardClient->descriptor(), POLLIN, 0});
        }
        // After EINTR the fresh entries still have zero revents, so the pass does nothing.
        if (::poll(waits.data(), nfds_t(waits.size()), -1) < 0 && errno != EINTR)
            return;
        if (m_stop.isCancelled())
            return;
        if (waits[1].revents && m_front.receive(0, datagram, from) == UdpSocket::Wait::Datagram) {
            Session &session = sessionFor(from);
            forward(session, *session.towardServer, datagram, m_server);
        }
        // A session added just above has no poll entries yet: with one polled session there are 4
        // entries, and i = 1 would need index 5.
        for (std::size_t i = 0; i < m_sessions.size() && 2 + 2 * i + 1 < waits.size(); ++i) {
            Session &session = m_sessions[i];
            if (waits[2 + 2 * i].revents && session.towardServer->receive(0, datagram, from) == UdpSocket::Wait::Datagram) {
                // The server answers from a new port, which later client datagrams must reach.
                session.serverTid = from;
                forward(session, *session.towardClient, datagram, session.client);
            }
            if (waits[3 + 2 * i].revents && session.towardClient->receive(0, datagram, from) == UdpSocket::Wait::Datagram
                && from == session.client) {
                forward(session, *session.towardServer, datagram, session.serverTid.port ? session.serverTid : m_server);
            }
        }
    }
}
