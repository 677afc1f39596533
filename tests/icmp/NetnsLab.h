#pragma once

#include <functional>

#include <QString>

// Three network namespaces made for one test process and removed with it:
//   client 10.77.1.2 -- 10.77.1.1 router 10.77.2.1 -- 10.77.2.2 target
// The router forwards, answers 10.77.3.0/24 with "unreachable" and does not rate-limit its ICMP errors (icmp_ratemask 0; a zero
// icmp_ratelimit would empty the token bucket its unreachable messages share); the client
// allows unprivileged ICMP datagram sockets. Needs root and ip(8); usable() says why not otherwise.
class NetnsLab {
public:
    NetnsLab();
    ~NetnsLab();
    NetnsLab(const NetnsLab &) = delete;
    NetnsLab &operator=(const NetnsLab &) = delete;

    bool usable() const { return m_usable; }
    const QString &whyNot() const { return m_whyNot; }

    // Runs `work` on a thread that lives in the client namespace (sockets it opens stay there) and has
    // an event dispatcher of its own.
    void inClient(const std::function<void()> &work) const { inNamespace(m_prefix + "c", work); }
    QString clientName() const { return m_prefix + "c"; }
    QString routerName() const { return m_prefix + "r"; }
    QString targetName() const { return m_prefix + "t"; }
    static void inNamespace(const QString &name, const std::function<void()> &work);

private:
    bool run(const QString &command);
    QString m_prefix;
    bool m_usable = false;
    QString m_whyNot;
};
