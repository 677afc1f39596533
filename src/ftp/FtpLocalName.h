#pragma once

#include <QByteArray>
#include <QString>

#include "Result.h"

// A name that comes from a server becomes a local file name only when it is one: not empty, not "."
// or "..", no "/" and no NUL, and no longer than the folder's file system allows (NAME_MAX). Any
// other name fails that one file with a message that says why; the caller goes on with the rest.
namespace FtpLocalName {

// Not empty, not "." or "..", no "/" and no NUL: a name that stays within its folder.
bool isPlainName(const QByteArray &name);

Result<QString> pathIn(const QString &folder, const QByteArray &name);

} // namespace FtpLocalName
