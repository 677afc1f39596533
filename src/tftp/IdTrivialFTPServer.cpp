/*
 * Turns request datagrams into running transfers: each is parsed, checked, put to the access event
 * and handed to a new thread with an open file, a temporary file or the event's stream. Refusals
 * travel as exceptions up to HandleRequest, which makes a status line and an ERROR packet of them.
 * The transfer list and the base folder are used from several threads, each under its own mutex.
 * Stopping has a fixed order: cancel, join the listener, then join the transfers.
 */
#include "IdTrivialFTPServer.h"

#include <QIODevice>

#include "IdTFTPServerThread.h"
#include "IncomingFile.h"
#include "Packet.h"
#include "ServedFolder.h"
#include "SocketAddress.h"
#include "UdpSocket.h"

TIdTrivialFTPServer::TIdTrivialFTPServer(QObject *parent)
    : QObject(parent)
{
}

TIdTrivialFTPServer::~TIdTrivialFTPServer()
{
    // Must run while the members still exist: the listener's callback captures this object, and
    // the transfer threads are given a reference to it.
    stop();
}

QString TIdTrivialFTPServer::BaseFolder() const
{
    std::lock_guard<std::mutex> lock(m_folderMutex);
    // Returns a copy made under the lock, so callers work on a stable name even if the folder is
    // changed meanwhile.
    return m_baseFolder;
}

void TIdTrivialFTPServer::setBaseFolder(const QString &folder)
{
    std::lock_guard<std::mutex> lock(m_folderMutex);
    m_baseFolder = folder;
}

bool TIdTrivialFTPServer::setActive(bool active)
{
    if (!active) {
        stop();
        return true;
    }
    // Starting an active server changes nothing and counts as success.
    if (Active())
        return true;
    m_error.clear();
    if (!Tftp::ServedFolder::resolveBeneathAvailable()) {
        m_error = Tftp::ServedFolder::resolveBeneathMissingText();
        return false;
    }
    const std::optional<SocketAddress> address = SocketAddress::parse(m_bindAddress.trimmed());
    // The range is checked here because the cast to 16 bits below would wrap: 65537 would become
    // port 1. Port 0 passes and lets the system choose.
    if (!address || m_defaultPort < 0 || m_defaultPort > 65535) {
        m_error = QString("Cannot listen on %1, UDP port %2: not an IPv4 address and port.").arg(m_bindAddress).arg(m_defaultPort);
        return false;
    }
    // Stored before the listener starts, since a first request may arrive at once and its transfer
    // can ask for this address.
    m_bindNumeric = address->address();
    // stop() leaves the event cancelled; without this reset a restarted server would work with a
    // cancellation already in force.
    m_cancel.reset();
    const bool started = m_listener.start(m_bindNumeric, std::uint16_t(m_defaultPort),
                                          [this](const QByteArray &datagram, const UdpEndpoint &from, UdpSocket &socket) {
                                              HandleRequest(datagram, from, socket);
                                          });
    if (!started)
        m_error = QString("Cannot listen on UDP port %1 (%2); is another TFTP server using it?").arg(m_defaultPort).arg(m_listener.errorString());
    return started;
}

void TIdTrivialFTPServer::stop()
{
    // Cancelled first: the listener may be waiting to send an answer, and must see it to be joined.
    m_cancel.cancel();
    m_listener.stop(); // no new transfers from here on
    // The list is swapped out under the lock but emptied outside it, so transferCount() is not
    // held up while threads are joined. With the listener already stopped, no request can add a
    // transfer after the swap.
    std::list<std::unique_ptr<TIdTFTPServerThread>> transfers;
    {
        std::lock_guard<std::mutex> lock(m_transfersMutex);
        transfers.swap(m_transfers);
    }
    transfers.clear(); // each joins as it goes
}

int TIdTrivialFTPServer::transferCount() const
{
    std::lock_guard<std::mutex> lock(m_transfersMutex);
    // Ended threads stay in the list until they are reaped, so the list's size would count too
    // many.
    int running = 0;
    for (const auto &transfer : m_transfers)
        running += transfer->finished() ? 0 : 1;
    return running;
}

TIdTFTPMode TIdTrivialFTPServer::ParseModeText(const QString &text)
{
    // Only the copy is lowered: "OCTET" is accepted as octet, while a refusal quotes the client's
    // own spelling.
    const QString mode = text.toLower();
    if (mode == "octet" || mode == "binary")
        return TIdTFTPMode::tfOctet;
    if (mode == "netascii")
        return TIdTFTPMode::tfNetAscii;
    throw EIdTFTPIllegalOperation(Tftp::unsupportedModeText(text));
}

void TIdTrivialFTPServer::status(const QString &text)
{
    // Set even without a handler; it tells HandleRequest that this refusal needs no second,
    // general line.
    m_requestLogged = true;
    if (m_onStatus)
        m_onStatus(*this, text);
}

