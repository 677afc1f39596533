#pragma once

#include <functional>

#include <QByteArray>
#include <QList>

#include "LocalVolume.h"
#include "MountTable.h"

// The local volumes a folder tree shows, from the mount table: "/" always, then every mount of a
// block device ("/dev/...") or of a network file system. Pseudo file systems (proc, tmpfs, cgroup,
// overlay, ...) and whatever is mounted under /proc, /sys, /dev or /run are left out; a mount point
// listed twice is the later mount, the one that is seen.
class LocalVolumes {
public:
    // What the system says about a device without touching it (udev's links, sysfs). Tests give
    // their own. Neither is asked about a network volume, and label() only about a fixed one.
    struct DeviceFacts {
        std::function<QString(const QByteArray &device)> label;
        std::function<bool(const QByteArray &device)> removable;
    };

    static QList<LocalVolume> fromMounts(const QList<MountTable::Entry> &mounts, const DeviceFacts &facts);

    // The volumes of this machine: /proc/self/mounts with the labels of /dev/disk/by-label and the
    // removable flags of /sys/class/block.
    static QList<LocalVolume> read();

    static bool isNetwork(const QByteArray &type, const QByteArray &device);
    static bool isSystemMount(const QString &mountPoint); // under /proc, /sys, /dev or /run
    static bool isRemovable(const QByteArray &device);     // what sysfs says of a block device

private:
    static DeviceFacts systemFacts();
};
