/*
 * Runs a download session's remaining dally on a thread started only once the members it uses
 * exist; the destructor must cancel before joining, or it would wait the dally out.
 */
#include "DallyThread.h"

#include "Session.h"
#include "SessionRunner.h"
#include "UdpSocket.h"

namespace Tftp {

DallyThread::DallyThread(std::unique_ptr<Session> session, std::unique_ptr<UdpSocket> socket)
    : m_session(std::move(session))
    , m_socket(std::move(socket))
{
    m_thread = std::thread([this] {
        SessionRunner::resume(*m_session, *m_socket, &m_cancel);
        m_finished = true;
    });
}

DallyThread::~DallyThread()
{
    m_cancel.cancel();
    m_thread.join();
}

} // namespace Tftp
