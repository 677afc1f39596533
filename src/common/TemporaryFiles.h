#pragma once

#include <QString>
#include <QStringList>

// The options dialog's "Delete Temporal Files" command: removes the FTP client's working files from
// the program folder - the resume records "rest.ini", the clipboard file "copy.dat" and every "*.tmp"
// entry of the "TEMP" folder (extension compared with case; sub-folders are not entered; a file an
// operation still uses stays, FilesInUse). A TEMP that is a symbolic link is not followed: nothing
// outside the program folder is ever removed.
class TemporaryFiles {
public:
    struct Outcome {
        int deleted = 0;
        QStringList failed; // names, relative to the program folder, that could not be removed

        QString message() const; // "<n> files have been deleted!", then what could not be deleted
    };

    static Outcome remove(const QString &programFolder);
};
