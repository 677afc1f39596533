/*
 * Joins a node's path and name into folder texts, adding a slash where none is there yet.
 */
#include "TNodeInfo.h"

QString TNodeInfo::folderText() const
{
    if (Name.isEmpty())
        return withSlash(Path);
    // "/pub" and "src" give "/pub/src/"; "/" and "src" give "/src/".
    return withSlash(withSlash(Path) + Name);
}

QString TNodeInfo::ExtreuDirNet(const QString &path)
{
    if (path.endsWith('/') || path.endsWith('\\'))
        return path.left(path.size() - 1);
    return path;
}

QString TNodeInfo::withSlash(const QString &path)
{
    return path.endsWith('/') ? path : path + '/';
}
