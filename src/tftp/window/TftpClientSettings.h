#pragma once

#include <QString>

// The TFTP client window's settings: section "TFTPClient" of "TFTP.ini" in the program folder (the
// server window keeps its own section in the same file). Each call opens the file anew. A value the
// file holds outside its range (a damaged file) reads as the default; a requested block of 1 to 7
// bytes reads as 8, the least RFC 2348 allows.
class TftpClientSettings {
public:
    enum class Key { Port, BufferSize, TimeOut, RequestedBlock, FileType };

    // What the window's control offers; of these, a value of 0 or less is never stored or applied
    // (FileType aside, whose 0 is "Octet").
    struct Range {
        int minimum;
        int maximum;
        int fallback; // the default
    };
    static Range range(Key key);
    static QString keyName(Key key); // "Port", "BufferSize", "TimeOut", "RequestedBlock", "FileType"
    static QString path();            // ProgramFolder::filePath("TFTP.ini")

    // 1 to 7 become 8; everything else stays.
    static int raisedBlockSize(int bytes);

    int value(Key key) const;
    // False with errorString() when the file could not be written.
    bool store(Key key, int value);
    QString errorString() const { return m_error; }

private:
    QString m_error;
};
