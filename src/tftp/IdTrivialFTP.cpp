/*
 * Runs one blocking TFTP client transfer per call. The public overloads wrap a device or file in a
 * sink or source, serverEndpoint() checks the settings and looks up the host, and run() drives the
 * session over a fresh socket while reporting progress. Failures and cancels leave as exceptions.
 * A download returns once its file is complete; its session and socket then move to a DallyThread
 * held in m_dallies.
 */
#include "IdTrivialFTP.h"

#include <QFile>

#include "DallyThread.h"
#include "DeviceSink.h"
#include "DeviceSource.h"
#include "IncomingFile.h"
#include "Packet.h"
#include "Receiver.h"
#include "Sender.h"
#include "SessionRunner.h"
#include "UdpSocket.h"
#include "WsaError.h"

namespace {

// Ends the work and the transfer's socket on every way out.
struct WorkGuard {
    const std::function<void(TWorkMode)> &end;
    TWorkMode mode;
    // Also runs while an exception unwinds. The handler must not throw: destructors are noexcept,
    // so an escaping exception would end the program.
    ~WorkGuard()
    {
        if (end)
            end(mode);
    }
};

constexpr int DALLY_MS = 500;

} // namespace

TIdTrivialFTP::TIdTrivialFTP() = default;

TIdTrivialFTP::~TIdTrivialFTP() = default;

// Clamps the setting to the permitted range, so 70000 is requested as 65464.
int TIdTrivialFTP::requestedBlockSize() const
{
    return qBound(Tftp::MIN_BLOCK_SIZE, m_requestedBlockSize, Tftp::MAX_BLOCK_SIZE);
}

QByteArray TIdTrivialFTP::buildRequest(std::uint16_t opcode, const QString &serverFile) const
{
    return Tftp::Packet::request(opcode, serverFile.toUtf8(), ModeText().toLatin1(),
                                 {{"blksize", QByteArray::number(requestedBlockSize())}});
}

// Clearing at the end rather than the start lets a cancel that came just before a transfer still
// stop it in serverEndpoint(). The public calls declare their clearer first, so it is destroyed
// last, when run() no longer uses the event.
TIdTrivialFTP::CancelClearer::~CancelClearer()
{
    client.m_cancel.reset();
    client.m_lookUp.clearCancel();
}

UdpEndpoint TIdTrivialFTP::serverEndpoint()
{
    if (m_cancel.isCancelled())
        throw EIdTFTPCancelled(QStringLiteral("Transfer cancelled"));
    const QString host = m_host.trimmed();
    if (host.isEmpty())
        throw EIdTFTPException("No host was given.");
    if (m_port <= 0 || m_port > 65535)
        throw EIdTFTPException(QString("%1 is not a UDP port; check the port setting.").arg(m_port));
    // As patient with the name server as with the server's first answer: three waits.
    HostLookup found;
    // A receive timeout of 4000 ms allows 12000 ms here; zero or less counts as 1 ms and allows 3.
    const WaitResult wait = m_lookUp.lookUp(host, 3 * qMax(1, m_receiveTimeout), &found);
    if (wait.outcome == WaitOutcome::Cancelled)
        throw EIdTFTPCancelled(QStringLiteral("Transfer cancelled"));
    if (wait.outcome == WaitOutcome::TimedOut)
        throw EIdTFTPException(QString("Host %1 could not be looked up in time; check the host name.").arg(host));
    if (!wait.ok() || !found.ok() || !found.address) {
        // The look-up's own error is preferred; the wait's is used when the look-up reports none.
        const int error = found.ok() ? wait.error : found.error;
        const QString words = WsaError::describe(error);
        throw EIdTFTPException(QString("Cannot look up host %1: %2 (%3); check the host name.")
                                   .arg(host, words.isEmpty() ? QStringLiteral("look-up failed") : words)
                                   .arg(error));
    }
    return UdpEndpoint {found.address->address(), std::uint16_t(m_port)};
}

