/*
 * Builds a connected client and server socket by driving listen, connect and accept on one thread,
 * then drops the listener; the caller owns both handles.
 */
#pragma once

#include "PollWaiter.h"
#include "SocketAddress.h"
#include "TcpSocket.h"

// Two ends of one loopback TCP connection made with the socket layer itself.
struct SocketPair {
    int client = -1;
    int server = -1;

    static SocketPair make()
    {
        SocketPair pair;
        const int listening = TcpSocket::listen(SocketAddress(0x7F000001, 0));
        const SocketAddress local = *TcpSocket::localAddress(listening);
        pair.client = TcpSocket::create();
        TcpSocket::startConnect(pair.client, local);
        PollWaiter waiter;
        waiter.waitFor(listening, SocketEvent::Accept, 5000);
        pair.server = TcpSocket::accept(listening);
        waiter.waitFor(pair.client, SocketEvent::Connect, 5000);
        TcpSocket::finishConnect(pair.client);
        TcpSocket::close(listening);
        return pair;
    }

    void close()
    {
        TcpSocket::close(client);
        TcpSocket::close(server);
    }
};
