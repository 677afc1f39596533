/*
 * Turns the readable state of one socket into Read and Close signals, and lets go of its notifier
 * when the socket table announces that the handle is closing. A watcher with a live notifier sits
 * in a per-thread list, which the close observer walks to find those of the closing handle. What
 * to report is decided by SocketReadiness, so a wake-up that yields no result emits nothing.
 */
#include "SocketWatcher.h"

#include <algorithm>
#include <vector>

#include <QPointer>
#include <QSocketNotifier>

#include "SocketTable.h"
#include "SocketReadiness.h"

namespace {

thread_local std::vector<SocketWatcher *> t_watchers;

void socketClosing(int handle)
{
    // A copy, because stop() erases the watcher from t_watchers while this loop runs.
    const std::vector<SocketWatcher *> watchers = t_watchers;
    for (SocketWatcher *watcher : watchers) {
        if (watcher->handle() == handle)
            watcher->stop();
    }
}

} // namespace

SocketWatcher::SocketWatcher(int handle, QObject *parent) : QObject(parent), m_handle(handle)
{
    static bool observing = false;
    if (!observing) {
        observing = true;
        SocketTable::instance().addCloseObserver(&socketClosing);
    }
    const int descriptor = SocketTable::instance().descriptor(handle);
    if (descriptor < 0)
        return;
    m_notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SocketWatcher::activated);
    t_watchers.push_back(this);
}

SocketWatcher::~SocketWatcher()
{
    stop();
}

void SocketWatcher::stop()
{
    // Erasing a watcher that is not listed does nothing, so stop() may be called repeatedly.
    t_watchers.erase(std::remove(t_watchers.begin(), t_watchers.end(), this), t_watchers.end());
    delete m_notifier;
    m_notifier = nullptr;
}

void SocketWatcher::activated()
{
    // Off while the handler runs, so that an event loop nested in it does not report the same
    // waiting data again.
    m_notifier->setEnabled(false);
    const std::optional<WaitResult> result =
        SocketReadiness::derive(m_handle, SocketEvent::Read | SocketEvent::Close, true, false);
    if (!result) {
        m_notifier->setEnabled(true);
        return;
    }
    // Stopped before the signal: the handler already sees isWatching() false, and nothing is
    // re-enabled afterwards.
    if (result->event == SocketEvent::Close)
        stop();
    const QPointer<SocketWatcher> alive(this);
    emit notified(result->event, result->error);
    // The handler may have read, closed the socket or deleted the watcher.
    if (alive && m_notifier)
        m_notifier->setEnabled(true);
}
