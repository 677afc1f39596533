#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "Result.h"

// The suite's own text files: written as UTF-8 through a temporary file and a rename, so a failed
// write never destroys the old file; read (regular files only, see RegularFile) as UTF-8, or as
// windows-1252 when the bytes are not valid UTF-8 (files from older copies), with CR LF or LF line ends.
namespace TextFile {

enum class LineEnd { CrLf, Lf };

// A whole file's bytes: one byte order mark at the start is dropped. A value's bytes (Bom::Keep):
// every U+FEFF stays, a leading one too.
enum class Bom { Skip, Keep };
QString decode(const QByteArray &bytes, Bom bom = Bom::Skip);
QStringList splitLines(const QString &text); // a final line end does not start an empty line

Result<QString> read(const QString &path);
Result<QStringList> readLines(const QString &path);

// Where a write of path lands: path itself, or the file a symbolic link at path leads to (through any
// chain of links), so a linked settings file stays a link and its target is the one updated. A link
// that leads nowhere (dangling, looping) is an error: nothing is written over it.
Result<QString> writeTarget(const QString &path);
// The message for a symbolic link at path that leads nowhere; empty for anything else.
QString brokenLink(const QString &path);

// permissions: 0 keeps the default (or the old file's), e.g. 0600 for files holding passwords.
QString write(const QString &path, const QStringList &lines, LineEnd lineEnd = LineEnd::CrLf,
              int permissions = 0); // returns an error message, empty on success
QString writeBytes(const QString &path, const QByteArray &bytes, int permissions = 0);

} // namespace TextFile
