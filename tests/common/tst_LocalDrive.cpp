#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "LocalDrive.h"

using Type = LocalDrive::Type;

TEST(LocalDrive, TellsTheKindFromTheFileSystemAndTheDevice)
{
    struct Case {
        const char *name;
        MountTable::Entry mount;
        bool removable;
        Type type;
    };
    const Case cases[] = {
        {"a disk", {"/dev/sda1", "/", "ext4"}, false, Type::Fixed},
        {"a USB stick", {"/dev/sdb1", "/media/ana/STICK", "vfat"}, true, Type::Removable},
        {"an NFS export", {"server:/export", "/srv/nfs", "nfs4"}, false, Type::Remote},
        {"an SMB share under a type not known", {"//server/share", "/mnt/smb", "fuse.other"}, false, Type::Remote},
        {"sshfs", {"ana@host:", "/mnt/ssh", "fuse.sshfs"}, false, Type::Remote},
        {"a CD by its file system", {"/dev/sr0", "/media/cd", "iso9660"}, true, Type::CdRom},
        {"a DVD by its device", {"/dev/sr1", "/media/dvd", "ext2"}, false, Type::CdRom},
        {"tmpfs", {"tmpfs", "/tmp", "tmpfs"}, false, Type::RamDisk},
        {"a RAM block device", {"/dev/ram0", "/mnt/ram", "ext2"}, false, Type::RamDisk},
        {"a container's root", {"overlay", "/", "overlay"}, false, Type::Fixed},
        {"a ZFS dataset", {"tank/home", "/home", "zfs"}, false, Type::Fixed},
        {"proc", {"proc", "/proc", "proc"}, false, Type::Unknown},
        {"sysfs", {"sysfs", "/sys", "sysfs"}, false, Type::Unknown},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LocalDrive::classify(c.mount, c.removable), c.type) << c.name;
}

TEST(LocalDrive, NamesEachKind)
{
    EXPECT_EQ(LocalDrive::typeText(Type::Unknown), "ERROR");
    EXPECT_EQ(LocalDrive::typeText(Type::Removable), "REMOVABLE DRIVE");
    EXPECT_EQ(LocalDrive::typeText(Type::Fixed), "FIXED DRIVE");
    EXPECT_EQ(LocalDrive::typeText(Type::Remote), "REMOTE DRIVE");
    EXPECT_EQ(LocalDrive::typeText(Type::CdRom), "CDROM DRIVE");
    EXPECT_EQ(LocalDrive::typeText(Type::RamDisk), "RAMDISK DRIVE");
}

TEST(LocalDrive, FindsTheMountThatHoldsAPath)
{
    const QList<MountTable::Entry> mounts = {
        {"/dev/sda1", "/", "ext4"},
        {"/dev/sda2", "/home", "ext4"},
        {"/dev/sdb1", "/home/ana/usb", "vfat"},
        {"/dev/sdc1", "/srv", "ext4"},
        {"/dev/sdd1", "/srv", "xfs"}, // mounted over the first: the one seen
        {"/dev/sde1", "/media/USB STICK", "vfat"},
    };
    struct Case {
        const char *path;
        const char *device;
    };
    const Case cases[] = {
        {"/", "/dev/sda1"},
        {"/etc", "/dev/sda1"},
        {"/home", "/dev/sda2"},
        {"/home/ana", "/dev/sda2"},
        {"/homework", "/dev/sda1"}, // a name that begins like a mount point is not under it
        {"/home/ana/usb/photos", "/dev/sdb1"},
        {"/srv/www", "/dev/sdd1"},
        {"/media/USB STICK/a", "/dev/sde1"},
    };
    for (const Case &c : cases) {
        const std::optional<MountTable::Entry> mount = LocalDrive::mountOf(c.path, mounts);
        ASSERT_TRUE(mount) << c.path;
        EXPECT_EQ(mount->device, QByteArray(c.device)) << c.path;
    }
    EXPECT_FALSE(LocalDrive::mountOf("/home", {{"/dev/sda2", "/srv", "ext4"}}));
}

TEST(LocalDrive, ReadsTheSpaceOfARealFolderAndNothingOfAMissingOne)
{
    QTemporaryDir dir;
    const std::optional<LocalDrive::Space> space = LocalDrive::space(dir.path());
    ASSERT_TRUE(space);
    EXPECT_GT(space->total, 0);
    EXPECT_GE(space->free, 0);
    EXPECT_LE(space->free, space->total);
    EXPECT_FALSE(LocalDrive::space(dir.path() + "/missing"));

    const LocalDrive::Drive missing = LocalDrive::describe(dir.path() + "/missing");
    EXPECT_EQ(missing.type, Type::Unknown);
    EXPECT_FALSE(missing.space);
    const LocalDrive::Drive root = LocalDrive::describe("/");
    EXPECT_EQ(root.mountPoint, "/");
    EXPECT_NE(root.type, Type::Unknown);
}
