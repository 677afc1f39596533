#pragma once

#include <QString>

// The Telnet section of corvane.ini. Every key has a default; flags are stored as 0 and 1 and read
// as on only when 1; colours are Windows colour numbers (0x00BBGGRR), turned into colours by the
// windows (FtpSettings::toColor). The last four keys belong to hidden options and are kept only so
// the options dialog writes back what it read.
struct TelnetSettings {
    int telnetPort = 23;
    int terminalColor = 0;              // black
    int terminalFontColor = 16777215;   // white
    int terminalFontSize = 9;
    QString terminalFontName = "Fixedsys";
    bool clearScreen = false;
    bool localEcho = false;
    int terminalEmulation = 1;
    int cursorSymbol = 0;
    int naws = 0;
    bool blinkCursor = false;

    static TelnetSettings load(const QString &iniPath = QString()); // empty: corvane.ini
    // False when the file could not be written; `error` then says why.
    bool save(const QString &iniPath = QString(), QString *error = nullptr) const;
};
