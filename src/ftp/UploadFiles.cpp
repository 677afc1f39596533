/*
 * Checks an upload list before it is sent: one pass opens each file and adds up the sizes, another
 * looks for different paths with the same bare name. Both stop at the first problem.
 */
#include "UploadFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace UploadFiles {

Result<qint64> totalBytes(const QStringList &files)
{
    qint64 total = 0;
    for (const QString &path : files) {
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
            const QString reason = file.errorString().isEmpty() ? QString("not a file") : file.errorString();
            return Result<qint64>::failure(QString("Can not open the file \"%1\" to upload it: %2.").arg(path, reason));
        }
        // A path listed twice counts twice, matching the two times it is sent; an empty list gives
        // 0.
        total += file.size();
    }
    return Result<qint64>::success(total);
}

QString nameClash(const QStringList &files)
{
    QHash<QString, QString> byName;
    for (const QString &path : files) {
        const QString name = QFileInfo(path).fileName();
        const auto found = byName.constFind(name);
        // Names and paths compare as plain text: "A.txt" and "a.txt" do not clash, while "/d/x"
        // and "/d/./x" do.
        if (found == byName.constEnd())
            byName.insert(name, path);
        else if (*found != path)
            return QString("The files \"%1\" and \"%2\" have the same name, so each host would keep only one of "
                           "them. Remove one of them from the list and upload again.")
                .arg(*found, path);
    }
    return QString();
}

} // namespace UploadFiles
