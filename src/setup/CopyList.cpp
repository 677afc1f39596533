/*
 * Names the files an install consists of and finds each one in the source folder, forgiving
 * differences in case.
 */
#include "CopyList.h"

#include <QDir>
#include <QFileInfo>

namespace Setup::CopyList {

// The row order is also the order of the progress steps. A missing "cftpuninst" is reported apart
// by the Installer and does not fail the install, unlike the other rows.
QVector<CopyItem> items()
{
    using K = CopyItem::Kind;
    return {
        {"corvaneftp", K::Program, true},
        {"corvaneftp.html", K::Help, true},
        {"siteman.dat", K::SiteList, true},
        {"readme.txt", K::Readme, true},
        {"pingman.dat", K::SiteList, true},
        {"fingerman.dat", K::SiteList, true},
        {"setup", K::Installer, true},
        {"telnetman.dat", K::SiteList, true},
        {"cftpuninst", K::Uninstaller, false},
        {"FTPHelp.html", K::Help, false},
        {"FingerHelp.html", K::Help, false},
        {"TelnetHelp.html", K::Help, false},
        {"PingHelp.html", K::Help, false},
        // The Whois and TFTP windows open "WhoisHelp" and "TFTPHelp".
        {"WhoisHelp.html", K::Help, false},
        {"TFTPHelp.html", K::Help, false},
        // The Whois site manager reads "Whoisman.dat".
        {"Whoisman.dat", K::SiteList, true},
    };
}

QString findSource(const QString &folder, const QString &name)
{
    const QString exact = QDir(folder).filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    // Names are gathered rather than taken at the first match: with "README.TXT" and "Readme.txt"
    // both present, "readme.txt" is ambiguous and the result is empty.
    QStringList sameName;
    for (const QString &entry : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            sameName << entry;
    }
    return sameName.size() == 1 ? QDir(folder).filePath(sameName.first()) : QString();
}

} // namespace Setup::CopyList
