#pragma once

#include <QString>

namespace Setup {

// Where the installer writes for the user, after the XDG Base Directory rules: $XDG_DATA_HOME and
// $XDG_CONFIG_HOME when they hold absolute paths, else ~/.local/share and ~/.config.
class XdgPaths {
public:
    XdgPaths(QString dataHome, QString configHome);
    static XdgPaths fromEnvironment();

    const QString &dataHome() const { return m_dataHome; }
    const QString &configHome() const { return m_configHome; }

    QString applicationsFolder() const;       // .desktop entries
    QString desktopDirectoriesFolder() const; // .directory files
    QString mergedMenusFolder() const;        // menus/applications-merged
    QString mimeAppsList() const;             // the user's default applications
    QString uninstallRecord() const;          // what the install wrote, for the uninstaller

private:
    QString m_dataHome;
    QString m_configHome;
};

} // namespace Setup