void TIdTrivialFTP::run(std::unique_ptr<Tftp::Session> session, TWorkMode mode, qint64 total, const UdpEndpoint &server)
{
    // Destroying a DallyThread cancels and joins it, so only finished ones are dropped; the others
    // keep answering the server.
    m_dallies.remove_if([](const std::unique_ptr<Tftp::DallyThread> &dally) { return dally->finished(); });
    // Holds if the socket fails to open; after the session has run, its own block size and peer
    // replace these values.
    m_bufferSize = Tftp::DEFAULT_BLOCK_SIZE + Tftp::HEADER_SIZE;
    m_peer = server;
    if (OnWorkBegin)
        OnWorkBegin(mode, total);
    // Made after OnWorkBegin, so an end is reported only for work that began, and before the
    // socket, so on a failure the socket is closed before OnWorkEnd runs.
    WorkGuard guard {OnWorkEnd, mode};
    qint64 count = 0;
    session->onBlock = [&](qint64 bytes) {
        count += bytes;
        if (OnWork)
            OnWork(mode, count);
    };
    auto socket = std::make_unique<UdpSocket>();
    if (!socket->open())
        throw EIdTFTPException(socket->errorString());
    Tftp::SessionRunner::run(*session, *socket, &m_cancel, {}, Tftp::SessionRunner::Until::Dally);
    m_peer = session->peer();
    m_bufferSize = session->blockSize() + Tftp::HEADER_SIZE;
    if (session->state() == Tftp::Session::State::Dallying) {
        // The file is complete and acknowledged; the dally needs neither it nor this call.
        session->onBlock = nullptr;
        // The sink lives on the caller's stack, and onBlock captured this call's count by
        // reference. The session must let go of both before a thread that outlives this call takes
        // it over.
        session->releaseData();
        m_dallies.push_back(std::make_unique<Tftp::DallyThread>(std::move(session), std::move(socket)));
        return;
    }
    const Tftp::Outcome &outcome = session->outcome();
    if (outcome.success)
        return;
    // Tested before the error code, so that callers can tell a cancel from a failure by the
    // exception's type.
    if (outcome.cancelled)
        throw EIdTFTPCancelled(outcome.message);
    RaiseTFTPError(outcome.errorCode, outcome.message);
}

Tftp::Session::Settings TIdTrivialFTP::settingsFor(std::uint16_t opcode, const QString &serverFile) const
{
    Tftp::Session::Settings settings;
    settings.timeoutMs = qMax(1, m_receiveTimeout);
    settings.request = buildRequest(opcode, serverFile);
    settings.requestedBlockSize = requestedBlockSize();
    // Only a download sends the last ACK, so only it dallies: 500 ms with a timeout of 4000, but
    // 200 ms with a timeout of 200.
    if (opcode == Tftp::RRQ)
        settings.dallyMs = qMin(DALLY_MS, settings.timeoutMs);
    else
        settings.ignoreUnexpected = true;
    return settings;
}

void TIdTrivialFTP::download(const QString &serverFile, Tftp::DataSink &sink)
{
    const UdpEndpoint server = serverEndpoint();
    // The total is 0 because the size is not known before the transfer.
    run(std::make_unique<Tftp::Receiver>(settingsFor(Tftp::RRQ, serverFile), server, sink), TWorkMode::wmRead, 0, server);
}

void TIdTrivialFTP::Download(const QString &serverFile, QIODevice &destination)
{
    const CancelClearer clearer {*this};
    Tftp::DeviceSink sink(destination, m_transferMode);
    download(serverFile, sink);
}

void TIdTrivialFTP::Download(const QString &serverFile, const QString &localFile)
{
    const CancelClearer clearer {*this};
    // A deliberate change: the file is written beside the old one and renamed over it only once
    // complete, so a failed download leaves an existing file as it was (as the server keeps its files).
    std::unique_ptr<Tftp::IncomingFile> incoming;
    // Declared after incoming and so destroyed before it, while the borrowed descriptor is still
    // valid; DontCloseHandle leaves closing it to incoming.
    QFile file;
    Tftp::DeviceSink sink(file, m_transferMode);
    sink.setShownName(localFile);
    // Runs at the first accepted block, so a request the server refuses creates no local file.
    sink.setOpener([&](QString &error) {
        incoming = Tftp::IncomingFile::createFor(localFile, error);
        if (incoming && file.open(incoming->descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            return true;
        if (incoming)
            error = QString("Cannot create file \"%1\": %2").arg(localFile, file.errorString());
        return false;
    });
    sink.setFinisher([&](QString &error) {
        file.close();
        return incoming->commit(error);
    });
    download(serverFile, sink);
}

void TIdTrivialFTP::Upload(QIODevice &source, const QString &serverFile)
{
    const CancelClearer clearer {*this};
    const UdpEndpoint server = serverEndpoint();
    Tftp::DeviceSource reader(source, m_transferMode);
    // Counts from the current position: a 1000-byte source at position 200 gives 800. A sequential
    // device has no known size and gives 0.
    const qint64 total = source.isSequential() ? 0 : qMax<qint64>(0, source.size() - source.pos());
    run(std::make_unique<Tftp::Sender>(settingsFor(Tftp::WRQ, serverFile), server, reader), TWorkMode::wmWrite, total, server);
}

void TIdTrivialFTP::Upload(const QString &localFile, const QString &serverFile)
{
    const CancelClearer clearer {*this};
    QFile file(localFile);
    // Opened before the host look-up, so an unreadable local file fails without any network
    // traffic.
    if (!file.open(QIODevice::ReadOnly))
        throw EIdTFTPException(QString("Cannot open file \"%1\": %2").arg(localFile, file.errorString()));
    Upload(file, serverFile);
}
