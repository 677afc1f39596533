/*
 * Turns the text chosen as an install folder into one that can be used, and makes it on disk. The
 * text is normalised first, then checked, then created: create() needs the closing "/" that
 * normalise() adds, because it takes a level only where a slash ends it.
 */
#include "InstallFolder.h"

#include <cerrno>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "SystemError.h"

namespace Setup::InstallFolder {

QString propose(const QString &chosenFolder)
{
    return normalise(chosenFolder) + "corvaneftp/";
}

QString normalise(const QString &text)
{
    return text.endsWith('/') ? text : text + '/';
}

QString check(const QString &folder)
{
    const QString trimmed = folder.trimmed();
    if (trimmed.isEmpty() || trimmed == "/")
        return "Please enter the folder to install Corvane FTP Suite into.";
    if (!QDir::isAbsolutePath(folder))
        return QString("\"%1\" is not a full folder path. Please enter one that starts with \"/\".").arg(folder);
    // The folder ends up inside menu entries' command lines: no line breaks or other control characters.
    for (const QChar c : folder) {
        if (c.category() == QChar::Other_Control)
            return "The folder name may not contain control characters.";
    }
    return QString();
}

QString create(const QString &folder, QStringList *created)
{
    // Starting at 1 skips the root's slash. "/opt/apps/corvaneftp/" gives the levels "/opt",
    // "/opt/apps" and "/opt/apps/corvaneftp"; without the closing "/" the last one would not be
    // made.
    int from = 1;
    for (int slash = folder.indexOf('/', from); slash >= 0; slash = folder.indexOf('/', from)) {
        const QString level = folder.left(slash);
        from = slash + 1;
        if (level.isEmpty() || QFileInfo::exists(level))
            continue;
        if (::mkdir(QFile::encodeName(level).constData(), 0777) != 0)
            return QString("The folder \"%1\" cannot be created: %2.")
                .arg(level, SystemError::text(errno));
        *created << level;
    }
    return QString();
}

} // namespace Setup::InstallFolder
