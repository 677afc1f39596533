#pragma once

#include <memory>

#include <QString>

class SoundBackend;

// The alert a window sounds on an error, a cancellation or a finished action (beeps): the chosen WAV
// file when there is one, else the system beep. A file that is missing, unreadable or not RIFF/WAVE
// beeps at once; one that fails while playing beeps when the failure is reported. Never blocks.
class Alert {
public:
    explicit Alert(std::unique_ptr<SoundBackend> backend = nullptr); // nullptr: QtSoundBackend
    ~Alert();
    Alert(const Alert &) = delete;
    Alert &operator=(const Alert &) = delete;

    // FSoundFile; empty means the plain beep. The FTP window sets FtpSettings::alertSoundFile().
    void setSoundFile(const QString &path) { m_soundFile = path; }
    const QString &soundFile() const { return m_soundFile; }

    void beeps();

    // True when the file can be opened and starts with a RIFF/WAVE header.
    static bool looksLikeWave(const QString &path);

private:
    std::unique_ptr<SoundBackend> m_backend;
    QString m_soundFile;
};
