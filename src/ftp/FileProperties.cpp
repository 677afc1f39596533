/*
 * Builds the labelled texts for one file row; the picture is chosen from the type as given, before
 * any control characters are replaced.
 */
#include "FileProperties.h"

#include "FtpLog.h"

namespace {

// The side and the type together pick one of four: a remote row of type "Link" gives RemoteFile.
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
    texts.name = FtpLog::printableText(row.name);
    texts.type = "Type : " + FtpLog::printableText(row.type);
    texts.folder = "Folder :" + FtpLog::printableText(currentFolder);
    texts.modified = "Last Modification : " + FtpLog::printableText(row.modified);
    // Without this test a folder would read "Size :  Bytes".
    if (!row.size.isEmpty())
        texts.size = "Size : " + FtpLog::printableText(row.size) + " Bytes";
    texts.attributes = "Attributes : " + FtpLog::printableText(row.attributes);
    texts.picture = pictureOf(row);
    return texts;
}
