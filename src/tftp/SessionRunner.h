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
    // `afterStep`, when given, sees the session after every event (the server watches for the end
    // of the exchange there).
    static void run(Session &session, UdpSocket &socket, const CancelEvent *cancel = nullptr,
                    const std::function<void(const Session &)> &afterStep = {});
};

} // namespace Tftp
