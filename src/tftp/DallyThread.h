#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "CancelEvent.h"

class UdpSocket;

namespace Tftp {

class Session;

// The end of a download once the file is complete: for a short while a repeated last block is
// acknowledged again (the server missed our last ACK) [rfc1350] 6. It runs on a thread of its own
// with the transfer's socket, so the caller has its file without waiting out the dally.
// Destroying it stops it at once, telling no one.
class DallyThread {
public:
    DallyThread(std::unique_ptr<Session> session, std::unique_ptr<UdpSocket> socket);
    ~DallyThread();
    DallyThread(const DallyThread &) = delete;
    DallyThread &operator=(const DallyThread &) = delete;

    bool finished() const { return m_finished.load(); }

private:
    std::unique_ptr<Session> m_session;
    std::unique_ptr<UdpSocket> m_socket;
    CancelEvent m_cancel;
    std::atomic<bool> m_finished {false};
    std::thread m_thread;
};

} // namespace Tftp
