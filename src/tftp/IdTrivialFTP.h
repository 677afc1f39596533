#pragma once

#include <functional>
#include <list>
#include <memory>

#include <QString>

#include "CancelEvent.h"
#include "IdTrivialFTPBase.h"
#include "PollWaiter.h"
#include "Session.h"
#include "UdpEndpoint.h"

class QIODevice;

namespace Tftp {
class DallyThread;
class DataSink;
}


// The TFTP client engine: fetches one server file into a stream or a local file (Download), or sends
// a stream or a local file to the server (Upload), synchronously on the calling thread. Each transfer
// opens a fresh UDP socket (so a fresh local port) and closes it at the end. Every request asks for
// the "blksize" option with RequestedBlockSize. A failure throws the EIdTFTPException class of its
// error code; OnWorkEnd has run and the socket is closed by then. After a download the dally for a
// repeated last block goes on in the background for up to 500 ms; the call does not wait for it.
class TIdTrivialFTP {
public:
    TIdTrivialFTP();
    ~TIdTrivialFTP(); // a dally still running stops at once

    QString Host() const { return m_host; }
    void setHost(const QString &host) { m_host = host; }
    int Port() const { return m_port; }
    void setPort(int port) { m_port = port; }
    int ReceiveTimeout() const { return m_receiveTimeout; } // ms, one wait for the server
    void setReceiveTimeout(int ms) { m_receiveTimeout = ms; }
    // Block size + 4 of the last transfer. Setting it has no effect on transfers: each starts at 516
    // and follows the server's option acknowledgement.
    int BufferSize() const { return m_bufferSize; }
    void setBufferSize(int bytes) { m_bufferSize = bytes; }
    TIdTFTPMode TransferMode() const { return m_transferMode; }
    void setTransferMode(TIdTFTPMode mode) { m_transferMode = mode; }
    int RequestedBlockSize() const { return m_requestedBlockSize; }
    void setRequestedBlockSize(int bytes) { m_requestedBlockSize = bytes; }

    // Work events, on the calling thread: begin with the expected total (0 for a download), the
    // running byte count after each block, end however the transfer ended.
    std::function<void(TWorkMode mode, qint64 total)> OnWorkBegin;
    std::function<void(TWorkMode mode, qint64 count)> OnWork;
    std::function<void(TWorkMode mode)> OnWorkEnd;
    std::function<void(const QString &text)> OnStatus; // kept for the window; the engine sends none

    // Into `destination` from its current position.
    void Download(const QString &serverFile, QIODevice &destination);
    // Into a local file: written to a temporary beside it from the first block on and renamed over
    // it before the last block is acknowledged, so a failure leaves an existing file as it was.
    void Download(const QString &serverFile, const QString &localFile);
    // From `source`'s current position to its end.
    void Upload(QIODevice &source, const QString &serverFile);
    void Upload(const QString &localFile, const QString &serverFile);

    // Ends the running transfer (or its host look-up) from any thread; it throws EIdTFTPCancelled.
    // Called before a transfer has begun, it ends that one: a worker told to stop as it starts
    // stops. The end of every transfer clears it.
    void Cancel()
    {
        m_cancel.cancel();
        m_lookUp.cancel();
    }

    QString ModeText() const { return Tftp::modeText(m_transferMode); }
    UdpEndpoint peer() const { return m_peer; } // where the last datagram came from

private:
    struct CancelClearer {
        TIdTrivialFTP &client;
        ~CancelClearer();
    };

    Tftp::Session::Settings settingsFor(std::uint16_t opcode, const QString &serverFile) const;
    void download(const QString &serverFile, Tftp::DataSink &sink);
    QByteArray buildRequest(std::uint16_t opcode, const QString &serverFile) const;
    int requestedBlockSize() const;
    void run(std::unique_ptr<Tftp::Session> session, TWorkMode mode, qint64 total, const UdpEndpoint &server);
    UdpEndpoint serverEndpoint();

    QString m_host;
    int m_port = Tftp::DEFAULT_PORT;
    int m_receiveTimeout = 4000;
    int m_bufferSize = Tftp::DEFAULT_BLOCK_SIZE + Tftp::HEADER_SIZE;
    TIdTFTPMode m_transferMode = TIdTFTPMode::tfOctet;
    int m_requestedBlockSize = 1500;
    UdpEndpoint m_peer;
    CancelEvent m_cancel;
    PollWaiter m_lookUp; // the server's name is looked up on a thread of its own while this waits
    std::list<std::unique_ptr<Tftp::DallyThread>> m_dallies;
};
