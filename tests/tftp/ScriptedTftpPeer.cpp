/*
 * Opens three loopback sockets and parses what they receive; each arrival overwrites the shared
 * buffer and changes where send() goes.
 */
#include "ScriptedTftpPeer.h"

ScriptedTftpPeer::ScriptedTftpPeer()
{
    m_listening.open(UdpEndpoint::LOOPBACK);
    m_transfer.open(UdpEndpoint::LOOPBACK);
    m_stranger.open(UdpEndpoint::LOOPBACK);
}

Tftp::Packet ScriptedTftpPeer::receive(UdpSocket &socket, int timeoutMs)
{
    UdpEndpoint from;
    if (socket.receive(timeoutMs, m_datagram, from) != UdpSocket::Wait::Datagram)
        return Tftp::Packet {};
    m_other = from;
    return Tftp::Packet::parse(m_datagram);
}
