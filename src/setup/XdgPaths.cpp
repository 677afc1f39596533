/*
 * Builds the installer's per-user paths from two base folders. fromEnvironment() settles both
 * bases once, and the getters append fixed tails to them, so a later change of the environment
 * does not move the paths of an existing object.
 */
#include "XdgPaths.h"

#include <QDir>

namespace Setup {

namespace {

QString baseFolder(const char *variable, const QString &fallback)
{
    // An unset variable reads as an empty string, which is not absolute either and so selects the
    // fallback.
    const QString value = qEnvironmentVariable(variable);
    // Relative values are invalid and must be ignored.
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : fallback;
}

} // namespace

XdgPaths::XdgPaths(QString dataHome, QString configHome)
    : m_dataHome(std::move(dataHome)), m_configHome(std::move(configHome))
{
}

XdgPaths XdgPaths::fromEnvironment()
{
    QString home = qEnvironmentVariable("HOME");
    // Both fallbacks are built on home, so a relative one must not get through.
    if (!QDir::isAbsolutePath(home))
        home = QDir::homePath();
    return XdgPaths(baseFolder("XDG_DATA_HOME", home + "/.local/share"),
                    baseFolder("XDG_CONFIG_HOME", home + "/.config"));
}

QString XdgPaths::applicationsFolder() const
{
    return m_dataHome + "/applications";
}

QString XdgPaths::desktopDirectoriesFolder() const
{
    return m_dataHome + "/desktop-directories";
}

QString XdgPaths::mergedMenusFolder() const
{
    return m_configHome + "/menus/applications-merged";
}

QString XdgPaths::mimeAppsList() const
{
    return m_configHome + "/mimeapps.list";
}

QString XdgPaths::uninstallRecord() const
{
    return m_dataHome + "/corvane-ftp-suite/uninstall.ini";
}

} // namespace Setup
