#include <gtest/gtest.h>

#include "SystemInformation.h"

using Type = LocalDrive::Type;

TEST(SystemInformation, MakesTheDialogsLines)
{
    struct Case {
        const char *name;
        SystemInformation::Facts facts;
        SystemInformation::Texts texts;
    };
    const Case cases[] = {
        {"a fixed drive of two thousand million bytes",
         {"/home", Type::Fixed, LocalDrive::Space {2000000000, 123456789}, 42},
         {"Current drive: /home", "FIXED DRIVE", "Total Disk Space : 2000000 Kb", "Free Disk Space : 123456 Kb",
          "Used Memory : 42 %"}},
        {"a drive past 4 GB", {"/srv", Type::Remote, LocalDrive::Space {8000000000000, 0}, 0},
         {"Current drive: /srv", "REMOTE DRIVE", "Total Disk Space : 8000000000 Kb", "Free Disk Space : 0 Kb",
          "Used Memory : 0 %"}},
        {"sizes that could not be read", {"/media/cd", Type::CdRom, std::nullopt, std::nullopt},
         {"Current drive: /media/cd", "CDROM DRIVE", "Total Disk Space : unknown", "Free Disk Space : unknown",
          "Used Memory : unknown"}},
        {"no drive at all: only the type line", {"/gone/", Type::Unknown, LocalDrive::Space {1000, 1000}, 5},
         {"Current drive: /gone/", "ERROR", "", "", ""}},
    };
    for (const Case &c : cases) {
        const SystemInformation::Texts texts = SystemInformation::texts(c.facts);
        EXPECT_EQ(texts.heading, c.texts.heading) << c.name;
        EXPECT_EQ(texts.type, c.texts.type) << c.name;
        EXPECT_EQ(texts.total, c.texts.total) << c.name;
        EXPECT_EQ(texts.free, c.texts.free) << c.name;
        EXPECT_EQ(texts.memory, c.texts.memory) << c.name;
    }
}
