#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

#include "FtpPlace.h"

// The clipboard file "copy.dat" that Copy and Cut write and Paste reads, shared by every FTP window
// of the process: "COPY" or "CUT", then three lines per entry (control socket, "-1" for a local
// entry; the server's dotted address, empty for a local one; the full path, a folder's ending with
// "/"), each line ended by CR LF.
//
// Reading accepts LF alone; only whole three-line entries count, and only the exact mode "CUT" makes
// a Paste delete its sources. A name holding CR or LF never enters the file (it would shift every
// entry after it). The file is written 0600 through a temporary file and a rename.
class FtpClipboard {
public:
    bool cut = false;
    QList<FtpPlace> entries;

    QByteArray encode() const;
    static FtpClipboard decode(const QByteArray &bytes);

    // The entry can be written: a path, and no CR, LF or NUL in it or in the address.
    static bool acceptable(const FtpPlace &entry);

    static QString defaultPath(); // the program folder's "copy.dat"
    // False when the file cannot be written ("Error creating temp file. " is the window's message).
    bool write(const QString &path) const;
    // Nothing when the file is missing or cannot be read; `lines` gets its line count.
    static std::optional<FtpClipboard> read(const QString &path, int *lines = nullptr);

    // The entry's connection is still the one recorded: the socket is open and its peer is the
    // recorded address. A socket number may belong to another connection by the time of Paste.
    static bool stillConnected(const FtpPlace &entry);
};
