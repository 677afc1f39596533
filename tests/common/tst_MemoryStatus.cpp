#include <gtest/gtest.h>

#include "MemoryStatus.h"

TEST(MemoryStatus, IsTheShareOfMemoryNotAvailable)
{
    struct Case {
        const char *name;
        const char *meminfo;
        std::optional<int> load;
    };
    const Case cases[] = {
        {"a kernel's lines", "MemTotal:       16000000 kB\nMemFree:         1000000 kB\nMemAvailable:    4000000 kB\n", 75},
        {"caches count as available", "MemTotal: 1000 kB\nMemFree: 10 kB\nCached: 900 kB\nMemAvailable: 910 kB\n", 9},
        {"all in use", "MemTotal: 1000 kB\nMemAvailable: 0 kB\n", 100},
        {"the lines in another order", "MemAvailable: 500 kB\nMemTotal: 1000 kB\n", 50},
        {"a machine of 2 TB", "MemTotal: 2147483648 kB\nMemAvailable: 1073741824 kB\n", 50},
        {"more available than there is", "MemTotal: 1000 kB\nMemAvailable: 2000 kB\n", 0},
        {"no MemAvailable (a kernel before 3.14)", "MemTotal: 1000 kB\nMemFree: 10 kB\n", std::nullopt},
        {"no total", "MemAvailable: 10 kB\n", std::nullopt},
        {"a total of 0", "MemTotal: 0 kB\nMemAvailable: 0 kB\n", std::nullopt},
        {"no number", "MemTotal: lots\nMemAvailable: 10 kB\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MemoryStatus::memoryLoad(c.meminfo), c.load) << c.name;
}

TEST(MemoryStatus, ReadsThisMachine)
{
    const std::optional<int> load = MemoryStatus::read();
    ASSERT_TRUE(load);
    EXPECT_GE(*load, 0);
    EXPECT_LE(*load, 100);
}
