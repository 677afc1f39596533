#pragma once

#include <QString>

// The folder where the suite keeps its own files (settings, site lists, clipboard file, TEMP).
// CORVANE_HOME when set; else the executable's folder when it is writable (an installed copy);
// else $XDG_DATA_HOME/corvane-ftp-suite, created with mode 0700.
namespace ProgramFolder {

QString path();                        // ends without a separator
QString filePath(const QString &name); // path() + "/" + name

// The rule itself, with its inputs made explicit so it can be tested.
QString choose(const QString &corvaneHome, const QString &executableFolder, const QString &xdgDataHome,
               const QString &homeFolder);

} // namespace ProgramFolder
