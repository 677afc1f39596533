#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "SocketAddress.h"

// The answer of a name or address look-up.
struct HostLookup {
    std::optional<SocketAddress> address; // the first IPv4 address (port 0)
    QString name;                         // the host's official name, when known
    int error = 0;                        // Windows Sockets number when the look-up failed (11001 ...)

    bool ok() const { return error == 0; }
    static HostLookup failure(int error) { return HostLookup{std::nullopt, QString(), error}; }
};

// Name look-up behind a small interface, so tests can answer names without asking a name server.
// The calls block: the waiters run them off the waiting thread, so the user-interface
// thread never blocks on a slow name server. A failed look-up is a failure, never the address 0.0.0.0.
class Resolver {
public:
    virtual ~Resolver() = default;

    virtual HostLookup addressOf(const QString &host) = 0;
    virtual HostLookup nameOf(const SocketAddress &address) = 0;

    // The resolver the program uses; tests put their own in (nullptr restores the system's).
    static std::shared_ptr<Resolver> current();
    static void setCurrent(std::shared_ptr<Resolver> resolver);
};
