#include <gtest/gtest.h>

#include "MountTable.h"

static void PrintTo(const MountTable::Entry &entry, std::ostream *os)
{
    *os << '{' << entry.device.toStdString() << ' ' << entry.mountPoint.toStdString() << ' '
        << entry.type.toStdString() << '}';
}

TEST(MountTable, ParsesTheKernelsLinesWithTheirEscapes)
{
    struct Case {
        const char *name;
        const char *line;
        MountTable::Entry entry;
    };
    const Case cases[] = {
        {"a disk", "/dev/sda1 / ext4 rw,relatime 0 0", {"/dev/sda1", "/", "ext4"}},
        {"a blank in the mount point", "/dev/sdb1 /media/ana/USB\\040STICK vfat rw 0 0",
         {"/dev/sdb1", "/media/ana/USB STICK", "vfat"}},
        {"a tab, a newline and a backslash", "/dev/sdc1 /mnt/a\\011b\\012c\\134d ext4 rw 0 0",
         {"/dev/sdc1", "/mnt/a\tb\nc\\d", "ext4"}},
        {"a backslash not followed by an escape", "/dev/sdd1 /mnt/x\\y ext4 rw 0 0", {"/dev/sdd1", "/mnt/x\\y", "ext4"}},
        {"a backslash at the end", "/dev/sdd1 /mnt/x\\04 ext4 rw 0 0", {"/dev/sdd1", "/mnt/x\\04", "ext4"}},
        {"a network share", "server:/export /srv/nfs nfs4 rw 0 0", {"server:/export", "/srv/nfs", "nfs4"}},
        {"no options", "tmpfs /tmp tmpfs", {"tmpfs", "/tmp", "tmpfs"}},
        {"CR, VT and FF written as they are", "/dev/sde1 /mnt/a\rb\vc\fd ext4 rw 0 0",
         {"/dev/sde1", "/mnt/a\rb\vc\fd", "ext4"}},
    };
    QByteArray all;
    for (const Case &c : cases) {
        const QList<MountTable::Entry> entries = MountTable::parse(c.line);
        ASSERT_EQ(entries.size(), 1) << c.name;
        EXPECT_EQ(entries[0], c.entry) << c.name;
        all += QByteArray(c.line) + '\n';
    }
    const QList<MountTable::Entry> together = MountTable::parse(all);
    ASSERT_EQ(together.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(together[qsizetype(i)], cases[i].entry) << cases[i].name << ", among the others";
}

TEST(MountTable, SkipsLinesItCannotRead)
{
    EXPECT_TRUE(MountTable::parse("").isEmpty());
    EXPECT_TRUE(MountTable::parse("\n\n   \n").isEmpty());
    // Two fields are too few, while "tmpfs /tmp tmpfs" above shows that three are enough.
    EXPECT_TRUE(MountTable::parse("/dev/sda1 /").isEmpty());
    EXPECT_EQ(MountTable::parse("garbage\n/dev/sda1 / ext4 rw 0 0\n").size(), 1);
}
