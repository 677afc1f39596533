/*
 * Lists, copies, renames and deletes local files through Linux system calls, in most places acting
 * on a link itself rather than on its target. A copy is first written under a temporary name in
 * the target's folder, and commit() then gives it the target's name, so a half-written file never
 * stands there. removeTree() works depth first on what list() returns. Mind the results: copy()
 * returns an empty text on success and a reason on failure, while createTemporary() returns an
 * empty text on failure.
 */
#include "LocalFiles.h"

#include <cerrno>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "FileDescriptor.h"

namespace {

QByteArray bytes(const QString &path)
{
    return QFile::encodeName(path);
}

// With a slash at its end, a path to a link is resolved to the folder behind it, and lstat() or
// O_NOFOLLOW would no longer see the link. "/" itself stays as it is.
QString withoutSlash(const QString &path)
{
    return path.size() > 1 && path.endsWith('/') ? path.chopped(1) : path;
}

// Copies from the current positions to the end of `from`. False means an error or a cancel alike;
// `cancelled` may be empty and is asked before each block.
bool copyBytes(int from, int to, const std::function<bool()> &cancelled)
{
    constexpr size_t BLOCK = 8 * 1024 * 1024;
    for (;;) {
        if (cancelled && cancelled())
            return false;
        // With null offsets both descriptors' own positions move on, so the plain loop below can
        // take over at the byte where this one stopped.
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, BLOCK, 0);
        if (copied == 0)
            return true;
        if (copied > 0)
            continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return false;
        break; // a file system that cannot: plain reads and writes
    }
    // One buffer per thread: copies running in parallel do not share it, and it takes no stack.
    static thread_local char buffer[256 * 1024];
    for (;;) {
        if (cancelled && cancelled())
            return false;
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        // write() may take less than it was given: of 262144 bytes with 100000 written, the next
        // round sends the other 162144.
        for (ssize_t put = 0; put < got;) {
            const ssize_t wrote = ::write(to, buffer + put, size_t(got - put));
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                return false;
            put += wrote;
        }
    }
}

// A temporary file in the target's folder, renamed over the target once the copy is whole.
QString temporaryBeside(const QString &target)
{
    return LocalFiles::createTemporary(target.left(target.lastIndexOf('/') + 1), ".corvane-", ".part");
}

QString copyLink(const QString &source, const QString &target, bool replace)
{
    char buffer[4096];
    // readlink() adds no terminating zero, so one byte is held back for it.
    const ssize_t length = ::readlink(bytes(source).constData(), buffer, sizeof buffer - 1);
    if (length < 0)
        return "cannot read the link";
    buffer[length] = '\0';
    const QString temporary = temporaryBeside(target);
    if (temporary.isEmpty())
        return "cannot create a temporary file beside the target";
    ::unlink(bytes(temporary).constData()); // the name is ours: only the link takes it
    if (::symlink(buffer, bytes(temporary).constData()) != 0)
        return "cannot create the link";
    return LocalFiles::commit(temporary, target, replace) ? QString() : "cannot put the copy in place";
}

} // namespace

