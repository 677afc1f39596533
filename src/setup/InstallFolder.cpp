/*
 * Works on the install folder as text, then makes it on disk. Later steps append bare file names
 * to that text, so it must end with "/".
 */
#include "InstallFolder.h"

#include <QDir>
#include <QFileInfo>

namespace Setup::InstallFolder {

QString propose(const QString &chosenFolder)
{
    return normalise(chosenFolder) + "corvaneftp/";
}

QString normalise(const QString &text)
{
    return text.endsWith('/') ? text : text + '/';
}

// Trimming serves only the test for emptiness; " /opt" keeps its space and is refused as not
// absolute.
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

// Makes one level per slash, so text after the last slash is not created. "/opt/a/b/" gives
// "/opt", "/opt/a" and "/opt/a/b"; starting at 1 skips the root. Levels already there are left out
// of the result, so the caller records only new ones.
QStringList create(const QString &folder)
{
    QStringList created;
    int from = 1;
    for (int slash = folder.indexOf('/', from); slash >= 0; slash = folder.indexOf('/', from)) {
        const QString level = folder.left(slash);
        from = slash + 1;
        if (level.isEmpty() || QFileInfo::exists(level))
            continue;
        if (QDir().mkdir(level))
            created << level;
    }
    return created;
}

} // namespace Setup::InstallFolder
