#include "LocalVolumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

const char *const NETWORK_TYPES[] = {
    "nfs",   "nfs4", "cifs",   "smb3",   "smbfs",     "ncpfs",      "afs",           "9p",
    "ceph",  "glusterfs", "lustre", "davfs", "fuse.sshfs", "fuse.rclone", "fuse.glusterfs", "fuse.s3fs",
};

const char *const SYSTEM_FOLDERS[] = {"/proc", "/sys", "/dev", "/run"};

// udev writes a blank in a label link's name as "\x20".
QString decodeUdevName(const QString &name)
{
    QByteArray bytes = QFile::encodeName(name);
    // Collected as bytes, since one letter may span several escapes and only the whole is valid
    // UTF-8.
    QByteArray decoded;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        bool ok = false;
        // In "USB\x20STICK" the backslash at index 3 gives 0x20, a blank, and i moves on to the
        // last digit. A cut-off escape or bad hex digits leave ok false, and the byte is kept as
        // it is.
        const int value = i + 3 < bytes.size() && bytes[i] == '\\' && bytes[i + 1] == 'x' ? bytes.mid(i + 2, 2).toInt(&ok, 16) : 0;
        if (ok) {
            decoded.append(char(value));
            i += 3;
        } else {
            decoded.append(bytes[i]);
        }
    }
    return QString::fromUtf8(decoded);
}

QString canonicalDevice(const QByteArray &device)
{
    // An alias such as "/dev/mapper/data" becomes its real node, the form systemLabels() uses for
    // its keys. A path that does not exist resolves to empty, so the name is then kept as given.
    const QString path = QFileInfo(QFile::decodeName(device)).canonicalFilePath();
    return path.isEmpty() ? QFile::decodeName(device) : path;
}

QHash<QString, QString> systemLabels()
{
    QHash<QString, QString> labels;
    const QDir links("/dev/disk/by-label");
    // System is needed because the links lead to device nodes, which Files alone leaves out.
    for (const QFileInfo &link : links.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        labels.insert(link.canonicalFilePath(), decodeUdevName(link.fileName()));
    return labels;
}

bool readsOne(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(1) == "1";
}

// A partition's own folder has no "removable"; its disk's folder, one up, has. A USB disk counts
// as removable whatever it says: it may be pulled or asleep.
bool systemRemovable(const QByteArray &device)
{
    const QString name = QFileInfo(canonicalDevice(device)).fileName();
    const QString folder = QFileInfo("/sys/class/block/" + name).canonicalFilePath();
    if (folder.isEmpty())
        return false;
    return folder.contains("/usb") || readsOne(folder + "/removable") || readsOne(folder + "/../removable");
}

} // namespace

bool LocalVolumes::isNetwork(const QByteArray &type, const QByteArray &device)
{
    for (const char *network : NETWORK_TYPES) {
        if (type == network)
            return true;
    }
    // "host:/export" (NFS, sshfs) or "//server/share" (SMB) under a type not listed above.
    return device.contains(":/") || device.startsWith("//");
}

bool LocalVolumes::isSystemMount(const QString &mountPoint)
{
    for (const char *folder : SYSTEM_FOLDERS) {
        const QLatin1String prefix(folder);
        // The added "/" keeps "/device" from counting as a folder under "/dev".
        if (mountPoint == prefix || mountPoint.startsWith(prefix + '/'))
            return true;
    }
    return false;
}

QList<LocalVolume> LocalVolumes::fromMounts(const QList<MountTable::Entry> &mounts, const DeviceFacts &facts)
{
    QList<LocalVolume> volumes {LocalVolume{"/", QString(), LocalVolume::Kind::Fixed}};
    QHash<QString, qsizetype> byMountPoint {{"/", 0}};
    for (const MountTable::Entry &mount : mounts) {
        const QString mountPoint = QFile::decodeName(mount.mountPoint);
        const bool network = isNetwork(mount.type, mount.device);
        if (!mountPoint.startsWith('/') || isSystemMount(mountPoint))
            continue;
        // The root passes whatever its device, so an overlay root is still classified below.
        if (mountPoint != "/" && !network && !mount.device.startsWith("/dev/"))
            continue; // a pseudo file system
        LocalVolume volume {mountPoint, QString(), LocalVolume::Kind::Fixed};
        if (network)
            volume.kind = LocalVolume::Kind::Network;
        else if (facts.removable && facts.removable(mount.device))
            volume.kind = LocalVolume::Kind::Removable;
        else if (facts.label)
            volume.label = facts.label(mount.device);
        // A repeated mount point overwrites its entry in place and keeps its first position; the
        // root, preset at index 0, thus stays first.
        if (const auto seen = byMountPoint.constFind(mountPoint); seen != byMountPoint.constEnd()) {
            volumes[*seen] = volume;
        } else {
            byMountPoint.insert(mountPoint, volumes.size());
            volumes.append(volume);
        }
    }
    return volumes;
}

bool LocalVolumes::isRemovable(const QByteArray &device)
{
    return systemRemovable(device);
}

LocalVolumes::DeviceFacts LocalVolumes::systemFacts()
{
    // Read once and copied into the lambda, so looking up each label needs no new pass over the
    // links.
    const QHash<QString, QString> labels = systemLabels();
    return DeviceFacts {[labels](const QByteArray &device) { return labels.value(canonicalDevice(device)); },
                        systemRemovable};
}

QList<LocalVolume> LocalVolumes::read()
{
    QFile table("/proc/self/mounts");
    // A mount table that cannot be read still leaves the root volume.
    const QByteArray text = table.open(QIODevice::ReadOnly) ? table.readAll() : QByteArray();
    return fromMounts(MountTable::parse(text), systemFacts());
}
