/*
 * Checks that a port setting is read from and written to its own ini file, with the default
 * standing in for values that are no usable port.
 */
#include <gtest/gtest.h>

#include "IniFile.h"
#include "PortSetting.h"
#include "ProgramFolder.h"

TEST(PortSetting, ReadsTheStoredPortOrTheDefault)
{
    struct Case {
        const char *stored; // nullptr: no key
        int finger;
    };
    // 70000 lies above 65535, the highest port, so it gives 79 just as text, zero and negative
    // numbers do.
    const Case cases[] = {{nullptr, 79}, {"7979", 7979}, {"abc", 79}, {"0", 79}, {"70000", 79}, {"-5", 79}};
    for (const Case &c : cases) {
        IniFile file(ProgramFolder::filePath("finger.ini"));
        // Clears what an earlier case stored; the first case needs the key to be missing.
        file.eraseSection("FINGER");
        if (c.stored)
            file.writeString("FINGER", "Port", c.stored);
        EXPECT_EQ(PortSetting("finger.ini", "FINGER", 79).read(), c.finger) << (c.stored ? c.stored : "(none)");
    }
}

TEST(PortSetting, WritesTheKeyOfItsOwnFile)
{
    PortSetting whois("Whois.ini", "WHOIS", 43);
    ASSERT_TRUE(whois.write(4343));
    EXPECT_EQ(IniFile(ProgramFolder::filePath("Whois.ini")).readInteger("WHOIS", "Port", 0), 4343);
    EXPECT_EQ(PortSetting("Whois.ini", "WHOIS", 43).read(), 4343);
    EXPECT_EQ(PortSetting::normalize(0, 43), 43);
    EXPECT_EQ(PortSetting::normalize(-1, 79), 79);
    EXPECT_EQ(PortSetting::normalize(80, 79), 80);
}
