#pragma once

#include "Resolver.h"

// The system's resolver (getaddrinfo, getnameinfo), IPv4 only. A dotted address is answered without a
// look-up; a numeric text that is not a dotted address ("127.1") is no host at all.
class SystemResolver : public Resolver {
public:
    HostLookup addressOf(const QString &host) override;
    HostLookup nameOf(const SocketAddress &address) override;
};
