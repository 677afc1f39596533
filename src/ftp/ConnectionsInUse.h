#pragma once

#include <vector>

// Who runs an operation on a control connection. One operation per connection at a time: a Paste
// may use another FTP window's connection (its entries come from copy.dat), so a window's commands
// claim its connections, a Paste claims each entry's connection, and neither starts on a connection
// someone else holds. A claim is made and checked on the user-interface thread; `user` only tells
// claimants apart (a window's engine).
namespace ConnectionsInUse {

bool usedByOther(int socket, const void *user);

// Holds `sockets` for `user` for the life of the claim; the same user may claim a socket again.
class Claim {
public:
    Claim(std::vector<int> sockets, const void *user);
    ~Claim();
    Claim(const Claim &) = delete;
    Claim &operator=(const Claim &) = delete;

private:
    std::vector<int> m_sockets;
    const void *m_user;
};

} // namespace ConnectionsInUse
