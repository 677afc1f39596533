/*
 * Turns a client's file name into an open file beneath one base folder, in two stages.
 * relativePath() first refuses or normalises the name as text alone; openForReading() and
 * createIncoming() then take its result, open the base folder afresh and let the kernel resolve
 * the rest from that descriptor. The object holds just the base path and whether it was absolute,
 * both set in the constructor. Failures leave as exceptions, with the descriptors opened on the
 * way closed first.
 */
#include "ServedFolder.h"

#include <cctype>
#include <cerrno>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>

#include "IdTrivialFTPBase.h"
#include "IncomingFile.h"
#include "SystemError.h"

namespace Tftp {

namespace {

int openBeneath(int folder, const char *path, std::uint64_t flags, std::uint64_t mode = 0)
{
    // Zeroed first, because the kernel rejects a request with unknown bits set. It also rejects a
    // mode without a creating flag, hence the default of 0.
    open_how how {};
    how.flags = flags | O_CLOEXEC;
    how.mode = mode;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    return int(::syscall(SYS_openat2, folder, path, &how, sizeof how));
}

// A link or a ".." that would lead out of the folder.
bool escaped(int error)
{
    // EXDEV reports a path that left the folder, ELOOP a refused magic link or too many symbolic
    // links; both are answered as access denied.
    return error == EXDEV || error == ELOOP;
}

// Never returns, so a caller closes its descriptors before calling it.
[[noreturn]] void refuse(const QString &shownName)
{
    throw EIdTFTPAccessViolation(accessDeniedText(shownName));
}

} // namespace

ServedFolder::ServedFolder(const QString &base)
{
    QByteArray path = QFile::encodeName(base);
    path.replace('\\', '/');
    m_valid = path.startsWith('/');
    // "/srv/tftp/" becomes "/srv/tftp" and "/" becomes empty, so adding '/' and a relative path
    // gives one separator in both cases.
    while (path.endsWith('/'))
        path.chop(1);
    m_base = path;
}

std::optional<QByteArray> ServedFolder::relativePath(const QByteArray &requestName)
{
    QByteArray name = requestName;
    name.replace('\\', '/');
    if (name.isEmpty() || name.startsWith('/'))
        return std::nullopt;
    QByteArrayList parts;
    for (const QByteArray &part : name.split('/')) {
        // An empty part comes from a doubled or trailing separator: "docs//a.txt" and "docs/" are
        // refused, while ".\docs\a.txt" becomes "docs/a.txt".
        if (part.isEmpty() || part == "..")
            return std::nullopt;
        if (part != ".")
            parts.append(part);
    }
    if (parts.isEmpty())
        return std::nullopt;
    // A drive part, "c:file" or "c:\file", names another root; looked for once the "." parts are
    // gone, so ".\c:\x" cannot slip one through.
    const QByteArray &first = parts.first();
    if (first.size() >= 2 && first[1] == ':' && std::isalpha(static_cast<unsigned char>(first[0])))
        return std::nullopt;
    return parts.join('/');
}

bool ServedFolder::resolveBeneathAvailable()
{
    const int fd = openBeneath(AT_FDCWD, ".", O_PATH);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // Any other error still proves that the kernel knows the call.
    return errno != ENOSYS;
}

QString ServedFolder::resolveBeneathMissingText()
{
    return QStringLiteral("This system's kernel cannot open files safely beneath the base folder "
                          "(the openat2 call of Linux 5.6 or later is needed), so the TFTP server cannot run.");
}

QString ServedFolder::fullPath(const QByteArray &relative) const
{
    return QFile::decodeName(m_base + '/' + relative);
}

std::optional<QByteArray> ServedFolder::relativeOf(const QString &fullPath) const
{
    const QByteArray path = QFile::encodeName(fullPath);
    // The added '/' keeps a sibling out: with the base "/srv/tftp", "/srv/tftp2/a" does not match.
    // What follows the base goes through relativePath(), so a ".." in it is refused as well.
    if (!path.startsWith(m_base + '/'))
        return std::nullopt;
    return relativePath(path.mid(m_base.size() + 1));
}

int ServedFolder::openBase(const QString &shownName, bool forWriting) const
{
    // A base that was not absolute is never opened and fails like a missing folder. O_PATH gives a
    // descriptor that serves only as a starting point for the lookups.
    const int folder = m_valid ? ::open(m_base.isEmpty() ? "/" : m_base.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
    if (folder >= 0)
        return folder;
    // Named to the client by its request only: where the server keeps its files is not its business.
    const QString reason = QStringLiteral("the server's folder is not available");
    if (forWriting)
        throw EIdTFTPAccessViolation(QString("Cannot create file \"%1\": %2").arg(shownName, reason));
    throw EIdTFTPFileNotFound(QString("Cannot open file \"%1\": %2").arg(shownName, reason));
}

int ServedFolder::openForReading(const QByteArray &relative, const QString &shownName) const
{
    const int folder = openBase(shownName, false);
    // Non-blocking, so that opening a FIFO cannot hang; it is refused below anyway.
    const int fd = openBeneath(folder, relative.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    // Saved before the close, which may change errno.
    const int error = errno;
    ::close(folder);
    if (fd < 0) {
        if (error == ENOSYS)
            throw EIdTFTPException(resolveBeneathMissingText());
        if (escaped(error))
            refuse(shownName);
        throw EIdTFTPFileNotFound(QString("Cannot open file \"%1\": %2").arg(shownName, SystemError::text(error)));
    }
    struct stat status {};
    // Checked on the open descriptor rather than the path, so the file examined is the one served
    // even if the name is replaced meanwhile. Directories, which also open read-only, are refused
    // here.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        refuse(shownName);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::unique_ptr<IncomingFile> ServedFolder::createIncoming(const QByteArray &relative, const QString &shownName) const
{
    const int base = openBase(shownName, true);
    // "docs/a.txt" splits into "docs" and "a.txt"; "a.txt" has no slash, so its parent is "." and
    // the name is the whole text.
    const int slash = relative.lastIndexOf('/');
    const QByteArray parent = slash < 0 ? QByteArray(".") : relative.left(slash);
    const QByteArray name = relative.mid(slash + 1);
    // The parent must already exist, as no folder is created. Links within it are resolved under
    // the same rule, and the name left over is a single part looked up from this descriptor.
    const int folder = openBeneath(base, parent.constData(), O_PATH | O_DIRECTORY);
    const int error = errno;
    ::close(base);
    if (folder < 0) {
        if (error == ENOSYS)
            throw EIdTFTPException(resolveBeneathMissingText());
        if (escaped(error))
            refuse(shownName);
        throw EIdTFTPAccessViolation(QString("Cannot create file \"%1\": %2").arg(shownName, SystemError::text(error)));
    }
    // Only a regular file (or a link, which the rename replaces, not follows) may be replaced.
    struct stat existing {};
    const bool exists = ::fstatat(folder, name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
        ::close(folder);
        refuse(shownName);
    }
    std::unique_ptr<IncomingFile> incoming = IncomingFile::create(folder, name);
    if (incoming)
        return incoming;
    // The folder is still ours to close when no temporary was made; errno is read for the text
    // before that.
    const QString text = errno == EEXIST ? QString("Cannot create file \"%1\": no free temporary name").arg(shownName)
                                         : QString("Cannot create file \"%1\": %2").arg(shownName, SystemError::text(errno));
    ::close(folder);
    throw EIdTFTPAccessViolation(text);
}

} // namespace Tftp
