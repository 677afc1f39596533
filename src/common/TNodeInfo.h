#pragma once

#include <QMetaType>
#include <QString>

// What a node of a folder tree stands for: a local folder, or a folder of one of the window's
// connections. Whether it is local or remote is told by its control socket (-1 local), never by
// the path: on Linux both start with "/". Path, IP and Socket are one place and go together.
struct TNodeInfo {
    static constexpr int LOCAL = -1;

    QString Path;        // where the node's folder lies (see folderText())
    QString Name;        // the node's own folder name; empty for volumes, server roots and login-path nodes
    QString IP;          // dotted address of the node's server; empty for local nodes
    int Socket = LOCAL;  // control socket of the node's connection; -1 for local nodes

    bool isRemote() const { return Socket != LOCAL; }

    // RetornaDirectori: the folder text every operation uses. It ends with exactly one "/", local
    // and remote alike: a volume or a nameless remote node gives its Path ("" is "/"), a named node
    // Path + "/" + Name, never with a doubled "/".
    QString folderText() const;

    // The Path of a sub-folder of this node. Local: Path when Name is empty (a volume), else
    // Path + "/" + Name. Remote: the folder text.
    QString childPath() const;

    // ExtreuDirNet: the path without one trailing "/" or "\" ("/" itself becomes empty).
    static QString ExtreuDirNet(const QString &path);
    // The folder text of a path: the path with exactly one "/" at its end.
    static QString withSlash(const QString &path);

    // TreeCompare, for two sibling nodes: negative puts a before b. Nameless nodes (volumes, server
    // roots, login-path nodes) come before named ones; two nameless nodes put local before remote,
    // then compare their paths, two named ones their names (ASCII letters without regard to case).
    // Equal nodes compare 0, so a stable sort keeps their order.
    static int TreeCompare(const TNodeInfo &a, const TNodeInfo &b);
};

Q_DECLARE_METATYPE(TNodeInfo)
