#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "Background.h"

#include "FileEntry.h"

// Reads local folders for the file pane: the entries of a folder for the file list, and its
// visible sub-folders for the folder tree. Links are followed (a link to a folder is a folder);
// a link that leads nowhere shows as itself. Hidden means a name starting with "."; hidden folders
// are left out of the tree, never out of the list. Folder texts end with "/".
// The blocking calls run on any thread; the *InBackground ones run them on the thread pool for a
// coroutine to co_await, so the user-interface thread never waits on a large or slow folder.
class LocalFolder {
public:
    struct Listing {
        bool exists = false; // false: no such folder, or one that cannot be read
        FileEntries entries;
    };
    struct SubFolder {
        QString name;
        bool hasSubFolders = false; // TeSubdirectoris of the sub-folder: it gets an expand button
    };
    using SubFolders = std::vector<SubFolder>;

    // MostrarFitxers' enumeration: every entry but "." and "..", hidden and special files included.
    static Listing list(const QString &folder);
    // MostrarDirectoris' enumeration: the visible sub-folders, in the order the folder gives them.
    static SubFolders subFolders(const QString &folder);
    // True when the folder holds at least one visible sub-folder; false when it does not exist.
    static bool TeSubdirectoris(const QString &folder);

    // prepare (a sort) runs on the worker too, before the listing is handed back.
    using Prepare = std::function<void(FileEntries &)>;
    static Background<Listing> listInBackground(const QString &folder, Prepare prepare = {});
    static Background<SubFolders> subFoldersInBackground(const QString &folder);

    // The attribute bits of an entry: archive when it is no folder, directory, system for a fifo,
    // socket or device, hidden for a dot name, read-only when the owner may not write. Never the
    // volume-label bit.
    static quint8 attributesOf(unsigned mode, const QString &name);
    // formatejaAtributs: six characters "advshr", "_" for a clear bit, "w" for a clear read-only bit.
    static QString formatejaAtributs(quint8 bits);
};
