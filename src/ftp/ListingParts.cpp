#include "ListingParts.h"

ListingParts::ListingParts() : m_parts([](const QByteArray &part) { return ListingParser::parse(part); }) {}

void ListingParts::received(const QByteArray &listing)
{
    m_parts.append(listing.constData() + m_seen, listing.size() - m_seen);
    m_seen = listing.size();
}

ListingParser::Result ListingParts::finish(const QByteArray &listing)
{
    received(listing);
    std::vector<ListingParser::Result> parsed = m_parts.finish();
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
