/*
 * Reads and writes the Telnet section of the settings file. load() starts from a
 * default-constructed object and hands each field's initial value to the reader as the fallback,
 * so the defaults come from the class itself. save() writes the same keys back, including those
 * the options dialog does not show. Both find the file through pathOr(), which lets a caller name
 * another one.
 */
#include "TelnetSettings.h"

#include "IniFile.h"
#include "ProgramFolder.h"

namespace {

const QString SECTION = "Telnet";

QString pathOr(const QString &iniPath)
{
    return iniPath.isEmpty() ? ProgramFolder::filePath("corvane.ini") : iniPath;
}

} // namespace

TelnetSettings TelnetSettings::load(const QString &iniPath)
{
    const IniFile ini(pathOr(iniPath));
    TelnetSettings s;
    s.telnetPort = ini.readInteger(SECTION, "TelnetPort", s.telnetPort);
    s.terminalColor = ini.readInteger(SECTION, "TerminalColor", s.terminalColor);
    s.terminalFontColor = ini.readInteger(SECTION, "TerminalFontColor", s.terminalFontColor);
    s.terminalFontSize = ini.readInteger(SECTION, "TerminalFontSize", s.terminalFontSize);
    s.terminalFontName = ini.readString(SECTION, "TerminalFontName", s.terminalFontName);
    s.clearScreen = ini.readBool(SECTION, "ClearScreen", s.clearScreen);
    s.localEcho = ini.readBool(SECTION, "LocalEcho", s.localEcho);
    s.terminalEmulation = ini.readInteger(SECTION, "TerminalEmulation", s.terminalEmulation);
    s.cursorSymbol = ini.readInteger(SECTION, "CursorSymbol", s.cursorSymbol);
    s.naws = ini.readInteger(SECTION, "NAWS", s.naws);
    s.blinkCursor = ini.readBool(SECTION, "BlinkCursor", s.blinkCursor);
    // A damaged file must not give an unusable font.
    if (s.terminalFontSize < 1 || s.terminalFontSize > 72)
        s.terminalFontSize = 9;
    return s;
}

bool TelnetSettings::save(const QString &iniPath, QString *error) const
{
    IniFile ini(pathOr(iniPath));
    // The && chain stops at the first write that fails, so the keys after it are not tried and the
    // error text fetched below follows directly on that write.
    const bool ok = ini.writeInteger(SECTION, "TerminalColor", terminalColor)
        && ini.writeInteger(SECTION, "TerminalFontColor", terminalFontColor)
        && ini.writeInteger(SECTION, "TerminalFontSize", terminalFontSize)
        && ini.writeString(SECTION, "TerminalFontName", terminalFontName)
        && ini.writeInteger(SECTION, "TelnetPort", telnetPort)
        && ini.writeBool(SECTION, "ClearScreen", clearScreen)
        && ini.writeBool(SECTION, "LocalEcho", localEcho)
        && ini.writeBool(SECTION, "BlinkCursor", blinkCursor)
        && ini.writeInteger(SECTION, "TerminalEmulation", terminalEmulation)
        && ini.writeInteger(SECTION, "CursorSymbol", cursorSymbol)
        && ini.writeInteger(SECTION, "NAWS", naws);
    // The caller may pass a null error, and after a successful save its text is left untouched.
    if (!ok && error)
        *error = ini.errorString();
    return ok;
}
