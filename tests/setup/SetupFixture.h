#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>

#include "CopyList.h"
#include "XdgSandbox.h"

// A distribution folder with every file of the copy list (or all but some), each holding its own name,
// inside a sandboxed home. Site lists hold no sites.
class SetupFixture : public XdgSandbox {
public:
    explicit SetupFixture(const QStringList &leaveOut = {})
    {
        QDir().mkpath(source());
        for (const Setup::CopyItem &item : Setup::CopyList::items()) {
            if (leaveOut.contains(item.name))
                continue;
            QFile file(source() + '/' + item.name);
            file.open(QIODevice::WriteOnly);
            file.write(item.kind == Setup::CopyItem::Kind::SiteList ? QByteArray("0\r\n-----\r\n")
                                                                     : item.name.toUtf8());
            file.close();
            auto permissions = QFileDevice::ReadOwner | QFileDevice::ReadUser; // shipped read-only
            if (item.kind == Setup::CopyItem::Kind::Program || item.kind == Setup::CopyItem::Kind::Installer
                || item.kind == Setup::CopyItem::Kind::Uninstaller)
                permissions |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
            file.setPermissions(permissions);
        }
    }

    QString source() const { return path() + "/dist"; }
    QString target() const { return home() + "/apps/tools/corvaneftp/"; }

    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};
