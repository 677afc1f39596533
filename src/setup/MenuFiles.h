#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

namespace Setup {

// The freedesktop form of the suite's program group: a menu folder ("Corvane FTP Suite", a .directory
// file and a merged .menu) holding three entries: the program, its help and the readme. The program's
// entry also declares it a handler of ftp addresses when the user keeps that choice.
class MenuFiles {
public:
    struct Entry {
        QString fileName; // desktop-file id
        QString caption;  // the item's name in the menu, as in "Unable to add group item. (...)"
        QByteArray text;
    };

    static constexpr const char *GROUP = "Corvane FTP Suite";
    static constexpr const char *PROGRAM_ENTRY = "corvane-ftp-suite.desktop";
    static constexpr const char *DIRECTORY_FILE = "corvane-ftp-suite.directory";
    static constexpr const char *MENU_FILE = "corvane-ftp-suite.menu";
    static constexpr const char *FTP_MIME_TYPE = "x-scheme-handler/ftp";

    static QByteArray directoryText();
    static QByteArray menuText();
    static QVector<Entry> entries(const QString &installFolder, bool ftpHandler);

    // One argument of an Exec line, quoted as the Desktop Entry rules ask, then escaped as a string value,
    // so no folder name can add arguments or field codes to the command.
    static QString execArgument(const QString &argument);
};

} // namespace Setup
