#pragma once

#include <optional>
#include <vector>

#include "FileEntry.h"

// The four orders of a file list (ListCompare and the Ordenarper* routines), on the entries' stored
// values: names and types by CompareText, sizes as numbers, times as time stamps. A folder-like row
// (a folder, or a remote link shown as one) comes first in the name and type orders, a folder in
// the time order, a folder or link (no size) in the size order.
class FileListSort {
public:
    enum class Order { Name, Type, Modified, Size };

    // ListCompare: by the order; "Modified" compares names in a remote list (servers give no times
    // it could compare).
    static int ListCompare(Order order, const FileEntry &a, const FileEntry &b);

    static int OrdenarperNom(const FileEntry &a, const FileEntry &b);
    static int OrdenarperTipus(const FileEntry &a, const FileEntry &b);
    // Later first, to the minute (the list shows no seconds); equal minutes by name.
    static int OrdenarperData(const FileEntry &a, const FileEntry &b);
    // Larger first; a size that is no number after every number, by name; equal sizes equal.
    static int OrdenarperTamany(const FileEntry &a, const FileEntry &b);

    // A stable sort by ListCompare. Returns the old row of each new row.
    static std::vector<int> sort(FileEntries &entries, Order order);

    // ListColumnClick: the order a click on a column chooses, or nothing when that column cannot
    // sort ("Atribs", "Path"; "Modified" in a remote list).
    static std::optional<Order> orderOfColumn(int column, bool remote);

    static bool isFolderLike(const FileEntry &entry);
};
