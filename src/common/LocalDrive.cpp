#include "LocalDrive.h"

#include <algorithm>

#include <sys/statvfs.h>

#include <QFile>
#include <QFileInfo>

#include "LocalVolumes.h"

namespace {

// File systems with no storage behind them: no drive to describe.
const std::initializer_list<const char *> PSEUDO_TYPES = {
    "proc",       "sysfs",  "devpts", "devtmpfs", "cgroup",  "cgroup2", "debugfs",   "tracefs",
    "securityfs", "pstore", "bpf",    "configfs", "fusectl", "mqueue",  "hugetlbfs", "autofs",
    "binfmt_misc", "efivarfs", "nsfs", "rpc_pipefs", "selinuxfs",
};

bool oneOf(const QByteArray &value, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char *name) { return value == name; });
}

bool startsWithOneOf(const QByteArray &value, std::initializer_list<const char *> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const char *prefix) { return value.startsWith(prefix); });
}

bool holds(const QString &mountPoint, const QString &path)
{
    return mountPoint == "/" || path == mountPoint || path.startsWith(mountPoint + '/');
}

QList<MountTable::Entry> readMounts()
{
    QFile table("/proc/self/mounts");
    return table.open(QIODevice::ReadOnly) ? MountTable::parse(table.readAll()) : QList<MountTable::Entry>();
}

} // namespace

LocalDrive::Type LocalDrive::classify(const MountTable::Entry &mount, bool removable)
{
    if (LocalVolumes::isNetwork(mount.type, mount.device))
        return Type::Remote;
    if (oneOf(mount.type, {"iso9660", "udf"}) || startsWithOneOf(mount.device, {"/dev/sr", "/dev/scd", "/dev/cdrom"}))
        return Type::CdRom;
    if (oneOf(mount.type, {"tmpfs", "ramfs"}) || startsWithOneOf(mount.device, {"/dev/ram", "/dev/zram"}))
        return Type::RamDisk;
    if (mount.device.startsWith("/dev/"))
        return removable ? Type::Removable : Type::Fixed;
    // overlay, zfs, fuse and the like keep their files on some disk of this machine.
    return oneOf(mount.type, PSEUDO_TYPES) ? Type::Unknown : Type::Fixed;
}

QString LocalDrive::typeText(Type type)
{
    switch (type) {
    case Type::Removable:
        return "REMOVABLE DRIVE";
    case Type::Fixed:
        return "FIXED DRIVE";
    case Type::Remote:
        return "REMOTE DRIVE";
    case Type::CdRom:
        return "CDROM DRIVE";
    case Type::RamDisk:
        return "RAMDISK DRIVE";
    case Type::Unknown:
        break;
    }
    return "ERROR";
}

std::optional<MountTable::Entry> LocalDrive::mountOf(const QString &path, const QList<MountTable::Entry> &mounts)
{
    std::optional<MountTable::Entry> found;
    qsizetype foundLength = -1;
    for (const MountTable::Entry &mount : mounts) {
        const QString mountPoint = QFile::decodeName(mount.mountPoint);
        if (!mountPoint.startsWith('/') || !holds(mountPoint, path) || mountPoint.size() < foundLength)
            continue;
        found = mount;
        foundLength = mountPoint.size();
    }
    return found;
}

std::optional<LocalDrive::Space> LocalDrive::space(const QString &path)
{
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    const auto unit = qint64(info.f_frsize ? info.f_frsize : info.f_bsize);
    return Space {qint64(info.f_blocks) * unit, qint64(info.f_bavail) * unit};
}

LocalDrive::Drive LocalDrive::describe(const QString &folder)
{
    const QString path = QFileInfo(folder.isEmpty() ? QString("/") : folder).canonicalFilePath();
    Drive drive {folder, Type::Unknown, std::nullopt};
    if (path.isEmpty())
        return drive; // gone, or never there: no root to ask about
    const std::optional<MountTable::Entry> mount = mountOf(path, readMounts());
    if (!mount)
        return drive;
    drive.mountPoint = QFile::decodeName(mount->mountPoint);
    const bool device = mount->device.startsWith("/dev/");
    drive.type = classify(*mount, device && LocalVolumes::isRemovable(mount->device));
    if (drive.type != Type::Unknown)
        drive.space = space(path);
    return drive;
}
