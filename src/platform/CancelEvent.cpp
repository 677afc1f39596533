/*
 * Turns one cancel request into wake-ups for threads in poll(), through the eventfd, and in
 * recv(), through shutdown(); the flag is set first, so whoever wakes finds isCancelled() true.
 */
#include "CancelEvent.h"

#include <algorithm>
#include <cstdint>

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

CancelEvent::CancelEvent()
    : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

CancelEvent::~CancelEvent()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void CancelEvent::cancel()
{
    m_cancelled.store(true, std::memory_order_release);
    if (m_fd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_fd, &one, sizeof one);
    }
    const std::lock_guard<std::mutex> lock(m_socketsMutex);
    for (const int socket : m_sockets)
        ::shutdown(socket, SHUT_RD); // an unconnected UDP socket answers ENOTCONN, and wakes all the same
}

void CancelEvent::reset()
{
    m_cancelled.store(false, std::memory_order_release);
    if (m_fd >= 0) {
        // One read clears the whole counter: after three cancels it returns 3 and leaves 0.
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(m_fd, &count, sizeof count);
    }
}

void CancelEvent::watchSocket(int fd) const
{
    const std::lock_guard<std::mutex> lock(m_socketsMutex);
    m_sockets.push_back(fd);
    // cancel() sets the flag before taking the lock, so a socket added meanwhile is either in its
    // list or shut here.
    if (isCancelled())
        ::shutdown(fd, SHUT_RD);
}

void CancelEvent::unwatchSocket(int fd) const
{
    const std::lock_guard<std::mutex> lock(m_socketsMutex);
    const auto found = std::find(m_sockets.begin(), m_sockets.end(), fd);
    if (found != m_sockets.end())
        m_sockets.erase(found);
}
