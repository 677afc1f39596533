/*
 * Picks the one folder where the suite keeps its files and builds file paths inside it. path()
 * gathers the environment variables, the executable's folder and the home folder and hands them to
 * choose(), which tries them in a fixed order. Nothing is cached: each call of path() or
 * filePath() decides again and may create the folder it returns.
 */
#include "ProgramFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ProgramFolder {

namespace {

bool isWritableFolder(const QString &folder)
{
    // Creating a file needs both write and search permission on its folder. The empty name is what
    // path() passes when no application object exists yet.
    return !folder.isEmpty() && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString perUserFolder(const QString &xdgDataHome, const QString &homeFolder)
{
    // With XDG_DATA_HOME unset and a home of "/home/u" the base is "/home/u/.local/share".
    const QString base = !xdgDataHome.isEmpty() ? xdgDataHome : homeFolder + "/.local/share";
    const QString folder = base + "/corvane-ftp-suite";
    if (!QFileInfo::exists(folder)) {
        // mkpath() makes the parents with default permissions; only the last folder gets 0700, and
        // one that already exists keeps its mode.
        QDir().mkpath(base);
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
    }
    return folder;
}

} // namespace

QString choose(const QString &corvaneHome, const QString &executableFolder, const QString &xdgDataHome,
               const QString &homeFolder)
{
    // An explicit setting wins without a test for write access. cleanPath() drops a trailing
    // separator ("/opt/suite/" gives "/opt/suite"), which filePath() relies on when it adds its
    // own.
    if (!corvaneHome.isEmpty()) {
        QDir().mkpath(corvaneHome);
        return QDir::cleanPath(corvaneHome);
    }
    if (isWritableFolder(executableFolder))
        return QDir::cleanPath(executableFolder);
    return perUserFolder(xdgDataHome, homeFolder);
}

QString path()
{
    const QString executableFolder =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return choose(qEnvironmentVariable("CORVANE_HOME"), executableFolder, qEnvironmentVariable("XDG_DATA_HOME"),
                  QDir::homePath());
}

QString filePath(const QString &name)
{
    return path() + "/" + name;
}

} // namespace ProgramFolder
