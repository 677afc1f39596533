/*
 * Checks how the text of a mount table becomes the list of volumes a user would see. The table
 * tests parse text with MountTable::parse and pass the entries to LocalVolumes::fromMounts, along
 * with two callbacks from Facts that answer for labels and removable devices and log each
 * question. The first test compares the volumes and then goes through that log. The last one reads
 * the mounts of the machine it runs on, so it asks only for a first volume at "/".
 */
#include <gtest/gtest.h>

#include "LocalVolumes.h"
#include "TestUtil.h"

// GoogleTest finds this through the argument's type and prints volumes with it when a comparison
// fails.
static void PrintTo(const LocalVolume &volume, std::ostream *os)
{
    *os << '{' << volume.caption().toStdString() << ' ' << int(volume.kind) << '}';
}

namespace {

// Labels and removable flags as a test machine has them; every question is recorded.
struct Facts {
    QStringList asked;

    LocalVolumes::DeviceFacts facts()
    {
        // Both callbacks capture this and write to asked, so the Facts object must outlive the
        // DeviceFacts it returns.
        return {[this](const QByteArray &device) {
                    asked << "label " + QString::fromUtf8(device);
                    return device == "/dev/sda2" ? QString("DATA") : QString();
                },
                [this](const QByteArray &device) {
                    asked << "removable " + QString::fromUtf8(device);
                    return device == "/dev/sdb1";
                }};
    }
};

// The doubled backslash puts \040 into the text, the table's octal escape for a blank. /dev/sdc1
// and /dev/sda3 are block devices but lie under /run and /dev, so neither is expected as a volume.
const char MOUNTS[] = "sysfs /sys sysfs rw 0 0\n"
                      "proc /proc proc rw 0 0\n"
                      "udev /dev devtmpfs rw 0 0\n"
                      "tmpfs /run tmpfs rw 0 0\n"
                      "/dev/sda1 / ext4 rw 0 0\n"
                      "tmpfs /tmp tmpfs rw 0 0\n"
                      "overlay /var/lib/docker/overlay2/x/merged overlay rw 0 0\n"
                      "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
                      "/dev/sda2 /srv ext4 rw 0 0\n"
                      "/dev/sdb1 /media/ana/USB\\040STICK vfat rw 0 0\n"
                      "/dev/sdc1 /run/media/ana/CARD vfat rw 0 0\n"
                      "/dev/sda3 /dev/shm/x ext4 rw 0 0\n"
                      "fileserver:/export /mnt/nfs nfs4 rw 0 0\n"
                      "//fileserver/share /mnt/smb cifs rw 0 0\n"
                      "ana@host:/home/ana /mnt/ssh fuse.sshfs rw 0 0\n"
                      "/dev/sda2 /srv ext4 rw 0 0\n"   // mounted twice: one volume
                      "/dev/sdd1 /srv ext4 rw 0 0\n";  // and over that: the last one is seen

} // namespace

TEST(LocalVolumes, BlockDevicesAndNetworkSharesWithoutThePseudoFileSystems)
{
    Facts facts;
    const QList<LocalVolume> volumes = LocalVolumes::fromMounts(MountTable::parse(MOUNTS), facts.facts());
    using K = LocalVolume::Kind;
    // The order counts too. /srv has an empty label because /dev/sdd1 is mounted there last;
    // /dev/sda2 would have given it "DATA".
    const QList<LocalVolume> expected = {
        {"/", "", K::Fixed},
        {"/srv", "", K::Fixed},
        {"/media/ana/USB STICK", "", K::Removable},
        {"/mnt/nfs", "", K::Network},
        {"/mnt/smb", "", K::Network},
        {"/mnt/ssh", "", K::Network},
    };
    EXPECT_EQ(volumes, expected);
    // Network volumes are never asked about, removable ones never for a label.
    for (const QString &question : facts.asked) {
        // "fileserver" covers the NFS and SMB devices, "host:" the sshfs one.
        EXPECT_FALSE(question.contains("fileserver") || question.contains("host:")) << question.toStdString();
        EXPECT_NE(question, "label /dev/sdb1");
    }
}

TEST(LocalVolumes, TheRootIsThereWhateverTheTableSays)
{
    Facts facts;
    // An empty table still has to yield the root, and only the root.
    const QList<LocalVolume> none = LocalVolumes::fromMounts({}, facts.facts());
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none[0].mountPoint, "/");
    const QList<LocalVolume> labelled =
        LocalVolumes::fromMounts(MountTable::parse("/dev/sda2 / ext4 rw 0 0\n"), facts.facts());
    ASSERT_EQ(labelled.size(), 1);
    EXPECT_EQ(labelled[0].caption(), "DATA (/)");
}

TEST(LocalVolumes, CaptionAndPath)
{
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((LocalVolume{"/srv", "DATA", LocalVolume::Kind::Fixed}).caption(), "DATA (/srv)");
    EXPECT_EQ((LocalVolume{"/home", "", LocalVolume::Kind::Fixed}).caption(), "(/home)");
    // The root's path is empty although its mount point is "/", so appending "/" and a name gives
    // "/tmp" and not "//tmp".
    EXPECT_EQ((LocalVolume{"/", "", LocalVolume::Kind::Fixed}).path(), "");
    EXPECT_EQ((LocalVolume{"/home", "", LocalVolume::Kind::Fixed}).info().folderText(), "/home/");
    EXPECT_FALSE((LocalVolume{"/mnt/nfs", "", LocalVolume::Kind::Network}).probed());
}

TEST(LocalVolumes, SystemMountsAreTheFoldersAndWhatLiesBelow)
{
    EXPECT_TRUE(LocalVolumes::isSystemMount("/run"));
    EXPECT_TRUE(LocalVolumes::isSystemMount("/sys/fs/cgroup"));
    // A match has to end at a slash or at the end of the path: "/running" starts with "/run" but
    // does not lie below it.
    EXPECT_FALSE(LocalVolumes::isSystemMount("/running"));
    // A system folder's name further down the path does not count.
    EXPECT_FALSE(LocalVolumes::isSystemMount("/srv/proc"));
}

TEST(LocalVolumes, ThisMachineHasAtLeastItsRoot)
{
    const QList<LocalVolume> volumes = LocalVolumes::read();
    ASSERT_FALSE(volumes.isEmpty());
    EXPECT_EQ(volumes[0].mountPoint, "/");
}
