#pragma once

#include <QByteArray>
#include <QList>

// The mount table as the kernel writes it (/proc/self/mounts, fstab(5) layout): one mount a line,
// "device mount-point type options 0 0", with blanks, tabs, newlines and backslashes inside a field
// written as octal escapes ("\040"). Lines with fewer than three fields are skipped. Plain text in,
// entries out: reading the file is the caller's business.
class MountTable {
public:
    struct Entry {
        QByteArray device;
        QByteArray mountPoint;
        QByteArray type;

        bool operator==(const Entry &) const = default;
    };

    static QList<Entry> parse(const QByteArray &text);
    static QByteArray unescape(const QByteArray &field); // "\040" and the like back to their bytes
};
