#include "FtpListing.h"

#include "FtpEngine.h"
#include "FtpLog.h"
#include "FtpReply.h"
#include "ListingParser.h"
#include "TcpSocket.h"
#include "WsaError.h"

namespace {

constexpr qint64 CHUNK = 1024;

} // namespace

FtpListing::Result FtpListing::list(int socket, const QByteArray &folder)
{
    Result result;
    m_engine.drain(socket);
    const int listening = m_engine.getListenSocket(socket);
    if (listening < 0) {
        result.status = ended(m_engine.isCancelled() ? Status::Cancelled : Status::Failed, folder);
        return result;
    }
    m_engine.fesTYPE(socket, 'A'); // a server that refuses TYPE A still lists
    FtpReply reply;
    if (m_engine.isCancelled() || !m_engine.EnviarComanda(socket, "LIST " + folder)
        || !m_engine.LlegirResposta(socket, reply)) {
        m_engine.closeSocket(listening);
        result.status = ended(m_engine.isCancelled() ? Status::Cancelled : Status::Failed, folder);
        return result;
    }
    if (!reply.is('1')) {
        // A final reply: the server will not connect, so waiting for it would only run into the
        // time-out.
        m_engine.closeSocket(listening);
        if (reply.firstLine().startsWith("55"))
            emit m_engine.alert();
        result.status = ended(Status::Refused, folder);
        return result;
    }
    const int data = m_engine.AcceptaSocket(listening);
    if (data < 0) {
        result.status = ended(m_engine.isCancelled() ? Status::Cancelled : Status::Failed, folder);
        return result;
    }
    Status status = receive(data, result.raw);
    m_engine.closeSocket(data);
    if (status == Status::Cancelled) {
        result.status = ended(status, folder);
        return result;
    }
    // The closing reply is read even after a receive error, so the connection stays in step.
    FtpReply closing;
    if (!m_engine.LlegirResposta(socket, closing))
        status = m_engine.isCancelled() ? Status::Cancelled : Status::Failed;
    else if (!closing.is('2'))
        status = Status::Failed;
    if (status != Status::Listed) {
        result.status = ended(status, folder);
        return result;
    }
    const ListingParser::Result parsed = ListingParser::parse(result.raw);
    for (const ListingParser::Rejection &rejected : parsed.rejected)
        emit m_engine.logLine("-Skipped listing line: " + FtpLog::printable(rejected.line));
    result.entries = parsed.entries;
    result.status = Status::Listed;
    return result;
}

// Everything the server sends until it closes the data connection, in whole chunks: a NUL byte in a
// chunk is data like any other.
FtpListing::Status FtpListing::receive(int data, QByteArray &listing)
{
    char buffer[CHUNK];
    for (;;) {
        if (m_engine.EsperaWSAList(data, SocketEvent::Read) < 1)
            return Status::Cancelled;
        const qint64 count = TcpSocket::receive(data, buffer, CHUNK);
        if (count == 0)
            return Status::Listed;
        if (count < 0 && WsaError::last() == WsaError::WSAEWOULDBLOCK)
            continue;
        if (count < 0) {
            emit m_engine.alert();
            emit m_engine.logLine("Error receiving LIST");
            return Status::Failed;
        }
        listing.append(buffer, int(count));
    }
}

FtpListing::Status FtpListing::ended(Status status, const QByteArray &folder)
{
    emit m_engine.logLine("--Listing of " + FtpLog::printable(folder) + " not completed");
    return status;
}
