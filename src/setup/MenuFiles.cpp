/*
 * Builds the menu group's files as bytes in memory; writing them is the caller's part. entries()
 * is the one source of the .desktop names, which menuText() lists, so the menu and the files
 * agree.
 */
#include "MenuFiles.h"

#include <QStringList>

namespace Setup {

namespace {

// The exec text goes in unchanged, so the caller must have quoted its arguments already.
QByteArray desktopEntry(const QString &name, const QString &exec, const QStringList &extra)
{
    QStringList lines{"[Desktop Entry]", "Type=Application", "Version=1.0", "Name=" + name, "Exec=" + exec};
    lines << extra;
    return (lines.join('\n') + '\n').toUtf8();
}

} // namespace

// Works in three passes, and their order matters. The folder /opt/a$b is first quoted as
// "/opt/a\$b", then its backslash is doubled to give "/opt/a\\$b". A backslash in the name ends up
// as four, and 50% becomes 50%%.
QString MenuFiles::execArgument(const QString &argument)
{
    QString quoted = "\"";
    for (const QChar c : argument) {
        // These are the characters that need a backslash inside double quotes.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    // String-value escaping comes after the quoting rule, and "%" would start a field code.
    quoted.replace('\\', "\\\\");
    quoted.replace('%', "%%");
    return quoted;
}

QByteArray MenuFiles::directoryText()
{
    return QByteArray("[Desktop Entry]\nType=Directory\nVersion=1.0\nName=") + GROUP + "\n";
}

QByteArray MenuFiles::menuText()
{
    QByteArray text = "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                      " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
                      "<Menu>\n"
                      "  <Name>Applications</Name>\n"
                      "  <Menu>\n"
                      "    <Name>" + QByteArray(GROUP) + "</Name>\n"
                      "    <Directory>" + QByteArray(DIRECTORY_FILE) + "</Directory>\n"
                      "    <Include>\n";
    // Only the file names are used, so the folder and the ftp choice passed here do not matter.
    for (const Entry &entry : entries(QString("/"), false))
        text += "      <Filename>" + entry.fileName.toUtf8() + "</Filename>\n";
    text += "    </Include>\n"
            "  </Menu>\n"
            "</Menu>\n";
    return text;
}

QVector<MenuFiles::Entry> MenuFiles::entries(const QString &installFolder, bool ftpHandler)
{
    QStringList programExtra{"Comment=FTP, Telnet, Ping, Traceroute, Finger, Whois, DNS and TFTP tools",
                             "Categories=Network;FileTransfer;", "Terminal=false"};
    // MimeType is a list, so even a single value ends with a semicolon.
    if (ftpHandler)
        programExtra << QString("MimeType=%1;").arg(FTP_MIME_TYPE);
    // The command stays outside the quotes, so the quoted path after it is one argument.
    const QString open = "xdg-open ";
    // " %u" is added after execArgument(), which would double its "%" and turn the field code for
    // the address into plain text.
    return {
        {PROGRAM_ENTRY, GROUP, desktopEntry(GROUP, execArgument(installFolder + "corvaneftp") + " %u", programExtra)},
        {"corvane-ftp-suite-help.desktop", "Corvane FTP Suite Help",
         desktopEntry("Corvane FTP Suite Help", open + execArgument(installFolder + "corvaneftp.html"),
                      {"Terminal=false"})},
        {"corvane-ftp-suite-readme.desktop", "readme.txt",
         desktopEntry("readme.txt", open + execArgument(installFolder + "readme.txt"), {"Terminal=false"})},
    };
}

} // namespace Setup
