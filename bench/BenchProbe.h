#pragma once

#include <cstring>

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>

// What the benchmarks measure of the process they run in.
namespace BenchProbe {

// Ticks every few milliseconds; the longest gap between two ticks, less the interval, is the
// longest the event loop was held up.
class BlockWatch : public QObject {
public:
    static constexpr int INTERVAL_MS = 2;

    BlockWatch()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = qMax(m_longest, m_sinceTick.restart() - INTERVAL_MS);
        });
        m_timer.start(INTERVAL_MS);
        m_sinceTick.start();
    }

    qint64 takeLongest()
    {
        const qint64 longest = qMax<qint64>(m_longest, 0);
        m_longest = 0;
        return longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

// A value of /proc/self/status in KiB ("VmHWM:" is the peak memory), or -1.
inline qint64 statusKiB(const char *key)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace BenchProbe