std::optional<QList<LocalFiles::Entry>> LocalFiles::list(const QString &folder, bool followLink)
{
    // Without followLink, a link in the folder's place makes open() fail, so the result is nullopt
    // and not the list of its target.
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    const FileDescriptor handle(::open(bytes(withoutSlash(folder)).constData(), flags));
    if (handle.fd() < 0)
        return std::nullopt;
    // The DIR owns the duplicate and closedir() closes it; the first descriptor stays usable for
    // fstatat().
    DIR *dir = ::fdopendir(::dup(handle.fd()));
    if (!dir)
        return std::nullopt;
    QList<Entry> entries;
    // readdir() returns null both at the end and on an error. Only errno tells them apart, so it
    // is cleared here and after each entry.
    errno = 0;
    bool failed = false;
    while (const dirent *item = ::readdir(dir)) {
        const QByteArray name(item->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        // An entry that cannot be examined fails the whole list, so a caller never takes a partial
        // list for a full one.
        if (::fstatat(handle.fd(), item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            failed = true;
            break;
        }
        // readOnly looks at the owner's write bit alone: 0444 is read-only, 0644 is not. FIFOs,
        // sockets and devices stay Other.
        Entry entry {QFile::decodeName(name), Entry::Kind::Other, !(info.st_mode & S_IWUSR)};
        if (S_ISDIR(info.st_mode))
            entry.kind = Entry::Kind::Folder;
        else if (S_ISREG(info.st_mode))
            entry.kind = Entry::Kind::File;
        else if (S_ISLNK(info.st_mode))
            entry.kind = Entry::Kind::Link;
        entries << entry;
        errno = 0;
    }
    // Read before closedir(), which may change errno.
    failed = failed || errno != 0;
    ::closedir(dir);
    if (failed)
        return std::nullopt;
    return entries;
}

bool LocalFiles::sameFile(const QString &a, const QString &b)
{
    // stat() follows links, so a link and its target count as the same file, as do two hard links.
    struct stat first {}, second {};
    return ::stat(bytes(a).constData(), &first) == 0 && ::stat(bytes(b).constData(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool LocalFiles::exists(const QString &path)
{
    // lstat() also finds a link whose target is gone.
    struct stat info {};
    return ::lstat(bytes(withoutSlash(path)).constData(), &info) == 0;
}

QString LocalFiles::createTemporary(const QString &folder, const QString &prefix, const QString &suffix)
{
    const QString base = folder.endsWith('/') ? folder : folder + '/';
    QByteArray pattern = bytes(base + prefix) + "XXXXXX" + bytes(suffix);
    // The six X are replaced inside `pattern`, which then holds the real name; the suffix length
    // (5 for ".part") tells where they end. The empty file stays on disk for the caller to commit
    // or remove.
    const int fd = ::mkostemps(pattern.data(), int(bytes(suffix).size()), O_CLOEXEC);
    if (fd < 0)
        return QString();
    ::close(fd);
    return QFile::decodeName(pattern);
}

// Takes over the temporary: its name is removed on failure too, so a caller has nothing to clean
// up. Without `replace`, an existing target makes it fail.
bool LocalFiles::commit(const QString &temporary, const QString &target, bool replace)
{
    const QByteArray from = bytes(temporary);
    const QByteArray to = bytes(target);
    bool done = false;
    if (replace) {
        done = ::rename(from.constData(), to.constData()) == 0;
    } else {
        done = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0;
        if (!done && errno == EINVAL) // a file system without it: a hard link never replaces either
            done = ::link(from.constData(), to.constData()) == 0;
    }
    ::unlink(from.constData()); // gone already after a rename
    return done;
}

QString LocalFiles::copy(const QString &source, const QString &target, bool replace,
                         const std::function<bool()> &cancelled)
{
    // Links are sorted out first, because the open below refuses them with O_NOFOLLOW.
    struct stat own {};
    if (::lstat(bytes(source).constData(), &own) != 0)
        return "it no longer exists";
    if (S_ISLNK(own.st_mode))
        return copyLink(source, target, replace);
    // O_NONBLOCK: a FIFO put in the file's place does not hold the copy; it is refused below.
    const FileDescriptor from(::open(bytes(source).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // The type is checked on the opened file, not on the path, which may name something else by
    // now.
    struct stat info {};
    if (from.fd() < 0 || ::fstat(from.fd(), &info) != 0)
        return "it cannot be read";
    if (!S_ISREG(info.st_mode))
        return "it is no regular file";
    const QString temporary = temporaryBeside(target);
    if (temporary.isEmpty())
        return "cannot create a temporary file beside the target";
    bool copied = false;
    {
        // No O_CREAT: createTemporary() has already made the file.
        const FileDescriptor to(::open(bytes(temporary).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC));
        copied = to.fd() >= 0 && copyBytes(from.fd(), to.fd(), cancelled);
        ::fchmod(to.fd(), info.st_mode & 07777);
    }
    if (!copied) {
        ::unlink(bytes(temporary).constData());
        // copyBytes() does not say why it stopped, so the cancel is asked for again.
        return cancelled && cancelled() ? "cancelled" : "writing the copy failed";
    }
    return commit(temporary, target, replace) ? QString() : "cannot put the copy in place";
}

bool LocalFiles::renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray a = bytes(withoutSlash(from));
    const QByteArray b = bytes(withoutSlash(to));
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL means the file system lacks RENAME_NOREPLACE; any other error, such as a target that
    // exists, is final.
    if (errno != EINVAL)
        return false;
    return !exists(to) && ::rename(a.constData(), b.constData()) == 0;
}

bool LocalFiles::isMountRoot(const QString &folder)
{
    const QByteArray path = bytes(withoutSlash(folder));
    struct statx info {};
    // The mask says whether the kernel reports this attribute at all; if not, the folder is
    // compared with its parent.
    if (::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, STATX_INO, &info) == 0
        && (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
        return (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    struct stat self {}, parent {};
    if (::stat(path.constData(), &self) != 0 || ::stat((path + "/..").constData(), &parent) != 0)
        return true; // cannot tell: treat it as one
    // Another device means a mount; the same inode as the parent means "/", whose ".." is itself.
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

// True only when the folder and all it held are gone. `kept` must be callable; it hears of mounts
// and read-only items left on purpose, not of failed deletions.
bool LocalFiles::removeTree(const QString &folder, const std::function<void(const QString &path)> &kept)
{
    const QString base = folder.endsWith('/') ? folder : folder + '/';
    struct stat own {};
    if (::lstat(bytes(withoutSlash(base)).constData(), &own) == 0 && S_ISLNK(own.st_mode))
        return ::unlink(bytes(withoutSlash(base)).constData()) == 0; // the link, never its target
    const std::optional<QList<Entry>> entries = list(base, false);
    if (!entries)
        return false;
    bool all = true;
    for (const Entry &entry : *entries) {
        const QString path = base + entry.name;
        if (entry.kind == Entry::Kind::Folder && isMountRoot(path)) {
            kept(path); // another file system mounted here is not entered
            all = false;
        } else if (entry.kind == Entry::Kind::Folder) {
            // The call stands before `&& all`, so the remaining folders are still cleared after an
            // earlier failure.
            all = removeTree(path + '/', kept) && all;
        } else if (entry.readOnly && entry.kind != Entry::Kind::Link) {
            kept(path);
            all = false;
        } else {
            all = ::unlink(bytes(path).constData()) == 0 && all;
        }
    }
    // rmdir() refuses a folder that still holds something: with a (0644) and b (0444) inside, a is
    // deleted, b is reported, and the folder stays.
    return ::rmdir(bytes(withoutSlash(base)).constData()) == 0 && all;
}
