#pragma once

#include <QString>
#include <QStringList>

#include "SiteListFile.h"

// What sets the five site managers apart: captions, labels, which fields they have, defaults, the
// login-type rule, what Save does afterwards, and the file. TSitefrm builds itself from one of these,
// so each variant is a row of data rather than a copy of the dialog.
struct SiteProfile {
    enum class Tool { Ftp, Telnet, Ping, Finger, Whois };

    // What choosing an item of the login-type group does to the login and password fields.
    enum class LoginTypeRule {
        None,
        AnonymousUsesEmail,   // FTP: item 1 fills "anonymous" and the e-mail setting
        TypedByHandClearsLogin // Telnet: item 1 empties login and password
    };

    // What Save does once the file is written.
    enum class AfterSave {
        EnableSiteFields, // FTP, Ping
        LeaveSiteFields,  // Finger, Whois: the fields of a saved folder stay disabled
        ReadFileAgain     // Telnet: the tree is rebuilt from the file, its first node selected
    };

    Tool tool = Tool::Ftp;
    QString caption;
    QString fileName;
    SiteListFile::Layout layout = SiteListFile::Layout::A;
    int filePermissions = 0; // 0600 where the file holds passwords

    bool portIsSpinBox = false; // Telnet's SpinEdit1 in place of PortEdit
    QString portLabel;
    QString portHint;
    qint32 defaultPort = 0;
    qint32 minimumPort = 1;
    qint32 maximumPort = 65535;
    QString portRangeMessage;
    bool folderPortIsZero = false; // Telnet writes 0 as the port of a folder

    QString loginLabel; // empty: no login field
    bool hasPassword = false;
    QString loginTypeCaption; // empty: no login-type group
    QStringList loginTypeItems;
    int defaultLoginType = 0;
    LoginTypeRule loginTypeRule = LoginTypeRule::None;
    bool hasTransferType = false;
    bool hasRemoteFolder = false;

    QString deleteTitle;
    QString chooserCaption;
    QString chooserGroupCaption;
    QString chooserFolderItem;
    QString chooserSiteItem;

    AfterSave afterSave = AfterSave::EnableSiteFields;
    bool compact = false;          // Ping: a lower dialog with a taller comment box
    bool closeButtonsInRow = false; // Cancel and Connect side by side at the bottom

    static SiteProfile ftp();
    static SiteProfile telnet();
    static SiteProfile ping();
    static SiteProfile finger();
    static SiteProfile whois();
};
