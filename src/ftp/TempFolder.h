#pragma once

#include <QString>
#include <QStringList>

// The FTP client's working folder "TEMP" in the program folder: files downloaded to be opened and
// the temporary copies of server-to-server transfers. Closing an FTP window empties it: every file
// goes (a symbolic link as a link, never what it points to) but those an operation still uses
// (FilesInUse); sub-folders stay.
class TempFolder {
public:
    static QString path(const QString &programFolder); // programFolder + "/TEMP"

    struct Outcome {
        int deleted = 0;
        QStringList failed; // names that could not be removed
    };
    static Outcome empty(const QString &programFolder);
};
