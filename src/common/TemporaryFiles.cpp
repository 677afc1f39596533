#include "TemporaryFiles.h"

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "FilesInUse.h"

namespace {

// Everything goes through descriptors of the program folder and of TEMP opened without following a
// symbolic link, so a TEMP (or a name in it) that points elsewhere never leads the removal out of
// the program folder.
class FolderHandle {
public:
    FolderHandle(int parent, const QByteArray &name)
        : m_fd(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
    {
    }
    ~FolderHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;

    int fd() const { return m_fd; }

    QStringList names() const
    {
        QStringList list;
        const int copy = ::dup(m_fd);
        DIR *dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
        if (!dir) {
            if (copy >= 0)
                ::close(copy);
            return list;
        }
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                list << QFile::decodeName(name);
        }
        ::closedir(dir);
        std::sort(list.begin(), list.end());
        return list;
    }

private:
    int m_fd = -1;
};

// Counts only what was really removed; the command used to count every file it found.
void removeOne(int folder, const QString &name, const QString &shown, TemporaryFiles::Outcome *outcome)
{
    const QByteArray encoded = QFile::encodeName(name);
    struct stat info {};
    if (::fstatat(folder, encoded.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (::unlinkat(folder, encoded.constData(), 0) == 0)
        ++outcome->deleted;
    else
        outcome->failed.append(shown);
}

} // namespace

TemporaryFiles::Outcome TemporaryFiles::remove(const QString &programFolder)
{
    Outcome outcome;
    const FolderHandle home(AT_FDCWD, QFile::encodeName(programFolder));
    if (home.fd() < 0)
        return outcome;
    removeOne(home.fd(), "rest.ini", "rest.ini", &outcome);
    removeOne(home.fd(), "copy.dat", "copy.dat", &outcome);
    const FolderHandle temp(home.fd(), "TEMP");
    if (temp.fd() < 0)
        return outcome;
    for (const QString &entry : temp.names()) {
        // A file a copy under way still uses stays.
        if (entry.endsWith(".tmp", Qt::CaseSensitive) && !FilesInUse::contains(programFolder + "/TEMP/" + entry))
            removeOne(temp.fd(), entry, "TEMP/" + entry, &outcome);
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
