#pragma once

#include <QFile>
#include <QLocale>

#include "ProgramFolder.h"
#include "SiteListFile.h"

// Site files in the test's program folder.
namespace SiteFixtures {

inline QString path(const QString &name)
{
    return ProgramFolder::filePath(name);
}

inline QByteArray bytes(const QString &name)
{
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeBytes(const QString &name, const QByteArray &content)
{
    QFile file(path(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

inline TSiteRec site(const QString &name, const QString &login = "guest", const QString &password = QString(),
                     int loginType = 0, qint32 port = 21)
{
    TSiteRec s;
    s.Name = name;
    s.Address = name.toLower() + ".example";
    s.Login = login;
    s.Password = password;
    s.LoginType = loginType;
    s.Port = port;
    s.TransferType = 1;
    return s;
}

inline TSiteRec folder(const QString &name, qint32 port = 21)
{
    TSiteRec s;
    s.Name = name;
    s.IsFolder = true;
    s.Port = port;
    s.TransferType = 2;
    return s;
}

inline void writeSites(const QString &name, SiteListFile::Layout layout, const QVector<SiteListFile::Entry> &entries)
{
    SiteListFile(path(name), layout).write(entries);
}

inline void removeAll()
{
    for (const char *name : {"siteman.dat", "telnetman.dat", "pingman.dat", "fingerman.dat", "Whoisman.dat",
                             "corvane.ini", "siteman.dat.bak"})
        QFile::remove(path(name));
}

} // namespace SiteFixtures