void TIdTrivialFTPServer::HandleRequest(const QByteArray &datagram, const UdpEndpoint &from, UdpSocket &socket)
{
    const Tftp::Packet packet = Tftp::Packet::parse(datagram);
    if (packet.opcode == Tftp::ERROR)
        return; // never answered
    if (packet.opcode != Tftp::RRQ && packet.opcode != Tftp::WRQ) {
        // Not a request (tftp-hpa sends one last ACK after an ERROR): answered, not logged.
        SendErrorPacket(socket, from, Tftp::IllegalOperation, Tftp::unexpectedOperationText(from.addressText(), from.port),
                        &m_cancel);
        return;
    }
    // Cleared for each request, or a line logged for an earlier one would silence this one's
    // refusal.
    m_requestLogged = false;
    try {
        // On success nothing is sent from here; the answer is left to the transfer's own thread
        // and socket.
        takeRequest(packet, int(datagram.size()), from);
    } catch (const std::exception &failure) {
        // A deliberate addition: the operator hears of every refused request, not only of files
        // that could not be opened.
        if (!m_requestLogged)
            status(Tftp::requestRefusedText(from, failure));
        SendErrorPacket(socket, from, failure, &m_cancel);
    }
}

void TIdTrivialFTPServer::takeRequest(const Tftp::Packet &packet, int size, const UdpEndpoint &from)
{
    // A request of exactly the limit is taken: with the default of 8192, one of 8193 bytes is
    // refused.
    if (size > m_bufferSize)
        throw EIdTFTPIllegalOperation(QString("Request of %1 bytes; at most %2 are taken").arg(size).arg(m_bufferSize));
    // Ended transfers are collected only when a request arrives or the server stops, so some may
    // linger while it is idle.
    reapFinished();
    // The client sent its request again before our first answer reached it.
    if (transferActiveFor(from))
        return;
    // Tested after the repeat check, so that at the limit a client already being served has its
    // repeated request dropped instead of being told to try later.
    if (transferCount() >= m_maxTransfers)
        throw EIdTFTPException(QString("Too many transfers at once (%1); try again later").arg(m_maxTransfers));
    // Mode and block size are checked before any file is touched, so a malformed request leaves no
    // temporary file behind.
    const TIdTFTPMode mode = ParseModeText(QString::fromLatin1(packet.mode));
    const int requestedBlockSize = requestedBlockSizeOf(packet);
    const TPeerInfo peerInfo {from.addressText(), from.port};
    const QString requested = QString::fromUtf8(packet.fileName);
    const auto relative = Tftp::ServedFolder::relativePath(packet.fileName);
    if (!relative)
        throw EIdTFTPAccessViolation(Tftp::accessDeniedText(requested));
    const QString path = Tftp::ServedFolder(BaseFolder()).fullPath(*relative);
    if (packet.opcode == Tftp::RRQ)
        HandleReadRequest(path, requested, mode, peerInfo, requestedBlockSize);
    else
        HandleWriteRequest(path, requested, mode, peerInfo, requestedBlockSize);
}

int TIdTrivialFTPServer::requestedBlockSizeOf(const Tftp::Packet &packet)
{
    // A deliberate change: "blksize" is found in any letter case and at any place among the
    // options, and unknown options are ignored [rfc2347].
    const auto value = packet.option("blksize");
    if (!value)
        return 0;
    // A missing option gives 0, but a value such as "abc" refuses the whole request, with error
    // code 0 as the exception is the base class.
    const auto size = Tftp::Packet::decimal(*value);
    if (!size)
        throw EIdTFTPException(QString("'%1' is not a valid integer value").arg(QString::fromLatin1(*value)));
    return *size;
}

TIdTrivialFTPServer::Access TIdTrivialFTPServer::askAccess(const TAccessFileEvent &event, const QString &path,
                                                            const QString &requested, const TPeerInfo &peerInfo)
{
    // Without a handler the defaults hold: access granted, no stream, and the file at `path` is
    // used. A handler may change the name, refuse, or supply a stream instead.
    Access access;
    access.fileName = path;
    if (event)
        event(*this, access.fileName, peerInfo, access.grantAccess, access.stream, access.freeStreamOnComplete);
    if (!access.grantAccess) {
        // No transfer will take over the stream of a refused request, so it is freed here if the
        // handler gave it away.
        if (access.stream && access.freeStreamOnComplete)
            delete access.stream;
        throw EIdTFTPAccessViolation(Tftp::accessDeniedText(requested));
    }
    return access;
}

