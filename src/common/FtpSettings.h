#pragma once

#include <QColor>
#include <QString>

class IniFile;

// The FTP client's settings: sections FTP, Colors, Sound and Misc of corvane.ini. A window takes a copy
// when it opens and again after its options dialog closes (load()); the options dialog writes it back
// (save()). Values are kept as stored; the accessors below say how the odd ones are meant.
struct FtpSettings {
    // Colors: Windows colour references, 0x00BBGGRR.
    int infoBoxFont = 0x800000;
    int infoBox = 0xD7FBFF;
    int fileGauge = 0x800000;
    int totalGauge = 0xFF0000;
    int listFont = 0x800000;

    // Sound
    bool actionSound = false;
    QString soundFile;

    // Misc
    int maxInfoBox = 0; // lines kept in the log; 0 or less keeps all

    // FTP
    QString email;
    int packetLength = DEFAULT_PACKET_LENGTH; // 1..32768 after load()
    int noopInterval = 180;                   // seconds; 0 or less: no keep-alive
    bool showWelcome = true;
    int cxRT = 3; // connection tries; 0 or less: unlimited
    int txRT = 3;
    int rxRT = 3;
    int cxTOut = 120; // seconds; 0 or less: no time-out
    int txTOut = 120;
    int rxTOut = 120;

    static constexpr int DEFAULT_PACKET_LENGTH = 4096;
    static constexpr int MAX_PACKET_LENGTH = 32768;

    // Reads every key with its default; a missing file gives all defaults.
    static FtpSettings load();
    static FtpSettings load(const IniFile &ini);

    // Writes every key. ActionSound is stored as 1 only when a sound file is named too.
    // False when the file could not be written; *error (if given) then says why.
    bool save(QString *error = nullptr) const;
    bool save(IniFile &ini, QString *error = nullptr) const;

    // The WAV file the alert plays: empty (the plain beep) unless the sound is on.
    QString alertSoundFile() const { return actionSound ? soundFile : QString(); }

    // Milliseconds for a timer or wait from a setting in seconds; 0 means off.
    static int secondsToMs(int seconds);

    bool operator==(const FtpSettings &other) const;
    bool operator!=(const FtpSettings &other) const { return !(*this == other); }

    static QColor toColor(int colorRef);
    static int toColorRef(const QColor &color);
};
