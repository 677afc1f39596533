#pragma once

#include <optional>

#include <QByteArray>

// The share of the machine's memory in use, in percent (0 to 100), from the kernel's /proc/meminfo:
// what is not MemAvailable of MemTotal. Counts the kernel can give back (caches) are free, as the
// kernel itself counts them. nullopt when the text lacks either line or holds no sensible counts.
namespace MemoryStatus {

std::optional<int> memoryLoad(const QByteArray &meminfo);
std::optional<int> read(); // this machine's

} // namespace MemoryStatus
