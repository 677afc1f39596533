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
    if (stored < 1)
        return FtpSettings::DEFAULT_PACKET_LENGTH;
    return qMin(stored, FtpSettings::MAX_PACKET_LENGTH);
}

} // namespace

FtpSettings FtpSettings::load()
{
    return load(IniFile(SettingsFile::path()));
}

FtpSettings FtpSettings::load(const IniFile &ini)
{
    FtpSettings s;
    s.infoBoxFont = ini.readInteger(COLORS, "InfoBoxFont", s.infoBoxFont);
    s.infoBox = ini.readInteger(COLORS, "InfoBox", s.infoBox);
    s.fileGauge = ini.readInteger(COLORS, "FileGauge", s.fileGauge);
    s.totalGauge = ini.readInteger(COLORS, "TotalGauge", s.totalGauge);
    s.listFont = ini.readInteger(COLORS, "ListFont", s.listFont);
    s.actionSound = ini.readBool(SOUND, "ActionSound", s.actionSound);
    s.soundFile = ini.readString(SOUND, "SoundFile", s.soundFile);
    s.maxInfoBox = ini.readInteger(MISC, "MaxInfoBox", s.maxInfoBox);
    s.email = ini.readString(FTP, "Email", s.email);
    s.packetLength = usablePacketLength(ini.readInteger(FTP, "PacketLength", s.packetLength));
    s.noopInterval = ini.readInteger(FTP, "NOOPInterval", s.noopInterval);
    s.showWelcome = ini.readBool(FTP, "ShowWelcome", s.showWelcome);
    s.cxRT = ini.readInteger(FTP, "CxRT", s.cxRT);
    s.txRT = ini.readInteger(FTP, "TxRT", s.txRT);
    s.rxRT = ini.readInteger(FTP, "RxRT", s.rxRT);
    s.cxTOut = ini.readInteger(FTP, "CxTOut", s.cxTOut);
    s.txTOut = ini.readInteger(FTP, "TxTOut", s.txTOut);
    s.rxTOut = ini.readInteger(FTP, "RxTOut", s.rxTOut);
    return s;
}

bool FtpSettings::save(QString *error) const
{
    IniFile ini(SettingsFile::path());
    return save(ini, error);
}

bool FtpSettings::save(IniFile &ini, QString *error) const
{
    // Same order as the options dialog has always written them.
    const bool ok = ini.writeInteger(COLORS, "InfoBox", infoBox)
        && ini.writeInteger(COLORS, "FileGauge", fileGauge)
        && ini.writeInteger(COLORS, "ListFont", listFont)
        && ini.writeInteger(COLORS, "InfoBoxFont", infoBoxFont)
        && ini.writeInteger(COLORS, "TotalGauge", totalGauge)
        && ini.writeBool(SOUND, "ActionSound", actionSound && !soundFile.isEmpty())
        && ini.writeString(SOUND, "SoundFile", soundFile)
        && ini.writeString(FTP, "Email", email)
        && ini.writeBool(FTP, "ShowWelcome", showWelcome)
        && ini.writeInteger(FTP, "CxRT", cxRT)
        && ini.writeInteger(FTP, "TxRT", txRT)
        && ini.writeInteger(FTP, "RxRT", rxRT)
        && ini.writeInteger(FTP, "CxTOut", cxTOut)
        && ini.writeInteger(FTP, "TxTOut", txTOut)
        && ini.writeInteger(FTP, "RxTOut", rxTOut)
        && ini.writeInteger(FTP, "PacketLength", packetLength)
        && ini.writeInteger(FTP, "NOOPInterval", noopInterval)
        && ini.writeInteger(MISC, "MaxInfoBox", maxInfoBox);
    if (!ok && error)
        *error = ini.errorString();
    return ok;
}

int FtpSettings::secondsToMs(int seconds)
{
    if (seconds <= 0)
        return 0;
    return int(qMin<qint64>(qint64(seconds) * 1000, INT_MAX));
}

QColor FtpSettings::toColor(int colorRef)
{
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

int FtpSettings::toColorRef(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}
