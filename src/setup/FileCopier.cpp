#include "FileCopier.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "FileDescriptor.h"
#include "SystemError.h"

namespace Setup::FileCopier {

namespace {

// One write may take only part of the data: of 65536 bytes it may take 40000, and the loop goes on
// with the other 25536.
bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so one is supplied for the caller's message.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

QString copyBytes(int in, int out, const QString &source, const QString &destination)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return QString("\"%1\" cannot be read: %2").arg(source, SystemError::text(errno));
        if (n == 0)
            return QString();
        if (!writeAll(out, buffer, n))
            return QString("\"%1\" cannot be written: %2").arg(destination, SystemError::text(errno));
    }
}

} // namespace

QString copy(const QString &source, const QString &destination, bool makeWritable)
{
    const FileDescriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (in.fd() < 0 || ::fstat(in.fd(), &status) != 0)
        return QString("\"%1\" cannot be read: %2").arg(source, SystemError::text(errno));

    const QFileInfo target(destination);
    QByteArray temporary = QFile::encodeName(target.absolutePath() + "/." + target.fileName()) + ".XXXXXX";
    const FileDescriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (out.fd() < 0)
        return QString("\"%1\" cannot be written: %2").arg(destination, SystemError::text(errno));

    QString error = copyBytes(in.fd(), out.fd(), source, destination);
    mode_t mode = status.st_mode & 0777;
    if (makeWritable)
        mode |= S_IWUSR;
    if (error.isEmpty() && (::fchmod(out.fd(), mode) != 0 || ::fsync(out.fd()) != 0
                            || std::rename(temporary.constData(), QFile::encodeName(destination).constData()) != 0))
        error = QString("\"%1\" cannot be written: %2").arg(destination, SystemError::text(errno));
    if (!error.isEmpty())
        ::unlink(temporary.constData());
    return error;
}

} // namespace Setup::FileCopier
