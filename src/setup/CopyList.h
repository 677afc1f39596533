#pragma once

#include <QString>
#include <QVector>

namespace Setup {

// The files of the distribution, in the order they are copied from the folder the installer starts in
// into the install folder. Help files are the .html pages the suite opens in place of .hlp files.
struct CopyItem {
    enum class Kind { Program, Help, SiteList, Readme, Installer, Uninstaller };

    QString name; // the same in the source and the install folder
    Kind kind;
    bool makeWritable; // the read-only attribute is cleared on the copy
};

namespace CopyList {

QVector<CopyItem> items();

// The source file for name in folder: the exact name, else the one name that differs only by case
// (distributions unpacked from Windows media). Empty when there is none.
QString findSource(const QString &folder, const QString &name);

} // namespace CopyList

} // namespace Setup
