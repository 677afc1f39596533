#include "ListingParts.h"

#include <memory>

#include <QThread>

ListingParts::ListingParts()
{
    m_threads.setMaxThreadCount(qBound(1, QThread::idealThreadCount(), MAX_THREADS));
}

ListingParts::~ListingParts()
{
    m_threads.waitForDone();
}

void ListingParts::received(const QByteArray &listing)
{
    if (listing.size() - m_parsedUpTo < PART)
        return;
    const qsizetype lastLineEnd = listing.lastIndexOf('\n');
    if (lastLineEnd >= m_parsedUpTo)
        startPart(listing, lastLineEnd + 1);
}

ListingParser::Result ListingParts::finish(const QByteArray &listing)
{
    if (m_parsedUpTo < listing.size())
        startPart(listing, listing.size());
    ListingParser::Result joined;
    for (std::future<ListingParser::Result> &part : m_parts) {
        const ListingParser::Result parsed = part.get();
        joined.entries += parsed.entries;
        joined.rejected += parsed.rejected;
    }
    m_parts.clear();
    return joined;
}

void ListingParts::startPart(const QByteArray &listing, qsizetype end)
{
    const QByteArray part = listing.mid(m_parsedUpTo, end - m_parsedUpTo);
    m_parsedUpTo = end;
    auto parsed = std::make_shared<std::promise<ListingParser::Result>>();
    m_parts.push_back(parsed->get_future());
    m_threads.start([part, parsed] { parsed->set_value(ListingParser::parse(part)); });
}
