#include "FileProperties.h"

#include "FtpLog.h"

namespace {

FileProperties::Picture pictureOf(const FileProperties::Row &row)
{
    using P = FileProperties::Picture;
    const bool folder = row.type == QLatin1String("Folder"); // a link counts as a file
    if (row.remote)
        return folder ? P::RemoteFolder : P::RemoteFile;
    return folder ? P::LocalFolder : P::LocalFile;
}

} // namespace

FileProperties::Texts FileProperties::texts(const Row &row, const QString &currentFolder)
{
    Texts texts;
    texts.name = FtpLog::printable(row.name);
    texts.type = "Type : " + FtpLog::printable(row.type);
    texts.folder = "Folder :" + FtpLog::printable(currentFolder);
    texts.modified = "Last Modification : " + FtpLog::printable(row.modified);
    if (!row.size.isEmpty())
        texts.size = "Size : " + FtpLog::printable(row.size) + " Bytes";
    texts.attributes = "Attributes : " + FtpLog::printable(row.attributes);
    texts.picture = pictureOf(row);
    return texts;
}
