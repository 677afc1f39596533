#include "RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "SystemError.h"

namespace RegularFile {

namespace {

Result<QByteArray> failure(const QString &path, const QString &reason)
{
    return Result<QByteArray>::failure(QString("Cannot read the file \"%1\": %2").arg(path, reason));
}

} // namespace

Result<QByteArray> read(const QString &path, qint64 maxBytes)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return failure(path, SystemError::text(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return failure(path, SystemError::text(error));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return failure(path, "it is not a regular file");
    }
    QByteArray bytes;
    char buffer[64 * 1024];
    while (maxBytes < 0 || bytes.size() < maxBytes) {
        const qint64 wanted = maxBytes < 0 ? qint64(sizeof buffer) : qMin<qint64>(sizeof buffer, maxBytes - bytes.size());
        const ssize_t n = ::read(fd, buffer, size_t(wanted));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return failure(path, SystemError::text(error));
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return Result<QByteArray>::success(bytes);
}

} // namespace RegularFile
