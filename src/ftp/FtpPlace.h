#pragma once

#include <QByteArray>
#include <QString>

// One place of a copy, a move or a delete: a local path, or a path on a server connection (control
// socket and the server's dotted address). Whether it is local or remote is told by the socket (-1
// local), never by the path. A path ending with "/" is a folder, any other a file.
struct FtpPlace {
    int socket = -1;
    QString address; // empty for a local place
    QString path;

    bool isRemote() const { return socket >= 0; }
    bool isFolder() const { return path.endsWith('/'); }
    // The last name of the path: "b" for "/a/b/" and for "/a/b".
    QString name() const;
    // The folder that holds the entry, ending with "/": "/a/" for "/a/b/" and "/a/b".
    QString parentFolder() const;
    // A folder's entry, by the name as listed (bytes for a server, file-system text locally).
    FtpPlace child(const QString &name, bool folder) const;
    // The path as a server gets it.
    QByteArray remotePath() const;
    // Two places are on the same host when both are local or both name the same server address.
    bool sameHost(const FtpPlace &other) const;
};

namespace FtpPlaces {

// EsSubdirectori: the destination is the source folder or lies inside it, comparing whole path
// components ("/x/ab/" is not inside "/x/a/"); local paths are compared after links are resolved.
// Letters compare with their case.
bool EsSubdirectori(const FtpPlace &destination, const FtpPlace &source);
// RetornaNomDirectori: the last name of a path, a folder's closing "/" left out ("/a/b/" gives "b").
QString RetornaNomDirectori(const QString &folder);
// retornamfitxerdesti: the text after the last "/" of a path.
QString retornamfitxerdesti(const QString &path);

// A name a server listed may be joined to a path and sent back only when it is a plain name: not
// empty, not "." or "..", without "/", CR, LF or NUL.
bool isPlainName(const QByteArray &name);
// A server path without a folder's closing "/" ("/" itself stays), as MKD, RMD and RNFR take it.
QByteArray withoutSlash(const QByteArray &path);

} // namespace FtpPlaces
