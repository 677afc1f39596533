#pragma once

#include <vector>

#include <QList>

#include "FileEntry.h"
#include "FileListSort.h"
#include "LineParts.h"
#include "ListingEntry.h"
#include "ListingParser.h"

// The rows of the file list for the entries of a server folder: names shown as text, every listed
// text kept as the server's bytes.
namespace ListingRows {

// A listing read straight into the rows the list shows, while it still arrives: one store, no list
// of entries and no copy of the listing beside it. Each text is kept once and only where the row
// cannot make it again (a name that is plain UTF-8 keeps no bytes, a size that is plain digits no
// text), and equal attribute and date texts share one copy. Parts are parsed on a few threads and
// joined into the store as they come (LineParts); finish() waits for the last ones and sorts: call
// it off the user-interface thread.
struct Listing {
    FileEntries rows;
    QList<ListingEntry> folders; // the folders and links, for the tree
    QList<ListingParser::Rejection> rejected;
    bool sortedByName = true; // the rows, as parsed
};
class Builder {
public:
    Builder();
    void received(const char *bytes, qsizetype count) { m_parts.append(bytes, count); } // the next piece
    Listing finish(FileListSort::Order order);

private:
    void join(Listing part);

    Listing m_whole; // before m_parts, which joins into it until it is gone
    LineParts<Listing> m_parts;
};

} // namespace ListingRows
