/*
 * Collects incoming data under a temporary name in the target's own folder and renames it over the
 * target on commit. Once built, the object owns the file and folder descriptors; destroying it
 * without a successful commit removes the temporary.
 */
#include "IncomingFile.h"

#include <cerrno>
#include <cstdio>

#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "SystemError.h"
#include "TextFile.h"

namespace Tftp {

// On success the folder descriptor passes to the object; on null it stays the caller's, and errno
// holds the reason.
std::unique_ptr<IncomingFile> IncomingFile::create(int folderFd, const QByteArray &name)
{
    struct stat existing {};
    // A symbolic link is looked at itself, not followed, so only a regular file's permissions are
    // carried over.
    const bool replacesFile =
        ::fstatat(folderFd, name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(existing.st_mode);
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Cutting the name to 200 bytes keeps the whole at 215 at most (1 + 200 + 1 + 8 hex digits
        // + 5), below the usual limit of 255.
        const QByteArray temporary = '.' + name.left(200) + '.' + QByteArray::number(random(), 16) + ".part";
        // O_EXCL makes a taken name fail with EEXIST instead of opening somebody else's file.
        const int fd = ::openat(folderFd, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (replacesFile)
                ::fchmod(fd, existing.st_mode & 07777);
            return std::make_unique<IncomingFile>(folderFd, temporary, name, fd);
        }
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr; // errno stays EEXIST: every name tried was taken
}

std::unique_ptr<IncomingFile> IncomingFile::createFor(const QString &path, QString &error)
{
    const Result<QString> target = TextFile::writeTarget(path);
    if (!target) {
        error = target.error;
        return nullptr;
    }
    const QFileInfo info(*target.value);
    // O_PATH suffices, as the descriptor only anchors the *at calls.
    const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    std::unique_ptr<IncomingFile> incoming = folder < 0 ? nullptr : create(folder, QFile::encodeName(info.fileName()));
    if (!incoming) {
        // The text is built before close(), which could change errno.
        error = QString("Cannot create file \"%1\": %2").arg(path, SystemError::text(errno));
        if (folder >= 0)
            ::close(folder);
    }
    return incoming;
}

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
    // Some file systems report a failed write only at close. The descriptor is forgotten either
    // way, so the destructor does not close it twice.
    if (m_fd >= 0 && ::close(m_fd) != 0) {
        m_fd = -1;
        error = QString("Cannot write file \"%1\": %2").arg(QString::fromUtf8(m_targetName), SystemError::text(errno));
        return false;
    }
    m_fd = -1;
    // Both names lie in one folder, so the rename replaces the target in a single step.
    if (::renameat(m_folderFd, m_temporaryName.constData(), m_folderFd, m_targetName.constData()) != 0) {
        error = QString("Cannot replace file \"%1\": %2").arg(QString::fromUtf8(m_targetName), SystemError::text(errno));
        return false;
    }
    m_committed = true;
    return true;
}

} // namespace Tftp
