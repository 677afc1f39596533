#pragma once

#include <QString>

#include "TNodeInfo.h"

// One mounted volume as the folder tree shows it. Removable and network volumes are never probed
// while the tree is built (the floppy rule): no label, and an expand button whatever they hold.
struct LocalVolume {
    enum class Kind { Fixed, Removable, Network };

    QString mountPoint; // "/", "/home", "/media/ana/USB STICK"
    QString label;      // empty when unknown, and always for removable and network volumes
    Kind kind = Kind::Fixed;

    bool probed() const { return kind == Kind::Fixed; }

    // The node's Path: the mount point without its trailing "/" ("" for the root).
    QString path() const { return TNodeInfo::ExtreuDirNet(mountPoint); }

    // The label, then the mount point in brackets: "DATA (/srv)", or "(/home)" without a label.
    QString caption() const
    {
        const QString bracketed = '(' + mountPoint + ')';
        return label.isEmpty() ? bracketed : label + ' ' + bracketed;
    }

    TNodeInfo info() const { return TNodeInfo{path(), QString(), QString(), TNodeInfo::LOCAL}; }

    bool operator==(const LocalVolume &) const = default;
};
