#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QString>

// The local side of the copy, move and delete routines, in plain system calls that may block (run
// them off the user-interface thread). Nothing here follows a symbolic link it was not asked to:
// a link is copied, listed and removed as itself.
namespace LocalFiles {

struct Entry {
    enum class Kind { Folder, File, Link, Other }; // Other: a FIFO, socket or device
    QString name;
    Kind kind = Kind::File;
    bool readOnly = false; // no write permission for its owner
};

// A folder's entries without "." and ".."; nothing when it could not be read (which is not an
// empty folder). Without `followLink` a folder path that is itself a link is not read.
std::optional<QList<Entry>> list(const QString &folder, bool followLink = true);

// Same device and inode: a link or a bind mount may give one file two paths.
bool sameFile(const QString &a, const QString &b);
bool exists(const QString &path); // the path names something, a dangling link included

// A file created exclusively (O_EXCL) in `folder`, named prefix + a unique part + suffix, mode 0600;
// empty when none could be made.
QString createTemporary(const QString &folder, const QString &prefix, const QString &suffix);

// Puts a finished temporary file in the target's place: over it when `replace`, else only while
// the target does not exist. The temporary file is removed when that fails.
bool commit(const QString &temporary, const QString &target, bool replace);

// A regular file (a link to one counts) is copied to `target` through a temporary file beside it,
// so a failure leaves an existing target as it was. A link is copied as a link. `cancelled` is
// polled between blocks. Empty on success, else what went wrong.
QString copy(const QString &source, const QString &target, bool replace, const std::function<bool()> &cancelled);

// Renames within the file system without ever replacing an entry of the new name.
bool renameNoReplace(const QString &from, const QString &to);

// "/" and the root of every mounted file system (bind mounts included).
bool isMountRoot(const QString &folder);

// The folder with everything in it, depth first; links go as links. A read-only file stays (with
// its folder), and so does a file system mounted inside; both are reported through `kept`. False
// when anything is left.
bool removeTree(const QString &folder, const std::function<void(const QString &path)> &kept);

} // namespace LocalFiles
