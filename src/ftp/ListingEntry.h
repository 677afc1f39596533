#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One entry of a remote folder, as ListingParser read it from one LIST line. Every text is kept as
// the bytes the server sent, so a name can be sent back (CWD, RETR, DELE) exactly as listed.
struct ListingEntry {
    enum class Kind { Folder, File, Link };

    QByteArray name;       // every byte, leading and trailing blanks and tabs too
    QString displayName;   // the name as shown, made by FtpLog::printable (UTF-8 or windows-1252)
    QByteArray sizeText;   // the size field as received; empty for a DOS folder and a device
    qint64 size = -1;      // its value, -1 when there is none or it does not fit in 63 bits
    QByteArray modified;   // date and time text with its inner blanks, as received; may be empty
    QByteArray attributes; // UNIX: the attribute text with its ACL mark; DOS: "d" folder, " " else
    Kind kind = Kind::File;
    QByteArray linkTarget; // what a link points to; empty for folders and files

    // The file list's "Type" column: "Folder", "Link", or the name's extension from its last '.',
    // dot included (empty when there is none).
    QByteArray type() const
    {
        if (kind == Kind::Folder)
            return "Folder";
        if (kind == Kind::Link)
            return "Link";
        const int dot = name.lastIndexOf('.');
        return dot < 0 ? QByteArray() : name.mid(dot);
    }

    // A link whose name holds a '.' is taken for a link to a file: it opens as a file on a
    // double-click and shows the file image.
    bool isLinkToFile() const { return kind == Kind::Link && name.contains('.'); }

    // The image of the file list row: 4 remote folder, 5 remote file, 7 remote link.
    int image() const
    {
        if (kind == Kind::Folder)
            return 4;
        return kind == Kind::Link && !isLinkToFile() ? 7 : 5;
    }
};
Q_DECLARE_TYPEINFO(ListingEntry, Q_RELOCATABLE_TYPE); // a list of them grows in place
