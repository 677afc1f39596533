#pragma once

#include <QByteArray>

#include "LineParts.h"
#include "ListingParser.h"

// Parses a listing into entries while it is still arriving (LineParts), the parts joined in order
// as they are parsed. finish() waits for the last parts: call it off the user-interface thread.
class ListingParts {
public:
    static constexpr qsizetype PART = LineParts<ListingParser::Result>::PART;
    static constexpr int MAX_THREADS = LineParts<ListingParser::Result>::MAX_THREADS;

    ListingParts();

    // The listing received so far.
    void received(const QByteArray &listing);
    // The rest parsed, every part joined in order.
    ListingParser::Result finish(const QByteArray &listing);

private:
    ListingParser::Result m_joined; // before m_parts, which joins into it until it is gone
    LineParts<ListingParser::Result> m_parts;
    qsizetype m_seen = 0; // of the listing, handed to m_parts
};
