/*
 * Lets coroutines wait for sockets, look-ups and pauses without blocking their thread's event
 * loop. Waiting goes through waitReady(), which refuses when cancelled and otherwise suspends on a
 * PendingWait kept in its own frame. A notifier, the timer, cancel() or a closing socket ends that
 * wait; the first one wins, and the coroutine is resumed by a call queued to the waiter. Waiters
 * are listed per thread, so one must be created and destroyed on the thread that runs it.
 */
#include "SocketWaiter.h"

#include <algorithm>
#include <coroutine>
#include <memory>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include "LookupJob.h"
#include "SocketReadiness.h"
#include "SocketTable.h"
#include "TcpSocket.h"
#include "WsaError.h"

namespace {

// Waiters live on the thread that runs them; a socket closed by a worker never touches the
// user-interface thread's waits.
thread_local std::vector<SocketWaiter *> t_waiters;
// Atomic because waiters on other threads read it; once set it stays set.
std::atomic<bool> g_quitting = false;

// PendingWait takes 0 as "no timer", so a deadline that has just expired must give 1 here, or the
// wait would have no end.
int remainingMs(const QDeadlineTimer &deadline)
{
    if (deadline.isForever())
        return 0;
    return int(qMax<qint64>(1, deadline.remainingTime()));
}

QDeadlineTimer deadlineFor(int timeoutMs)
{
    return timeoutMs > 0 ? QDeadlineTimer(timeoutMs) : QDeadlineTimer(QDeadlineTimer::Forever);
}

// Counts a wait in m_depth while its scope lives and signals both ends, also on an early
// co_return. The count changes before each signal, so a directly connected slot sees the new
// depth.
class DepthScope {
public:
    DepthScope(int &depth, SocketWaiter *waiter) : m_depth(depth), m_waiter(waiter)
    {
        ++m_depth;
        emit m_waiter->waitStarted();
    }
    ~DepthScope()
    {
        --m_depth;
        emit m_waiter->waitFinished();
    }
    DepthScope(const DepthScope &) = delete;
    DepthScope &operator=(const DepthScope &) = delete;

private:
    int &m_depth;
    SocketWaiter *m_waiter;
};

// The look-ups' work, made outside the coroutines: GCC 12 mishandles lambdas that capture a
// coroutine's parameters (the capture shares the parameter's data without owning it).
std::function<HostLookup()> addressLookUp(const QString &host)
{
    return [resolver = Resolver::current(), host] { return resolver->addressOf(host); };
}

std::function<HostLookup()> nameLookUp(const SocketAddress &address)
{
    return [resolver = Resolver::current(), address] { return resolver->nameOf(address); };
}

} // namespace

