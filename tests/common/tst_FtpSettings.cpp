/*
 * Checks how FtpSettings passes through an INI file: the defaults, a full round trip, and how
 * damaged or hostile-looking text is read. Most tests work on a file in a temporary folder, and
 * one uses the default location. Saving and loading go through IniFile, and some expectations read
 * the raw keys to fix the stored form as well as the loaded values. The conversions of seconds and
 * colours are tested without a file.
 */
#include <gtest/gtest.h>

#include <climits>

#include <QFile>
#include <QTemporaryDir>

#include "FtpSettings.h"
#include "IniFile.h"
#include "TestUtil.h"
#include "SettingsFile.h"

namespace {

// The temporary folder starts out empty, so the INI file does not exist until a test writes it. A
// new folder for each test keeps their settings apart.
class FtpSettingsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("corvane.ini"); }
};

} // namespace

TEST_F(FtpSettingsTest, MissingFileGivesEveryDefault)
{
    const FtpSettings s = FtpSettings::load(IniFile(path()));
    EXPECT_EQ(s.infoBoxFont, 0x800000);
    EXPECT_EQ(s.infoBox, 0xD7FBFF);
    EXPECT_EQ(s.fileGauge, 0x800000);
    EXPECT_EQ(s.totalGauge, 0xFF0000);
    EXPECT_EQ(s.listFont, 0x800000);
    EXPECT_FALSE(s.actionSound);
    EXPECT_TRUE(s.soundFile.isEmpty());
    EXPECT_EQ(s.maxInfoBox, 0);
    EXPECT_TRUE(s.email.isEmpty());
    EXPECT_EQ(s.packetLength, 4096);
    EXPECT_EQ(s.noopInterval, 180);
    EXPECT_TRUE(s.showWelcome);
    EXPECT_EQ(s.cxRT, 3);
    EXPECT_EQ(s.txRT, 3);
    EXPECT_EQ(s.rxRT, 3);
    EXPECT_EQ(s.cxTOut, 120);
    EXPECT_EQ(s.txTOut, 120);
    EXPECT_EQ(s.rxTOut, 120);
    EXPECT_FALSE(QFile::exists(path())); // reading never creates the file
}

TEST_F(FtpSettingsTest, SaveAndLoadRoundTripThroughTheStoredKeys)
{
    // Each field gets a value that differs from its default, and the numbers differ from one
    // another, so a field that is not stored, or two swapped keys, would break the comparison.
    FtpSettings s;
    s.infoBoxFont = 0x010203;
    s.infoBox = 0x040506;
    s.fileGauge = 0x070809;
    s.totalGauge = 0x0A0B0C;
    s.listFont = 0x0D0E0F;
    s.actionSound = true;
    s.soundFile = "/home/me/ding.wav";
    s.maxInfoBox = 300;
    s.email = "me@example.com";
    s.packetLength = 1024;
    s.noopInterval = 60;
    s.showWelcome = false;
    s.cxRT = 7;
    s.txRT = 8;
    s.rxRT = 9;
    s.cxTOut = 11;
    s.txTOut = 12;
    s.rxTOut = 13;
    IniFile ini(path());
    ASSERT_TRUE(s.save(ini));

    // Other tools and older copies read these keys by name.
    EXPECT_EQ(ini.readInteger("Colors", "InfoBoxFont", 0), 0x010203);
    // Switches are stored as 1 or 0, not as words.
    EXPECT_EQ(ini.readString("Sound", "ActionSound", ""), "1");
    EXPECT_EQ(ini.readString("FTP", "ShowWelcome", ""), "0");
    EXPECT_EQ(ini.readString("FTP", "NOOPInterval", ""), "60");
    EXPECT_EQ(ini.readString("Misc", "MaxInfoBox", ""), "300");

    // A second IniFile on the same path shows that save() has already put the values on disk while
    // the first object is still open.
    const FtpSettings back = FtpSettings::load(IniFile(path()));
    EXPECT_TRUE(back == s);
    EXPECT_EQ(back.alertSoundFile(), s.soundFile);
    FtpSettings changed = back;
    // Only one field changes, the last one set above, so the comparison has to reach it.
    changed.rxTOut = 14;
    EXPECT_TRUE(changed != s);
}

