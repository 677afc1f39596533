/*
 * Turns a name sent by a server into a path inside a local folder, or a failure whose message can
 * be shown: the raw bytes are checked first, then the length of the encoded name.
 */
#include "FtpLocalName.h"

#include <climits>

#include <unistd.h>

#include <QDir>
#include <QFile>

#include "FtpLog.h"

namespace {

long nameLimit(const QString &folder)
{
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    // pathconf gives -1 both on error and when there is no limit.
    return limit > 0 ? limit : NAME_MAX;
}

} // namespace

bool FtpLocalName::isPlainName(const QByteArray &name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

Result<QString> FtpLocalName::pathIn(const QString &folder, const QByteArray &name)
{
    const QString shown = "\"" + FtpLog::printable(name) + "\"";
    if (!isPlainName(name))
        return Result<QString>::failure(shown + " from the server is no local file name; the file is skipped");
    const QString local = QFile::decodeName(name);
    const long limit = nameLimit(folder);
    // The limit counts bytes, not characters: in UTF-8, 200 letters "é" take 400 bytes and exceed
    // a limit of 255.
    if (QFile::encodeName(local).size() > limit) {
        return Result<QString>::failure(
            QString("%1 from the server is longer than this file system allows (%2 bytes); the file is skipped")
                .arg(shown)
                .arg(limit));
    }
    return Result<QString>::success(QDir(folder).filePath(local));
}
