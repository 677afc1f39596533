/*
 * Keeps one shared state per control socket in a map and cuts its received bytes into lines.
 * Callers get the state through of, add bytes with received and call takeLine; each line taken
 * also passes through lineRead, which keeps the count of replies owed. The mutex covers the map
 * alone, not the state of a connection.
 */
#include "FtpConnection.h"

#include <map>
#include <mutex>

#include "FtpReply.h"
#include "TcpSocket.h"

namespace {

std::mutex g_mutex;
std::map<int, std::shared_ptr<FtpConnection>> g_connections;

} // namespace

std::shared_ptr<FtpConnection> FtpConnection::of(int socket)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Forget connections whose sockets were closed elsewhere; handles are never reused, so an entry
    // can only be stale, never someone else's.
    for (auto it = g_connections.begin(); it != g_connections.end();)
        it = TcpSocket::isOpen(it->first) ? std::next(it) : g_connections.erase(it);
    // A new handle gets a null entry here, and the reference lets the next lines fill it in place.
    std::shared_ptr<FtpConnection> &entry = g_connections[socket];
    if (!entry)
        entry = std::make_shared<FtpConnection>();
    return entry;
}

void FtpConnection::forget(int socket)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_connections.erase(socket);
}

FtpConnection::Line FtpConnection::takeLine(QByteArray *line)
{
    int end = m_buffer.indexOf('\n');
    if (m_skipping) {
        if (end < 0) {
            m_buffer.clear();
            return Line::None;
        }
        m_buffer.remove(0, end + 1);
        m_skipping = false;
        end = m_buffer.indexOf('\n');
    }
    if (end < 0 && m_buffer.size() <= MAX_LINE)
        return Line::None;
    // Without an LF, 8192 buffered bytes still wait for more, while 8193 are cleared and
    // m_skipping drops the rest as it arrives. With an LF beyond the limit, only that one line is
    // removed.
    if (end < 0 || end > MAX_LINE) {
        if (end >= 0) {
            m_buffer.remove(0, end + 1);
        } else {
            m_buffer.clear();
            m_skipping = true;
        }
        return Line::TooLong;
    }
    QByteArray taken = m_buffer.left(end);
    m_buffer.remove(0, end + 1);
    taken.replace('\r', QByteArray());
    *line = taken;
    lineRead(taken);
    return Line::Taken;
}

void FtpConnection::lineRead(const QByteArray &line)
{
    QByteArray first = line;
    if (m_inReply) {
        if (!FtpReply::endsMultiLine(m_first, line))
            return;
        m_inReply = false;
        // A multi-line reply is judged by its opening line: "230-Hello" up to "230 Done" lowers
        // the count once, at its end.
        first = m_first;
    } else if (FtpReply::opensMultiLine(line)) {
        m_inReply = true;
        m_first = line;
        return;
    }
    // A preliminary reply (1yz) is followed by another one; any other reply closes its command.
    if (!FtpReply(QList<QByteArray>{first}).isPreliminary() && m_owed > 0)
        --m_owed;
}
