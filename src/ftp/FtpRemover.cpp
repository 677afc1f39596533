/*
 * Deletes and renames through one entry point each, choosing the local or the server branch by the
 * place's socket. Local trees are handed to a background job, while server trees are walked by
 * EsborrarDirectoriRemot and deleteListedEntries calling each other, one command after the other
 * on the same connection. Failure travels upwards as false, so a folder with something left in it
 * is not tried again. Login folders are shared by all instances of the process and are protected
 * once protectFolder() has recorded them.
 */
#include "FtpRemover.h"

#include <map>
#include <mutex>

#include <sys/stat.h>

#include <QFile>

#include "Background.h"
#include "FtpEngine.h"
#include "FtpListing.h"
#include "FtpLog.h"
#include "LocalFiles.h"
#include "ServerText.h"

namespace {

QString folderText(const QString &path)
{
    return path.endsWith('/') ? path : path + '/';
}

std::mutex g_loginMutex;
std::map<int, QString> g_loginFolders; // by control socket

} // namespace

FtpRemover::FtpRemover(FtpEngine &engine, QObject *parent) : QObject(parent), m_engine(engine) {}

void FtpRemover::protectFolder(int socket, const QString &folder)
{
    const std::lock_guard lock(g_loginMutex);
    // Stored with a closing "/", as isProtected() compares whole texts. A second call for the same
    // socket replaces the folder.
    g_loginFolders[socket] = folderText(folder);
}

bool FtpRemover::isProtected(const FtpPlace &folder)
{
    const QString path = folderText(folder.path);
    // The login folder is compared as text, which a path with "." or ".." steps could get past, so
    // such paths count as protected. The added "/" lets "/a/.." match as "/a/../", and turns an
    // empty path into "/", which is refused too.
    if (path == "/" || path.contains("/../") || path.contains("/./") || path.startsWith("../"))
        return true;
    if (!folder.isRemote())
        return LocalFiles::isMountRoot(path);
    const std::lock_guard lock(g_loginMutex);
    const auto login = g_loginFolders.find(folder.socket);
    return login != g_loginFolders.end() && login->second == path;
}

bool FtpRemover::refuseFolder(const FtpPlace &folder)
{
    if (!isProtected(folder))
        return false;
    log("--" + folder.path + " is a root or login folder: it is never deleted as a whole");
    return true;
}

// Parameters are taken by value, since a coroutine may resume after the caller's temporaries are
// gone.
QCoro::Task<bool> FtpRemover::remove(FtpPlace entry)
{
    if (entry.isFolder() && refuseFolder(entry))
        co_return false;
    if (entry.isRemote()) {
        if (entry.isFolder())
            co_return co_await EsborrarDirectoriRemot(entry.socket, entry.remotePath());
        co_return co_await m_engine.fesDELETEFILE(entry.socket, entry.remotePath());
    }
    if (entry.isFolder())
        co_return co_await removeLocalFolder(entry.path);
    co_return co_await removeLocalFile(entry.path);
}

QCoro::Task<bool> FtpRemover::removeLocalFile(QString path)
{
    struct stat info {};
    // lstat describes a link itself, so a link to a folder is not taken for a directory below and
    // is removed as a file.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        co_return false;
    // A directory named without its closing "/" goes back through remove(), so that the check for
    // protected folders is made for it as well.
    if (S_ISDIR(info.st_mode))
        co_return co_await remove(FtpPlace {-1, QString(), path + '/'});
    // The owner's write bit decides: 0444 leads to the question, 0644 does not. A link's own mode
    // says nothing about being read-only, so links are left out.
    const bool readOnly = !S_ISLNK(info.st_mode) && !(info.st_mode & S_IWUSR);
    if (readOnly) {
        const QString name = path.mid(path.lastIndexOf('/') + 1);
        const bool yes = m_askReadOnly
                         && co_await m_askReadOnly("The file '" + name + "' is ReadOnly. Do you really want to delete it?");
        if (!yes) {
            log("-" + path + " is read-only and stays");
            co_return false;
        }
        ::chmod(QFile::encodeName(path).constData(), info.st_mode | S_IWUSR);
    }
    co_return QFile::remove(path);
}

QCoro::Task<bool> FtpRemover::removeLocalFolder(QString path)
{
    struct Removal {
        bool removed = false;
        QStringList kept;
    };
    // The job works on its own copy of the path and only collects the names that stay; they are
    // logged after the await, not from within the job.
    Background<Removal> work([path] {
        Removal removal;
        removal.removed = LocalFiles::removeTree(path, [&removal](const QString &file) { removal.kept << file; });
        return removal;
    });
    const Removal removal = co_await work;
    for (const QString &file : removal.kept)
        log("-" + file + " is read-only or a mount point and stays");
    co_return removal.removed;
}

