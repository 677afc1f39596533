#pragma once

#include <QMetaType>
#include <QString>

// What a node of the FTP window's folder tree stands for: a local folder, or a folder of one of the
// window's connections. Whether it is local or remote is told by its control socket (-1 local),
// never by the path: on Linux both start with "/".
struct TNodeInfo {
    QString Path;    // where the node's folder lies (see folderText())
    QString Name;    // the node's own folder name; empty for volumes, server roots and login-path nodes
    QString IP;      // dotted address of the node's server; empty for local nodes
    int Socket = -1; // control socket of the node's connection; -1 for local nodes

    bool isRemote() const { return Socket >= 0; }

    // RetornaDirectori: the folder text every operation uses, always ending with "/":
    // Name empty: Path (with a "/" added); Name set: Path + "/" + Name + "/" (no doubled "/").
    QString folderText() const;

    // ExtreuDirNet: the path without one trailing "/" or "\" ("/" itself becomes empty).
    static QString ExtreuDirNet(const QString &path);
    // The folder text of a path: the path with one "/" at its end.
    static QString withSlash(const QString &path);
};

Q_DECLARE_METATYPE(TNodeInfo)
