#include "TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool present(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Counts only what was really removed; the command used to count every file it found.
void removeOne(const QString &folder, const QString &name, TemporaryFiles::Outcome *outcome)
{
    const QString path = folder + "/" + name;
    if (!present(path))
        return;
    if (QFile::remove(path))
        ++outcome->deleted;
    else
        outcome->failed.append(name);
}

} // namespace

TemporaryFiles::Outcome TemporaryFiles::remove(const QString &programFolder)
{
    Outcome outcome;
    removeOne(programFolder, "rest.ini", &outcome);
    removeOne(programFolder, "copy.dat", &outcome);
    const QDir temp(programFolder + "/TEMP");
    if (temp.exists()) {
        const QStringList entries =
            temp.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &entry : entries) {
            if (entry.endsWith(".tmp", Qt::CaseSensitive))
                removeOne(programFolder, "TEMP/" + entry, &outcome);
        }
    }
    return outcome;
}

QString TemporaryFiles::Outcome::message() const
{
    QString text = QString::number(deleted) + " files have been deleted!";
    if (!failed.isEmpty()) {
        text += QString("\n%1 could not be deleted: %2").arg(failed.size()).arg(failed.join(", "));
    }
    return text;
}
