#pragma once

#include <future>
#include <vector>

#include <QByteArray>
#include <QThreadPool>

#include "ListingParser.h"

// Parses a listing while it is still arriving: each time a part of whole lines has come, it is parsed
// on one of a few threads (MAX_THREADS, whatever the listing's size), and the parts join in order
// at the end. Lines are read alone (ListingParser),
// so a part parses the same as the whole would. finish() waits for the parts: call it off the
// user-interface thread.
class ListingParts {
public:
    static constexpr qsizetype PART = 1024 * 1024;
    static constexpr int MAX_THREADS = 4;

    ListingParts();
    ~ListingParts();

    // The listing received so far; the whole lines past the last part start a new one once they are
    // PART bytes or more.
    void received(const QByteArray &listing);
    // The rest parsed, every part joined in order.
    ListingParser::Result finish(const QByteArray &listing);

private:
    void startPart(const QByteArray &listing, qsizetype end);

    qsizetype m_parsedUpTo = 0;
    std::vector<std::future<ListingParser::Result>> m_parts;
    QThreadPool m_threads;
};
