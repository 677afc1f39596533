#pragma once

#include <functional>

class CancelEvent;
class UdpSocket;

namespace Tftp {

class Session;

// Drives a Session over a real UDP socket and the steady clock until it ends: sends what it puts
// out, waits for the next datagram until its deadline, and turns silence into a time-out. A
// datagram that does not restart the wait (a stranger's, a duplicate) leaves the deadline alone.
class SessionRunner {
public:
    using Watch = std::function<void(const Session &)>;
    enum class Until { End, Dally };

    // Starts the session and runs it until it ends, or, with Until::Dally, until the data exchange
    // is over and only the dally is left (resume() runs that part). `afterStep`, when given, sees
    // the session after every event.
    static void run(Session &session, UdpSocket &socket, const CancelEvent *cancel = nullptr,
                    const Watch &afterStep = {}, Until until = Until::End);
    static void resume(Session &session, UdpSocket &socket, const CancelEvent *cancel = nullptr,
                       const Watch &afterStep = {});

private:
    static void loop(Session &session, UdpSocket &socket, const CancelEvent *cancel, const Watch &afterStep, Until until);
};

} // namespace Tftp
