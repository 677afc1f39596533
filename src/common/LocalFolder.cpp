#include "LocalFolder.h"

#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace {

// An open folder, closed on every way out.
class Folder {
public:
    explicit Folder(const QString &path) : m_dir(opendir(QFile::encodeName(path).constData())) {}
    ~Folder()
    {
        if (m_dir)
            closedir(m_dir);
    }
    // A copy would close the same stream twice.
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    bool isOpen() const { return m_dir != nullptr; }
    // Needs an open folder. The descriptor belongs to the stream: callers use it for fstatat and
    // must not close it.
    int fd() const { return dirfd(m_dir); }

    // The next entry other than "." and "..", or nullptr at the end.
    const dirent *next()
    {
        // readdir may reuse the entry's memory at the next call, so callers take what they need
        // before asking for another. The folder must be open.
        while (const dirent *entry = readdir(m_dir)) {
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                return entry;
        }
        return nullptr;
    }

private:
    DIR *m_dir;
};

bool isFolder(const Folder &folder, const dirent *entry)
{
    // The type in the entry saves a stat call for most names. A link, or a file system that
    // reports no type, needs the fstatat below, which follows links; it fails for a link that
    // leads nowhere, which is then no folder.
    if (entry->d_type == DT_DIR)
        return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    struct stat st {};
    return fstatat(folder.fd(), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

bool isHiddenName(const char *name)
{
    return name[0] == '.';
}

// The entry's name, with its bytes kept when the text would not give them back.
void setName(FileEntry &entry, const char *raw)
{
    const QByteArray bytes(raw);
    entry.name = QFile::decodeName(bytes);
    if (QFile::encodeName(entry.name) != bytes)
        entry.setNameBytes(bytes);
}

} // namespace

LocalFolder::Listing LocalFolder::list(const QString &folder)
{
    Listing listing;
    Folder dir(folder);
    if (!dir.isOpen())
        return listing;
    // Set once the folder opens, so an empty folder gives exists with no entries, unlike one that
    // can't be opened.
    listing.exists = true;
    while (const dirent *found = dir.next()) {
        struct stat st {};
        // A link is followed; one that leads nowhere is shown as the link itself.
        if (fstatat(dir.fd(), found->d_name, &st, 0) != 0
            && fstatat(dir.fd(), found->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone since the folder was read
        FileEntry entry;
        setName(entry, found->d_name);
        // Whatever is not a folder counts as a File, fifos and devices included; the attribute
        // bits tell those apart.
        entry.kind = S_ISDIR(st.st_mode) ? FileEntry::Kind::Folder : FileEntry::Kind::File;
        // A folder has -1 as its size, which sets it apart from an empty file with 0.
        entry.size = entry.isFolder() ? -1 : qint64(st.st_size);
        entry.modified = qint64(st.st_mtim.tv_sec);
        entry.attributes = attributesOf(st.st_mode, entry.name);
        listing.entries.push_back(std::move(entry));
    }
    return listing;
}

LocalFolder::SubFolders LocalFolder::subFolders(const QString &folder)
{
    SubFolders folders;
    Folder dir(folder);
    if (!dir.isOpen())
        return folders;
    while (const dirent *found = dir.next()) {
        if (isHiddenName(found->d_name) || !isFolder(dir, found))
            continue;
        const QString name = QFile::decodeName(found->d_name);
        // The folder text must end with "/": "/home/" and "me" give "/home/me/". Each visible
        // sub-folder is opened once here to learn whether it has sub-folders itself.
        folders.push_back({name, TeSubdirectoris(folder + name + '/')});
    }
    return folders;
}

bool LocalFolder::TeSubdirectoris(const QString &folder)
{
    Folder dir(folder);
    if (!dir.isOpen())
        return false;
    while (const dirent *found = dir.next()) {
        // The first match ends the search, so a large folder is read to its end just when no
        // visible sub-folder turns up earlier.
        if (!isHiddenName(found->d_name) && isFolder(dir, found))
            return true;
    }
    return false;
}

Background<LocalFolder::Listing> LocalFolder::listInBackground(const QString &folder, Prepare prepare)
{
    // Folder and prepare are captured by value, since the caller's arguments may be gone when the
    // worker runs. prepare must not touch widgets, as it runs there too.
    return Background<Listing>([folder, prepare = std::move(prepare)] {
        Listing listing = list(folder);
        if (prepare)
            prepare(listing.entries);
        return listing;
    });
}

Background<LocalFolder::SubFolders> LocalFolder::subFoldersInBackground(const QString &folder)
{
    return Background<SubFolders>([folder] { return subFolders(folder); });
}

// The mode is a stat st_mode. A file ".profile" with mode 0644 gets Archive and Hidden, which
// formatejaAtributs writes as "a___hw"; a folder "x" with mode 0555 gives "_d___r".
quint8 LocalFolder::attributesOf(unsigned mode, const QString &name)
{
    quint8 bits = 0;
    if (S_ISDIR(mode))
        bits |= FileEntry::Directory;
    else
        bits |= FileEntry::Archive;
    if (S_ISFIFO(mode) || S_ISSOCK(mode) || S_ISCHR(mode) || S_ISBLK(mode))
        bits |= FileEntry::System;
    if (name.startsWith('.'))
        bits |= FileEntry::Hidden;
    // Looks at the owner's write bit alone, not at whether the current user may write.
    if (!(mode & S_IWUSR))
        bits |= FileEntry::ReadOnly;
    return bits;
}

QString LocalFolder::formatejaAtributs(quint8 bits)
{
    QString text(6, '_');
    // A row's position is also its letter's position in the text, so the order matters, and the
    // loop's 5 must match the number of rows.
    const std::pair<FileEntry::Attribute, char> letters[] = {{FileEntry::Archive, 'a'},     {FileEntry::Directory, 'd'},
                                                             {FileEntry::VolumeLabel, 'v'}, {FileEntry::System, 's'},
                                                             {FileEntry::Hidden, 'h'}};
    for (int i = 0; i < 5; ++i) {
        if (bits & letters[i].first)
            text[i] = QChar(letters[i].second);
    }
    // The last place holds a letter in both cases, so it doesn't keep its "_".
    text[5] = QChar(bits & FileEntry::ReadOnly ? 'r' : 'w');
    return text;
}
