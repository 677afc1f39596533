#include "QueryConfig.h"

QueryConfig QueryConfig::finger()
{
    QueryConfig c;
    c.kind = Kind::Finger;
    c.objectName = "Fingerfrm";
    c.caption = "Corvane FTP Suite - Finger";
    c.defaultPort = 79; // RFC 1288
    c.portFile = "finger.ini";
    c.portSection = "FINGER";
    c.portLabel = "&Finger Port :";
    c.menuButton = "FingerB";
    c.menuButtonCaption = "&Finger";
    c.menuName = "FingerMenu";
    c.siteManagerItem = "FingerSiteManager1";
    c.siteManagerCaption = "Finger &Site Manager";
    c.quickItem = "QuickFinger1";
    c.quickCaption = "&Quick Finger";
    c.cancelItem = "CancelCurrentFinger1";
    c.cancelCaption = "&Cancel Current Finger";
    c.portItem = "SetFingerPort1";
    c.portCaption = "&Set Finger Port";
    c.portPromptTitle = "Finger";
    c.quickHint = "Quick Finger";
    c.quitHint = "Disconnect - Cancel the current finger connection";
    c.connectHint = "Connect to a new Finger Server (Site Manager)";
    c.recentTool = RecentHosts::Tool::Finger;
    c.quickDialogObjectName = "QuickFinger";
    c.quickDialogCaption = "Quick finger";
    c.quickDialogHeading = "QUICK FINGER";
    c.hostLabel = "&Host :";
    c.textLabel = "&User :";
    c.helpFile = "FingerHelp.hlp";
    c.printTitle = "Corvane FTP Suite - FINGER";
    c.saveFileName = "FingerResponse.txt";
    c.saveTitle = "Save Finger Information";
    return c;
}

QueryConfig QueryConfig::whois()
{
    QueryConfig c;
    c.kind = Kind::Whois;
    c.objectName = "Whoisfrm";
    c.caption = "Corvane FTP Suite - Whois";
    c.defaultPort = 43; // RFC 3912
    c.portFile = "Whois.ini";
    c.portSection = "WHOIS";
    c.portLabel = "&Whois Port :";
    c.menuButton = "WhoisB";
    c.menuButtonCaption = "&Whois";
    c.menuName = "WhoisMenu";
    c.siteManagerItem = "WhoisSiteManager1";
    c.siteManagerCaption = "Whois &Site Manager";
    c.quickItem = "QuickWhois1";
    c.quickCaption = "&Quick Whois";
    c.cancelItem = "CancelCurrentWhois1";
    c.cancelCaption = "&Cancel Current Whois";
    c.portItem = "SetWhoisPort1";
    c.portCaption = "&Set Whois Port";
    c.portPromptTitle = "Whois";
    c.quickHint = "Quick Whois";
    c.quitHint = "Disconnect - Cancel the current Whois connection";
    c.connectHint = "Connect to a new Whois Server (Site Manager)";
    c.recentTool = RecentHosts::Tool::Whois;
    c.quickDialogObjectName = "quickwhois";
    c.quickDialogCaption = "Quick Whois";
    c.quickDialogHeading = "QUICK Whois";
    c.hostLabel = "&Host address:";
    c.textLabel = "&Command Line :";
    c.helpFile = "WhoisHelp.hlp";
    c.printTitle = "Corvane FTP Suite - WHOIS";
    c.saveFileName = "WhoisResponse.txt";
    c.saveTitle = "Save Whois Information";
    return c;
}
