#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

namespace Tftp {

// A file being received (a client's upload to the server, a download to this machine): written to
// a temporary beside the target and renamed over it only when the whole file has arrived, so a
// failed transfer leaves the old file as it was. Destroying it uncommitted removes the temporary.
class IncomingFile {
public:
    // The temporary for `name` in the open folder, with the mode of the regular file it will replace.
    // It owns folderFd from then on; null, with errno set, when no temporary could be made.
    static std::unique_ptr<IncomingFile> create(int folderFd, const QByteArray &name);
    // The same for a local path, written through a symbolic link to its target; null with error set
    // (naming `path`) when it cannot be made.
    static std::unique_ptr<IncomingFile> createFor(const QString &path, QString &error);

    IncomingFile(int folderFd, QByteArray temporaryName, QByteArray targetName, int fd);
    ~IncomingFile();
    IncomingFile(const IncomingFile &) = delete;
    IncomingFile &operator=(const IncomingFile &) = delete;

    int descriptor() const { return m_fd; } // the temporary, open for writing
    const QByteArray &temporaryName() const { return m_temporaryName; }
    // Closes the temporary and renames it over the target. The caller flushes what it buffered first.
    bool commit(QString &error);

private:
    int m_folderFd;
    QByteArray m_temporaryName;
    QByteArray m_targetName;
    int m_fd;
    bool m_committed = false;
};

} // namespace Tftp
