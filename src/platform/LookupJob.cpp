/*
 * Runs one host look-up on a detached thread and publishes its answer under a mutex. start()
 * returns a job even when the eventfd or the thread cannot be had; that job is already finished
 * with an error, so callers check isDone() before they wait on the descriptor.
 */
#include "LookupJob.h"

#include <cstdint>
#include <system_error>
#include <thread>

#include <sys/eventfd.h>
#include <unistd.h>

#include "WsaError.h"

LookupJob::LookupJob() : m_ready(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

LookupJob::~LookupJob()
{
    if (m_ready >= 0)
        ::close(m_ready);
}

std::shared_ptr<LookupJob> LookupJob::start(std::function<HostLookup()> work)
{
    std::shared_ptr<LookupJob> job(new LookupJob);
    if (job->m_ready < 0) {
        job->finish(HostLookup::failure(WsaError::WSAENOBUFS));
        return job;
    }
    try {
        // The thread holds its own reference to the job, so the descriptor stays open until
        // finish() has written to it.
        std::thread([job, work = std::move(work)] { job->finish(work()); }).detach();
    } catch (const std::system_error &) {
        job->finish(HostLookup::failure(WsaError::WSAENOBUFS));
    }
    return job;
}

void LookupJob::finish(HostLookup answer)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answer = std::move(answer);
        m_done = true;
    }
    // The answer is stored before the descriptor is signalled, so a waiter woken by it finds the
    // result complete.
    if (m_ready >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_ready, &one, sizeof one);
    }
}

bool LookupJob::isDone() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_done;
}

HostLookup LookupJob::result() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answer;
}

std::optional<HostLookup> LookupJob::dotted(const QString &host)
{
    const QString trimmed = host.trimmed();
    if (const std::optional<SocketAddress> address = SocketAddress::parse(trimmed))
        return HostLookup{address, trimmed, 0};
    return std::nullopt;
}
