#pragma once

#include <QString>
#include <QStringList>

// FTP addresses given on the command line.
namespace CommandLine {

// The host text for the quick-connect dialog: what follows the first colon and the slashes after it,
// or the whole argument when it has no colon ("ftp://host/dir" -> "host/dir").
QString hostFromArgument(const QString &argument);

// Every argument is an FTP address: taken from argv before Qt sees it, so Qt's own options
// ("-style", "-platform" ...) are never removed from the list.
QStringList argumentsFrom(int argc, char **argv);

} // namespace CommandLine
