/*
 * Pumps one session over one socket. Each round sends what the session has queued, lets it do its
 * follow-up work, shows it to the watcher, and then waits for a datagram, a time-out, a cancel or
 * a failure and passes that on. The end is tested only after sending, so closing datagrams still
 * go out. A run stopped at the dally continues through the same loop without a second start.
 */
#include "SessionRunner.h"

#include <chrono>

#include <QByteArray>

#include "CancelEvent.h"
#include "Session.h"
#include "UdpSocket.h"

namespace Tftp {

void SessionRunner::run(Session &session, UdpSocket &socket, const CancelEvent *cancel, const Watch &afterStep, Until until)
{
    session.start();
    loop(session, socket, cancel, afterStep, until);
}

void SessionRunner::resume(Session &session, UdpSocket &socket, const CancelEvent *cancel, const Watch &afterStep)
{
    loop(session, socket, cancel, afterStep, Until::End);
}

void SessionRunner::loop(Session &session, UdpSocket &socket, const CancelEvent *cancel, const Watch &afterStep, Until until)
{
    using Clock = std::chrono::steady_clock;
    const UdpSocket::CancelWatch watch(socket, cancel); // each wait is then one recv()
    Clock::time_point deadline = Clock::now();
    QByteArray datagram;
    UdpEndpoint from;
    const auto sendOutgoing = [&] {
        for (const Outgoing &out : session.outgoing()) {
            // Only a failed send to the session's own peer aborts it; a reply to another endpoint
            // that cannot be sent leaves the transfer running.
            if (!socket.sendTo(out.datagram, out.to, cancel) && out.to == session.peer())
                session.abort(socket.errorString());
        }
        session.outgoing().clear();
    };
    for (;;) {
        sendOutgoing();
        session.afterSending();
        sendOutgoing(); // an ERROR for a write that failed there
        if (afterStep)
            afterStep(session);
        if (session.finished() || (until == Until::Dally && session.state() == Session::State::Dallying))
            return;
        if (session.takeTimerRestart())
            deadline = Clock::now() + std::chrono::milliseconds(session.waitMs());
        // The cast cuts off fractions: 2.4 ms left gives 2 and is waited as 3, while a deadline
        // already passed gives a wait of 0.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Rounded up: a wait that ends a little early would only come back here to wait again.
        const int waitMs = left <= 0 ? 0 : int(left) + 1;
        switch (socket.receive(waitMs, datagram, from, cancel)) {
        case UdpSocket::Wait::Datagram:
            session.datagramReceived(datagram, from);
            break;
        case UdpSocket::Wait::TimedOut:
            if (Clock::now() >= deadline)
                session.timedOut();
            break;
        case UdpSocket::Wait::Cancelled:
            // Neither this nor abort() returns: the next round first sends anything they queued,
            // then finished() decides.
            session.cancel(QStringLiteral("Transfer cancelled"));
            break;
        case UdpSocket::Wait::Failed:
            session.abort(socket.errorString());
            break;
        }
    }
}

} // namespace Tftp
