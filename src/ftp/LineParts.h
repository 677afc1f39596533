#pragma once

#include <functional>
#include <future>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QThread>
#include <QThreadPool>

// Parses text while it is still arriving: the pieces are appended as they come, and each time whole
// lines (LF-ended) of `partBytes` (PART unless given) or more are waiting, they are parsed as one
// part on one of a few threads (MAX_THREADS, whatever the text's size). finish() gives every
// part's result in order. Lines must parse alone for this to be the same as parsing the whole.
// Only the lines not yet handed to a part are kept here. finish() waits for the parts: call it off
// the user-interface thread.
template <typename Part>
class LineParts {
public:
    static constexpr qsizetype PART = 1024 * 1024;
    static constexpr int MAX_THREADS = 8;
    static constexpr qsizetype MIN_LAST_PART = 16 * 1024;
    using Parse = std::function<Part(const QByteArray &part)>;

    explicit LineParts(Parse parse, qsizetype partBytes = PART) : m_parse(std::move(parse)), m_partBytes(partBytes)
    {
        m_threads.setMaxThreadCount(qBound(1, QThread::idealThreadCount(), MAX_THREADS));
    }
    ~LineParts() { m_threads.waitForDone(); }
    LineParts(const LineParts &) = delete;
    LineParts &operator=(const LineParts &) = delete;

    void append(const char *bytes, qsizetype count)
    {
        m_pending.append(bytes, count);
        if (m_pending.size() < m_partBytes)
            return;
        const qsizetype lastLineEnd = m_pending.lastIndexOf('\n');
        if (lastLineEnd < 0)
            return;
        startPart(m_pending.left(lastLineEnd + 1));
        m_pending.remove(0, lastLineEnd + 1);
    }

    // The rest parsed; every part's result, in order. What is still waiting is split
    // among the threads: it is all there is left to wait for.
    std::vector<Part> finish()
    {
        startLastParts();
        std::vector<Part> parts;
        parts.reserve(m_parts.size());
        for (std::future<Part> &part : m_parts)
            parts.push_back(part.get());
        m_parts.clear();
        return parts;
    }

private:
    void startLastParts()
    {
        // A small rest stays whole: starting a thread would cost more than its parse.
        const qsizetype piece = qMax<qsizetype>(MIN_LAST_PART, m_partBytes / m_threads.maxThreadCount());
        qsizetype start = 0;
        while (m_pending.size() - start > piece) {
            const qsizetype lineEnd = m_pending.indexOf('\n', start + piece - 1);
            if (lineEnd < 0)
                break;
            startPart(m_pending.mid(start, lineEnd + 1 - start));
            start = lineEnd + 1;
        }
        if (start < m_pending.size())
            startPart(m_pending.mid(start));
        m_pending = QByteArray();
    }

    void startPart(QByteArray part)
    {
        auto parsed = std::make_shared<std::promise<Part>>();
        m_parts.push_back(parsed->get_future());
        m_threads.start([part = std::move(part), parsed, parse = m_parse] { parsed->set_value(parse(part)); });
    }

    Parse m_parse;
    qsizetype m_partBytes = PART;
    QByteArray m_pending; // the lines not yet in a part
    std::vector<std::future<Part>> m_parts;
    QThreadPool m_threads;
};
