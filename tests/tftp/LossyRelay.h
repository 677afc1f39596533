#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "CancelEvent.h"
#include "UdpSocket.h"

// A UDP relay on 127.0.0.1 between TFTP clients and a server that drops and repeats datagrams at
// random (seeded, so a failure can be replayed). A client sends its request to port(); the relay
// sends it on to the server from a socket of its own and hands the server's answers back from
// another, so each side sees one steady peer, as TFTP wants.
// Requests, OACKs, ERRORs, the last DATA block and its ACK always get through: what follows a lost
// one depends on how long the real programs wait (seconds), which is theirs to choose, not ours.
// No block is lost twice in the same direction, so three tries always suffice.
class LossyRelay {
public:
    LossyRelay(std::uint16_t serverPort, double loss, double duplication, unsigned seed)
        : LossyRelay(serverPort, loss, loss, duplication, seed)
    {
    }
    LossyRelay(std::uint16_t serverPort, double lossTowardServer, double lossTowardClient, double duplication, unsigned seed);
    ~LossyRelay();

    std::uint16_t port() const { return m_front.localEndpoint().port; }
    int dropped() const { return m_dropped.load(); }
    int duplicated() const { return m_duplicated.load(); }

private:
    struct Session {
        UdpEndpoint client;
        UdpEndpoint serverTid; // port 0 until the server's first answer
        std::unique_ptr<UdpSocket> towardServer;
        std::unique_ptr<UdpSocket> towardClient;
        int blockSize = 512;
        int lastBlock = -1; // number of the short DATA block once seen
        std::set<std::uint32_t> lost; // direction, opcode and block of each datagram dropped
    };

    void run();
    Session &sessionFor(const UdpEndpoint &client);
    void forward(Session &session, UdpSocket &from, const QByteArray &datagram, const UdpEndpoint &to);

    UdpEndpoint m_server;
    double m_lossTowardServer;
    double m_lossTowardClient;
    double m_duplication;
    std::mt19937 m_random;
    UdpSocket m_front;
    std::vector<Session> m_sessions;
    CancelEvent m_stop;
    std::atomic<int> m_dropped {0};
    std::atomic<int> m_duplicated {0};
    std::thread m_thread;
};