QCoro::Task<bool> FtpRemover::EsborrarDirectoriRemot(int socket, QByteArray path, int depth)
{
    if (co_await m_engine.fesRMD(socket, FtpPlaces::withoutSlash(path)))
        co_return true; // it was empty: no listing needed
    if (m_engine.isCancelled())
        co_return false;
    // Counting starts at 0, so folders at depths 0 to 31 are listed. One at depth 32 has only had
    // the RMD above, which is enough if it is empty.
    if (depth >= MAX_DEPTH) {
        log("--" + FtpLog::printable(path) + " lies more than " + QString::number(MAX_DEPTH)
            + " levels deep: not deleted");
        co_return false;
    }
    const bool emptied = co_await deleteListedEntries(socket, path, depth);
    if (m_engine.isCancelled())
        co_return false;
    // The second RMD is sent only when every entry is gone, as a folder that still holds something
    // would be refused again.
    if (emptied && co_await m_engine.fesRMD(socket, FtpPlaces::withoutSlash(path)))
        co_return true;
    if (!m_engine.isCancelled())
        log(">ERROR deleting.");
    co_return false;
}

// The folder's listing is read whole (closing reply included) before any entry is deleted: two LIST
// exchanges are never open on one connection.
QCoro::Task<bool> FtpRemover::deleteListedEntries(int socket, QByteArray path, int depth)
{
    const QByteArray folder = path.endsWith('/') ? path : path + '/';
    const FtpListing::Result listing = co_await FtpListing(m_engine).FindLIST(socket, folder);
    if (listing.status != FtpListing::Status::Listed)
        co_return false;
    bool all = listing.rejected == 0; // a line not understood is an entry that stays
    for (const ListingEntry &entry : listing.entries) {
        if (m_engine.isCancelled())
            co_return false;
        // Joined to "/a/", the name ".." would lead out of the folder being deleted. The entry is
        // skipped and the others are still handled.
        if (!FtpPlaces::isPlainName(entry.name)) {
            log("--\"" + FtpLog::printable(entry.name) + "\" in " + FtpLog::printable(folder)
                + " is no plain name: not deleted");
            all = false;
            continue;
        }
        bool gone = false;
        if (entry.kind == ListingEntry::Kind::Folder)
            gone = co_await EsborrarDirectoriRemot(socket, folder + entry.name + '/', depth + 1);
        else
            gone = co_await m_engine.fesDELETEFILE(socket, folder + entry.name);
        // One failure keeps the result false, yet the loop goes on and deletes what it can.
        all = gone && all;
    }
    co_return all;
}

bool FtpRemover::isValidName(const QString &name)
{
    return FtpPlaces::isPlainName(name.toUtf8()); // the rule for names a server lists, for typed ones
}

QCoro::Task<bool> FtpRemover::rename(FtpPlace entry, QString newName)
{
    // An invalid name returns before refuseFolder() is reached, hence without a log line.
    if (!isValidName(newName) || (entry.isFolder() && refuseFolder(entry)))
        co_return false;
    const QString folder = entry.parentFolder();
    if (!entry.isRemote())
        co_return LocalFiles::renameNoReplace(entry.path, folder + newName);
    const QByteArray name = ServerText::encode(newName);
    bool known = false;
    const bool taken = co_await remoteNameTaken(entry.socket, ServerText::encode(folder), name, &known);
    // remoteNameTaken() gives false both for a free name and for a failed listing; `known` tells
    // them apart, so nothing is renamed on a guess.
    if (m_engine.isCancelled() || !known)
        co_return false;
    if (taken) {
        log("--" + FtpLog::printable(name) + " exists already in " + folder + ": not renamed");
        co_return false;
    }
    // Renaming "/a/b/" to "c" passes "/a/b" and "/a/c", both without a closing "/".
    co_return co_await m_engine.fesRENAME(entry.socket, FtpPlaces::withoutSlash(entry.remotePath()),
                                          ServerText::encode(folder) + name);
}

QCoro::Task<bool> FtpRemover::remoteNameTaken(int socket, QByteArray folder, QByteArray name, bool *known)
{
    const FtpListing::Result listing = co_await FtpListing(m_engine).FindLIST(socket, folder);
    *known = listing.status == FtpListing::Status::Listed;
    for (const ListingEntry &entry : listing.entries) {
        // Names are compared byte for byte in the server's encoding, so "A.txt" does not count as
        // "a.txt".
        if (entry.name == name)
            co_return true;
    }
    co_return false;
}

void FtpRemover::log(const QString &line)
{
    emit m_engine.logLine(line);
}