// One readiness wait, awaited once. Its notifiers fire at most once (disabled as soon as one does), so
// a socket that stays readable cannot end it twice or wake anything after it ended.
class SocketWaiter::PendingWait {
public:
    // Runs on the waiter's thread, whose event loop drives the notifiers and the timer. A negative
    // descriptor arms no notifier, and a time-out of 0 or less starts no timer.
    PendingWait(SocketWaiter *waiter, int descriptor, bool read, bool write, int timeoutMs, int handle)
        : m_waiter(waiter), m_handle(handle), m_pause(descriptor < 0)
    {
        if (descriptor >= 0 && read)
            m_read = arm(descriptor, QSocketNotifier::Read, &Readiness::readable);
        if (descriptor >= 0 && write)
            m_write = arm(descriptor, QSocketNotifier::Write, &Readiness::writable);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            SocketWaiter *owner = m_waiter;
            // This wait is ended first, so it keeps TimedOut: the cancel() that timedOut() makes
            // finds it no longer pending and ends only the others.
            end(WaitOutcome::TimedOut);
            if (owner && !m_pause && owner->timeoutCancels())
                owner->timedOut();
        });
        if (timeoutMs > 0)
            m_timer.start(timeoutMs);
        m_waiter->m_active.push_back(this);
    }
    ~PendingWait() { forget(); }
    PendingWait(const PendingWait &) = delete;
    PendingWait &operator=(const PendingWait &) = delete;

    int handle() const { return m_handle; }

    // Only the first call counts; later ones leave the outcome alone. The resumption is queued, so
    // the coroutine, which destroys this object, does not run inside a notifier's signal or the
    // loop of endWaits(). Qt drops the queued call if the waiter is destroyed first.
    void end(WaitOutcome outcome, int error = 0)
    {
        if (!m_pending)
            return;
        m_pending = false;
        disarm();
        m_readiness.outcome = outcome;
        m_readiness.error = error;
        if (m_continuation && m_waiter) {
            const std::coroutine_handle<> continuation = std::exchange(m_continuation, {});
            QMetaObject::invokeMethod(m_waiter, [continuation] { continuation.resume(); }, Qt::QueuedConnection);
        }
    }

    // The waiter goes: nothing is resumed any more.
    void orphan()
    {
        m_pending = false;
        disarm();
        // With no waiter left, the destructor must not touch the m_active list of a destroyed
        // object.
        m_waiter = nullptr;
    }

    // What `co_await` takes: the wait itself stays where it is (its notifiers point at it).
    struct Awaiter {
        PendingWait *wait;
        // A wait that ended before it was awaited must not suspend: end() had no continuation to
        // resume then and does nothing a second time.
        bool await_ready() const noexcept { return !wait->m_pending; }
        void await_suspend(std::coroutine_handle<> continuation) noexcept { wait->m_continuation = continuation; }
        Readiness await_resume() const noexcept { return wait->m_readiness; }
    };
    Awaiter ended() { return Awaiter{this}; }

private:
    // The flag tells which direction fired. With both armed, the first to fire ends the wait and
    // the other flag stays false, so derive() sees a single direction.
    std::unique_ptr<QSocketNotifier> arm(int descriptor, QSocketNotifier::Type type, bool Readiness::*flag)
    {
        auto notifier = std::make_unique<QSocketNotifier>(descriptor, type);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this, flag] {
            if (!m_pending)
                return;
            m_readiness.*flag = true;
            end(WaitOutcome::Event);
        });
        return notifier;
    }

    // The notifiers are disabled, not deleted, because this can run inside the signal of one of
    // them.
    void disarm()
    {
        for (QSocketNotifier *notifier : {m_read.get(), m_write.get()}) {
            if (notifier)
                notifier->setEnabled(false);
        }
        m_timer.stop();
    }

    void forget()
    {
        if (!m_waiter)
            return;
        auto &active = m_waiter->m_active;
        active.erase(std::remove(active.begin(), active.end(), this), active.end());
    }

    SocketWaiter *m_waiter;
    int m_handle;
    bool m_pause; // no descriptor: its time-out is its normal end, not a failure
    bool m_pending = true;
    Readiness m_readiness;
    std::unique_ptr<QSocketNotifier> m_read;
    std::unique_ptr<QSocketNotifier> m_write;
    QTimer m_timer;
    std::coroutine_handle<> m_continuation;
};

SocketWaiter::SocketWaiter(QObject *parent) : QObject(parent)
{
    // The first waiter of the process hooks up the static handlers once. The table has no way to
    // remove an observer, so it gets a static function that depends on no single waiter.
    static std::atomic<bool> observing = false;
    if (!observing.exchange(true)) {
        SocketTable::instance().addCloseObserver(&SocketWaiter::socketClosing);
        if (QCoreApplication *application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, &SocketWaiter::programQuitting);
    }
    t_waiters.push_back(this);
}

SocketWaiter::~SocketWaiter()
{
    t_waiters.erase(std::remove(t_waiters.begin(), t_waiters.end(), this), t_waiters.end());
    // The suspended coroutines are not resumed, as their code would use this destroyed waiter.
    for (PendingWait *wait : m_active)
        wait->orphan();
}

bool SocketWaiter::quitting()
{
    return g_quitting;
}

