#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>

namespace Tftp {

class IncomingFile;

// The server's base folder and the only way a request name becomes a file. A name is taken relative
// to the folder ("\" and "/" both separate parts); an absolute name, a drive part or a ".." part is
// refused. Files are then opened with the kernel's resolve-beneath rule (openat2, Linux 5.6), so no
// symbolic link can lead out either, and only regular files are served (a FIFO would block a
// transfer for ever). Failures are thrown as the TFTP exception the client should be told.
class ServedFolder {
public:
    explicit ServedFolder(const QString &base);

    // The request name as a path beneath the folder ("docs/a.txt"), or nothing when it may not be.
    static std::optional<QByteArray> relativePath(const QByteArray &requestName);
    // Whether this kernel has openat2; without it the server refuses to start.
    static bool resolveBeneathAvailable();
    static QString resolveBeneathMissingText();

    QString fullPath(const QByteArray &relative) const; // what the events and logs show
    // The inverse, for a name an event handler changed; nothing when it lies elsewhere.
    std::optional<QByteArray> relativeOf(const QString &fullPath) const;

    // `shownName` is the only name the failures thrown mention (the client's request, never a path).
    // A read-only descriptor of the regular file (the caller closes it).
    int openForReading(const QByteArray &relative, const QString &shownName) const;
    // A temporary beside the target, to be renamed over it when the upload is complete.
    std::unique_ptr<IncomingFile> createIncoming(const QByteArray &relative, const QString &shownName) const;

private:
    int openBase(const QString &shownName, bool forWriting) const;

    QByteArray m_base; // without a final separator; empty for "/"
    bool m_valid = false;
};

} // namespace Tftp
