#pragma once

#include <functional>
#include <future>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QThread>
#include <QThreadPool>

// Parses text while it is still arriving: each time a part of whole lines (LF-ended) of `partBytes`
// (PART unless given) or more has come, it is parsed on one of a few threads (MAX_THREADS, whatever the text's size),
// and finish() gives every part's result in order. Lines must parse alone for this to be the same
// as parsing the whole. finish() waits for the parts: call it off the user-interface thread.
template <typename Part>
class LineParts {
public:
    static constexpr qsizetype PART = 1024 * 1024;
    static constexpr int MAX_THREADS = 8;
    using Parse = std::function<Part(const QByteArray &part)>;

    explicit LineParts(Parse parse, qsizetype partBytes = PART) : m_parse(std::move(parse)), m_partBytes(partBytes)
    {
        m_threads.setMaxThreadCount(qBound(1, QThread::idealThreadCount(), MAX_THREADS));
    }
    ~LineParts() { m_threads.waitForDone(); }
    LineParts(const LineParts &) = delete;
    LineParts &operator=(const LineParts &) = delete;

    // The text received so far; the whole lines past the last part start a new one once they are
    // partBytes or more.
    void received(const QByteArray &text)
    {
        if (text.size() - m_parsedUpTo < m_partBytes)
            return;
        const qsizetype lastLineEnd = text.lastIndexOf('\n');
        if (lastLineEnd >= m_parsedUpTo)
            startPart(text, lastLineEnd + 1);
    }

    // The rest parsed; every part's result, in order.
    std::vector<Part> finish(const QByteArray &text)
    {
        if (m_parsedUpTo < text.size())
            startPart(text, text.size());
        std::vector<Part> parts;
        parts.reserve(m_parts.size());
        for (std::future<Part> &part : m_parts)
            parts.push_back(part.get());
        m_parts.clear();
        return parts;
    }

private:
    void startPart(const QByteArray &text, qsizetype end)
    {
        // A copy: the text grows (and moves) while the part is parsed.
        QByteArray part = text.mid(m_parsedUpTo, end - m_parsedUpTo);
        m_parsedUpTo = end;
        auto parsed = std::make_shared<std::promise<Part>>();
        m_parts.push_back(parsed->get_future());
        m_threads.start([part = std::move(part), parsed, parse = m_parse] { parsed->set_value(parse(part)); });
    }

    Parse m_parse;
    qsizetype m_partBytes = PART;
    qsizetype m_parsedUpTo = 0;
    std::vector<std::future<Part>> m_parts;
    QThreadPool m_threads;
};
