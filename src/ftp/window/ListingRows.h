#pragma once

#include <vector>

#include <QList>

#include "FileEntry.h"
#include "ListingEntry.h"

// The rows of the file list for the entries of a server folder: names shown as text, every listed
// text kept as the server's bytes.
namespace ListingRows {

FileEntry fromListing(const ListingEntry &entry);
std::vector<FileEntry> fromListing(const QList<ListingEntry> &entries);

} // namespace ListingRows
