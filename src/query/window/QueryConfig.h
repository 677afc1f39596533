#pragma once

#include <QString>

#include "PortSetting.h"
#include "RecentHosts.h"

// What tells the Finger window from the Whois window: one design, two configurations. Every text
// here is shown as it stands.
struct QueryConfig {
    enum class Kind { Finger, Whois };

    Kind kind = Kind::Finger;
    QString objectName;       // "Fingerfrm"
    QString caption;          // window title
    int defaultPort = 79;
    QString portFile;         // in the program folder
    QString portSection;
    QString portLabel;        // Label1
    QString menuButton;       // FingerB / WhoisB: object name and caption
    QString menuButtonCaption;
    QString menuName;         // FingerMenu / WhoisMenu
    QString siteManagerItem, siteManagerCaption;
    QString quickItem, quickCaption;
    QString cancelItem, cancelCaption;
    QString portItem, portCaption;
    QString portPromptTitle;
    QString quickHint;
    QString quitHint;
    QString connectHint;
    RecentHosts::Tool recentTool = RecentHosts::Tool::Finger;
    QString quickDialogObjectName; // QuickFinger / quickwhois
    QString quickDialogCaption;
    QString quickDialogHeading;
    QString hostLabel;
    QString textLabel;
    QString helpFile;
    QString printTitle;
    QString saveFileName;
    QString saveTitle;

    PortSetting portSetting() const { return PortSetting(portFile, portSection, defaultPort); }

    static QueryConfig finger();
    static QueryConfig whois();
};
