#pragma once

#include <QByteArray>

#include "Packet.h"
#include "UdpSocket.h"

// A TFTP peer played by a test, one datagram at a time, on 127.0.0.1: it takes a request on its
// "listening" socket and answers from a transfer socket of its own, as a real server does; a third
// socket plays a stranger.
class ScriptedTftpPeer {
public:
    ScriptedTftpPeer();

    std::uint16_t listeningPort() const { return m_listening.localEndpoint().port; }
    std::uint16_t transferPort() const { return m_transfer.localEndpoint().port; }
    UdpEndpoint listeningEndpoint() const { return {UdpEndpoint::LOOPBACK, listeningPort()}; }

    // The next datagram on that socket (the sender becomes the other side), or an empty packet with
    // opcode 0 after `timeoutMs`.
    Tftp::Packet receiveRequest(int timeoutMs = 3000) { return receive(m_listening, timeoutMs); }
    Tftp::Packet receive(int timeoutMs = 3000) { return receive(m_transfer, timeoutMs); }
    Tftp::Packet receiveAsStranger(int timeoutMs = 3000) { return receive(m_stranger, timeoutMs); }

    void send(const QByteArray &datagram) { m_transfer.sendTo(datagram, m_other); }
    void sendFromListeningPort(const QByteArray &datagram) { m_listening.sendTo(datagram, m_other); }
    void sendAsStranger(const QByteArray &datagram) { m_stranger.sendTo(datagram, m_other); }
    void sendTo(const QByteArray &datagram, const UdpEndpoint &to) { m_transfer.sendTo(datagram, to); }
    const UdpEndpoint &other() const { return m_other; }

private:
    Tftp::Packet receive(UdpSocket &socket, int timeoutMs);

    UdpSocket m_listening;
    UdpSocket m_transfer;
    UdpSocket m_stranger;
    UdpEndpoint m_other;
    QByteArray m_datagram; // the packet last received refers into it
};
