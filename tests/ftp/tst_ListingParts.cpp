#include <gtest/gtest.h>

#include <future>

#include <QFile>
#include <QThreadPool>

#include "ListingParts.h"

// A listing fed as it arrives, in pieces that cut lines anywhere, parses to what the whole gives,
// entries and rejected lines in their order.
TEST(ListingParts, PartsGiveWhatTheWholeGives)
{
    QByteArray listing;
    for (int i = 0; listing.size() < 3 * ListingParts::PART + 1000; ++i) {
        listing += QByteArray("-rw-r--r-- 1 ftp ftp ") + QByteArray::number(i) + " Jan 01 00:00 file " +
                   QByteArray::number(i) + "\r\n";
        if (i % 5000 == 0)
            listing += "garbage line " + QByteArray::number(i) + "\r\n";
    }
    listing += "-rw-r--r-- 1 ftp ftp 7 Jan 01 00:00 last, without a line end";

    ListingParts parts;
    QByteArray received;
    for (qsizetype at = 0; at < listing.size(); at += 65531) { // pieces that end inside lines
        received += listing.mid(at, 65531);
        parts.received(received);
    }
    const ListingParser::Result inParts = parts.finish(received);
    const ListingParser::Result whole = ListingParser::parse(listing);
    ASSERT_EQ(inParts.entries.size(), whole.entries.size());
    for (qsizetype i = 0; i < whole.entries.size(); ++i)
        ASSERT_EQ(inParts.entries[i].name, whole.entries[i].name) << i;
    ASSERT_EQ(inParts.rejected.size(), whole.rejected.size());
    for (qsizetype i = 0; i < whole.rejected.size(); ++i)
        EXPECT_EQ(inParts.rejected[i].line, whole.rejected[i].line) << i;
    EXPECT_EQ(inParts.entries.last().name, "last, without a line end");
}

namespace {

int threadCount()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    }
    return -1;
}

} // namespace

// However long the listing, only a few threads parse it.
TEST(ListingParts, AFewThreadsParseAnyListing)
{
    const QByteArray line = "-rw-r--r-- 1 ftp ftp 12 Jan 01 00:00 a file with a long name to fill the part quickly\r\n";
    QByteArray received;
    ListingParts parts;
    const int before = threadCount();
    int most = before;
    for (int piece = 0; piece < 40; ++piece) {
        received += line.repeated(int(ListingParts::PART / line.size()) + 1);
        parts.received(received);
        most = qMax(most, threadCount());
    }
    EXPECT_LE(most, before + ListingParts::MAX_THREADS);
    EXPECT_EQ(parts.finish(received).entries.size(), 40 * (ListingParts::PART / line.size() + 1));
}

namespace {

QByteArray unixLines(int count)
{
    QByteArray listing;
    for (int i = 0; i < count; ++i)
        listing += "-rw-r--r-- 1 ftp ftp 1 Jan 01 00:00 file" + QByteArray::number(i) + "\r\n";
    return listing;
}

} // namespace

// The program's pool with its one thread taken until the end of the scope.
class BusyPool {
public:
    BusyPool() : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        std::shared_future<void> released = m_release.get_future().share();
        QThreadPool::globalInstance()->start([released] { released.wait(); });
    }
    ~BusyPool()
    {
        m_release.set_value();
        QThreadPool::globalInstance()->waitForDone();
        QThreadPool::globalInstance()->setMaxThreadCount(m_threads);
    }

private:
    int m_threads;
    std::promise<void> m_release;
};

// With every thread of the pool taken (a small machine, or other work), finish() parses what is
// left itself rather than wait for a thread that never comes.
TEST(ListingParts, FinishDoesNotWaitForABusyPool)
{
    const BusyPool busy;
    const QByteArray listing = unixLines(100000);
    ListingParts parts;
    parts.received(listing.left(listing.size() / 2));
    const ListingParser::Result result = parts.finish(listing);
    ASSERT_EQ(result.entries.size(), 100000);
    EXPECT_EQ(result.entries.last().name, "file99999");
}

// A listing let go half-way (the transfer failed) ends at once: the parts not started are dropped,
// and no thread joins into it once it is gone.
TEST(ListingParts, AnAbandonedListingEndsWithoutItsParts)
{
    const BusyPool busy;
    ListingParts parts;
    parts.received(unixLines(100000)); // waits for the one thread, which is taken
}
