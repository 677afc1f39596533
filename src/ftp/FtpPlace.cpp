/*
 * Works on paths as text, and goes to the disk only in EsSubdirectori, where local links are
 * resolved before comparing. The methods of FtpPlace lean on the closing "/" that marks a folder,
 * and name() goes through the functions of FtpPlaces.
 */
#include "FtpPlace.h"

#include <QFileInfo>

#include "ServerText.h"

namespace {

QString withoutSlash(const QString &path)
{
    return path.endsWith('/') && path.size() > 1 ? path.chopped(1) : path;
}

// A local path with its links resolved as far as it exists; the rest is kept as written.
QString canonicalFolder(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return path.endsWith('/') ? path : path + '/';
    return canonical.endsWith('/') ? canonical : canonical + '/';
}

} // namespace

QString FtpPlace::name() const
{
    return FtpPlaces::RetornaNomDirectori(path);
}

QString FtpPlace::parentFolder() const
{
    // With the closing "/" left in place, the search would find that one and return the folder
    // itself. "/a/b/" becomes "/a/b", its last "/" is at 2, and the first 3 characters give "/a/".
    // A path without "/" gives an empty text.
    const QString bare = withoutSlash(path);
    return bare.left(bare.lastIndexOf('/') + 1);
}

FtpPlace FtpPlace::child(const QString &name, bool folder) const
{
    const QString base = path.endsWith('/') ? path : path + '/';
    return FtpPlace {socket, address, base + name + (folder ? "/" : "")};
}

QByteArray FtpPlace::remotePath() const
{
    return ServerText::encode(path);
}

bool FtpPlace::sameHost(const FtpPlace &other) const
{
    return isRemote() == other.isRemote() && address == other.address;
}

bool FtpPlaces::EsSubdirectori(const FtpPlace &destination, const FtpPlace &source)
{
    if (source.path.isEmpty() || destination.path.isEmpty())
        return false;
    QString inner = destination.path.endsWith('/') ? destination.path : destination.path + '/';
    QString outer = source.path.endsWith('/') ? source.path : source.path + '/';
    if (!source.isRemote()) {
        inner = canonicalFolder(inner);
        outer = canonicalFolder(outer);
    }
    return inner.startsWith(outer);
}

QString FtpPlaces::RetornaNomDirectori(const QString &folder)
{
    // The leading "::" picks the QString helper above; the plain name would find the QByteArray
    // function of this namespace.
    return retornamfitxerdesti(::withoutSlash(folder));
}

QString FtpPlaces::retornamfitxerdesti(const QString &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

bool FtpPlaces::isPlainName(const QByteArray &name)
{
    // CR or LF would end a command line early.
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\r')
           && !name.contains('\n') && !name.contains('\0');
}

QByteArray FtpPlaces::withoutSlash(const QByteArray &path)
{
    return path.size() > 1 && path.endsWith('/') ? path.chopped(1) : path;
}
