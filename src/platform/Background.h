#pragma once

#include <coroutine>
#include <functional>
#include <utility>

#include <QObject>
#include <QThreadPool>

// co_await Background<T>(work): work() runs on the thread pool while the awaiting coroutine is
// suspended; the coroutine resumes with its result on its own thread, from that thread's event
// loop, so the user-interface thread goes on meanwhile. The result is moved, never copied.
template <class T>
class Background {
public:
    explicit Background(std::function<T()> work) : m_work(std::move(work)) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        auto *home = new QObject; // on the awaiting thread: the resumption is queued to it
        QThreadPool::globalInstance()->start([this, waiting, home] {
            m_result = m_work();
            QMetaObject::invokeMethod(
                home,
                [waiting, home] {
                    home->deleteLater();
                    waiting.resume();
                },
                Qt::QueuedConnection);
        });
    }

    T await_resume() { return std::move(m_result); }

private:
    std::function<T()> m_work;
    T m_result {};
};
