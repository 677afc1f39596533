#include "MemoryStatus.h"

#include <QFile>
#include <QList>

namespace {

// "MemTotal:       16318400 kB": the count of the line that starts with `key`, or -1.
qint64 count(const QList<QByteArray> &lines, const QByteArray &key)
{
    for (const QByteArray &line : lines) {
        if (!line.startsWith(key))
            continue;
        const QList<QByteArray> fields = line.mid(key.size()).simplified().split(' ');
        bool ok = false;
        const qint64 value = fields.value(0).toLongLong(&ok);
        return ok && value >= 0 ? value : -1;
    }
    return -1;
}

} // namespace

std::optional<int> MemoryStatus::memoryLoad(const QByteArray &meminfo)
{
    const QList<QByteArray> lines = meminfo.split('\n');
    const qint64 total = count(lines, "MemTotal:");
    const qint64 available = count(lines, "MemAvailable:");
    if (total <= 0 || available < 0)
        return std::nullopt;
    const qint64 used = qMax<qint64>(0, total - available);
    return int(used * 100 / total);
}

std::optional<int> MemoryStatus::read()
{
    QFile file("/proc/meminfo");
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return memoryLoad(file.readAll()); // a proc file reports no size: read until its end
}
