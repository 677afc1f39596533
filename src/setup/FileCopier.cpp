#include "FileCopier.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace Setup::FileCopier {

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QString copy(const QString &source, const QString &destination, bool makeWritable)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QString("\"%1\" cannot be read: %2").arg(source, in.errorString());

    const QFileInfo target(destination);
    QTemporaryFile out(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
    if (!out.open())
        return QString("\"%1\" cannot be written: %2").arg(destination, out.errorString());

    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return QString("\"%1\" cannot be read: %2").arg(source, in.errorString());
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return QString("\"%1\" cannot be written: %2").arg(destination, out.errorString());
    }
    struct stat status {};
    if (::fstat(in.handle(), &status) != 0)
        return QString("\"%1\" cannot be read: %2").arg(source, systemError());
    mode_t mode = status.st_mode & 0777;
    if (makeWritable)
        mode |= S_IWUSR;
    if (!out.flush() || ::fchmod(out.handle(), mode) != 0 || ::fsync(out.handle()) != 0)
        return QString("\"%1\" cannot be written: %2").arg(destination, systemError());
    out.close();
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(destination).constData()) != 0)
        return QString("\"%1\" cannot be written: %2").arg(destination, systemError());
    out.setAutoRemove(false);
    return QString();
}

} // namespace Setup::FileCopier
