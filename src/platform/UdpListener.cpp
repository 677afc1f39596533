/*
 * Receives datagrams on a thread of its own and passes the non-empty ones to the handler there.
 * start() ends an earlier run first, then sets the handler and re-arms the cancel event before the
 * thread exists.
 */
#include "UdpListener.h"

#include <poll.h>

UdpListener::~UdpListener()
{
    stop();
}

bool UdpListener::start(std::uint32_t address, std::uint16_t port, Handler handler)
{
    stop();
    m_error.clear();
    if (!m_socket.open(address, port)) {
        m_error = m_socket.errorString();
        return false;
    }
    m_handler = std::move(handler);
    m_stop.reset();
    m_thread = std::thread([this] { run(); });
    return true;
}

// Not to be called from the handler: the thread would try to join itself.
void UdpListener::stop()
{
    if (!m_thread.joinable())
        return;
    // The loop waits without a time-out, so join() would hang without this. The socket is closed
    // only once the thread no longer uses it.
    m_stop.cancel();
    m_thread.join();
    m_socket.close();
}

void UdpListener::run()
{
    QByteArray datagram;
    UdpEndpoint from;
    for (;;) {
        const UdpSocket::Wait wait = m_socket.receive(-1, datagram, from, &m_stop);
        if (wait == UdpSocket::Wait::Cancelled)
            return;
        if (wait == UdpSocket::Wait::Datagram && !datagram.isEmpty() && m_handler)
            m_handler(datagram, from, m_socket);
        if (wait == UdpSocket::Wait::Failed) {
            // Not a tight loop on a lasting error: pause briefly, still ready to stop.
            pollfd pause {m_stop.descriptor(), POLLIN, 0};
            ::poll(&pause, 1, 100);
        }
    }
}
