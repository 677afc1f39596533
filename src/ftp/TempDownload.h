#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "Result.h"

// A server file downloaded into TEMP/ to be opened. reserve() makes a new, empty file there under
// the server's name, once that name has passed the local-name check, or under "name (2).ext" and so
// on while that name is taken (by a file still open in some program, or by anything else): it is
// created exclusively, so it is never an older file, a link or another window's download. The
// download then writes into it.
//
// runnable() tells whether the desktop would run the file rather than open it: a desktop launcher,
// a program (ELF or Windows executable, or a file marked executable) or a script with a "#!" line.
// Such a file is never handed to the desktop.
namespace TempDownload {

Result<QString> reserve(const QString &tempFolder, const QByteArray &serverName);

// What the file is when it would be run ("a desktop launcher", "a program", "a script"); nullopt
// for a file the desktop would open.
std::optional<QString> runnable(const QString &path);

constexpr int MAX_NUMBERED = 999;

} // namespace TempDownload
