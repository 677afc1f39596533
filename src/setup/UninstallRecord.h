#pragma once

#include <QString>
#include <QStringList>

namespace Setup {

// The uninstall entry: the suite's name, its uninstaller and program, and every file and folder the
// install wrote, with the ftp default it replaced, so an uninstaller can take back exactly that.
// An INI file, rewritten whole through a temporary and a rename.
class UninstallRecord {
public:
    QString displayName = "Corvane FTP Suite";
    QString installFolder;
    QString uninstallString; // the uninstaller's path
    QString exeName;         // the installed program's path
    QStringList files;
    QStringList folders; // created by the install, outermost first
    QString mimeAppsFile;      // set when the ftp default was written
    QString mimeType;
    QString previousDefault;   // the default it replaced, empty if none

    QStringList lines() const;
    QString save(const QString &path) const; // error message, empty on success

    // The record an earlier install left (an empty one when there is none).
    static UninstallRecord load(const QString &path);

    // Takes in what an earlier install recorded, so that a reinstall (into the same folder, into
    // another one, or with the ftp choice cleared) still lists everything installed so far and the
    // ftp default the first install replaced.
    void merge(const UninstallRecord &earlier);
    // A failed install names the earlier, working one's folder, program and uninstaller (if there was one).
    void keepProgramOf(const UninstallRecord &earlier);
    // This install did not replace the ftp default: what to restore is what the earlier one recorded.
    void keepFtpDefaultOf(const UninstallRecord &earlier);
};

} // namespace Setup
