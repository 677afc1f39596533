#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "MountTable.h"

// What the system information dialog says about the volume that holds a local folder: its mount
// point (the "drive"), its kind, told from the file-system type and the device behind it, and its
// size and free space, in 64 bits. The classifier and the mount look-up are plain functions over a
// mount table; describe() reads this machine.
namespace LocalDrive {

enum class Type { Unknown, Removable, Fixed, Remote, CdRom, RamDisk };

// `removable` is what the system says of the block device (sysfs); only a device file asks it.
Type classify(const MountTable::Entry &mount, bool removable);
QString typeText(Type type); // "FIXED DRIVE" ..., "ERROR" for Unknown

// The mount that holds an absolute, canonical path: the longest mount point above it, the later
// mount when one point is mounted twice (it hides the earlier one).
std::optional<MountTable::Entry> mountOf(const QString &path, const QList<MountTable::Entry> &mounts);

struct Space {
    qint64 total = 0; // bytes
    qint64 free = 0;  // bytes this user may still write
};
std::optional<Space> space(const QString &path); // statvfs; nullopt when it cannot be read

struct Drive {
    QString mountPoint; // "/home"; the folder itself when no mount holds it
    Type type = Type::Unknown;
    std::optional<Space> space;
};
Drive describe(const QString &folder);

} // namespace LocalDrive
