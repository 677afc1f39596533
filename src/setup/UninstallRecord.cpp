/*
 * Reads, combines and writes the INI text that tells an uninstaller what is installed. An install
 * loads the earlier record, fills a new one, calls keepProgramOf() if it failed, then merge(),
 * then save(). An empty mimeAppsFile means that no ftp default was written: lines() then leaves
 * the section out, and merge() takes over the earlier values.
 */
#include "UninstallRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "IniFile.h"
#include "MenuFiles.h"
#include "TextFile.h"

namespace Setup {

namespace {

// Writes the values under the keys 1 to Count, the form readList() expects; an empty list still
// gets its section, with Count=0.
void appendList(QStringList &lines, const QString &section, const QStringList &values)
{
    lines << QString() << '[' + section + ']' << QString("Count=%1").arg(values.size());
    // The number is filled in first, so a "%1" inside a path is not taken for a placeholder.
    for (int i = 0; i < values.size(); ++i)
        lines << QString("%1=%2").arg(i + 1).arg(values[i]);
}

QStringList readList(const IniFile &ini, const QString &section)
{
    QStringList values;
    // A missing number or an empty value is skipped, so the list can be shorter than Count; a
    // missing Count gives an empty list.
    const int count = ini.readInteger(section, "Count", 0);
    for (int i = 1; i <= count; ++i) {
        const QString value = ini.readString(section, QString::number(i), QString());
        if (!value.isEmpty())
            values << value;
    }
    return values;
}

// The earlier values first, then the new ones not among them.
QStringList united(const QStringList &earlier, const QStringList &later)
{
    QStringList values = earlier;
    for (const QString &value : later) {
        if (!values.contains(value))
            values << value;
    }
    return values;
}

} // namespace

UninstallRecord UninstallRecord::load(const QString &path)
{
    // With no file, the empty installFolder and mimeAppsFile tell keepProgramOf() and merge() that
    // there is no earlier program or ftp default.
    UninstallRecord record;
    if (!QFileInfo::exists(path))
        return record;
    const IniFile ini(path);
    const QString main = "Corvane FTP Suite";
    record.installFolder = ini.readString(main, "InstallFolder", QString());
    record.uninstallString = ini.readString(main, "UninstallString", QString());
    record.exeName = ini.readString(main, "Exename", QString());
    record.files = readList(ini, "Files");
    record.folders = readList(ini, "Folders");
    record.mimeAppsFile = ini.readString("MimeApps", "File", QString());
    record.mimeType = ini.readString("MimeApps", "MimeType", QString());
    record.previousDefault = ini.readString("MimeApps", "Previous", QString());
    return record;
}

void UninstallRecord::merge(const UninstallRecord &earlier)
{
    files = united(earlier.files, files);
    folders = united(earlier.folders, folders);
    // Installer::copyFiles() clears this text when it finds no uninstaller to copy; one recorded
    // earlier is then still named.
    if (uninstallString.isEmpty())
        uninstallString = earlier.uninstallString;
    // If the first install replaced "other.desktop", the second finds the suite's own entry as the
    // default. Recording that would lose "other.desktop", so the earlier value is kept.
    if (mimeAppsFile.isEmpty()) // this install left the ftp default alone
        keepFtpDefaultOf(earlier);
    else if (previousDefault == MenuFiles::PROGRAM_ENTRY && !earlier.mimeAppsFile.isEmpty()) {
        // Installed again over itself: the default worth restoring is the one the first install replaced.
        previousDefault = earlier.previousDefault;
    }
}

void UninstallRecord::keepProgramOf(const UninstallRecord &earlier)
{
    if (earlier.installFolder.isEmpty())
        return;
    installFolder = earlier.installFolder;
    exeName = earlier.exeName;
    uninstallString = earlier.uninstallString;
}

void UninstallRecord::keepFtpDefaultOf(const UninstallRecord &earlier)
{
    mimeAppsFile = earlier.mimeAppsFile;
    mimeType = earlier.mimeType;
    previousDefault = earlier.previousDefault;
}

QStringList UninstallRecord::lines() const
{
    QStringList lines{"[Corvane FTP Suite]",
                      "DisplayName=" + displayName,
                      "UninstallString=" + uninstallString,
                      "Exename=" + exeName,
                      "InstallFolder=" + installFolder};
    appendList(lines, "Files", files);
    appendList(lines, "Folders", folders);
    if (!mimeAppsFile.isEmpty()) {
        lines << QString() << "[MimeApps]" << "File=" + mimeAppsFile << "MimeType=" + mimeType
              << "Previous=" + previousDefault;
    }
    return lines;
}

QString UninstallRecord::save(const QString &path) const
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            return QString("The folder \"%1\" cannot be created.").arg(folder);
        // Only the last folder of the path gets owner-only access, and only when it was made here;
        // an existing folder keeps its permissions.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return TextFile::write(path, lines(), TextFile::LineEnd::Lf);
}

} // namespace Setup
