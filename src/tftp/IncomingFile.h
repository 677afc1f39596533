#pragma once

#include <QByteArray>
#include <QString>

namespace Tftp {

// A file a client is uploading: written to a temporary beside the target and renamed over it only
// when the whole file has arrived, so a failed upload leaves the old file as it was.
// Destroying it uncommitted removes the temporary.
class IncomingFile {
public:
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
