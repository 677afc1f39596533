#include "ListingParts.h"

ListingParts::ListingParts() : m_parts([](const QByteArray &part) { return ListingParser::parse(part); }) {}

ListingParser::Result ListingParts::finish(const QByteArray &listing)
{
    std::vector<ListingParser::Result> parsed = m_parts.finish(listing);
    qsizetype entries = 0;
    for (const ListingParser::Result &part : parsed)
        entries += part.entries.size();
    // Moved, part by part, so the entries are never held twice.
    ListingParser::Result joined;
    joined.entries.reserve(entries);
    for (ListingParser::Result &part : parsed) {
        for (ListingEntry &entry : part.entries)
            joined.entries.append(std::move(entry));
        part.entries = QList<ListingEntry>();
        joined.rejected += part.rejected;
    }
    return joined;
}
