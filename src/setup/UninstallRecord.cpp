#include "UninstallRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "TextFile.h"

namespace Setup {

namespace {

void appendList(QStringList &lines, const QString &section, const QStringList &values)
{
    lines << QString() << '[' + section + ']' << QString("Count=%1").arg(values.size());
    for (int i = 0; i < values.size(); ++i)
        lines << QString("%1=%2").arg(i + 1).arg(values[i]);
}

} // namespace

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
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return TextFile::write(path, lines(), TextFile::LineEnd::Lf);
}

} // namespace Setup
