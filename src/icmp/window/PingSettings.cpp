/*
 * Reads and writes the six ping values as one struct, so a caller loads a copy, changes it and
 * saves it back whole.
 */
#include "PingSettings.h"

#include "IniFile.h"
#include "SettingsFile.h"

namespace {
const QString SECTION = QStringLiteral("Ping");
}

PingSettings PingSettings::load(const QString &iniPath)
{
    const IniFile ini(iniPath.isEmpty() ? SettingsFile::path() : iniPath);
    PingSettings s;
    s.ttl = ini.readInteger(SECTION, QStringLiteral("TTL"), 255);
    s.timeoutMs = ini.readInteger(SECTION, QStringLiteral("Timeout"), 5000);
    // A stored 0 or -20 becomes 5000, while 1 stays 1. The TTL gets no such check here, so
    // limiting its range is left to the caller.
    if (s.timeoutMs < 1)
        s.timeoutMs = 5000; // 0 would call every answer lost

    s.doOnly = ini.readBool(SECTION, QStringLiteral("DoOnly"), false);
    s.doLast = ini.readBool(SECTION, QStringLiteral("DoLast"), false);
    s.only = ini.readInteger(SECTION, QStringLiteral("Only"), 5);
    s.last = ini.readInteger(SECTION, QStringLiteral("Last"), 5);
    return s;
}

bool PingSettings::save(const QString &iniPath) const
{
    IniFile ini(iniPath.isEmpty() ? SettingsFile::path() : iniPath);
    // The && chain stops at the first failed write: if DoOnly fails, TTL and Timeout have already
    // been handed to ini and the last three are not tried.
    return ini.writeInteger(SECTION, QStringLiteral("TTL"), ttl)
        && ini.writeInteger(SECTION, QStringLiteral("Timeout"), timeoutMs)
        && ini.writeBool(SECTION, QStringLiteral("DoOnly"), doOnly)
        && ini.writeInteger(SECTION, QStringLiteral("Only"), only)
        && ini.writeBool(SECTION, QStringLiteral("DoLast"), doLast)
        && ini.writeInteger(SECTION, QStringLiteral("Last"), last);
}
