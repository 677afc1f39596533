#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include <QByteArray>
#include <QThread>
#include <QThreadPool>

// Parses text while it is still arriving: the pieces are appended as they come, and whole lines
// (LF-ended) are cut into parts of about `partBytes` (PART unless given), each parsed as one part on
// a few threads of the program's pool (MAX_THREADS at most, whatever the text's size). Each
// parsed part is handed to `join` in the text's order, one at a time, on whichever thread parsed
// the part that completes the order: the whole is put together while the rest still arrives. Lines
// must parse alone for this to be the same as parsing the whole. Only the lines not yet handed to a
// part are kept here. finish() waits for the last parts: call it off the user-interface thread.
template <typename Part>
class LineParts {
public:
    static constexpr qsizetype PART = 1024 * 1024;
    static constexpr int MAX_THREADS = 8;
    static constexpr qsizetype MIN_LAST_PART = 16 * 1024;
    using Parse = std::function<Part(const QByteArray &part)>;
    using Join = std::function<void(Part part)>;

    LineParts(Parse parse, Join join, qsizetype partBytes = PART)
        : m_work(std::make_shared<Work>(std::move(parse), std::move(join))), m_partBytes(partBytes)
    {
    }
    // Parts not started are dropped; the ones being parsed, and their joins, are waited for.
    ~LineParts() { m_work->stop(); }
    LineParts(const LineParts &) = delete;
    LineParts &operator=(const LineParts &) = delete;

    void append(const char *bytes, qsizetype count)
    {
        m_pending.append(bytes, count);
        // Parts of about partBytes, however large the pieces: a part's text and rows then come
        // from the heap, whose memory the next parts take again, where larger blocks would be
        // mapped, faulted in and handed back part after part.
        const qsizetype rest = startParts(m_partBytes);
        if (rest > 0)
            m_pending.remove(0, rest);
    }

    // The rest parsed and every part joined. What is still waiting is split among the threads, and
    // this thread takes its share: the pool may be busy, or this may be its only thread.
    void finish()
    {
        startLastParts();
        m_work->parseWaiting(false);
        m_work->waitJoined();
    }

private:
    static int threads() { return qBound(1, QThread::idealThreadCount(), MAX_THREADS); }

    // The parts waiting for a thread, taken in turn by at most threads() runners on the pool, and
    // the parsed ones waiting for those before them to be joined.
    class Work {
    public:
        Work(Parse parse, Join join) : m_parse(std::move(parse)), m_join(std::move(join)) {}

        // Whether a runner should be started for the part just added.
        bool add(QByteArray part)
        {
            std::lock_guard lock(m_mutex);
            m_waiting.emplace_back(m_started++, std::move(part));
            if (m_runners >= threads())
                return false;
            ++m_runners;
            return true;
        }

        // A runner leaves in the same step that finds nothing waiting, so no part is left behind.
        void parseWaiting(bool runner)
        {
            std::unique_lock lock(m_mutex);
            while (!m_waiting.empty()) {
                auto [index, text] = std::move(m_waiting.front());
                m_waiting.pop_front();
                ++m_busy;
                lock.unlock();
                Part parsed = m_parse(text);
                lock.lock();
                m_parsed.emplace(index, std::move(parsed));
                joinInOrder(lock);
                --m_busy;
                m_changed.notify_all();
            }
            if (runner)
                --m_runners;
        }

        void waitJoined()
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_busy == 0 && m_nextJoin == m_started; });
        }

        void stop()
        {
            std::unique_lock lock(m_mutex);
            m_waiting.clear();
            m_changed.wait(lock, [this] { return m_busy == 0; });
        }

    private:
        // One thread joins at a time, without the lock while it joins; the others leave their
        // parts for it.
        void joinInOrder(std::unique_lock<std::mutex> &lock)
        {
            if (m_joining)
                return;
            m_joining = true;
            for (auto next = m_parsed.find(m_nextJoin); next != m_parsed.end(); next = m_parsed.find(m_nextJoin)) {
                Part part = std::move(next->second);
                m_parsed.erase(next);
                ++m_nextJoin;
                lock.unlock();
                m_join(std::move(part));
                lock.lock();
            }
            m_joining = false;
        }

        const Parse m_parse;
        const Join m_join;
        std::mutex m_mutex;
        std::condition_variable m_changed;
        std::deque<std::pair<qsizetype, QByteArray>> m_waiting;
        std::map<qsizetype, Part> m_parsed; // parsed, not yet joined
        qsizetype m_started = 0;
        qsizetype m_nextJoin = 0;
        int m_runners = 0;
        int m_busy = 0; // parts being parsed or joined
        bool m_joining = false;
    };

    void startLastParts()
    {
        // A small rest stays whole: starting a thread would cost more than its parse.
        const qsizetype rest = startParts(qMax<qsizetype>(MIN_LAST_PART, m_partBytes / threads()));
        if (rest < m_pending.size())
            startPart(m_pending.mid(rest));
        m_pending = QByteArray();
    }

    // The waiting lines cut into parts of `bytes` or a little more, each started; where the lines
    // not yet in a part begin.
    qsizetype startParts(qsizetype bytes)
    {
        qsizetype start = 0;
        while (m_pending.size() - start >= bytes) {
            const qsizetype lineEnd = m_pending.indexOf('\n', start + bytes - 1);
            if (lineEnd < 0)
                break;
            startPart(m_pending.mid(start, lineEnd + 1 - start));
            start = lineEnd + 1;
        }
        return start;
    }

    void startPart(QByteArray part)
    {
        if (m_work->add(std::move(part)))
            QThreadPool::globalInstance()->start([work = m_work] { work->parseWaiting(true); });
    }

    std::shared_ptr<Work> m_work;
    qsizetype m_partBytes = PART;
    QByteArray m_pending; // the lines not yet in a part
};
