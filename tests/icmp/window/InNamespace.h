#pragma once

#include <QString>

// Moves the calling thread into a named network namespace (one of /run/netns) for its lifetime, and
// back when it goes. Sockets opened meanwhile, and threads or processes started meanwhile, stay in it.
class InNamespace {
public:
    explicit InNamespace(const QString &name);
    ~InNamespace();
    InNamespace(const InNamespace &) = delete;
    InNamespace &operator=(const InNamespace &) = delete;

    bool ok() const { return m_ok; }

private:
    int m_home = -1;
    bool m_ok = false;
};
