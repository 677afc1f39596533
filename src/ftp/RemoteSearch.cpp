/*
 * Searches a server tree by listing one folder at a time and descending into each subfolder before
 * going on to the next entry. run() resets the state and starts the recursive walk(), which emits
 * hits as it meets them and records failures in the shared m_result. A false from walk() travels
 * up through all levels and ends the search, while a skipped folder returns true. One object
 * serves one search at a time, since the levels share the result and the cancel flag.
 */
#include "RemoteSearch.h"

#include "FtpEngine.h"
#include "FtpListing.h"
#include "FtpLog.h"
#include "ListingParser.h"
#include "TcpSocket.h"

namespace {

char kindOf(const ListingEntry &entry)
{
    switch (entry.kind) {
    case ListingEntry::Kind::Folder: return 'd';
    case ListingEntry::Kind::Link: return 'l';
    case ListingEntry::Kind::File: break;
    }
    return '-';
}

} // namespace

RemoteSearch::RemoteSearch(FtpEngine &engine, QObject *parent) : QObject(parent), m_engine(engine) {}

bool RemoteSearch::RetornaNomRemot(const QByteArray &line, QByteArray &name, char &kind)
{
    const std::optional<ListingEntry> entry = ListingParser::parseLine(line);
    if (!entry)
        return false;
    // Both outputs are set only on success; on false they keep the caller's values.
    name = entry->name; // a link's name without its "-> target"
    kind = kindOf(*entry);
    return true;
}

QCoro::Task<RemoteSearch::Result> RemoteSearch::run(int socket, QByteArray folder, QString name)
{
    m_engine.clearCancel();
    m_cancelled = false;
    m_result = Result();
    m_name = SearchName(name);
    co_await walk(socket, folder, 0);
    // Set last, so a cancel overrides whatever outcome the walk had stored.
    if (m_cancelled)
        m_result.outcome = Outcome::Cancelled;
    co_return m_result;
}

void RemoteSearch::cancel()
{
    m_cancelled = true;
    m_engine.abort();
}

// False when the search must end here.
QCoro::Task<bool> RemoteSearch::walk(int socket, QByteArray folder, int depth)
{
    emit searching(folder);
    const FtpListing::Result listing = co_await FtpListing(m_engine).FindLIST(socket, folder);
    // Tested before the listing's status, so that a listing broken off by cancel() is not taken
    // for a lost connection.
    if (m_cancelled)
        co_return false;
    if (listing.status == FtpListing::Status::Cancelled || connectionGone(socket)) {
        m_result.outcome = Outcome::ConnectionLost;
        m_result.error = m_engine.timedOut() ? "The search ended: the server did not answer in time."
                                             : "The search ended: the connection to the server was lost.";
        co_return false;
    }
    if (listing.status != FtpListing::Status::Listed) {
        // Only the start folder has depth 0; failing there ends the search, while deeper down it
        // costs just that branch.
        if (depth == 0) {
            m_result.outcome = Outcome::StartFailed;
            m_result.error = "The folder " + FtpLog::printable(folder) + " could not be listed.";
            co_return false;
        }
        m_result.skipped << folder;
        co_return true;
    }
    for (const ListingEntry &entry : listing.entries) {
        if (entry.kind != ListingEntry::Kind::Folder) {
            // A link is tested by its own name, whatever it points to.
            if (m_name.matches(entry.name))
                emit found(folder + entry.name);
            continue;
        }
        const QByteArray below = folder + entry.name + '/';
        // The start folder is depth 0, so folders at depth 32 are still listed and their
        // subfolders, at 33, are skipped.
        if (depth + 1 > MAX_DEPTH) {
            m_result.skipped << below;
            continue;
        }
        const bool goOn = co_await walk(socket, below, depth + 1);
        if (!goOn)
            co_return false;
    }
    co_return true;
}

bool RemoteSearch::connectionGone(int socket) const
{
    return !TcpSocket::isOpen(socket);
}
