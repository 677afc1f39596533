#include "FileEntry.h"

#include <QFile>

int FileEntry::image() const
{
    if (!remote)
        return isFolder() ? 0 : (isHidden() ? 2 : 1);
    if (isFolder())
        return 4;
    return kind == Kind::Link && !isLinkToFile() ? 7 : 5;
}

QStringView FileEntry::type() const
{
    if (kind == Kind::Folder)
        return u"Folder";
    if (kind == Kind::Link)
        return u"Link";
    const qsizetype dot = name.lastIndexOf('.');
    // The view points into name, so it must not outlive the entry or a change of its name.
    return dot < 0 ? QStringView() : QStringView(name).mid(dot);
}

QByteArray FileEntry::bytes() const
{
    if (!nameBytes().isEmpty())
        return nameBytes();
    return remote ? name.toUtf8() : QFile::encodeName(name);
}
