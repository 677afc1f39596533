/*
 * Hands the bytes of a growing listing past m_seen to m_parts, whose parsed results are joined
 * into m_joined.
 */
#include "ListingParts.h"

ListingParts::ListingParts()
    : m_parts([](const QByteArray &part) { return ListingParser::parse(part); },
              [this](ListingParser::Result part) {
                  m_joined.entries.append(std::move(part.entries));
                  m_joined.rejected += part.rejected;
              })
{
}

void ListingParts::received(const QByteArray &listing)
{
    // Each call passes the whole listing again: with 100 bytes seen and 250 now, 150 go on.
    m_parts.append(listing.constData() + m_seen, listing.size() - m_seen);
    m_seen = listing.size();
}

ListingParser::Result ListingParts::finish(const QByteArray &listing)
{
    received(listing);
    m_parts.finish();
    return std::move(m_joined);
}
