#include "SystemInformation.h"

#include "MemoryStatus.h"

namespace {

QString kilobytes(std::optional<qint64> bytes)
{
    return bytes ? QString::number(*bytes / 1000) + " Kb" : QString("unknown");
}

} // namespace

SystemInformation::Texts SystemInformation::texts(const Facts &facts)
{
    Texts texts;
    texts.heading = "Current drive: " + facts.drive;
    texts.type = LocalDrive::typeText(facts.type);
    if (facts.type == LocalDrive::Type::Unknown)
        return texts;
    const auto total = facts.space ? std::optional(facts.space->total) : std::nullopt;
    const auto free = facts.space ? std::optional(facts.space->free) : std::nullopt;
    texts.total = "Total Disk Space : " + kilobytes(total);
    texts.free = "Free Disk Space : " + kilobytes(free);
    texts.memory = "Used Memory : " + (facts.memoryLoad ? QString::number(*facts.memoryLoad) + " %" : QString("unknown"));
    return texts;
}

SystemInformation::Facts SystemInformation::read(const QString &folder)
{
    const LocalDrive::Drive drive = LocalDrive::describe(folder);
    return Facts {drive.mountPoint, drive.type, drive.space, MemoryStatus::read()};
}