void SocketWaiter::cancel()
{
    // The flag is set before the call is queued, so a wait that starts in between is refused at
    // once. The PendingWait objects belong to the waiter's thread and are ended only there.
    m_cancelled = true;
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { endWaits(WaitOutcome::Cancelled, 0, -1); }, Qt::QueuedConnection);
        return;
    }
    endWaits(WaitOutcome::Cancelled, 0, -1);
}

void SocketWaiter::clearCancel()
{
    // Once the program is quitting, a cancel can no longer be withdrawn.
    if (!g_quitting)
        m_cancelled = false;
}

bool SocketWaiter::isCancelled() const
{
    return m_cancelled || g_quitting;
}

void SocketWaiter::timedOut()
{
    // The window's rule: a time-out cancels all its waits.
    cancel();
}

// Ends the waits on `handle` (-1: every wait). The list is copied: ending a wait changes nothing in it
// now, but the resumed coroutines will.
void SocketWaiter::endWaits(WaitOutcome outcome, int error, int handle)
{
    const std::vector<PendingWait *> active = m_active;
    for (PendingWait *wait : active) {
        if (handle < 0 || wait->handle() == handle)
            wait->end(outcome, error);
    }
}

void SocketWaiter::socketClosing(int handle)
{
    // A negative handle would tell endWaits() to end all waits, not those of one socket.
    if (handle < 0)
        return;
    for (SocketWaiter *waiter : t_waiters)
        waiter->endWaits(WaitOutcome::Failed, WsaError::WSAENOTSOCK, handle);
}

void SocketWaiter::programQuitting()
{
    // Set first, so that coroutines resumed by the cancels below, and waiters on other threads,
    // find themselves cancelled.
    g_quitting = true;
    for (SocketWaiter *waiter : t_waiters)
        waiter->cancel();
}

QCoro::Task<SocketWaiter::Readiness> SocketWaiter::waitReady(int descriptor, bool read, bool write, int timeoutMs,
                                                            int handle)
{
    if (isCancelled())
        co_return Readiness{WaitOutcome::Cancelled};
    // The frame keeps this object at a fixed address while suspended, which m_active, the
    // notifiers and the awaiter need, since they hold pointers to it.
    PendingWait wait(this, descriptor, read, write, timeoutMs, handle);
    const auto result = co_await wait.ended();
    co_return result;
}

// Waits until derive() recognises an event, going round again after a spurious wake-up. The
// deadline covers all rounds: with 5000 ms and a spurious wake-up after 2000, the next round gets
// 3000. The handle goes along so that closing the socket ends the wait.
QCoro::Task<WaitResult> SocketWaiter::waitFor(int handle, SocketEvents events, int timeoutMs)
{
    if (isCancelled())
        co_return WaitResult::ended(WaitOutcome::Cancelled);
    const SocketReadiness::Target watched = SocketReadiness::target(handle, events);
    if (watched.error != 0)
        co_return WaitResult::ended(WaitOutcome::Failed, watched.error);

    DepthScope scope(m_depth, this);
    const QDeadlineTimer deadline = deadlineFor(timeoutMs);
    for (;;) {
        const Readiness ready = co_await waitReady(watched.descriptor, watched.read, watched.write, remainingMs(deadline), handle);
        if (ready.outcome != WaitOutcome::Event)
            co_return WaitResult::ended(ready.outcome, ready.error);
        if (const std::optional<WaitResult> result = SocketReadiness::derive(handle, events, ready.readable, ready.writable))
            co_return *result;
        // Reached when a spurious wake-up comes as the time runs out. The timer did not fire, so
        // its rule of cancelling the other waits is applied here.
        if (deadline.hasExpired()) {
            if (m_timeoutCancels)
                timedOut();
            co_return WaitResult::ended(WaitOutcome::TimedOut);
        }
    }
}

