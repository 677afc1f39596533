#pragma once

#include <QMetaType>
#include <QString>

// One node of a site tree: a saved site or a folder of sites. Every site manager keeps one per tree
// node; the meaning of Login, Port and the type fields depends on the tool (the login name, the user to
// finger or the Whois query; the port or, for Ping, the time-to-live).
struct TSiteRec {
    QString Name;          // caption of the node
    QString Address;       // host name or dotted address; empty for a folder
    QString Login;
    QString Password;      // plain in memory; scrambled in the FTP and Telnet site files
    qint32 LoginType = 0;  // FTP: 0 Normal, 1 Anonymous; Telnet: 0 log in with the fields, 1 typed by hand
    qint32 Port = 0;       // TCP port, or the time-to-live / maximum hop count for Ping and Traceroute
    qint32 TransferType = 0; // FTP: 0 ASCII, 1 Binary, 2 Auto
    QString RemoteFolder;  // FTP: folder opened after login
    QString Comments;
    bool IsFolder = false;

    // The record with CR and LF removed from every text: the site files hold one value per line.
    TSiteRec withoutLineBreaks() const;

    bool operator==(const TSiteRec &other) const;
    bool operator!=(const TSiteRec &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(TSiteRec)
