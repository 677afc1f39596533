#include "EventLoopWaiter.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include "SocketTable.h"
#include "WsaError.h"

struct EventLoopWaiter::ActiveWait {
    QEventLoop loop;
    int handle = -1;
    bool pending = true;
    Readiness readiness;
    EventLoopWaiter *waiter = nullptr; // null once the waiter is gone
    // Disarmed as soon as the wait ends, however it ends: a wait ended by the closing of its socket
    // may return only after nested waits, and must not watch the closed (perhaps reused) descriptor
    // meanwhile.
    QSocketNotifier *notifiers[2] = {nullptr, nullptr};
};

namespace {

// Waiters and waits live on the thread that runs them; the registry is per thread so a socket closed
// by a worker never touches the user-interface thread's waits.
thread_local std::vector<EventLoopWaiter *> t_waiters;
bool g_quitting = false;

} // namespace

EventLoopWaiter::EventLoopWaiter(QObject *parent) : SocketWaiter(parent)
{
    static bool observing = false;
    if (!observing) {
        observing = true;
        SocketTable::instance().addCloseObserver(&EventLoopWaiter::socketClosing);
        if (QCoreApplication *application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, &EventLoopWaiter::programQuitting);
    }
    t_waiters.push_back(this);
}

EventLoopWaiter::~EventLoopWaiter()
{
    t_waiters.erase(std::remove(t_waiters.begin(), t_waiters.end(), this), t_waiters.end());
    for (ActiveWait *wait : m_active) {
        wait->waiter = nullptr;
        end(wait, WaitOutcome::Cancelled);
    }
}

bool EventLoopWaiter::quitting()
{
    return g_quitting;
}

void EventLoopWaiter::cancel()
{
    m_cancelled = true;
    for (ActiveWait *wait : m_active)
        end(wait, WaitOutcome::Cancelled);
}

void EventLoopWaiter::clearCancel()
{
    if (!g_quitting)
        m_cancelled = false;
}

bool EventLoopWaiter::isCancelled() const
{
    return m_cancelled || g_quitting;
}

void EventLoopWaiter::end(ActiveWait *wait, WaitOutcome outcome, int error)
{
    if (!wait->pending)
        return;
    wait->pending = false;
    for (QSocketNotifier *notifier : wait->notifiers) {
        if (notifier)
            notifier->setEnabled(false);
    }
    wait->readiness.outcome = outcome;
    wait->readiness.error = error;
    wait->loop.exit(0);
}

void EventLoopWaiter::socketClosing(int handle)
{
    for (EventLoopWaiter *waiter : t_waiters) {
        for (ActiveWait *wait : waiter->m_active) {
            if (wait->handle == handle && handle >= 0)
                end(wait, WaitOutcome::Failed, WsaError::WSAENOTSOCK);
        }
    }
}

void EventLoopWaiter::programQuitting()
{
    g_quitting = true;
    for (EventLoopWaiter *waiter : t_waiters)
        waiter->cancel();
}

SocketWaiter::Readiness EventLoopWaiter::waitReady(int descriptor, bool read, bool write, int timeoutMs,
                                                  int handle)
{
    if (isCancelled())
        return Readiness{WaitOutcome::Cancelled};

    ActiveWait wait;
    wait.handle = handle;
    wait.waiter = this;

    // One-shot: the first notification disables both notifiers, so a socket that stays readable
    // cannot end this wait again or wake the loop while nested waits run.
    QSocketNotifier readNotifier(descriptor, QSocketNotifier::Read);
    QSocketNotifier writeNotifier(descriptor, QSocketNotifier::Write);
    readNotifier.setEnabled(false);
    writeNotifier.setEnabled(false);
    wait.notifiers[0] = &readNotifier;
    wait.notifiers[1] = &writeNotifier;
    auto fired = [&](bool readable) {
        readNotifier.setEnabled(false);
        writeNotifier.setEnabled(false);
        if (!wait.pending)
            return;
        (readable ? wait.readiness.readable : wait.readiness.writable) = true;
        end(&wait, WaitOutcome::Event);
    };
    QObject::connect(&readNotifier, &QSocketNotifier::activated, [&] { fired(true); });
    QObject::connect(&writeNotifier, &QSocketNotifier::activated, [&] { fired(false); });

    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!wait.pending)
            return;
        readNotifier.setEnabled(false);
        writeNotifier.setEnabled(false);
        end(&wait, WaitOutcome::TimedOut);
        // The window's rule: a time-out cancels all its waits, the ones nested in this one too.
        if (wait.waiter && wait.waiter->timeoutCancels())
            wait.waiter->cancel();
    });

    m_active.push_back(&wait);
    readNotifier.setEnabled(read);
    writeNotifier.setEnabled(write);
    if (timeoutMs > 0)
        timer.start(timeoutMs);
    wait.loop.exec();
    timer.stop();
    readNotifier.setEnabled(false);
    writeNotifier.setEnabled(false);

    if (wait.pending) {
        // Nobody here ended the loop: the program is quitting (QCoreApplication::exit ends every loop).
        g_quitting = true;
        wait.pending = false;
        wait.readiness.outcome = WaitOutcome::Cancelled;
        if (wait.waiter)
            programQuitting();
    }
    if (wait.waiter)
        m_active.erase(std::remove(m_active.begin(), m_active.end(), &wait), m_active.end());
    return wait.readiness;
}
