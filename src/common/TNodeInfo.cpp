#include "TNodeInfo.h"

#include "CompareText.h"

QString TNodeInfo::folderText() const
{
    if (Name.isEmpty())
        return withSlash(Path);
    return withSlash(withSlash(Path) + Name);
}

QString TNodeInfo::childPath() const
{
    if (isRemote())
        return folderText();
    return Name.isEmpty() ? Path : withSlash(Path) + Name;
}

QString TNodeInfo::ExtreuDirNet(const QString &path)
{
    if (path.endsWith('/') || path.endsWith('\\'))
        return path.left(path.size() - 1);
    return path;
}

QString TNodeInfo::withSlash(const QString &path)
{
    // A folder text missing its "/" (a login folder "/home/user") or carrying two would make every
    // later join wrong ("/home/usersub/"): exactly one, always.
    qsizetype end = path.size();
    while (end > 0 && path.at(end - 1) == '/')
        --end;
    return path.left(end) + '/';
}

int TNodeInfo::TreeCompare(const TNodeInfo &a, const TNodeInfo &b)
{
    const bool aNameless = a.Name.isEmpty();
    const bool bNameless = b.Name.isEmpty();
    if (aNameless != bNameless)
        return aNameless ? -1 : 1;
    if (!aNameless)
        return CompareText(a.Name, b.Name);
    // Comparing "remote first" alone would call two server roots each less than the other, which is
    // no order: local first, and among one side, by path.
    if (a.isRemote() != b.isRemote())
        return a.isRemote() ? 1 : -1;
    return CompareText(a.Path, b.Path);
}
