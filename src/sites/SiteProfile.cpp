/*
 * Fills one SiteProfile for each of the five site managers. FTP is written out in full and Telnet
 * starts as a copy of it, while Ping, Finger and Whois share queryProfile. Functions that build on
 * another profile change fields afterwards, so an edit to a shared base reaches every profile that
 * does not override the field.
 */
#include "SiteProfile.h"

namespace {

const QString SUITE_TITLE = "Corvane FTP Suite";
const QString PORT_RANGE = "The port must be a number from 1 to 65535.";

// Ping, Finger and Whois: the chooser's group reads "&" and its caption, items "New <tool> ...".
void setToolChooser(SiteProfile &profile, const QString &tool)
{
    // For "Ping" this gives "New Ping Site", "&New Ping Site", "New Ping &Folder" and "New Ping
    // &Site".
    profile.chooserCaption = QString("New %1 Site").arg(tool);
    profile.chooserGroupCaption = "&" + profile.chooserCaption;
    profile.chooserFolderItem = QString("New %1 &Folder").arg(tool);
    profile.chooserSiteItem = QString("New %1 &Site").arg(tool);
}

SiteProfile queryProfile(SiteProfile::Tool tool, const QString &name, const QString &file, qint32 port,
                         const QString &loginLabel)
{
    // Fields not set here keep the struct's defaults: no password, login type, transfer type or
    // remote folder, and a port range of 1 to 65535.
    SiteProfile p;
    p.tool = tool;
    p.caption = name + " Site Manager";
    p.fileName = file;
    p.layout = SiteListFile::Layout::B;
    p.portLabel = "P&ort:";
    p.portHint = "Port";
    p.defaultPort = port;
    p.portRangeMessage = PORT_RANGE;
    p.loginLabel = loginLabel;
    p.deleteTitle = SUITE_TITLE;
    setToolChooser(p, name);
    p.afterSave = SiteProfile::AfterSave::LeaveSiteFields;
    p.closeButtonsInRow = true;
    return p;
}

} // namespace

SiteProfile SiteProfile::ftp()
{
    SiteProfile p;
    p.tool = Tool::Ftp;
    p.caption = "Site Manager";
    p.fileName = "siteman.dat";
    p.layout = SiteListFile::Layout::A;
    p.filePermissions = 0600;
    p.portLabel = "P&ort:";
    p.portHint = "Port";
    p.defaultPort = 21;
    p.portRangeMessage = PORT_RANGE;
    p.loginLabel = "&Login:";
    p.hasPassword = true;
    p.loginTypeCaption = "Lo&gin Type";
    p.loginTypeItems = QStringList{"Normal", "Anonymous"};
    p.defaultLoginType = 0;
    p.loginTypeRule = LoginTypeRule::AnonymousUsesEmail;
    p.hasTransferType = true;
    p.hasRemoteFolder = true;
    p.deleteTitle = SUITE_TITLE;
    p.chooserCaption = "New FTP Site";
    p.chooserGroupCaption = "&New FTP Site";
    p.chooserFolderItem = "Create a New &Folder";
    p.chooserSiteItem = "Create a New &Site";
    return p;
}

SiteProfile SiteProfile::telnet()
{
    // Layout A, the 0600 permissions, the password field, the login-type caption and the chooser's
    // two item texts carry over from FTP. A field added to ftp() also appears here unless it is
    // reset below.
    SiteProfile p = ftp();
    p.tool = Tool::Telnet;
    p.caption = "Telnet Site Manager";
    p.fileName = "telnetman.dat";
    p.portIsSpinBox = true;
    p.portLabel = "&Port:";
    p.defaultPort = 23;
    p.folderPortIsZero = true;
    p.loginTypeItems = QStringList{"Use Login and Password", "I'll write them"};
    p.defaultLoginType = 1;
    p.loginTypeRule = LoginTypeRule::TypedByHandClearsLogin;
    p.hasTransferType = false;
    p.hasRemoteFolder = false;
    p.chooserCaption = "New Telnet Site";
    p.chooserGroupCaption = "&New Telnet Site";
    p.afterSave = AfterSave::ReadFileAgain;
    return p;
}

SiteProfile SiteProfile::ping()
{
    // Ping keeps its TTL in the record's port field, so the port label, hint, limit and message
    // must all be replaced together. The default of 255 is also the maximum.
    SiteProfile p = queryProfile(Tool::Ping, "Ping", "pingman.dat", 255, QString());
    p.portLabel = "&TTL:";
    p.portHint = "TTL";
    p.maximumPort = 255; // the time-to-live, or Traceroute's hop count: Linux takes 1 to 255
    p.portRangeMessage = "The TTL must be a number from 1 to 255.";
    p.deleteTitle = "Corvane FTP";
    p.afterSave = AfterSave::EnableSiteFields;
    p.compact = true;
    return p;
}

SiteProfile SiteProfile::finger()
{
    return queryProfile(Tool::Finger, "Finger", "fingerman.dat", 79, "&User to Finger :");
}

SiteProfile SiteProfile::whois()
{
    // The capital W matters: on a case-sensitive file system another spelling would name a
    // different file, and sites already saved would not be found.
    return queryProfile(Tool::Whois, "Whois", "Whoisman.dat", 43, "Command &Line:");
}
