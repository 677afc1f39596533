/*
 * Keeps a flag and an eventfd in step, so that one cancel request serves both quick checks and
 * threads blocked in poll(). If the descriptor could not be made, the flag alone still works.
 */
#include "CancelEvent.h"

#include <cstdint>

#include <sys/eventfd.h>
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
    // The flag is set before the descriptor becomes readable, so a thread woken by it finds
    // isCancelled() true.
    m_cancelled.store(true, std::memory_order_release);
    if (m_fd >= 0) {
        const std::uint64_t one = 1;
        // The result can be ignored: a full counter would refuse the write, but the descriptor is
        // then readable already.
        [[maybe_unused]] const ssize_t written = ::write(m_fd, &one, sizeof one);
    }
}

void CancelEvent::reset()
{
    m_cancelled.store(false, std::memory_order_release);
    if (m_fd >= 0) {
        std::uint64_t count = 0;
        // One read returns the counter to zero however many cancels were added, and without a
        // pending cancel it fails at once instead of blocking.
        [[maybe_unused]] const ssize_t read = ::read(m_fd, &count, sizeof count);
    }
}