// Sends as much as the socket takes and waits for room only when it takes no more: of 100 bytes,
// 60 may go at once and 40 after a wait. The time-out applies to each wait, not to the whole
// transfer. *sent is kept up to date, so it is right after a failure too, and must outlive the
// coroutine.
QCoro::Task<WaitResult> SocketWaiter::sendAll(int handle, QByteArray data, int timeoutMs, qint64 *sent)
{
    qint64 offset = 0;
    if (sent)
        *sent = 0;
    while (offset < data.size()) {
        if (isCancelled())
            co_return WaitResult::ended(WaitOutcome::Cancelled);
        const qint64 count = TcpSocket::send(handle, data.constData() + offset, data.size() - offset);
        if (count > 0) {
            offset += count;
            if (sent)
                *sent = offset;
            continue;
        }
        const int error = count == 0 ? WsaError::WSAEWOULDBLOCK : WsaError::last();
        if (error != WsaError::WSAEWOULDBLOCK)
            co_return WaitResult::ended(WaitOutcome::Failed, error);
        const WaitResult room = co_await waitFor(handle, SocketEvent::Write, timeoutMs);
        if (!room.ok())
            co_return room;
        if (room.error != 0)
            co_return WaitResult::ended(WaitOutcome::Failed, room.error);
    }
    // A cancel that came during the last send is still reported, although all bytes were handed
    // over.
    if (isCancelled())
        co_return WaitResult::ended(WaitOutcome::Cancelled);
    co_return WaitResult::of(SocketEvent::Write);
}

// A dotted address is answered at once, without a job. For look-ups the Read event only says that
// an answer is there; the caller must still check answer->ok().
QCoro::Task<WaitResult> SocketWaiter::lookUp(QString host, int timeoutMs, HostLookup *answer)
{
    if (const std::optional<HostLookup> dotted = LookupJob::dotted(host)) {
        *answer = *dotted;
        co_return isCancelled() ? WaitResult::ended(WaitOutcome::Cancelled) : WaitResult::of(SocketEvent::Read);
    }
    const auto result = co_await runLookUp(addressLookUp(host), timeoutMs, answer);
    co_return result;
}

QCoro::Task<WaitResult> SocketWaiter::lookUpName(SocketAddress address, int timeoutMs, HostLookup *answer)
{
    const auto result = co_await runLookUp(nameLookUp(address), timeoutMs, answer);
    co_return result;
}

// The answer starts as a failure, so a cancelled or timed-out look-up does not leave an old
// address behind. It is written after suspension as well and must outlive the coroutine.
QCoro::Task<WaitResult> SocketWaiter::runLookUp(std::function<HostLookup()> work, int timeoutMs, HostLookup *answer)
{
    *answer = HostLookup::failure(WsaError::WSANO_RECOVERY);
    if (isCancelled())
        co_return WaitResult::ended(WaitOutcome::Cancelled);
    DepthScope scope(m_depth, this);
    const std::shared_ptr<LookupJob> job = LookupJob::start(std::move(work));
    if (!job->isDone()) {
        // The job signals its end by making a descriptor readable, so a look-up waits as a socket
        // does. Its handle of -1 matches no closing socket, but cancel() still ends it.
        const Readiness ready = co_await waitReady(job->readyDescriptor(), true, false, timeoutMs, -1);
        if (ready.outcome != WaitOutcome::Event)
            co_return WaitResult::ended(ready.outcome, ready.error);
    }
    *answer = job->result();
    co_return WaitResult::of(SocketEvent::Read);
}

// A wait with no descriptor, for which the time-out is the success and does not cancel other
// waits. At least 1 ms is asked for, because 0 would start no timer and the pause would last until
// cancelled.
QCoro::Task<WaitResult> SocketWaiter::sleep(int ms)
{
    if (isCancelled())
        co_return WaitResult::ended(WaitOutcome::Cancelled);
    DepthScope scope(m_depth, this);
    const Readiness ready = co_await waitReady(-1, false, false, qMax(1, ms), -1);
    co_return ready.outcome == WaitOutcome::TimedOut ? WaitResult::of(SocketEvent::Read)
                                                     : WaitResult::ended(ready.outcome, ready.error);
}
