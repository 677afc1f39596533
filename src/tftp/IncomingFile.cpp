/*
 * Owns an upload's temporary and its folder's descriptor. Rename and removal use names relative to
 * that descriptor, so both act in the same folder even if its path changes meanwhile. commit()
 * closes before it renames, and the destructor removes what was not committed.
 */
#include "IncomingFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace Tftp {

IncomingFile::IncomingFile(int folderFd, QByteArray temporaryName, QByteArray targetName, int fd)
    : m_folderFd(folderFd)
    , m_temporaryName(std::move(temporaryName))
    , m_targetName(std::move(targetName))
    , m_fd(fd)
{
}

IncomingFile::~IncomingFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed)
        ::unlinkat(m_folderFd, m_temporaryName.constData(), 0);
    ::close(m_folderFd);
}

bool IncomingFile::commit(QString &error)
{
    if (m_fd >= 0 && ::close(m_fd) != 0) {
        // A failed close may mean lost data, so nothing is renamed. The descriptor is gone even
        // so, and -1 keeps the destructor from closing it twice.
        m_fd = -1;
        error = QString("Cannot write file \"%1\": %2").arg(QString::fromUtf8(m_targetName), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_fd = -1;
    if (::renameat(m_folderFd, m_temporaryName.constData(), m_folderFd, m_targetName.constData()) != 0) {
        error = QString("Cannot replace file \"%1\": %2").arg(QString::fromUtf8(m_targetName), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_committed = true;
    return true;
}

} // namespace Tftp
