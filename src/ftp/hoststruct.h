#pragma once

#include <QString>

// One target of the multi-host upload: the site as chosen in the FTP site manager (or given on the
// command line). The password stays in memory only; logs show it as asterisks.
struct hoststruct {
    QString Name;     // the site's name; prefixes the host's log lines
    QString Address;  // host name or dotted address
    int Port = 21;    // the site's port; 0 stands for 21
    QString Login;
    QString Password;
    QString Folder;   // destination folder; empty: the login folder, no CWD

    int port() const { return Port > 0 ? Port : 21; }

    // A destination folder as typed: a lone "/" is the root and stays; otherwise one trailing "/" goes.
    static QString folderFrom(QString folder)
    {
        if (folder.size() > 1 && folder.endsWith('/'))
            folder.chop(1);
        return folder;
    }
};
