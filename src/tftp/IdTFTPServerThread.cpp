#include "IdTFTPServerThread.h"

#include <QFile>
#include <QMetaObject>

#include "DeviceSink.h"
#include "DeviceSource.h"
#include "IdTrivialFTPServer.h"
#include "IncomingFile.h"
#include "Packet.h"
#include "Receiver.h"
#include "Sender.h"
#include "SessionRunner.h"
#include "UdpSocket.h"

TIdTFTPServerThread::TIdTFTPServerThread(TIdTrivialFTPServer &owner, Job job)
    : m_owner(owner)
    , m_job(std::move(job))
{
    m_thread = std::thread([this] { Execute(); });
}

TIdTFTPServerThread::~TIdTFTPServerThread()
{
    join();
}

void TIdTFTPServerThread::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

std::pair<int, QByteArray> TIdTFTPServerThread::negotiate(int requestedBlockSize)
{
    if (requestedBlockSize < Tftp::DEFAULT_BLOCK_SIZE)
        return {Tftp::DEFAULT_BLOCK_SIZE, QByteArray()};
    const int size = qMin(requestedBlockSize, Tftp::MAX_BLOCK_SIZE);
    return {size, Tftp::Packet::optionAck({{"blksize", QByteArray::number(size)}})};
}

void TIdTFTPServerThread::Execute()
{
    QFile file; // the file the server opened itself, when no stream was supplied
    if (m_job.readFd >= 0)
        file.open(m_job.readFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    else if (m_job.incoming)
        file.open(m_job.incoming->descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    QIODevice &device = m_job.stream ? *m_job.stream : static_cast<QIODevice &>(file);

    bool success = false;
    UdpSocket socket;
    if (socket.open(m_owner.bindAddress()))
        success = transfer(socket, device, file);
    finishData(file);
    if (!m_notified)
        NotifyOwner(success);
    m_finished = true;
}

void TIdTFTPServerThread::finishData(QFile &file)
{
    file.close();
    m_job.incoming.reset(); // an upload that did not complete leaves no temporary behind
    if (m_job.stream && m_job.freeStreamOnComplete) {
        delete m_job.stream;
        m_job.stream = nullptr;
    }
}

bool TIdTFTPServerThread::transfer(UdpSocket &socket, QIODevice &device, QFile &file)
{
    const auto [blockSize, optionAck] = negotiate(m_job.requestedBlockSize);
    Tftp::Session::Settings settings;
    settings.timeoutMs = m_owner.TransferTimeout();
    settings.tellPeerOnTimeout = true;
    settings.optionAck = optionAck;
    settings.blockSize = blockSize;
    // [rfc1350] 6: the side that sends the last ACK waits a while for a repeated last block.
    if (m_job.writeOperation)
        settings.dallyMs = settings.timeoutMs;
    const auto watch = [this](const Tftp::Session &session) {
        if (session.state() != Tftp::Session::State::Running)
            m_exchanging = false;
    };
    const auto watchUpload = [&](const Tftp::Session &session) {
        watch(session);
        // The file is in place and its last ACK is out: report now, not after the dally.
        if (session.state() == Tftp::Session::State::Dallying && !m_notified) {
            finishData(file);
            NotifyOwner(true);
        }
    };
    if (!m_job.writeOperation) {
        Tftp::DeviceSource source(device, m_job.mode);
        Tftp::Sender sender(settings, m_job.peer, source);
        Tftp::SessionRunner::run(sender, socket, &m_owner.cancelEvent(), watch);
        return sender.outcome().success;
    }
    Tftp::DeviceSink sink(device, m_job.mode);
    sink.setReportAsAllocationExceeded(true);
    if (m_job.incoming && !m_job.stream) {
        // Renamed over the target before the last ACK goes out, so the client's success is real.
        sink.setFinisher([&](QString &error) {
            file.close();
            return m_job.incoming->commit(error);
        });
    }
    Tftp::Receiver receiver(settings, m_job.peer, sink);
    Tftp::SessionRunner::run(receiver, socket, &m_owner.cancelEvent(), watchUpload);
    // A dally cut short by a stopping server still leaves a complete file.
    return m_notified || receiver.outcome().success;
}

void TIdTFTPServerThread::NotifyOwner(bool success)
{
    // Queued, never waited for: the owner's thread may itself be waiting for this thread to end.
    // Should the owner be gone by then, Qt drops the call with it.
    TIdTrivialFTPServer *owner = &m_owner;
    const TPeerInfo peerInfo = m_job.peerInfo;
    QIODevice *stream = m_job.stream;
    const bool write = m_job.writeOperation;
    m_notified = true;
    QMetaObject::invokeMethod(
        owner, [owner, success, peerInfo, stream, write] { owner->ReportTransferComplete(success, peerInfo, stream, write); },
        Qt::QueuedConnection);
}
