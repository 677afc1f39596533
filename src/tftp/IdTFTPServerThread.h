#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

#include <QByteArray>
#include <QString>

#include "IdTrivialFTPBase.h"
#include "TPeerInfo.h"
#include "UdpEndpoint.h"

class QFile;
class QIODevice;
class UdpSocket;
class TIdTrivialFTPServer;

namespace Tftp {
class IncomingFile;
}

// One accepted server transfer, on a thread and a UDP socket of its own: the Sender core for a read
// request, the Receiver core for a write request. The thread starts at once, tells its owner the
// outcome through a queued call to the owner's thread (it never waits for it), and ends. The owner
// joins it; the owner's cancel event ends it early.
class TIdTFTPServerThread {
public:
    struct Job {
        bool writeOperation = false;
        TIdTFTPMode mode = TIdTFTPMode::tfOctet;
        TPeerInfo peerInfo;
        UdpEndpoint peer;
        int requestedBlockSize = 0;                   // the request's "blksize", 0 when it had none
        QIODevice *stream = nullptr;                  // supplied by the owner's event handler
        bool freeStreamOnComplete = true;
        int readFd = -1;                              // a file the server opened for a read request
        std::unique_ptr<Tftp::IncomingFile> incoming; // a file the server receives for a write request
    };

    TIdTFTPServerThread(TIdTrivialFTPServer &owner, Job job);
    ~TIdTFTPServerThread(); // joins
    TIdTFTPServerThread(const TIdTFTPServerThread &) = delete;
    TIdTFTPServerThread &operator=(const TIdTFTPServerThread &) = delete;

    void join();
    bool finished() const { return m_finished.load(); }
    // True until the data exchange is over (the dally after the last ACK no longer counts).
    bool exchanging() const { return m_exchanging.load(); }
    const UdpEndpoint &peer() const { return m_job.peer; }

    // The block size served for a "blksize" request (0: none) and the OACK that tells it: below 512 the
    // option is declined (512, no OACK), above 65464 it is capped [rfc2348].
    static std::pair<int, QByteArray> negotiate(int requestedBlockSize);

private:
    void Execute();
    bool transfer(UdpSocket &socket, QIODevice &device, QFile &file);
    void finishData(QFile &file);
    void NotifyOwner(bool success);

    TIdTrivialFTPServer &m_owner;
    Job m_job;
    std::atomic<bool> m_finished {false};
    std::atomic<bool> m_exchanging {true};
    bool m_notified = false; // the outcome has been posted (an upload's, before its dally)
    std::thread m_thread;
};
