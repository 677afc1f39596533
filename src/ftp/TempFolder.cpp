#include "TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FilesInUse.h"

QString TempFolder::path(const QString &programFolder)
{
    return programFolder + "/TEMP";
}

TempFolder::Outcome TempFolder::empty(const QString &programFolder)
{
    Outcome outcome;
    const QDir folder(path(programFolder));
    if (!folder.exists())
        return outcome;
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // Real sub-folders stay; a link goes itself, whatever it points to.
        if (entry.isDir() && !entry.isSymLink())
            continue;
        if (FilesInUse::contains(entry.filePath()))
            continue; // another window's copy or opened file still needs it
        if (QFile::remove(entry.filePath()))
            ++outcome.deleted;
        else
            outcome.failed << entry.fileName();
    }
    return outcome;
}
