#pragma once

#include <cstdint>
#include <functional>
#include <thread>

#include <QByteArray>
#include <QString>

#include "CancelEvent.h"
#include "UdpSocket.h"

// A UDP server's listening half: one bound socket and one thread that waits for datagrams and hands
// each to a handler, on that thread, with the socket to answer from. stop() wakes the thread and joins
// it. Receive errors (a reset reported by the system, a datagram of zero bytes) never stop it.
class UdpListener {
public:
    using Handler = std::function<void(const QByteArray &datagram, const UdpEndpoint &from, UdpSocket &socket)>;

    UdpListener() = default;
    ~UdpListener();
    UdpListener(const UdpListener &) = delete;
    UdpListener &operator=(const UdpListener &) = delete;

    // Binds address:port (port 0: one the system picks) and starts the thread. False with
    // errorString() when the port cannot be had.
    bool start(std::uint32_t address, std::uint16_t port, Handler handler);
    void stop();
    bool isListening() const { return m_thread.joinable(); }
    UdpEndpoint localEndpoint() const { return m_socket.localEndpoint(); }
    QString errorString() const { return m_error; }

private:
    void run();

    UdpSocket m_socket;
    CancelEvent m_stop;
    Handler m_handler;
    std::thread m_thread;
    QString m_error;
};
