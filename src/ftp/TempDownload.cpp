/*
 * Claims a name for a download and judges whether the finished file would be run. reserve() gets a
 * checked path from FtpLocalName, then tries to create it, moving to a numbered name on each
 * collision. runnable() looks at the suffix first, then at the leading bytes and the execute
 * permission.
 */
#include "TempDownload.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "FtpLocalName.h"
#include "RegularFile.h"
#include "SystemError.h"

namespace {

constexpr qint64 HEAD_BYTES = 4096;

// "notes.txt" -> "notes (2).txt"; a leading dot is part of the name, not an extension.
QString numbered(const QString &path, int number)
{
    const QFileInfo file(path);
    const QString name = file.fileName();
    // The last dot counts: "a.tar.gz" becomes "a.tar (2).gz".
    const qsizetype dot = name.lastIndexOf('.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    return file.path() + '/' + stem + QString(" (%1)").arg(number) + extension;
}

// 0 when made, else the errno of the attempt.
int createExclusively(const QString &path)
{
    // O_EXCL makes the test and the creation one step, so two windows cannot both get the name.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

} // namespace

Result<QString> TempDownload::reserve(const QString &tempFolder, const QByteArray &serverName)
{
    const Result<QString> first = FtpLocalName::pathIn(tempFolder, serverName);
    if (!first)
        return first;
    QString path = *first.value;
    for (int number = 2;; ++number) {
        const int error = createExclusively(path);
        if (error == 0)
            return Result<QString>::success(path);
        // The number is one ahead of the path just tried: at 1000 it was "(999)" that failed, and
        // the search ends.
        if (error != EEXIST || number > MAX_NUMBERED)
            return Result<QString>::failure(QString("Can not create the file %1: %2").arg(path, SystemError::text(error)));
        // Built from the first path, not the last one, or names would grow to "notes (2) (3).txt".
        path = numbered(*first.value, number);
    }
}

std::optional<QString> TempDownload::runnable(const QString &path)
{
    const QFileInfo file(path);
    if (file.suffix().compare("desktop", Qt::CaseInsensitive) == 0)
        return QString("a desktop launcher");
    const Result<QByteArray> head = RegularFile::read(path, HEAD_BYTES);
    if (!head)
        return QString("a file that could not be checked");
    const QByteArray &bytes = *head.value;
    if (bytes.startsWith("#!"))
        return QString("a script");
    // Searched for anywhere in the bytes read, as comments may stand before the group line.
    if (bytes.contains("[Desktop Entry]"))
        return QString("a desktop launcher");
    // The literal is split because \x would take the E as another hex digit.
    if (bytes.startsWith("\x7f" "ELF") || bytes.startsWith("MZ") || file.isExecutable())
        return QString("a program");
    return std::nullopt;
}