QByteArray TIdTrivialFTPServer::relativeAfterEvent(const QString &fileName, const QString &requested) const
{
    // A handler may rename the file, but not beyond the base folder.
    const auto relative = Tftp::ServedFolder(BaseFolder()).relativeOf(fileName);
    if (!relative)
        throw EIdTFTPAccessViolation(Tftp::accessDeniedText(requested));
    return *relative;
}

void TIdTrivialFTPServer::HandleReadRequest(const QString &path, const QString &requested, TIdTFTPMode mode,
                                            const TPeerInfo &peerInfo, int requestedBlockSize)
{
    const Access access = askAccess(m_onReadFile, path, requested, peerInfo);
    int fd = -1;
    // A stream from the handler takes the file's place: nothing is opened and the descriptor stays
    // -1.
    if (!access.stream) {
        try {
            fd = Tftp::ServedFolder(BaseFolder()).openForReading(relativeAfterEvent(access.fileName, requested), requested);
        } catch (const EIdTFTPFileNotFound &) {
            // This line gives the operator the full server path. Rethrowing lets HandleRequest
            // answer the client; other failures to open get its general line.
            status("ERROR: File doesn't exist [Remote client tried to get " + access.fileName + "]");
            throw;
        }
    }
    startTransfer(false, mode, peerInfo, requestedBlockSize, access, fd, nullptr);
}

void TIdTrivialFTPServer::HandleWriteRequest(const QString &path, const QString &requested, TIdTFTPMode mode,
                                             const TPeerInfo &peerInfo, int requestedBlockSize)
{
    const Access access = askAccess(m_onWriteFile, path, requested, peerInfo);
    std::unique_ptr<Tftp::IncomingFile> incoming;
    if (!access.stream) {
        try {
            // Only a temporary is created at this point; an existing target is left alone until
            // the upload is committed.
            incoming = Tftp::ServedFolder(BaseFolder()).createIncoming(relativeAfterEvent(access.fileName, requested), requested);
        } catch (const EIdTFTPException &) {
            status("ERROR: File Access Violation [Remote client tried to put " + access.fileName + "]");
            throw;
        }
    }
    startTransfer(true, mode, peerInfo, requestedBlockSize, access, -1, std::move(incoming));
}

void TIdTrivialFTPServer::startTransfer(bool write, TIdTFTPMode mode, const TPeerInfo &peerInfo, int requestedBlockSize,
                                        const Access &access, int readFd, std::unique_ptr<Tftp::IncomingFile> incoming)
{
    TIdTFTPServerThread::Job job;
    job.writeOperation = write;
    job.mode = mode;
    job.peerInfo = peerInfo;
    // The address comes back from its text form, and the port is added separately. Both matter,
    // because transferActiveFor compares whole endpoints to recognise a repeated request.
    job.peer = UdpEndpoint::from(SocketAddress::parse(peerInfo.PeerAddress).value_or(SocketAddress()));
    job.peer.port = std::uint16_t(peerInfo.PeerPort);
    job.requestedBlockSize = requestedBlockSize;
    job.stream = access.stream;
    job.freeStreamOnComplete = access.freeStreamOnComplete;
    job.readFd = readFd;
    job.incoming = std::move(incoming);
    // The thread object takes over the job, descriptor and temporary file included. It is built
    // before the lock is taken, as only the insertion needs it.
    auto thread = std::make_unique<TIdTFTPServerThread>(*this, std::move(job));
    std::lock_guard<std::mutex> lock(m_transfersMutex);
    m_transfers.push_back(std::move(thread));
}

void TIdTrivialFTPServer::reapFinished()
{
    std::list<std::unique_ptr<TIdTFTPServerThread>> done;
    {
        std::lock_guard<std::mutex> lock(m_transfersMutex);
        for (auto it = m_transfers.begin(); it != m_transfers.end();) {
            // splice moves the node without copying the thread pointer, and it++ steps on before
            // the node leaves this list.
            if ((*it)->finished())
                done.splice(done.end(), m_transfers, it++);
            else
                ++it;
        }
    }
    done.clear(); // joins threads that have already ended
}

bool TIdTrivialFTPServer::transferActiveFor(const UdpEndpoint &peer) const
{
    std::lock_guard<std::mutex> lock(m_transfersMutex);
    for (const auto &transfer : m_transfers) {
        // One client address may run several transfers from different ports. A transfer that has
        // stopped exchanging no longer blocks a new request from the same port.
        if (transfer->peer() == peer && transfer->exchanging())
            return true;
    }
    return false;
}

void TIdTrivialFTPServer::ReportTransferComplete(bool success, const TPeerInfo &peerInfo, QIODevice *stream, bool writeOperation)
{
    // A handler receives the stream and nothing here touches it afterwards; without one it is
    // deleted, which does nothing for null.
    if (m_onTransferComplete)
        m_onTransferComplete(*this, success, peerInfo, stream, writeOperation);
    else
        delete stream;
}
