#include "ListingRows.h"

namespace {

// The size of a row is its size text up to its first "B" ("1234 Bytes" is 1234); -1 when that is
// no number.
qint64 sizeOf(const ListingEntry &entry)
{
    if (entry.size >= 0)
        return entry.size;
    const qsizetype b = entry.sizeText.indexOf('B');
    bool ok = false;
    const qint64 size = entry.sizeText.left(b < 0 ? entry.sizeText.size() : b).trimmed().toLongLong(&ok);
    return ok && size >= 0 ? size : -1;
}

FileEntry::Kind kindOf(ListingEntry::Kind kind)
{
    switch (kind) {
    case ListingEntry::Kind::Folder:
        return FileEntry::Kind::Folder;
    case ListingEntry::Kind::Link:
        return FileEntry::Kind::Link;
    case ListingEntry::Kind::File:
        break;
    }
    return FileEntry::Kind::File;
}

} // namespace

FileEntry ListingRows::fromListing(const ListingEntry &entry)
{
    FileEntry row;
    row.name = entry.displayName; // peer text shown as text; the bytes kept apart
    row.nameBytes = entry.name;
    row.kind = kindOf(entry.kind);
    row.size = row.kind == FileEntry::Kind::File ? sizeOf(entry) : -1;
    row.sizeText = entry.sizeText;
    row.modifiedText = entry.modified;
    row.attributesText = entry.attributes;
    row.remote = true;
    return row;
}

std::vector<FileEntry> ListingRows::fromListing(const QList<ListingEntry> &entries)
{
    std::vector<FileEntry> rows;
    rows.reserve(std::size_t(entries.size()));
    for (const ListingEntry &entry : entries)
        rows.push_back(fromListing(entry));
    return rows;
}
