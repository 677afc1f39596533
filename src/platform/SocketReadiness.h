#pragma once

#include <optional>

#include "SocketEvent.h"

// What a ready socket means, as Windows Sockets would report it: a connect with its error (SO_ERROR),
// an accept, data to read or the end of the connection (a peek tells which), room to write. Nothing
// when the readiness was spurious (the data went to someone else already) and the wait goes on.
namespace SocketReadiness {

std::optional<WaitResult> derive(int handle, SocketEvents events, bool readable, bool writable);

// What a wait for `events` on a socket watches: its descriptor and directions, or why it cannot wait
// (a stale handle, no event asked for).
struct Target {
    int descriptor = -1;
    bool read = false;
    bool write = false;
    int error = 0; // Windows Sockets number when the wait cannot be made
};
Target target(int handle, SocketEvents events);

} // namespace SocketReadiness
