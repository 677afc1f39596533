#include "FtpListing.h"

#include <memory>

#include <QElapsedTimer>

#include "Background.h"
#include "FtpEngine.h"
#include "FtpLog.h"
#include "FtpReply.h"
#include "ListingParser.h"
#include "ListingParts.h"
#include "TcpSocket.h"
#include "WsaError.h"

namespace {

constexpr qint64 CHUNK = 256 * 1024; // as much as loopback holds between two reads
constexpr int BREATH_MS = 20; // a listing that never has to wait still lets the event loop run

QString sizeText(qint64 bytes)
{
    return bytes >= 1024 * 1024 ? QString("%1 MiB").arg(bytes / (1024 * 1024)) : QString("%1 KiB").arg(bytes / 1024);
}

} // namespace

QCoro::Task<FtpListing::Result> FtpListing::list(int socket, QByteArray folder)
{
    m_engine.drain(socket);
    const Result result = co_await exchange(socket, folder, true, {});
    co_return result;
}

QCoro::Task<FtpListing::Result> FtpListing::listInto(int socket, QByteArray folder, Received received)
{
    m_engine.drain(socket);
    const Result result = co_await exchange(socket, folder, true, std::move(received));
    co_return result;
}

QCoro::Task<FtpListing::Result> FtpListing::FindLIST(int socket, QByteArray path)
{
    const Result result = co_await exchange(socket, path, false, {});
    co_return result;
}

// Without `received`, the listing is parsed into entries here, in parts while the rest still comes.
QCoro::Task<FtpListing::Result> FtpListing::exchange(int socket, QByteArray folder, bool selectType, Received received)
{
    Result result;
    const int listening = co_await m_engine.getListenSocket(socket);
    if (listening < 0) {
        result.status = ended(m_engine.isCancelled() ? Status::Cancelled : Status::Failed, folder);
        co_return result;
    }
    if (selectType)
        co_await m_engine.fesTYPE(socket, 'A'); // a server that refuses TYPE A still lists
    FtpReply reply;
    bool answered = false;
    if (!m_engine.isCancelled()) {
        const bool sent = co_await m_engine.EnviarComanda(socket, "LIST " + folder);
        if (sent)
            answered = co_await m_engine.LlegirResposta(socket, reply);
    }
    if (!answered) {
        m_engine.closeSocket(listening);
        result.status = ended(m_engine.isCancelled() ? Status::Cancelled : Status::Failed, folder);
        co_return result;
    }
    if (!reply.is('1')) {
        // A final reply: the server will not connect, so waiting for it would only run into the
        // time-out.
        m_engine.closeSocket(listening);
        if (reply.firstLine().startsWith("55"))
            emit m_engine.alert();
        result.status = ended(Status::Refused, folder);
        co_return result;
    }
    const int data = co_await m_engine.AcceptaSocket(listening);
    if (data < 0) {
        result.status = ended(m_engine.isCancelled() ? Status::Cancelled : Status::Failed, folder);
        co_return result;
    }
    const auto parts = received ? nullptr : std::make_shared<ListingParts>();
    const bool keepRaw = parts != nullptr;
    if (parts)
        received = [parts, &raw = result.raw](const char *, qsizetype) { parts->received(raw); };
    Status status = co_await receive(data, result.raw, keepRaw, received);
    m_engine.closeSocket(data);
    if (status == Status::Cancelled) {
        result.status = ended(status, folder);
        co_return result;
    }
    // The closing reply is read even after a receive error, so the connection stays in step.
    FtpReply closing;
    const bool replied = co_await m_engine.LlegirResposta(socket, closing);
    if (!replied)
        status = m_engine.isCancelled() ? Status::Cancelled : Status::Failed;
    else if (!closing.is('2'))
        status = Status::Failed;
    if (status != Status::Listed) {
        result.status = ended(status, folder);
        co_return result;
    }
    if (!parts) {
        result.status = Status::Listed;
        co_return result;
    }
    // A listing of 100,000 entries takes a quarter of a second to parse: off the user-interface thread.
    Background<ListingParser::Result> parsing([parts, raw = result.raw] { return parts->finish(raw); });
    const ListingParser::Result parsed = co_await parsing;
    for (const ListingParser::Rejection &rejected : parsed.rejected)
        emit m_engine.logLine("-Skipped listing line: " + FtpLog::printable(rejected.line));
    result.entries = parsed.entries;
    result.rejected = int(parsed.rejected.size());
    result.status = Status::Listed;
    co_return result;
}

// Everything the server sends until it closes the data connection, in whole chunks: a NUL byte in a
// chunk is data like any other.
// The listing is kept whole only for list() and FindLIST (the caller of listInto has had every byte);
// its size is capped either way.
QCoro::Task<FtpListing::Status> FtpListing::receive(int data, QByteArray &listing, bool keep, Received received)
{
    QByteArray buffer(CHUNK, Qt::Uninitialized);
    QElapsedTimer sinceWait;
    bool mustWait = true;
    qint64 total = 0;
    for (;;) {
        // What is there is read without a wait; the event loop still runs every BREATH_MS.
        if (mustWait || sinceWait.elapsed() >= BREATH_MS) {
            const int ready = co_await m_engine.EsperaWSAList(data, SocketEvent::Read);
            if (ready < 1)
                co_return Status::Cancelled;
            sinceWait.start();
        }
        const qint64 count = TcpSocket::receive(data, buffer.data(), CHUNK);
        mustWait = count < 0;
        if (count == 0)
            co_return Status::Listed;
        if (count < 0 && WsaError::last() == WsaError::WSAEWOULDBLOCK)
            continue;
        if (count < 0) {
            emit m_engine.alert();
            emit m_engine.logLine("Error receiving LIST");
            co_return Status::Failed;
        }
        if (total + count > m_maxBytes) {
            emit m_engine.alert();
            emit m_engine.logLine("--The listing is larger than " + sizeText(m_maxBytes) + ": it was refused");
            co_return Status::Failed;
        }
        total += count;
        if (keep)
            listing.append(buffer.constData(), int(count));
        received(buffer.constData(), count);
    }
}

FtpListing::Status FtpListing::ended(Status status, const QByteArray &folder)
{
    emit m_engine.logLine("--Listing of " + FtpLog::printable(folder) + " not completed");
    return status;
}
