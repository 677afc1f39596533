/*
 * Loads, saves and compares the settings, and converts stored seconds and colours for use.
 * INT_KEYS ties each int field to its section and key, and load, save and operator== walk that one
 * table; the bools and strings are named by hand in each of the three. Loading repairs the packet
 * length, while saving writes the field as it stands.
 */
#include "FtpSettings.h"

#include <climits>

#include "IniFile.h"
#include "SettingsFile.h"

namespace {

const QString FTP = "FTP";
const QString COLORS = "Colors";
const QString SOUND = "Sound";
const QString MISC = "Misc";

// A packet length below 1 made transfers loop for ever or stop at once; one above the dialog's range
// can only come from a damaged file. Both read as something a transfer can use.
int usablePacketLength(int stored)
{
    // So 0 becomes 4096, 40000 becomes 32768, and 1 stays 1.
    if (stored < 1)
        return FtpSettings::DEFAULT_PACKET_LENGTH;
    return qMin(stored, FtpSettings::MAX_PACKET_LENGTH);
}

// One row per integer key; load, save and comparison all walk it.
struct IntKey {
    const QString &section;
    const char *key;
    int FtpSettings::*member;
};

// A new int setting needs a row here, or it is neither loaded, saved nor compared. The section
// strings are defined above the table because its rows hold references to them.
const IntKey INT_KEYS[] = {
    {COLORS, "InfoBox", &FtpSettings::infoBox},
    {COLORS, "FileGauge", &FtpSettings::fileGauge},
    {COLORS, "ListFont", &FtpSettings::listFont},
    {COLORS, "InfoBoxFont", &FtpSettings::infoBoxFont},
    {COLORS, "TotalGauge", &FtpSettings::totalGauge},
    {FTP, "CxRT", &FtpSettings::cxRT},
    {FTP, "TxRT", &FtpSettings::txRT},
    {FTP, "RxRT", &FtpSettings::rxRT},
    {FTP, "CxTOut", &FtpSettings::cxTOut},
    {FTP, "TxTOut", &FtpSettings::txTOut},
    {FTP, "RxTOut", &FtpSettings::rxTOut},
    {FTP, "PacketLength", &FtpSettings::packetLength},
    {FTP, "NOOPInterval", &FtpSettings::noopInterval},
    {MISC, "MaxInfoBox", &FtpSettings::maxInfoBox},
};

} // namespace

FtpSettings FtpSettings::load()
{
    return load(IniFile(SettingsFile::path()));
}

FtpSettings FtpSettings::load(const IniFile &ini)
{
    // The struct's own initialisers are the defaults: each field is passed as the fallback for its
    // key.
    FtpSettings s;
    for (const IntKey &k : INT_KEYS)
        s.*k.member = ini.readInteger(k.section, k.key, s.*k.member);
    s.packetLength = usablePacketLength(s.packetLength);
    s.actionSound = ini.readBool(SOUND, "ActionSound", s.actionSound);
    s.soundFile = ini.readString(SOUND, "SoundFile", s.soundFile);
    s.email = ini.readString(FTP, "Email", s.email);
    s.showWelcome = ini.readBool(FTP, "ShowWelcome", s.showWelcome);
    return s;
}

bool FtpSettings::save(QString *error) const
{
    IniFile ini(SettingsFile::path());
    return save(ini, error);
}

bool FtpSettings::save(IniFile &ini, QString *error) const
{
    ini.beginBatch(); // one rewrite of the file for the whole dialog, not one per key
    // The chain stops at the first failed write, and ok then keeps the loop below from writing
    // more. A sound switched on without a file is stored as off, so it loads back as false.
    bool ok = ini.writeBool(SOUND, "ActionSound", actionSound && !soundFile.isEmpty())
        && ini.writeString(SOUND, "SoundFile", soundFile)
        && ini.writeString(FTP, "Email", email)
        && ini.writeBool(FTP, "ShowWelcome", showWelcome);
    for (const IntKey &k : INT_KEYS) {
        if (ok)
            ok = ini.writeInteger(k.section, k.key, this->*k.member);
    }
    // commit stands on the left so that it runs even after a failed write and the batch begun
    // above is ended.
    ok = ini.commit() && ok;
    if (!ok && error)
        *error = ini.errorString();
    return ok;
}

bool FtpSettings::operator==(const FtpSettings &other) const
{
    for (const IntKey &k : INT_KEYS) {
        if (this->*k.member != other.*k.member)
            return false;
    }
    return actionSound == other.actionSound && soundFile == other.soundFile && email == other.email
        && showWelcome == other.showWelcome;
}

int FtpSettings::secondsToMs(int seconds)
{
    if (seconds <= 0)
        return 0;
    // The product is formed in 64 bits: 120 gives 120000, while 3000000 would give 3000000000,
    // beyond an int, and is cut to INT_MAX.
    return int(qMin<qint64>(qint64(seconds) * 1000, INT_MAX));
}

// Red sits in the low byte: 0xD7FBFF gives red 0xFF, green 0xFB and blue 0xD7.
QColor FtpSettings::toColor(int colorRef)
{
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

// The inverse of toColor; the colour's alpha is dropped.
int FtpSettings::toColorRef(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}
