#pragma once

#include <QString>

// The texts of the file properties dialog (TFilePropfrm) for one row of the file list, made from
// the row's column texts as the list shows them. A name, type or attribute text from a server is
// shown with its control characters replaced, so it cannot break the dialog's lines.
namespace FileProperties {

enum class Picture { LocalFolder, RemoteFolder, LocalFile, RemoteFile }; // Image1 to Image4

struct Row {
    QString name;
    QString type; // "Folder", "Link", or the extension
    QString size; // empty for folders and links
    QString modified;
    QString attributes;
    bool remote = false;
};

struct Texts {
    QString name;       // Label1
    QString type;       // Label2
    QString folder;     // Label3
    QString modified;   // Label5
    QString size;       // Label4, empty without a size
    QString attributes; // Label6
    Picture picture = Picture::LocalFile;
};

Texts texts(const Row &row, const QString &currentFolder);

} // namespace FileProperties