TEST_F(FtpSettingsTest, SoundOnWithoutAFileIsStoredOffButTheFileNameIsKept)
{
    FtpSettings s;
    s.actionSound = true;
    IniFile ini(path());
    ASSERT_TRUE(s.save(ini));
    // The fallback -1 tells a stored 0 from a missing key.
    EXPECT_EQ(ini.readInteger("Sound", "ActionSound", -1), 0);

    // Switching the sound off does not forget the file. alertSoundFile() gives an empty name
    // whenever the sound is off, so a caller needs no check of its own.
    s.actionSound = false;
    s.soundFile = "/tmp/a.wav";
    ASSERT_TRUE(s.save(ini));
    const FtpSettings back = FtpSettings::load(ini);
    EXPECT_FALSE(back.actionSound);
    EXPECT_EQ(back.soundFile, "/tmp/a.wav");
    EXPECT_TRUE(back.alertSoundFile().isEmpty());
}

TEST_F(FtpSettingsTest, DamagedValuesReadAsUsableOnes)
{
    struct Case {
        const char *name;
        const char *content;
        int packetLength;
        bool actionSound;
    };
    // Zero, negative and unreadable lengths fall back to 4096, while too large ones are cut to
    // 32768. The last case also shows that section and key names ignore case, and that loading
    // keeps the sound on without a file, although saving would store it as off.
    const Case CASES[] = {
        {"packet length 0 reads as the default", "[FTP]\nPacketLength=0\n", 4096, false},
        {"negative packet length", "[FTP]\nPacketLength=-20\n", 4096, false},
        {"packet length above the range", "[FTP]\nPacketLength=999999999\n", 32768, false},
        {"packet length at the top of the range", "[FTP]\nPacketLength=32768\n", 32768, false},
        {"packet length 1 is kept", "[FTP]\nPacketLength=1\n", 1, false},
        {"unparsable packet length", "[FTP]\nPacketLength=big\n", 4096, false},
        {"sound on only for 1", "[Sound]\nActionSound=2\nSoundFile=/a.wav\n", 4096, false},
        {"sound on", "[sound]\nactionsound=1\n", 4096, true},
    };
    for (const Case &c : CASES) {
        ASSERT_TRUE(writeFile(path(), c.content));
        const FtpSettings s = FtpSettings::load(IniFile(path()));
        EXPECT_EQ(s.packetLength, c.packetLength) << c.name;
        EXPECT_EQ(s.actionSound, c.actionSound) << c.name;
    }
}

TEST_F(FtpSettingsTest, ZeroOrNegativeSecondsMeanOff)
{
    EXPECT_EQ(FtpSettings::secondsToMs(120), 120000);
    EXPECT_EQ(FtpSettings::secondsToMs(0), 0);
    EXPECT_EQ(FtpSettings::secondsToMs(-5), 0);
    // 2000000000 seconds would be 2000000000000 ms, far above the int limit of 2147483647, so the
    // result stops at that limit.
    EXPECT_EQ(FtpSettings::secondsToMs(2000000000), INT_MAX); // no overflow into a negative interval
}

TEST_F(FtpSettingsTest, ColorReferencesAreBlueGreenRed)
{
    // The lowest byte is red: 0xD7FBFF splits into blue D7, green FB and red FF. toColorRef()
    // packs the bytes the same way, so 12, 34, 56 becomes 0x563412.
    EXPECT_EQ(FtpSettings::toColor(0xD7FBFF), QColor(0xFF, 0xFB, 0xD7));
    EXPECT_EQ(FtpSettings::toColor(0x800000), QColor(0, 0, 0x80)); // navy
    EXPECT_EQ(FtpSettings::toColorRef(QColor(0x12, 0x34, 0x56)), 0x563412);
}

TEST_F(FtpSettingsTest, DefaultFileIsCorvaneIniInTheProgramFolder)
{
    FtpSettings s;
    s.email = "x@y.z";
    // Without an argument, save() and load() must settle on the same file, or the address would
    // not come back.
    ASSERT_TRUE(s.save());
    EXPECT_TRUE(SettingsFile::path().endsWith("/corvane.ini"));
    EXPECT_EQ(FtpSettings::load().email, "x@y.z");
}

TEST_F(FtpSettingsTest, LineBreaksInAValueForgeNoKey)
{
    FtpSettings s;
    // Written as it stands, this value would add a real [FTP] section with a length of 0 to the
    // file. Dropping the line breaks keeps it on one line, as the joined text at the end shows.
    s.email = "me@example.com\r\n[FTP]\r\nPacketLength=0";
    s.packetLength = 2048;
    IniFile ini(path());
    ASSERT_TRUE(s.save(ini));
    const FtpSettings back = FtpSettings::load(IniFile(path()));
    EXPECT_EQ(back.packetLength, 2048);
    EXPECT_EQ(back.email, "me@example.com[FTP]PacketLength=0");
}
