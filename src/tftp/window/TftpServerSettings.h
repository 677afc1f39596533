#pragma once

#include <QString>

// The TFTP server window's settings: section "TFTPServer" of "TFTP.ini" in the program folder (the
// TFTP client keeps its own section in the same file). Each call opens the file anew, so a port stored
// by one window is what the next window reads. Values a damaged file holds fall back to the defaults.
class TftpServerSettings {
public:
    static constexpr int DEFAULT_PORT = 69;
    static constexpr int DEFAULT_BUFFER_SIZE = 8192;
    // A request datagram is at most 512 bytes of name, mode and options plus its opcode (RFC 1350,
    // RFC 2347); a smaller buffer would cut every request short, a larger one than a datagram is useless.
    static constexpr int MIN_BUFFER_SIZE = 516;
    static constexpr int MAX_BUFFER_SIZE = 65536;

    static QString path(); // ProgramFolder::filePath("TFTP.ini")

    int port() const;       // 1..65535, else 69
    int bufferSize() const; // MIN..MAX_BUFFER_SIZE, else 8192
    // Stores Port; false with errorString() when the file could not be written.
    bool setPort(int port);
    QString errorString() const { return m_error; }

    // The folder a new server window serves, ending with "/": "tftp" beneath the suite's folder in the
    // user's data folder ($XDG_DATA_HOME/corvane-ftp-suite), created empty when missing.
    static QString defaultBaseFolder();
    // The folder text with a final "/" (an empty text stays empty).
    static QString withSeparator(const QString &folder);

private:
    QString m_error;
};
